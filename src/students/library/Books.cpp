/*
 * Provides the book-status helpers of the library screens: the status sentence, the search filters
 * and the SQL they build, and the checks that refuse a hand-set status or a deletion while a book
 * sits in an open loan. ReachableOpenLoan is the shared SQL condition. ReachableLoanOfBook embeds
 * it to find the newest such loan of a book, and both refusal functions call ReachableLoanOfBook
 * and show the loan number padded to four digits.
 */
#include "students/library/Books.h"

#include "core/Text.h"

namespace tessaly::students {

QString BookStatusLine(const QString& status) {
    if (status == BookStatus::Available) return QStringLiteral("Este livro está disponível");
    if (status == BookStatus::Lent) return QStringLiteral("Este livro está emprestado");
    if (status == BookStatus::Damaged) return QStringLiteral("Este livro está danificado");
    if (status == BookStatus::Lost) return QStringLiteral("Este livro foi perdido");
    if (status == BookStatus::Sold) return QStringLiteral("Este livro foi vendido");
    // Any other letter, including an empty one, gives an empty line.
    return {};
}

const QList<BookFilter>& BookFilters() {
    // Only "Palavra-Chave" searches anywhere in the text, and only it has an empty picker prompt.
    static const QList<BookFilter> filters{
        {QStringLiteral("Autor"), QStringLiteral("autor"), QStringLiteral("Digite o nome do autor do livro:"),
         QStringLiteral("Digite o nome do autor desejado"), false},
        {QStringLiteral("Código de Barras"), QStringLiteral("codbarras"),
         QStringLiteral("Digite o nome p Código de Barras do livro:"),
         QStringLiteral("Digite o código de barras do livro desejado"), false},
        {QStringLiteral("Código ISBN"), QStringLiteral("codisbn"), QStringLiteral("Digite o nome Código ISBN do livro:"),
         QStringLiteral("Digite o código ISBN do livro desejado"), false},
        {QStringLiteral("Editora"), QStringLiteral("editora"), QStringLiteral("Digite o nome da Editora do livro:"),
         QStringLiteral("Digite editora do livro desejado"), false},
        {QStringLiteral("Nome"), QStringLiteral("livro"), QStringLiteral("Digite o nome do livro:"),
         QStringLiteral("Digite o nome do livro desejado"), false},
        {QStringLiteral("Seção"), QStringLiteral("secao"), QStringLiteral("Digite o nome da Seção do livro:"),
         QStringLiteral("Digite a seção do livro desejado"), false},
        {QStringLiteral("Palavra-Chave"), QStringLiteral("PalavraChave"), QStringLiteral("Digite Palavra-Chave do livro:"),
         QString(), true},
    };
    return filters;
}

std::pair<QString, db::Params> BookSearch(int filter, const QString& text, bool availableOnly,
                                          const QString& columns) {
    // An out-of-range index is clamped, so -1 uses "Autor" and 99 uses "Palavra-Chave".
    const BookFilter& f = BookFilters().at(qBound(0, filter, int(BookFilters().size()) - 1));
    // The column name comes from the fixed table above and passes through db::Identifier. The
    // user's text only ever enters the query as the bound :busca.
    QString sql = QStringLiteral("select %1 from cadlivro where %2 like :busca").arg(columns, db::Identifier(f.column));
    // 'L' is the BookStatus::Available letter.
    if (availableOnly) sql += QStringLiteral(" and status = 'L'");
    sql += QStringLiteral(" order by livro, codlivro");
    // After LikeLiteral, the keyword "mar" becomes "%mar%", while a title search for "mar" becomes
    // "mar%".
    const QString pattern = (f.anywhere ? QStringLiteral("%") : QString()) + LikeLiteral(text) + QLatin1Char('%');
    return {sql, {{"busca", pattern}}};
}

QString ReachableOpenLoan() {
    return QStringLiteral(
        "(e.dtdevolucao is null and ((e.codcli <> 0 and exists (select 1 from cadcliente c where c.codcli = e.codcli)) "
        "or (e.CodFunc <> 0 and exists (select 1 from cadfunc f where f.codfunc = e.CodFunc))))");
}

int ReachableLoanOfBook(db::Database& db, int codlivro, bool lock) {
    // Orders by codemprestimo descending with limit 1, so the newest matching loan wins. With lock
    // set, " for update" is appended after the limit.
    const QVariant loan = db.scalar(
        QStringLiteral("select e.codemprestimo from emprestimolivros i join emprestimo e on e.codemprestimo = i.codemprestimo "
                       "where i.codlivro = :livro and %1 order by e.codemprestimo desc limit 1%2")
            .arg(ReachableOpenLoan(), lock ? QStringLiteral(" for update") : QString()),
        {{"livro", codlivro}});
    // An invalid result (no matching loan) gives 0, which both refusal checks read as "free".
    return loan.isValid() ? loan.toInt() : 0;
}

namespace {
// Pads to four digits, so 7 becomes "0007"; longer numbers are kept whole.
QString LoanNumber(int loan) { return QString::number(loan).rightJustified(4, QLatin1Char('0')); }
}  // namespace

QString HandStatusRefusal(db::Database& db, int codlivro, const QString& storedStatus, const QString& newStatus,
                          bool lock) {
    // Keeping the stored status is always allowed, even "E".
    if (newStatus == storedStatus) return {};
    if (newStatus == BookStatus::Lent)
        return QStringLiteral(
            "O status \"Emprestado\" não pode ser informado manualmente: ele é dado pelo empréstimo do livro.");
    // Only a move to "L" for an already stored book (codlivro > 0) needs the database. "D", "P"
    // and "V" are accepted without a check.
    if (newStatus == BookStatus::Available && codlivro > 0) {
        if (const int loan = ReachableLoanOfBook(db, codlivro, lock))
            return QStringLiteral("Este livro está no empréstimo %1, ainda não devolvido. Execute a devolução desse "
                                  "empréstimo para que o livro fique livre.")
                .arg(LoanNumber(loan));
    }
    return {};
}

QString BookDeleteRefusal(db::Database& db, int codlivro, bool lock) {
    if (const int loan = ReachableLoanOfBook(db, codlivro, lock))
        return QStringLiteral("Este livro está no empréstimo %1, ainda não devolvido, e não pode ser excluído.")
            .arg(LoanNumber(loan));
    return {};
}

}  // namespace tessaly::students
