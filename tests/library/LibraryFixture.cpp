/*
 * Prepares a known state for each library test: SetUp empties the library tables, sets the return
 * days to 7, fills the school heading, fixes the clock at 09:30 on today() and puts user code 3,
 * "BIBLIO", into the UI session, and TearDown releases the clock. The add helpers each insert a
 * row and return its auto-increment key through lastInsertId; addStudent also creates a class and
 * an enrolment. lend runs StartLoan, InsertLoanBook and SaveLoan in turn to leave a saved loan,
 * and statusOf reads a book's status back, so tests build people and books, lend, then check.
 */
#include "LibraryFixture.h"

#include "ui/Session.h"

namespace tessaly::test {

void LibraryFixture::SetUp() {
    // cadparametos and cadempresa are changed below with update, which relies on their rows
    // already existing, because an update on an empty table changes nothing.
    startWithEmpty({"cadlivro", "emprestimo", "emprestimolivros", "cadfornec", "cadcliente", "cadmatricula",
                    "cadturmas", "cadfunc", "cadperiodoletivo"});
    db().exec("update cadparametos set diasdevlivro = 7");
    // Period 2025 must exist, since addStudent enrols in 2025 by default and the staff lookup
    // answers NoSchoolYear for a year with no row here, such as 2026.
    db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'PERIODO LETIVO DE 2025')");
    db().exec("update cadempresa set fantasia = 'COLÉGIO MONTE VERDE', mensagem = 'EDUCANDO PARA A VIDA', "
              "endereco = 'RUA DAS ACÁCIAS, 100', cep = '13.010-000', bairro = 'CAMBUÍ', cidade = 'CAMPINAS', uf = 'SP', "
              "telefone = '(19)3232-0000'");
    // Code that reads Clock sees 10/03/2025 09:30, so saved dates and times are predictable;
    // TearDown must reset it, or the fixed time carries into later tests.
    Clock::setFixed(QDateTime(today(), QTime(9, 30)));
    // The session user matches user() in the header, code 3 and "BIBLIO", so code that reads the
    // session and code that is handed user() record the same person.
    ui::Session::write().CurrentUserCode = QStringLiteral("3");
    ui::Session::write().CurrentLogin = QStringLiteral("BIBLIO");
}

void LibraryFixture::TearDown() { Clock::reset(); }

// Every book is registered on 01/02/2024 in section GERAL. The returned code is the key of the new
// row, which tests pass back as codlivro.
int LibraryFixture::addBook(const QString& livro, const QString& status, const QString& autor, const QString& editora) {
    return db()
        .exec("insert into cadlivro (livro, autor, editora, secao, status, dtcadastro) values (:l, :a, :e, 'GERAL', :s, :d)",
              {{"l", livro}, {"a", autor}, {"e", editora}, {"s", status}, {"d", QDate(2024, 2, 1)}})
        .lastInsertId()
        .toInt();
}

int LibraryFixture::addStudent(const QString& name, int year, const QString& status) {
    // Only the name varies; a student's cpf is stored empty, while addStaff stores a fixed CPF.
    const int codcli = db().exec("insert into cadcliente (cliente, mae, pai, endereco, bairro, cidade, uf, tel1, cpf) "
                                 "values (:n, 'MÃE DE ' , 'PAI', 'RUA A, 1', 'CENTRO', 'CAMPINAS', 'SP', '(19)3333-4444', '')",
                                 {{"n", name}})
                         .lastInsertId()
                         .toInt();
    // Each call creates its own class row named "5º ANO A" in the given year, so two students
    // never share a turma code.
    const int turma = db().exec("insert into cadturmas (turma, turno, codperiodoletivo) values ('5º ANO A', 'Matutino', :a)",
                                {{"a", year}})
                          .lastInsertId()
                          .toInt();
    // The enrolment ties student, class and year. The services test shows that only a "Cursando"
    // enrolment of the asked year lets the student borrow.
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values (:c, :t, :a, :s)",
              {{"c", codcli}, {"t", turma}, {"a", year}, {"s", status}});
    return codcli;
}

int LibraryFixture::addStaff(const QString& name, const QString& ativo) {
    return db()
        .exec("insert into cadfunc (nome, endereco, bairro, cidade, Uf, tel1, cpf, ativo) "
              "values (:n, 'RUA B, 2', 'BOSQUE', 'CAMPINAS', 'SP', '(19)9999-0000', '123.456.789-09', :a)",
              {{"n", name}, {"a", ativo}})
        .lastInsertId()
        .toInt();
}

int LibraryFixture::addSupplier(const QString& fantasia) {
    return db()
        .exec("insert into cadfornec (fornecedor, fantasia) values (:f, :f)", {{"f", fantasia}})
        .lastInsertId()
        .toInt();
}

// The loan opens with 7 return days. Each book line stores the student code, or 0 for staff,
// before SaveLoan turns the loan into a saved one. EXPECT rather than ASSERT is used, so a failed
// insert or save marks the test failed but the loan code is still returned.
int LibraryFixture::lend(int borrower, const QList<int>& books, const QDate& day, const QDate& due, bool staff) {
    const int loan = students::StartLoan(db(), user(), day, 7);
    for (int b : books)
        EXPECT_EQ(students::InsertLoanBook(db(), loan, b, staff ? 0 : borrower, due, user(), day),
                  students::InsertOutcome::Inserted);
    students::Borrower who;
    who.staff = staff;
    who.code = borrower;
    // Only staff, code and name are filled; borrower 5 is named "TOMADOR 5".
    who.name = QStringLiteral("TOMADOR %1").arg(borrower);
    // The save is stamped at 10:15 on the loan day, whatever the fixed clock shows.
    const auto saved = students::SaveLoan(db(), loan, who, due, user(), QDateTime(day, QTime(10, 15)));
    EXPECT_TRUE(saved.saved) << saved.message.toStdString();
    return loan;
}

// Reads the stored status letter; the tests use "L", "E", "P" and "D".
QString LibraryFixture::statusOf(int codlivro) {
    return db().scalar("select status from cadlivro where codlivro = :c", {{"c", codlivro}}).toString();
}

}  // namespace tessaly::test
