// Books, loans, returns and the library lists on the real database.
#include "LibraryFixture.h"

#include "students/library/Books.h"
#include "students/library/LibraryReports.h"
#include "students/library/Loans.h"
#include "support/TestDatabase.h"

#include <latch>
#include <thread>

namespace tessaly::test {

using namespace students;

namespace {
// A named fixture so these tests report under LibraryServices; all setup comes from
// LibraryFixture.
class LibraryServices : public LibraryFixture {};

// Runs a statement given as SQL text plus named parameters, the form that BookSearch,
// OpenLoansStatement and the report statements return.
QList<db::Row> Fetch(db::Database& db, const std::pair<QString, db::Params>& statement) {
    return db.rows(statement.first, statement.second);
}
// Keeps the titles in the order the statement returns them, so expectations also check the order.
QStringList Titles(const QList<db::Row>& rows) {
    QStringList out;
    for (const db::Row& r : rows) out << r.value("livro").toString();
    return out;
}
}  // namespace

TEST_F(LibraryServices, FiltersFindKeywordsAnywhereAndTheOthersFromTheStart) {
    const int dom = addBook("DOM CASMURRO", "L", "MACHADO DE ASSIS", "ÁTICA");
    // Keyword, bar code and ISBN are set directly because addBook does not write them.
    db().exec("update cadlivro set PalavraChave = 'ROMANCE REALISMO CIÚME', codbarras = '789100', codisbn = '85-08' "
              "where codlivro = :c",
              {{"c", dom}});
    // Status "E", so this book is found unless only available books are asked for.
    addBook("O CORTIÇO", "E", "ALUISIO AZEVEDO", "MODERNA");
    // A title holding a percent sign checks that search text is not taken as a LIKE pattern.
    addBook("50% DE NADA", "L", "ANÔNIMO", "ÁTICA");
    // filter is the field number BookSearch takes; by the cases, 0 is author, 1 bar code, 2 ISBN,
    // 3 publisher, 4 title and 6 keyword. Only keyword matches anywhere in the text.
    struct Case {
        const char* name;
        int filter;
        QString text;
        bool availableOnly;
        QStringList expected;
    } cases[] = {
        {"keyword inside the text", 6, "REALISMO", false, {"DOM CASMURRO"}},
        {"author from the start", 0, "MACHADO", false, {"DOM CASMURRO"}},
        {"author not from the middle", 0, "ASSIS", false, {}},
        {"title prefix", 4, "O COR", false, {"O CORTIÇO"}},
        {"title prefix, lent book left out of the picker", 4, "O COR", true, {}},
        {"publisher without accent", 3, "ATICA", false, {"50% DE NADA", "DOM CASMURRO"}},
        {"percent sign typed is no wildcard", 4, "5%", false, {}},
        {"percent sign matched as typed", 4, "50%", false, {"50% DE NADA"}},
        {"bar code", 1, "7891", false, {"DOM CASMURRO"}},
        {"ISBN", 2, "85-", false, {"DOM CASMURRO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "ATICA" finds both books stored as "ÁTICA", so accents are ignored. "5%" finds nothing,
        // because % is matched literally and no title starts with "5%".
        EXPECT_EQ(Titles(Fetch(db(), BookSearch(c.filter, c.text, c.availableOnly))), c.expected);
    }
}

TEST_F(LibraryServices, HandStatusesAndDeletesRespectLoansTheReturnCanReach) {
    const int aluno = addStudent("ANA SOUZA");
    const int lent = addBook("LIVRO EMPRESTADO");
    // A book held by a saved loan whose student still exists.
    const int loan = lend(aluno, {lent}, today(), today().addDays(7));
    const int legacy = addBook("LIVRO DE EMPRÉSTIMO SEM TOMADOR", "E");
    // A saved header with neither student nor staff (both codes 0). Its book line takes the
    // header's key through last_insert_id() on the same connection.
    db().exec("insert into emprestimo (codcli, CodFunc, dtemprestimo, horaemprestimo) values (0, 0, '2024-05-02', '10:00')");
    db().exec("insert into emprestimolivros (codemprestimo, codlivro) values (last_insert_id(), :c)", {{"c", legacy}});
    const int orphan = addBook("LIVRO DE ALUNO EXCLUÍDO");
    const int gone = addStudent("ALUNO QUE SAIU");
    lend(gone, {orphan}, today(), today().addDays(7));
    // Deleting the student after the loan leaves a saved loan whose borrower no longer exists.
    db().exec("delete from cadcliente where codcli = :c", {{"c", gone}});
    const int free = addBook("LIVRO LIVRE");

    // stored is the status as shown before the change and wanted is the status picked. Book 0
    // stands for a book not yet saved.
    struct Case {
        const char* name;
        int book;
        QString stored;
        QString wanted;
        bool refused;
    } cases[] = {
        {"Emprestado by hand", free, "L", "E", true},
        {"Emprestado on a new book", 0, "", "E", true},
        {"Emprestado kept as it was", lent, "E", "E", false},
        {"Livre while the list shows its loan", lent, "E", "L", true},
        {"Livre for a loan saved without borrower", legacy, "E", "L", false},
        {"Livre for a loan whose student was deleted", orphan, "E", "L", false},
        {"Perdido on a lent book", lent, "E", "P", false},
        {"Danificado on a free book", free, "L", "D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-empty text is the refusal and an empty one allows the change. By the cases, "E"
        // can only be kept as it is, never set by hand, and "L" is refused only while a loan with
        // an existing borrower holds the book.
        EXPECT_EQ(!HandStatusRefusal(db(), c.book, c.stored, c.wanted).isEmpty(), c.refused);
    }
    // The refusal names the blocking loan, padded to four digits as on the term, e.g. 12 → "0012".
    EXPECT_TRUE(HandStatusRefusal(db(), lent, "E", "L").contains(QString::number(loan).rightJustified(4, '0')));
    // Deleting follows the same rule: only the book held by a loan with a real borrower is
    // refused.
    EXPECT_FALSE(BookDeleteRefusal(db(), lent).isEmpty());
    EXPECT_TRUE(BookDeleteRefusal(db(), legacy).isEmpty());
    EXPECT_TRUE(BookDeleteRefusal(db(), orphan).isEmpty());
    EXPECT_TRUE(BookDeleteRefusal(db(), free).isEmpty());
}

TEST_F(LibraryServices, LoanInProgressInsertsRemovesAndCancels) {
    const int a = addBook("A"), b = addBook("B"), lost = addBook("C", "P");
    // The new loan is in progress, due today plus 7 days (17/03), with no student or staff yet and
    // the user recorded.
    const int loan = StartLoan(db(), user(), today(), 7);
    const auto header = db().first("select * from emprestimo where codemprestimo = :l", {{"l", loan}});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->value("dtprevdevolucao").toDate(), QDate(2025, 3, 17));
    // Both borrower codes stay zero until the loan is saved.
    EXPECT_EQ(header->value("codcli").toInt() + header->value("CodFunc").toInt(), 0);
    EXPECT_EQ(header->value("usuario").toString(), "BIBLIO");

    const QDate due(2025, 3, 20);
    // The due date and borrower code passed per book, here 20/03 and 5, are stored on the book
    // line.
    EXPECT_EQ(InsertLoanBook(db(), loan, a, 5, due, user(), today()), InsertOutcome::Inserted);
    // A second insert of the same book gives Repeated, and a book with status "P" gives
    // NotAvailable; the count below shows that neither adds a line.
    EXPECT_EQ(InsertLoanBook(db(), loan, a, 5, due, user(), today()), InsertOutcome::Repeated);
    EXPECT_EQ(InsertLoanBook(db(), loan, lost, 5, due, user(), today()), InsertOutcome::NotAvailable);
    EXPECT_EQ(InsertLoanBook(db(), loan, b, 5, due, user(), today()), InsertOutcome::Inserted);
    EXPECT_EQ(count("emprestimolivros", "codemprestimo = :l and dtprevdevolucao = '2025-03-20' and codcli = 5",
                    {{"l", loan}}),
              2);
    EXPECT_EQ(statusOf(a), "L") << "a book stays available until the loan is saved";

    // Removing b brings qtlivros on the header to 1. Removing it again returns false because the
    // line is gone.
    EXPECT_TRUE(RemoveLoanBook(db(), loan, b));
    EXPECT_EQ(db().scalar("select qtlivros from emprestimo where codemprestimo = :l", {{"l", loan}}).toInt(), 1);
    EXPECT_FALSE(RemoveLoanBook(db(), loan, b));

    // Cancelling deletes the header and its lines and leaves book statuses untouched.
    EXPECT_TRUE(CancelLoan(db(), loan));
    EXPECT_EQ(count("emprestimo"), 0);
    EXPECT_EQ(count("emprestimolivros"), 0);
    EXPECT_EQ(statusOf(a), "L");
}

TEST_F(LibraryServices, SaveLendsTheBooksAndRefusesWhatCannotBeLent) {
    const int aluno = addStudent("JOANA D'ÁVILA");
    // The lookup for 2025 fills the class name from that year's enrolment.
    const auto borrower = FindStudentBorrower(db(), aluno, 2025);
    ASSERT_TRUE(borrower);
    EXPECT_EQ(borrower->className, "5º ANO A");
    const int a = addBook("A"), b = addBook("B");
    const int loan = StartLoan(db(), user(), today(), 7);
    const QDateTime now(today(), QTime(14, 5));

    // Three refusals follow: no books, an empty borrower, and a due date before the loan date.
    // None of them saves.
    EXPECT_FALSE(SaveLoan(db(), loan, *borrower, today().addDays(7), user(), now).saved) << "no book";
    ASSERT_EQ(InsertLoanBook(db(), loan, a, aluno, today().addDays(7), user(), today()), InsertOutcome::Inserted);
    ASSERT_EQ(InsertLoanBook(db(), loan, b, aluno, today().addDays(7), user(), today()), InsertOutcome::Inserted);
    EXPECT_FALSE(SaveLoan(db(), loan, Borrower{}, today().addDays(7), user(), now).saved) << "no borrower";
    EXPECT_FALSE(SaveLoan(db(), loan, *borrower, today().addDays(-1), user(), now).saved) << "due before the loan";

    // A book lost after it was added makes the whole save fail, and the message names its title.
    db().exec("update cadlivro set status = 'P' where codlivro = :b", {{"b", b}});
    const SaveOutcome refused = SaveLoan(db(), loan, *borrower, today().addDays(7), user(), now);
    EXPECT_FALSE(refused.saved);
    EXPECT_TRUE(refused.message.contains("B")) << refused.message.toStdString();
    // The save is all or nothing: a stays "L", and the header keeps a null horaemprestimo, which
    // marks a loan still in progress.
    EXPECT_EQ(statusOf(a), "L") << "nothing is saved";
    EXPECT_EQ(count("emprestimo", "horaemprestimo is null"), 1) << "the loan stays in progress";

    db().exec("update cadlivro set status = 'L' where codlivro = :b", {{"b", b}});
    // The due date given to SaveLoan, 21/03, replaces the one set when the loan started.
    ASSERT_TRUE(SaveLoan(db(), loan, *borrower, QDate(2025, 3, 21), user(), now).saved);
    // Saving marks each book "E" and copies the borrower's name and code, the loan number and the
    // time onto the book row.
    const auto book = db().first("select * from cadlivro where codlivro = :a", {{"a", a}});
    EXPECT_EQ(book->value("status").toString(), "E");
    EXPECT_EQ(book->value("alunoultemprestimo").toString(), "JOANA D'ÁVILA");
    EXPECT_EQ(book->value("codalunoultemprestimo").toInt(), aluno);
    EXPECT_EQ(book->value("numultemprestimo").toInt(), loan);
    EXPECT_EQ(book->value("horaultemprestimo").toString().left(5), "14:05");
    EXPECT_EQ(count("emprestimo", "codcli = :c and CodFunc = 0 and dtprevdevolucao = '2025-03-21' and qtlivros = 2",
                    {{"c", aluno}}),
              1);
    EXPECT_FALSE(CancelLoan(db(), loan)) << "a saved loan is no longer in progress";
}

TEST_F(LibraryServices, BorrowersMustBeEnrolledThisYearOrActiveStaff) {
    const int cursando = addStudent("CURSANDO");
    const int lastYear = addStudent("ANO PASSADO", 2024);
    const int transferred = addStudent("TRANSFERIDO", 2025, "Transferido");
    const int active = addStaff("PROFESSORA ATIVA");
    const int inactive = addStaff("PROFESSOR INATIVO", "N");
    EXPECT_TRUE(FindStudentBorrower(db(), cursando, 2025));
    EXPECT_FALSE(FindStudentBorrower(db(), lastYear, 2025));
    EXPECT_FALSE(FindStudentBorrower(db(), transferred, 2025));
    Borrower staff;
    // For staff the class name is "FUNCIONARIO". The output pointer may be null when only the
    // outcome is wanted.
    EXPECT_EQ(FindStaffBorrower(db(), active, 2025, &staff), StaffLookup::Found);
    EXPECT_EQ(staff.className, "FUNCIONARIO");
    EXPECT_EQ(FindStaffBorrower(db(), inactive, 2025, nullptr), StaffLookup::NotFound);
    // A year with no cadperiodoletivo row gives NoSchoolYear even for active staff, and the
    // fixture only creates 2025.
    EXPECT_EQ(FindStaffBorrower(db(), active, 2026, nullptr), StaffLookup::NoSchoolYear);
    EXPECT_TRUE(MissingSchoolYearMessage(2026).contains("2026"));
}

TEST_F(LibraryServices, ReturnFreesOnlyTheBooksStillLentByThisLoan) {
    const int aluno = addStudent("ANA");
    const int a = addBook("A"), b = addBook("B"), c = addBook("C");
    const int loan = lend(aluno, {a, b, c}, today(), today().addDays(7));
    // Book c is marked lost while it is out.
    db().exec("update cadlivro set status = 'P' where codlivro = :c", {{"c", c}});
    // The return is stamped with the time passed in, here 14/03 at 16:40.
    Clock::setFixed(QDateTime(QDate(2025, 3, 14), QTime(16, 40)));
    ASSERT_TRUE(ReturnLoan(db(), loan, user(), Clock::now()));
    EXPECT_EQ(statusOf(a), "L");
    EXPECT_EQ(statusOf(b), "L");
    EXPECT_EQ(statusOf(c), "P") << "a book lost meanwhile keeps its status";
    EXPECT_EQ(count("emprestimo", "dtdevolucao = '2025-03-14' and horadevolucao = '16:40' and usuariodevolucao = 'BIBLIO'"), 1);
    // All three book lines are stamped, c included, while only the books still "E" go back to "L".
    EXPECT_EQ(count("emprestimolivros", "dtdevolucao = '2025-03-14' and codusurdevolucao = 3"), 3);
    EXPECT_FALSE(ReturnLoan(db(), loan, user(), Clock::now())) << "returned once";
}

TEST_F(LibraryServices, TwoWorkstationsSavingLoansOfOneBookLendItOnce) {
    const int ana = addStudent("ANA"), bia = addStudent("BIA");
    const int book = addBook("ÚNICO EXEMPLAR");
    const QDate due = today().addDays(7);
    int loans[2];
    Borrower who[2];
    // Both loans hold the only copy while in progress, since a book stays "L" until a loan is
    // saved.
    for (int i = 0; i < 2; ++i) {
        loans[i] = StartLoan(db(), user(), today(), 7);
        ASSERT_EQ(InsertLoanBook(db(), loans[i], book, i ? bia : ana, due, user(), today()), InsertOutcome::Inserted);
        who[i] = *FindStudentBorrower(db(), i ? bia : ana, 2025);
    }
    // The latch lets both threads go at once after each has opened its own connection, so the two
    // saves overlap.
    std::latch start(2);
    bool saved[2] = {false, false};
    auto save = [&](int i) {
        // Each thread opens its own named connection to the shared test database.
        db::Database connection(QStringLiteral("race%1").arg(i));
        ASSERT_TRUE(connection.open(TestServer(shared().name())));
        start.arrive_and_wait();
        saved[i] = SaveLoan(connection, loans[i], who[i], due, user(), QDateTime(today(), QTime(11, 0))).saved;
        connection.close();
    };
    std::thread first(save, 0), second(save, 1);
    first.join();
    second.join();
    // Exactly one save succeeds, and the book's numultemprestimo points to the loan that won.
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_EQ(count("emprestimo", "horaemprestimo is not null"), 1);
    EXPECT_EQ(count("cadlivro", "status = 'E' and numultemprestimo = :l", {{"l", loans[saved[0] ? 0 : 1]}}), 1);
}

TEST_F(LibraryServices, TwoWorkstationsReturningOneLoanStampItOnce) {
    const int aluno = addStudent("ANA");
    const int loan = lend(aluno, {addBook("A"), addBook("B")}, today(), today().addDays(7));
    std::latch start(2);
    bool returned[2] = {false, false};
    auto giveBack = [&](int i) {
        db::Database connection(QStringLiteral("return%1").arg(i));
        ASSERT_TRUE(connection.open(TestServer(shared().name())));
        start.arrive_and_wait();
        // The workstations differ in user code, 10 and 11, and time, 12:00 and 12:01, so the
        // stamps show which one won.
        returned[i] = ReturnLoan(connection, loan, {10 + i, QStringLiteral("POSTO%1").arg(i)},
                                 QDateTime(today(), QTime(12, i)));
        connection.close();
    };
    std::thread first(giveBack, 0), second(giveBack, 1);
    first.join();
    second.join();
    EXPECT_NE(returned[0], returned[1]);
    const int winner = returned[0] ? 10 : 11;
    // Only the winner's code appears, on the header, on both book lines and on both books.
    EXPECT_EQ(count("emprestimo", "codusurdevolucao = :w", {{"w", winner}}), 1);
    EXPECT_EQ(count("emprestimolivros", "codusurdevolucao = :w", {{"w", winner}}), 2);
    EXPECT_EQ(count("cadlivro", "status = 'L' and codusurdevolucao = :w", {{"w", winner}}), 2);
}

TEST_F(LibraryServices, OpenLoansShowDaysOverdueStaffAndLeaveOutLoansWithoutBorrower) {
    const int ana = addStudent("ANA"), bruno = addStudent("BRUNO");
    const int prof = addStaff("CARLA PROFESSORA");
    // Due 07/03 and seen on 10/03, so dias = 10 − 7 = 3.
    const int overdue = lend(ana, {addBook("A")}, QDate(2025, 2, 28), QDate(2025, 3, 7));
    lend(bruno, {addBook("B")}, today(), QDate(2025, 3, 17));
    const int staff = lend(prof, {addBook("C")}, QDate(2025, 3, 1), QDate(2025, 3, 9), true);
    // A saved header with no borrower, which the open-loans list leaves out.
    db().exec("insert into emprestimo (codcli, CodFunc, dtemprestimo, dtprevdevolucao, horaemprestimo) "
              "values (0, 0, '2025-01-02', '2025-01-09', '10:00')");
    // In this data the rows come oldest first. dias is today minus the due date, so the loan due
    // 17/03 gives −7.
    const QList<db::Row> rows = Fetch(db(), OpenLoansStatement({}, today()));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("codemprestimo").toInt(), overdue);
    EXPECT_EQ(rows[0].value("dias").toInt(), 3);
    EXPECT_EQ(rows[1].value("codemprestimo").toInt(), staff);
    // A staff loan is marked with tipo 2, and codcli and cliente carry the staff member's code and
    // name.
    EXPECT_EQ(rows[1].value("tipo").toInt(), 2);
    EXPECT_EQ(rows[1].value("codcli").toInt(), prof);
    EXPECT_EQ(rows[1].value("cliente").toString(), "CARLA PROFESSORA");
    EXPECT_EQ(rows[2].value("dias").toInt(), -7);
    // The name filter "BR" keeps only BRUNO's loan.
    EXPECT_EQ(Fetch(db(), OpenLoansStatement("BR", today())).size(), 1);
}

TEST_F(LibraryServices, ReportListsFollowTheLoans) {
    const int ana = addStudent("ANA");
    const int prof = addStaff("CARLA");
    const int once = addBook("LIDO UMA VEZ"), twice = addBook("LIDO DUAS VEZES"), lost = addBook("PERDIDO NO EMPRÉSTIMO");
    addBook("RASGADO", "D");
    // The February loan is returned at once, so it counts only in the lending history.
    ReturnLoan(db(), lend(ana, {once, twice}, QDate(2025, 2, 1), QDate(2025, 2, 8)), user(), Clock::now());
    lend(ana, {twice, lost}, QDate(2025, 3, 2), QDate(2025, 3, 9));
    lend(prof, {addBook("DO PROFESSOR")}, QDate(2025, 3, 3), QDate(2025, 3, 10), true);
    // lost is marked "P" while its loan stays open.
    db().exec("update cadlivro set status = 'P' where codlivro = :c", {{"c", lost}});

    auto list = [&](int report) { return Titles(Fetch(db(), LibraryReports().at(report).statement(today()))); };
    // Report 0 lists books on open loans, in alphabetical order here.
    EXPECT_EQ(list(0), QStringList({"DO PROFESSOR", "LIDO DUAS VEZES"}));
    // Report 1 gives only LIDO DUAS VEZES here, and its qtde, checked at the end, is 2 for its two
    // loans.
    EXPECT_EQ(list(1), QStringList({"LIDO DUAS VEZES"}));
    EXPECT_EQ(list(2), QStringList({"RASGADO"}));
    // On 10/03 the loan due 09/03 is one day late, while the staff loan due 10/03 is not yet
    // listed.
    EXPECT_EQ(list(3), QStringList({"LIDO DUAS VEZES", "PERDIDO NO EMPRÉSTIMO"})) << "due today is not overdue";
    // Reports 2 and 4 list the books by status: "D" is damaged and "P" is lost.
    EXPECT_EQ(list(4), QStringList({"PERDIDO NO EMPRÉSTIMO"}));
    const QList<db::Row> overdue = Fetch(db(), LibraryReports().at(3).statement(today()));
    EXPECT_EQ(overdue[0].value("dias").toInt(), 1);
    // One day later, the staff loan due 10/03 joins the overdue list with the staff member's name
    // and code.
    Clock::setFixed(QDateTime(QDate(2025, 3, 11), QTime(8, 0)));
    const QList<db::Row> later = Fetch(db(), LibraryReports().at(3).statement(Clock::today()));
    ASSERT_EQ(later.size(), 3);
    EXPECT_EQ(later.last().value("cliente").toString(), "CARLA");
    EXPECT_EQ(later.last().value("codcli").toInt(), prof);
    EXPECT_EQ(Fetch(db(), LibraryReports().at(1).statement(today())).first().value("qtde").toInt(), 2);
}

}  // namespace tessaly::test

namespace tessaly::test {

TEST_F(LibraryServices, TermBorrowerShowsTheClassOfTheLoansYear) {
    const int aluno = addStudent("ANA");
    // A 2024 class for the same student, with a different name and shift.
    const int older = db().exec("insert into cadturmas (turma, turno, codperiodoletivo) values ('4º ANO B', 'Vespertino', 2024)")
                          .lastInsertId()
                          .toInt();
    // An enrolment of an earlier year with a smaller code comes first in a plain join.
    db().exec("update cadmatricula set codmatricula = codmatricula + 1000 where codcli = :c", {{"c", aluno}});
    // With the 2025 enrolment's code raised by 1000, this 2024 enrolment now has the smaller code.
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values (:c, :t, 2024, 'Aprovado')",
              {{"c", aluno}, {"t", older}});
    const int loan = lend(aluno, {addBook("A")}, today(), today().addDays(7));
    const auto header = db().first("select * from emprestimo where codemprestimo = :l", {{"l", loan}});
    // LoanBorrower builds the term's borrower from the saved header and picks the enrolment of the
    // loan's year, 2025, not the first one found.
    const auto borrower = students::LoanBorrower(db(), *header);
    ASSERT_TRUE(borrower);
    EXPECT_EQ(borrower->className, "5º ANO A");
    EXPECT_EQ(borrower->shift, "Matutino");
}

}  // namespace tessaly::test

