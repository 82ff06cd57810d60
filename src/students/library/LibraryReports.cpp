/*
 * Builds the fixed table of library reports, one entry per tab. Each entry pairs a tab caption,
 * its grid columns, a print definition for LibraryListPage and a function that turns a day into
 * SQL text with its bound parameters. The three status lists (lent, damaged, lost) share one query
 * builder that takes a one-letter book status; the most-lent and overdue lists have their own
 * queries and print their last field as a count. The table is built on the first call and handed
 * out by reference afterwards.
 */
#include "students/library/LibraryReports.h"

namespace tessaly::students {

namespace {

// Lists the books of one cadlivro status, ordered by title and then by code so books with equal
// titles keep a fixed order. The table below calls it with "E" (lent), "D" (damaged) and "P"
// (lost).
std::pair<QString, db::Params> BooksWithStatus(const char* status) {
    return {QStringLiteral("select codlivro, livro, autor, editora from cadlivro where status = :status "
                           "order by livro, codlivro"),
            {{"status", QString::fromLatin1(status)}}};
}

// The date is not used. Each emprestimolivros row counts as one loan of its book, and only books
// counted more than once are kept, e.g. a book on three loans gives qtde 3. Ordered by the count
// descending and then by title.
std::pair<QString, db::Params> MostLent(const QDate&) {
    return {QStringLiteral("select cadlivro.codlivro, cadlivro.livro, cadlivro.autor, lent.qtde from "
                           "(select codlivro, count(*) qtde from emprestimolivros group by codlivro having count(*) > 1) lent "
                           "join cadlivro on cadlivro.codlivro = lent.codlivro order by lent.qtde desc, cadlivro.livro"),
            {}};
}

// Two branches joined by union all: loans with a student (codcli not 0), and loans with only a
// staff member (codcli 0, CodFunc not 0), so no loan appears in both. Each book of an unreturned
// loan whose due date is before today gives one row. The staff code and name are aliased codcli
// and cliente so both branches fill the same columns. dias counts the days past due: due on the
// 3rd and today the 10th gives 7, so the longest overdue come first.
std::pair<QString, db::Params> Overdue(const QDate& today) {
    return {QStringLiteral(
                "select i.codlivro, b.livro, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, e.dtprevdevolucao) dias, "
                "c.codcli codcli, c.cliente cliente, e.codemprestimo from emprestimo e "
                "join cadcliente c on c.codcli = e.codcli "
                "join emprestimolivros i on i.codemprestimo = e.codemprestimo join cadlivro b on b.codlivro = i.codlivro "
                "where e.dtdevolucao is null and e.codcli <> 0 and e.dtprevdevolucao < :hoje "
                "union all "
                "select i.codlivro, b.livro, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, e.dtprevdevolucao) dias, "
                "f.codfunc codcli, f.nome cliente, e.codemprestimo from emprestimo e "
                "join cadfunc f on f.codfunc = e.CodFunc "
                "join emprestimolivros i on i.codemprestimo = e.codemprestimo join cadlivro b on b.codlivro = i.codlivro "
                "where e.dtdevolucao is null and e.CodFunc <> 0 and e.codcli = 0 and e.dtprevdevolucao < :hoje "
                "order by dias desc, codemprestimo, livro"),
            {{"hoje", today}}};
}

// Headings and field names shared by the three status lists; the two lists keep the same column
// order.
const QStringList kBookHeadings{QStringLiteral("Código"), QStringLiteral("Livro"), QStringLiteral("Autor"),
                                QStringLiteral("Editora")};
const QStringList kBookFields{QStringLiteral("codlivro"), QStringLiteral("livro"), QStringLiteral("autor"),
                              QStringLiteral("editora")};

// Grid columns for the status lists, rebuilt on each call so each table entry gets its own copy.
QList<ui::ListColumn> BookColumns() {
    return {{"codlivro", QStringLiteral("Código")},
            {"livro", QStringLiteral("Livro")},
            {"autor", QStringLiteral("Autor")},
            {"editora", QStringLiteral("Editora")}};
}

}  // namespace

// The function-local static is built once, on the first call. The most-lent and overdue entries
// set countLast, so their fourth field (qtde, dias) is printed as a right-aligned count; the
// status lists print all four fields as text.
const QList<LibraryReport>& LibraryReports() {
    static const QList<LibraryReport> reports{
        {QStringLiteral("Livros Emprestados"), BookColumns(),
         {QStringLiteral("Livros Emprestados"), kBookHeadings, kBookFields, false},
         [](const QDate&) { return BooksWithStatus("E"); }},
        {QStringLiteral("Mais Emprestados"),
         {{"codlivro", QStringLiteral("Código")},
          {"livro", QStringLiteral("Livro")},
          {"autor", QStringLiteral("Autor")},
          {"qtde", QStringLiteral("Empréstimos")}},
         {QStringLiteral("Livros Mais Emprestados"),
          {QStringLiteral("Código"), QStringLiteral("Livro"), QStringLiteral("Autor"), QStringLiteral("Empréstimos (Qt)")},
          {QStringLiteral("codlivro"), QStringLiteral("livro"), QStringLiteral("autor"), QStringLiteral("qtde")},
          true},
         &MostLent},
        {QStringLiteral("Livros Danificados"), BookColumns(),
         {QStringLiteral("Livros Danificados"), kBookHeadings, kBookFields, false},
         [](const QDate&) { return BooksWithStatus("D"); }},
        {QStringLiteral("Empréstimos Atrasados"),
         {{"codlivro", QStringLiteral("Cód. Livro")},
          {"livro", QStringLiteral("Livro")},
          {"dtemprestimo", QStringLiteral("Dt.Emprétimo"), ui::ColumnFormat::Date},
          {"dtprevdevolucao", QStringLiteral("Dt.Devolução"), ui::ColumnFormat::Date},
          {"dias", QStringLiteral("Atraso")},
          {"codcli", QStringLiteral("Código")},
          {"cliente", QStringLiteral("Aluno(a)")},
          {"codemprestimo", QStringLiteral("Cód. Emprétimo"), ui::ColumnFormat::Code, QStringLiteral("0000")}},
         {QStringLiteral("Empréstimos Atrasados"),
          {QStringLiteral("Código"), QStringLiteral("Livro"), QStringLiteral("Aluno/Funcionário"),
           QStringLiteral("Dias Atraso")},
          {QStringLiteral("codlivro"), QStringLiteral("livro"), QStringLiteral("cliente"), QStringLiteral("dias")},
          true},
         &Overdue},
        {QStringLiteral("Perdidos"), BookColumns(),
         {QStringLiteral("Livros Perdidos"), kBookHeadings, kBookFields, false},
         [](const QDate&) { return BooksWithStatus("P"); }},
    };
    // The reference stays valid for the rest of the program, since it points at the static.
    return reports;
}

}  // namespace tessaly::students
