// The loan terms and the library lists on their text dumps.
#include "students/library/LibraryPrints.h"
#include "students/library/LibraryReports.h"

#include <gtest/gtest.h>

namespace tessaly::test {

using namespace students;

namespace {

// A two-book loan of a student of "5º ANO A", made on Monday 10/03/2025 and due on 17/03/2025.
LoanTerm TwoBookTerm(bool staff = false) {
    // Loan 12 prints as "0012". books holds the count shown in the totals and is kept apart from
    // titles, so a test that adds titles must also update it.
    LoanTerm t;
    t.loan = 12;
    t.loanDate = QDate(2025, 3, 10);
    t.due = QDate(2025, 3, 17);
    t.books = 2;
    t.issuer = QStringLiteral("BIBLIO");
    // Printed on the loan day, which gives the closing line its weekday and date.
    t.printedOn = t.loanDate;
    Borrower& b = t.borrower;
    b.staff = staff;
    b.code = 7;
    // Staff get their own name, class "FUNCIONARIO" and no shift; parents, address and CPF stay
    // the same for both kinds of borrower.
    b.name = staff ? QStringLiteral("CARLA MENDES") : QStringLiteral("JOANA D'ÁVILA");
    b.father = QStringLiteral("JOSÉ D'ÁVILA");
    b.mother = QStringLiteral("MARIA D'ÁVILA");
    b.address = QStringLiteral("RUA A, 1");
    b.district = QStringLiteral("CENTRO");
    b.city = QStringLiteral("CAMPINAS");
    b.state = QStringLiteral("SP");
    b.phone = QStringLiteral("(19)3333-4444");
    b.cpf = QStringLiteral("123.456.789-09");
    b.className = staff ? QStringLiteral("FUNCIONARIO") : QStringLiteral("5º ANO A");
    b.shift = staff ? QString() : QStringLiteral("Matutino");
    // The keys and values match those that LibraryFixture writes into cadempresa.
    t.company = {{"fantasia", QStringLiteral("COLÉGIO MONTE VERDE")},
                 {"mensagem", QStringLiteral("EDUCANDO PARA A VIDA")},
                 {"endereco", QStringLiteral("RUA DAS ACÁCIAS, 100")},
                 {"cep", QStringLiteral("13.010-000")},
                 {"bairro", QStringLiteral("CAMBUÍ")},
                 {"cidade", QStringLiteral("CAMPINAS")},
                 {"uf", QStringLiteral("SP")},
                 {"telefone", QStringLiteral("(19)3232-0000")}};
    t.titles = {{{"codlivro", 101}, {"livro", "DOM CASMURRO"}, {"autor", "MACHADO DE ASSIS"}, {"editora", "ÁTICA"}},
                {{"codlivro", 102}, {"livro", "IRACEMA"}, {"autor", "JOSÉ DE ALENCAR"}, {"editora", "MODERNA"}}};
    return t;
}

// Ruled lines run the full width: 96 dashes on the half page and the lists, 55 on the roll.
QString Dashes(int n) { return QString(n, QLatin1Char('-')); }

// The texts placed on a line, as "column:text".
QStringList Placed(const print::TextPage& page, int index, int line) {
    QStringList out;
    // textsAt gives each piece placed on the line with its start column, so pieces that share a
    // line can be checked one by one.
    for (const auto& t : page.textsAt(index, line)) out << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
    return out;
}

}  // namespace

TEST(LibraryPrints, LoanTermOnTheHalfPage) {
    const print::TextPage page = LoanTermPage(TwoBookTerm());
    // The half-page term is 33 lines long, and two books fit on a single page.
    ASSERT_EQ(page.pageCount(), 1);
    EXPECT_EQ(page.pageLength(), 33);
    const QStringList expected{
        "                            Protocolo de Emprestimo de Livros",
        "",
        "COLÉGIO MONTE VERDE",
        "EDUCANDO PARA A VIDA",
        "",
        "ENDERECO:RUA DAS ACÁCIAS, 100 CEP: 13.010-000",
        "         CAMBUÍ",
        "         CAMPINAS - SP",
        Dashes(96),
        "EMPRESTIMO NUMERO: 0012",
        "Aluno(a):JOANA D'ÁVILA                                     Pai:      JOSÉ D'ÁVILA",
        "Endereco RUA A, 1                                          Mae:      MARIA D'ÁVILA",
        "         CENTRO - CAMPINAS - SP                            Telefone: (19)3333-4444",
        "Turma:   5º ANO A                                          Turno:    Matutino",
        Dashes(96),
        "CODIGO   LIVRO                         AUTOR                         EDITORA",
        Dashes(96),
        "101      DOM CASMURRO                  MACHADO DE ASSIS              ÁTICA",
        "102      IRACEMA                       JOSÉ DE ALENCAR               MODERNA",
        Dashes(96),
    };
    // pageText returns one string per line, indexed from 0. The first twenty lines are compared
    // whole and the rest by index below.
    const QStringList dump = page.pageText(0);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dump.at(i).toStdString(), expected.at(i).toStdString()) << "line " << i + 1;
    // The totals are at 17 cpi: each text starts at its column.
    EXPECT_EQ(Placed(page, 0, 21), QStringList({"1:QUANTIDADE DE LIVROS: 2", "20:DATA EMPRESTIMO: 10/03/2025",
                                                "44:DATA PARA DEVOLUCAO: 17/03/2025", "70:EMITENTE: BIBLIO"}));
    // The closing block: index 23 holds the acceptance sentence, 25 the signature rule, 26 and 27
    // the borrower's name and CPF, and 29 the city and long date.
    EXPECT_EQ(dump.at(23), "Admito que estou levando os livros listados e reconheco a data para devolucao.");
    EXPECT_EQ(dump.at(25), "_______________________________________");
    EXPECT_EQ(dump.at(26), "JOANA D'ÁVILA");
    EXPECT_EQ(dump.at(27), "123.456.789-09");
    // 10/03/2025 is a Monday, so the weekday prints as "segunda-feira".
    EXPECT_EQ(dump.at(29), "CAMPINAS, segunda-feira dia 10 de março de 2025.");
}