namespace tessaly::test {

TEST(LoanDueDate, TypedDueDatesAreCheckedAgainstTheLoanDate) {
    const QDate loanDate(2025, 3, 10);
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
    } cases[] = {
        {"17/03/2025", true, ""},
        {"10/03/2025", true, ""},
        {"  /  /    ", false, "Informe a data para devolução."},
        {"", false, "Informe a data para devolução."},
        {"31/02/2025", false, "A data para devolução informada é inválida."},
        {"09/03/2025", false, "A data para devolução não pode ser anterior à data do empréstimo (10/03/2025)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QDate due;
        // An accepted date gives an empty message and sets due, and a refused one leaves due
        // invalid. A blank mask counts as empty, 31/02 is invalid, and a date equal to the loan
        // date is accepted.
        const QString problem = students::DueDateProblem(QString::fromUtf8(c.typed), loanDate, &due);
        EXPECT_EQ(problem.toStdString(), std::string(c.message));
        EXPECT_EQ(due.isValid(), c.accepted);
    }
    // Calendar days are added: 25/02 + 7 = 04/03, because February 2025 has 28 days.
    EXPECT_EQ(students::LoanDueDate(loanDate, 7), QDate(2025, 3, 17));
    EXPECT_EQ(students::LoanDueDate(QDate(2025, 2, 25), 7), QDate(2025, 3, 4)) << "calendar days across the month";
}

}  // namespace tessaly::test
