#include "students/DuplicateMerge.h"

#include "students/LockOrder.h"

#include <QHash>
#include <QSet>

namespace tessaly::students {

std::optional<db::Row> FindMergeStudent(db::Database& db, qint64 codcli) {
    return db.first(QStringLiteral("select codcli, cliente, mae, pai from cadcliente where codcli = :codcli"),
                    {{"codcli", codcli}});
}

QString MergeRefusal(qint64 wrongCode, const std::optional<db::Row>& wrong, qint64 rightCode,
                     const std::optional<db::Row>& right) {
    if (wrongCode == rightCode) return QStringLiteral("O Nome dos ALUNOS são IGUAIS");
    if (!wrong || !right) return QStringLiteral("O Nome dos ALUNOS são diferentes");
    auto text = [](const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); };
    if (text(*wrong, "cliente") != text(*right, "cliente")) return QStringLiteral("O Nome dos ALUNOS são diferentes");
    if (text(*wrong, "mae") != text(*right, "mae")) return QStringLiteral("O Nome das MÃES são diferentes");
    if (text(*wrong, "pai") != text(*right, "pai")) return QStringLiteral("O Nome dos PAIS são diferentes");
    return {};
}

const QList<QPair<QString, QString>>& MergedStudentColumns() {
    static const QList<QPair<QString, QString>> columns{
        {"notas", "codcli"},          {"cadhistorico", "codcli"},
        {"cadmatricula", "codcli"},   {"contasreceber", "codcli"},
        {"pedido", "codcli"},         {"pedidoitens", "codcli"},
        {"frequencia", "codcli"},     {"notasconceito", "codcli"},
        {"notasaux", "codcli"},       {"cadnotas", "codcli"},
        {"ocorrencias", "CodCli"},    {"cadcomunicado", "CodCli"},
        {"documentos", "CodCli"},     {"caddependencia", "codcli"},
        {"emprestimo", "codcli"},     {"emprestimolivros", "codcli"},
        {"cadmensagens", "codcli"},   {"cadagenda", "codcli"},
        {"contaspagar", "codcli"},    {"credcli", "codcli"},
        {"extratoitens", "codcli"},   {"extratocaixa", "codcli"},
        {"cadchamados", "codcli"},    {"cadhistoricoaux", "codcli"},
        {"cadfotoarquivo", "codcli"},
    };
    return columns;
}