TEST(LibraryPrints, StaffTermAndALoanLongerThanTheHalfPage) {
    LoanTerm term = TwoBookTerm(true);
    const print::TextPage staff = LoanTermPage(term);
    // For staff the borrower label changes to "Funcionário(a):", and index 13, the class line for
    // a student, is left blank.
    EXPECT_EQ(staff.pageText(0).at(10), "Funcionário(a): CARLA MENDES");
    EXPECT_EQ(staff.pageText(0).at(13), "");
    // Adds books 103 to 120, eighteen more, for twenty titles, which is more than the first page
    // holds.
    for (int i = 3; i <= 20; ++i)
        term.titles << db::Row{{"codlivro", 100 + i}, {"livro", QStringLiteral("LIVRO %1").arg(i)}};
    // Kept in step with titles because the term prints its count from this field.
    term.books = term.titles.size();
    const print::TextPage page = LoanTermPage(term);
    ASSERT_EQ(page.pageCount(), 2);
    // Sixteen books on the first page (lines 18 to 33), the rest and the closing block on the second,
    // under the same head.
    EXPECT_EQ(page.pageText(0).at(32).left(8), "116     ");
    // Page two repeats the head, so its first line equals page one's title line.
    EXPECT_EQ(page.pageText(1).at(0), page.pageText(0).at(0));
    // Books 101 to 116 fill page one, so the list resumes on page two at index 17 with 117.
    EXPECT_EQ(page.pageText(1).at(17).left(12), "117      LIV");
    EXPECT_EQ(page.pageText(1).at(21), Dashes(96));
    // The rest of the list pushes the closing block down on page two, and the city line moves to
    // index 31.
    EXPECT_TRUE(page.pageText(1).at(31).startsWith("CAMPINAS, segunda-feira"));
}

TEST(LibraryPrints, LoanTermOnTheRoll) {
    // As the expected text shows, the roll is 55 columns wide, drops the accents, puts author and
    // publisher on a second line under each title and writes the date in capitals.
    const print::TextPage roll = LoanTermRoll(TwoBookTerm());
    ASSERT_EQ(roll.pageCount(), 1);
    EXPECT_EQ(roll.columns(), 55);
    const QStringList expected{
        "          Protocolo de Emprestimo de Livros",
        "",
        "                 COLEGIO MONTE VERDE",
        "                EDUCANDO PARA A VIDA",
        "",
        "                      ENDERECO",
        "        RUA DAS ACACIAS, 100 CEP: 13.010-000",
        "                       CAMBUI",
        "                    CAMPINAS - SP",
        "                    (19)3232-0000",
        Dashes(55),
        "               EMPRESTIMO NUMERO: 0012",
        "",
        "Aluno(a): JOANA D'AVILA",
        "Endereco RUA A, 1",
        "         CENTRO - CAMPINAS - SP",
        "Turma: 5º ANO A  Turno: Matutino",
        "",
        "CODIGO   LIVRO     AUTOR     EDITORA",
        Dashes(55),
        "101      DOM CASMURRO",
        "MACHADO DE ASSIS             ATICA",
        "",
        "102      IRACEMA",
        "JOSE DE ALENCAR              MODERNA",
        "",
        Dashes(55),
        "         QUANTIDADE DE LIVROS: 2",
        "         DATA EMPRESTIMO.....: 10/03/2025",
        "         DATA PARA DEVOLUCAO.: 17/03/2025",
        "         EMITENTE............: BIBLIO",
        "",
        "    Admito que estou levando os livros listados,",
        "      reconheco a data citada para devolucao e",
        "        a multa de R$ 1,00 por dia de atraso.",
        "",
        "",
        "       _______________________________________",
        "                    JOANA D'AVILA",
        "                   123.456.789-09",
        "",
        "     SEGUNDA-FEIRA DIA 10 DE MARCO DE 2025.",
        "",
        "",
    };
    // Comparing the joined text gives a single diff for the whole roll instead of one per line.
    EXPECT_EQ(roll.pageText(0).join('\n').toStdString(), expected.join('\n').toStdString());
    // Unlike the fixed 33-line half page, the roll is exactly as long as its text, so the trailing
    // blank lines count.
    EXPECT_EQ(roll.pageLength(), expected.size()) << "the roll is as long as its text";
}

