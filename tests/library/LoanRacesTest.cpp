// Two library desks saving loans of the same books at once, 25 times over.
#include "LibraryFixture.h"

#include "students/library/TfrmEmprestimoLivros.h"
#include "support/TestDatabase.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>
#include <QThread>

#include <latch>
#include <thread>

namespace tessaly::test {

using namespace students;

// One desk saves its loan in the window, the other through the same save on a connection of its own;
// the two loans hold the same books, inserted in opposite orders. One loan lends them; the other
// desk hears which book is no longer available, never the server's text.
TEST_F(LibraryFixture, TwoDesksSavingLoansOfTheSameBooksLendThemOnce) {
    const int ana = addStudent("ANA"), bia = addStudent("BIA");
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // Each loan also holds a book of its own: the other desk's is the oldest of all.
        const int own = addBook(QStringLiteral("SENHORA %1").arg(round));
        const QList<int> books{addBook(QStringLiteral("DOM CASMURRO %1").arg(round)),
                               addBook(QStringLiteral("IRACEMA %1").arg(round)),
                               addBook(QStringLiteral("O CORTIÇO %1").arg(round))};
        const QDate due = today().addDays(7);
        // The other desk's loan: its own book and the last two of this desk's, the last first.
        const int there = StartLoan(db(), user(), today(), 7);
        for (const int b : {own, books.at(2), books.at(1)})
            ASSERT_EQ(InsertLoanBook(db(), there, b, bia, due, user(), today()), InsertOutcome::Inserted);
        const Borrower biaBorrower = *FindStudentBorrower(db(), bia, 2025);

        ui::ScriptedDialogs dialogs;
        TfrmEmprestimoLivros window;
        window.show();
        window.btnNovoClick();
        window.studentCode()->setCode(ana, ui::CodeField::Check::Full);
        ASSERT_TRUE(window.borrower());
        for (const int b : books) {
            window.bookCode()->setCode(b, ui::CodeField::Check::Full);
            window.btnIncluirClick();
        }
        ASSERT_EQ(window.loanBooksModel()->rowCount(), 3) << dialogs.texts().join('|').toStdString();
        dialogs.answerYes();  // save now
        dialogs.answerNo();   // no term

        std::latch start(2);
        SaveOutcome other;
        QString errorThere;
        std::thread desk([&] {
            db::Database connection(QStringLiteral("outra_biblioteca"));
            const bool open = connection.open(TestServer(shared().name()));
            start.arrive_and_wait();
            if (!open) return;
            QThread::usleep(unsigned(round % 5) * 300);
            try {
                other = SaveLoan(connection, there, biaBorrower, due, user(), QDateTime(today(), QTime(10, 0)));
            } catch (const db::DbError& e) {
                errorThere = ui::Dialogs::errorText(e);
            }
        });
        start.arrive_and_wait();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSalvar")), Qt::LeftButton);
        desk.join();

        const bool savedHere = !window.inProgress();
        EXPECT_TRUE(errorThere.isEmpty()) << errorThere.toStdString();
        EXPECT_NE(savedHere, other.saved) << "the books go to one loan";
        const QString loser = savedHere ? other.message : dialogs.last().text;
        EXPECT_TRUE(loser.contains(QStringLiteral("não está mais disponível para empréstimo"))) << loser.toStdString();
        for (const int b : books.mid(1))
            EXPECT_EQ(db().scalar("select codalunoultemprestimo from cadlivro where codlivro = :b", {{"b", b}}).toInt(),
                      savedHere ? ana : bia);
        EXPECT_EQ(statusOf(books.at(0)), savedHere ? "E" : "L");
        EXPECT_EQ(statusOf(own), savedHere ? "L" : "E");
        const QStringList shown = dialogs.texts();
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QStringLiteral("Deadlock")) || text.contains(QStringLiteral("Lock wait")) ||
                         text.contains(QStringLiteral("transaction")) ||
                         text.contains(QStringLiteral("Outro usuário está alterando")))
                << text.toStdString();
        // The loan still in progress is given up, as its desk would.
        db().exec(
            "delete from emprestimolivros where codemprestimo in (select codemprestimo from emprestimo "
            "where horaemprestimo is null)");
        db().exec("delete from emprestimo where horaemprestimo is null");
    }
}

}  // namespace tessaly::test
