/*
 * Keeps a per-student, per-year checklist of six documents in the documentos table and prints the
 * list of students who still miss any of them. OpenChecklist finds or makes the row and loads its
 * flags into both `pending` and `read`. The window then edits `pending`, and SaveChecklist writes
 * only the flags that differ from `read`. PendingDocumentRows selects the enrolments of the year
 * whose checklist has at least one "S", and PendingDocumentsPage prints them grouped by class.
 * Index i in every flag array is the item at ChecklistItems()[i], so reordering the items changes
 * which column each flag maps to.
 */
#include "students/enrolment/EnrolmentDocuments.h"

#include "core/Text.h"
#include "db/RowStatements.h"

#include <QStringList>

namespace tessaly::students {

const std::array<ChecklistItem, 6>& ChecklistItems() {
    // Built once and shared. The column names must match the documentos columns used by the
    // statements below.
    static const std::array<ChecklistItem, 6> items{{{"Registro", "Registro"},
                                                     {"Transferencia", "Transferência"},
                                                     {"Foto", "Foto"},
                                                     {"CompEndereco", "Comprovantes de Endereço"},
                                                     {"PastaEscolar", "Pasta Escolar"},
                                                     {"DctoResponsavel", "Documentos do Responsável"}}};
    return items;
}

Checklist OpenChecklist(db::Database& db, qint64 codcli, int codmatricula, int anoLetivo) {
    // The unique key on student and year makes the second of two inserts a no-op.
    db.exec(QStringLiteral("insert ignore into documentos (CodCli, CodMatricula, AnoLetivo, Registro, Transferencia, "
                           "Foto, CompEndereco, PastaEscolar, DctoResponsavel) "
                           "values (:c, :m, :a, 'N', 'N', 'N', 'N', 'N', 'N')"),
            {{"c", codcli}, {"m", codmatricula}, {"a", anoLetivo}});
    // The row is looked up by student and year, not by enrolment, so a row made earlier under
    // another enrolment of the same year is the one returned.
    const auto row = db.first(QStringLiteral("select * from documentos where CodCli = :c and AnoLetivo = :a"),
                              {{"c", codcli}, {"a", anoLetivo}});
    Checklist list;
    // With no row, the checklist comes back with CodDocumento 0 and every flag false.
    if (!row) return list;
    list.CodDocumento = row->value(QStringLiteral("CodDocumento")).toLongLong();
    for (std::size_t i = 0; i < ChecklistItems().size(); ++i)
        list.pending[i] = row->value(QString::fromLatin1(ChecklistItems()[i].column)).toString() == QLatin1String("S");
    // `read` starts equal to `pending`, so a save before any edit writes nothing.
    list.read = list.pending;
    return list;
}

void SaveChecklist(db::Database& db, const Checklist& checklist) {
    // Only the flags that changed: one stored in another form ('s', 'X', NULL) and left alone stays.
    db::Row changes;
    for (std::size_t i = 0; i < ChecklistItems().size(); ++i)
        if (checklist.pending[i] != checklist.read[i])
            changes.insert(QString::fromLatin1(ChecklistItems()[i].column),
                           checklist.pending[i] ? QStringLiteral("S") : QStringLiteral("N"));
    db::UpdateRow(db, QStringLiteral("documentos"), QStringLiteral("CodDocumento"), checklist.CodDocumento, changes);
}

QList<db::Row> PendingDocumentRows(db::Database& db, int anoLetivo, std::optional<int> codturma) {
    db::Params params{{"ano", anoLetivo}};
    QString classPart;
    // Without a class, the filter text stays empty and `%1` below expands to nothing, so every
    // class of the year is listed.
    if (codturma) {
        classPart = QStringLiteral(" and m.codturma = :turma");
        params.insert(QStringLiteral("turma"), *codturma);
    }
    // `t.codperiodoletivo = :ano` keeps only classes of that year. Ordering by codturmas right
    // after turma keeps each class's rows together even when two classes share a name, which the
    // class grouping on the page relies on.
    return db.rows(
        QStringLiteral("select t.codturmas, t.turma, c.codcli, c.cliente, d.Registro, d.Transferencia, d.Foto, "
                       "d.CompEndereco, d.PastaEscolar, d.DctoResponsavel "
                       "from documentos d join cadcliente c on c.codcli = d.CodCli "
                       "join cadmatricula m on m.codcli = d.CodCli and m.periodoletivo = d.AnoLetivo "
                       "join cadturmas t on t.codturmas = m.codturma "
                       "where d.AnoLetivo = :ano and t.codperiodoletivo = :ano%1 "
                       "and 'S' in (d.Registro, d.Transferencia, d.Foto, d.CompEndereco, d.PastaEscolar, "
                       "d.DctoResponsavel) "
                       "order by t.grauhistorico, t.seriehistorico, t.turma, t.codturmas, c.cliente, m.codmatricula")
            .arg(classPart),
        params);
}

print::TextPage PendingDocumentsPage(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt,
                                     const QString& className) {
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(QStringLiteral("Relatório de Documentos Pendentes"));
    page.setAccentRemoval(true);
    const print::TextStyle heading{12, print::Bold};
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString classLine = className.isEmpty() ? QStringLiteral("TODAS") : className;
    // The header lambda copies the date, class line and style, so it can still draw them on pages
    // made after this function returns.
    page.setPageHeader([=](print::TextPage& p) {
        p.text(1, 1, QStringLiteral("RELATÓRIO DE DOCUMENTOS PENDENTES"), heading);
        p.text(2, 1, QStringLiteral("DATA DO RELATÓRIO: ") + printedOn, heading);
        p.text(3, 1, QStringLiteral("USUÁRIO..........: ") + login, heading);
        p.text(4, 1, QStringLiteral("TURMA............: ") + classLine, heading);
        p.text(5, 1, ReportSeparator());
    });
    page.setBody(6, 66);
    const print::TextStyle body{17};
    // Every block line is a label and "S" or "N": the twelve texts are made once and shared by
    // every row (no text built per row).
    struct FlagLabel {
        QString column;
        QString withS;
        QString withN;
    };
    auto label = [](const char* column, const QString& text) {
        return FlagLabel{QString::fromLatin1(column), text + QLatin1Char('S'), text + QLatin1Char('N')};
    };
    const FlagLabel registro = label("Registro", QStringLiteral("REGISTRO...............: "));
    const FlagLabel endereco =
        label("CompEndereco", print::TextPage::withoutAccents(QStringLiteral("COMPROVANTE DE ENDEREÇO: ")));
    const FlagLabel pasta = label("PastaEscolar", QStringLiteral("PASTA ESCOLAR..........: "));
    const FlagLabel transferencia =
        label("Transferencia", print::TextPage::withoutAccents(QStringLiteral("TRANSFERÊNCIA..........: ")));
    const FlagLabel foto = label("Foto", QStringLiteral("FOTO...................: "));
    const FlagLabel responsavel = label("DctoResponsavel", QStringLiteral("DOCUMENTOS RESPONSAVEL.: "));
    const QString yes = QStringLiteral("S");
    // Returns one of the prebuilt strings by reference. Any stored value other than "S" prints as
    // "N".
    auto flag = [&](const db::Row& r, const FlagLabel& l) -> const QString& {
        return r.value(l.column).toString() == yes ? l.withS : l.withN;
    };
    const QString turmaKey = QStringLiteral("turma"), classKey = QStringLiteral("codturmas"),
                  studentKey = QStringLiteral("codcli"), nameKey = QStringLiteral("cliente");
    // Starting at -1 makes the first row print a class heading, unless its codturmas is itself -1.
    qint64 currentClass = -1;
    QString turma;
    for (const db::Row& r : rows) {
        const qint64 codturmas = r.value(classKey).toLongLong();
        // A heading is printed each time codturmas changes, so this grouping depends on the
        // query's ordering.
        if (codturmas != currentClass) {
            currentClass = codturmas;
            turma = r.value(turmaKey).toString();
            page.text(page.nextLine(), 1, turma, heading);
            page.setLine(page.line() + 1);  // two lines down; past the last line the next one opens a page
        }
        int line = page.nextLine();
        // The student code is zero-padded to five digits, for example 42 becomes "00042". Longer
        // codes are not cut.
        page.text(line, 1, QString::number(r.value(studentKey).toLongLong()).rightJustified(5, QLatin1Char('0')), body);
        // With the name at column 10 cut to 39 characters, it ends at column 48, before the class
        // name at column 50.
        page.text(line, 10, r.value(nameKey).toString().left(39), body);
        page.text(line, 50, turma, body);
        line = page.nextLine();
        page.text(line, 1, flag(r, registro), body);
        page.text(line, 25, flag(r, endereco), body);
        page.text(line, 50, flag(r, pasta), body);
        line = page.nextLine();
        page.text(line, 1, flag(r, transferencia), body);
        page.text(line, 25, flag(r, foto), body);
        page.text(line, 50, flag(r, responsavel), body);
        // Leaves a blank line between student blocks.
        page.setLine(page.line() + 1);
    }
    // If there are no rows, one page is still made, so the report is never empty.
    if (page.pageCount() == 0) page.newPage();
    return page;
}

}  // namespace tessaly::students