TEST(LibraryPrints, EachReportListsItsRowsUnderItsHeadings) {
    // The seconds are set so that the printed time shows them as 09:30:05.
    const QDateTime at(QDate(2025, 3, 10), QTime(9, 30, 5));
    const QList<db::Row> books{{{"codlivro", 7}, {"livro", "DOM CASMURRO"}, {"autor", "MACHADO DE ASSIS"}, {"editora", "ÁTICA"}}};
    const QList<db::Row> counted{{{"codlivro", 7}, {"livro", "DOM CASMURRO"}, {"autor", "MACHADO DE ASSIS"}, {"qtde", 3}}};
    const QList<db::Row> overdue{
        {{"codlivro", 7}, {"livro", "DOM CASMURRO"}, {"cliente", "CARLA MENDES"}, {"dias", 12}}};
    // report is the index into LibraryReports(). The rows are passed in directly with no database,
    // so only the layout is checked.
    struct Case {
        int report;
        QList<db::Row> rows;
        QString title;
        QString headings;
        QString row;
    } cases[] = {
        {0, books, "Livros Emprestados",
         "Codigo   Livro                                        Autor                         Editora",
         "7        DOM CASMURRO                                 MACHADO DE ASSIS              ATICA"},
        {1, counted, "Livros Mais Emprestados",
         "Codigo   Livro                                        Autor                         Emprestimos (Qt)",
         "7        DOM CASMURRO                                 MACHADO DE ASSIS               03"},
        {2, books, "Livros Danificados",
         "Codigo   Livro                                        Autor                         Editora",
         "7        DOM CASMURRO                                 MACHADO DE ASSIS              ATICA"},
        {3, overdue, "Empréstimos Atrasados",
         "Codigo   Livro                                        Aluno/Funcionario             Dias Atraso",
         "7        DOM CASMURRO                                 CARLA MENDES                   12"},
        {4, books, "Livros Perdidos",
         "Codigo   Livro                                        Autor                         Editora",
         "7        DOM CASMURRO                                 MACHADO DE ASSIS              ATICA"},
    };
    // Counts print after a space and padded to two digits: qtde 3 becomes " 03", and 12 days stays
    // " 12".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // title() keeps the accents, but the dump's first line is compared with the title's
        // accentless form.
        const print::TextPage page = LibraryListPage(LibraryReports().at(c.report).print, c.rows, "BIBLIO", at);
        const QStringList dump = page.pageText(0);
        EXPECT_EQ(page.title(), c.title);
        EXPECT_EQ(dump.at(0).trimmed().left(print::TextPage::withoutAccents(c.title).size()),
                  print::TextPage::withoutAccents(c.title));
        // The head's first three lines end with the page count, the print time and the user.
        EXPECT_TRUE(dump.at(0).endsWith("Pagina: 1 de 1"));
        EXPECT_TRUE(dump.at(1).endsWith("Impresso em: 10/03/2025 09:30:05"));
        EXPECT_TRUE(dump.at(2).endsWith("Impresso por: BIBLIO"));
        EXPECT_EQ(dump.at(3).toStdString(), c.headings.toStdString());
        EXPECT_EQ(dump.at(4), Dashes(96));
        EXPECT_EQ(dump.at(5).toStdString(), c.row.toStdString());
    }
}

TEST(LibraryPrints, FiftyEightRowsFillOnePageAndTheNextStartsAtLineSix) {
    QList<db::Row> rows;
    // 59 rows, one more than a page holds.
    for (int i = 1; i <= 59; ++i)
        rows << db::Row{{"codlivro", i}, {"livro", QStringLiteral("LIVRO %1").arg(i)}, {"autor", "A"}, {"editora", "E"}};
    const auto& definition = LibraryReports().at(0).print;
    const QDateTime at(QDate(2025, 3, 10), QTime(9, 0));
    // 58 rows fill one page, printed from index 5 to 62, so row 58 sits at index 62 (5 + 57).
    EXPECT_EQ(LibraryListPage(definition, rows.mid(0, 58), "BIBLIO", at).pageCount(), 1);
    const print::TextPage two = LibraryListPage(definition, rows, "BIBLIO", at);
    ASSERT_EQ(two.pageCount(), 2);
    EXPECT_TRUE(two.pageText(0).at(62).startsWith("58       LIVRO 58"));
    // Page two redraws the head with its own page count, and its column headings at index 3 match
    // page one.
    EXPECT_TRUE(two.pageText(1).at(0).endsWith("Pagina: 2 de 2"));
    EXPECT_EQ(two.pageText(1).at(3), two.pageText(0).at(3));
    // Rows resume at index 5, the first line after the repeated head.
    EXPECT_TRUE(two.pageText(1).at(5).startsWith("59       LIVRO 59"));
}

}  // namespace tessaly::test
