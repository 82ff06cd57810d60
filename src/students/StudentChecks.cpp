/*
 * Supplies the registry's identity messages and counts the students in cadcliente that hold a
 * given CPF or RG. The count query is built per column and can leave out the student being edited.
 * The duplicate rule and the parent CPF check are built on that count and on the shared CPF
 * validator.
 */
#include "students/StudentChecks.h"

#include "core/TaxId.h"

namespace tessaly::students {

QString EmptyNameMessage() {
    return QStringLiteral("Não posso aceitar gravar sem que haja um nome de aluno informado.");
}

QString DuplicateStudentMessage() {
    return QStringLiteral("Este aluno já está cadastrado, não posso permitir que o adicione outra vez.");
}

QString WrongParentCpfQuestion() {
    return QStringLiteral("Este CPF está incorreto, por favor, reveja o número, quer tentar digitá-lo outra vez?");
}

namespace {
// A box of only spaces and punctuation has no digit and so counts as empty.
bool cpfHasDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isDigit()) return true;
    return false;
}
}  // namespace

int CountStudentsWith(db::Database& db, StudentIdColumn column, const QString& value, std::optional<qint64> except) {
    // CPF emptiness is judged by digits and RG emptiness by trimmed text; either kind of empty
    // returns 0 without a query.
    if (column == StudentIdColumn::Cpf ? !cpfHasDigit(value) : value.trimmed().isEmpty()) return 0;
    QString sql = column == StudentIdColumn::Cpf ? QStringLiteral("select count(*) from cadcliente where cpf = :valor")
                                                 : QStringLiteral("select count(*) from cadcliente where rg = :valor");
    db::Params params{{"valor", value}};
    if (except) {
        // The exclusion is added only when an edited student is given, so a new student is
        // compared against everyone.
        sql += QStringLiteral(" and codcli <> :codcli");
        params.insert("codcli", *except);
    }
    return db.scalar(sql, params).toInt();
}

bool IsRegisteredAlready(db::Database& db, StudentIdColumn column, const QString& value, std::optional<qint64> except) {
    // A count of 1 passes; 2 or more reports a duplicate.
    return CountStudentsWith(db, column, value, except) >= 2;
}

// No digit passes; any digit typed must form a valid CPF.
bool ParentCpfNeedsQuestion(const QString& text) { return cpfHasDigit(text) && !IsValidCpf(text); }

}  // namespace tessaly::students