namespace {

MergeResult refused(const QString& why) {
    MergeResult result;
    result.refusal = why;
    return result;
}

template <typename Key>
QList<Key> Keys(db::Database& db, const QString& sql, const db::Params& params, const QString& column) {
    QList<Key> out;
    for (const db::Row& r : db.rows(sql, params)) out << Key(r.value(column).toLongLong());
    return out;
}

// The merge, inside its work: the students read again under their locks, then the rest locked in order and
// moved.
MergeResult MoveStudent(ClassLocks& locks, const QHash<QString, QPair<QString, QString>>& present, qint64 wrongCode,
                        qint64 rightCode, bool deleteWrong) {
    db::Database& db = locks.db();
    MergeResult result;
    const db::Params codes{{"errado", wrongCode}, {"certo", rightCode}};
    const QString moveRows = QStringLiteral("update %1 set %2 = :certo where %2 = :errado");
    const std::optional<db::Row> wrong = FindMergeStudent(db, wrongCode);
    const std::optional<db::Row> right = FindMergeStudent(db, rightCode);
    if (!wrong) return refused(StudentGoneMessage(wrongCode));
    if (!right) return refused(StudentGoneMessage(rightCode));
    if (const QString refusal = MergeRefusal(wrongCode, wrong, rightCode, right); !refusal.isEmpty())
        return refused(refusal);
    const db::Params both{{"a", wrongCode}, {"b", rightCode}};
    locks.enrolments(Keys<int>(db, QStringLiteral("select codmatricula from cadmatricula where codcli in (:a, :b)"),
                               both, QStringLiteral("codmatricula")));
    locks.gradeRows(Keys<int>(db, QStringLiteral("select codnota from notas where codcli in (:a, :b)"), both,
                              QStringLiteral("codnota")));
    locks.lines(Keys<qint64>(db, QStringLiteral("select codhistorico from cadhistorico where codcli in (:a, :b)"), both,
                             QStringLiteral("codhistorico")));

    for (const auto& [tableName, columnName] : MergedStudentColumns()) {
        const auto it = present.constFind((tableName + '.' + columnName).toLower());
        if (it == present.constEnd()) continue;
        const QString table = db::Identifier(it->first);
        const QString column = db::Identifier(it->second);
        int moved = 0;
        if (tableName == QLatin1String("cadfotoarquivo")) {
            // One photo per student. The right student receives a copy of the wrong one's when he
            // has none; the wrong student keeps his own unless his row goes as well.
            moved = db.execAffected(
                QStringLiteral("insert into %1 (%2, foto) select :certo, errado.foto from %1 errado "
                               "where errado.%2 = :errado and not exists "
                               "(select 1 from %1 certo where certo.%2 = :certo) limit 1")
                    .arg(table, column),
                codes);
            if (deleteWrong)
                db.exec(QStringLiteral("delete from %1 where %2 = :errado").arg(table, column), {{"errado", wrongCode}});
        } else if (tableName == QLatin1String("cadhistoricoaux")) {
            // One result row per student and slot: a slot both have keeps the right student's row,
            // completed with what only the wrong one held; the other slots move.
            db.exec(QStringLiteral("update %1 certo join %1 errado on errado.seriehistorico <=> certo.seriehistorico "
                                   "and errado.grauhistorico <=> certo.grauhistorico "
                                   "set certo.status = ifnull(certo.status, errado.status), "
                                   "certo.cargahoraria = if(ifnull(certo.cargahoraria, 0) = 0, "
                                   "errado.cargahoraria, certo.cargahoraria) "
                                   "where certo.%2 = :certo and errado.%2 = :errado")
                        .arg(table, column),
                    codes);
            db.exec(QStringLiteral("delete errado from %1 errado join %1 certo on errado.seriehistorico <=> "
                                   "certo.seriehistorico and errado.grauhistorico <=> certo.grauhistorico "
                                   "where errado.%2 = :errado and certo.%2 = :certo")
                        .arg(table, column),
                    codes);
            moved = db.execAffected(moveRows.arg(table, column), codes);
        } else if (tableName == QLatin1String("documentos")) {
            // One checklist per student and school year: a year both hold keeps the right student's
            // row; the wrong one's other years move.
            db.exec(QStringLiteral("delete errado from %1 errado join %1 certo on certo.AnoLetivo <=> errado.AnoLetivo "
                                   "where errado.%2 = :errado and certo.%2 = :certo")
                        .arg(table, column),
                    codes);
            moved = db.execAffected(moveRows.arg(table, column), codes);
        } else {
            moved = db.execAffected(moveRows.arg(table, column), codes);
        }
        if (moved > 0) {
            result.tables << it->first;
            result.rows += moved;
        }
    }
    if (deleteWrong)
        result.deleted = db.execAffected(QStringLiteral("delete from cadcliente where codcli = :errado"),
                                         {{"errado", wrongCode}}) > 0;
    locks.commit();
    return result;
}

}  // namespace

QString StudentGoneMessage(qint64 codcli) {
    return QStringLiteral(
               "O aluno %1 não existe mais: outro usuário o excluiu ou corrigiu enquanto isso. "
               "Nada foi transferido.")
        .arg(QString::number(codcli).rightJustified(5, QLatin1Char('0')));
}

MergeResult MergeDuplicateStudent(db::Database& db, qint64 wrongCode, qint64 rightCode, bool deleteWrong) {
    // Which of the tables exist here, with their names as the server spells them.
    QHash<QString, QPair<QString, QString>> present;  // lower "table.column" -> real names
    for (const db::Row& r :
         db.rows(QStringLiteral("select TABLE_NAME, COLUMN_NAME from information_schema.COLUMNS "
                                "where TABLE_SCHEMA = database() and lower(COLUMN_NAME) = 'codcli'"))) {
        const QString table = r.value("TABLE_NAME").toString();
        const QString column = r.value("COLUMN_NAME").toString();
        present.insert((table + '.' + column).toLower(), {table, column});
    }
    if (wrongCode == rightCode) return refused(MergeRefusal(wrongCode, std::nullopt, rightCode, std::nullopt));

    // Both students are locked (the lower code first) and read again: two merges that share a student
    // (opposite, or chained through one) run one after the other, and the second finds what the first
    // left instead of moving rows to a student that no longer exists. Then, in the order of every writer
    // of grades and transcript lines, every class either student's records are in, their enrolments,
    // grade rows and lines by key: a class's work on the same rows waits for the merge or the merge for
    // it, never both. A lock conflict runs the whole merge again.
    return RunStudentWork(db, {wrongCode, rightCode}, [&](ClassLocks& locks) {
        return MoveStudent(locks, present, wrongCode, rightCode, deleteWrong);
    });
}

}  // namespace tessaly::students
