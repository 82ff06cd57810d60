#pragma once

#include "db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tessaly::students {

// Who borrows: a student enrolled "Cursando" in the current year, or an active staff member (shown
// in the same fields, class "FUNCIONARIO").
struct Borrower {
    bool staff = false;
    int code = 0;
    QString name;
    QString phone;
    QString mother;
    QString father;
    QString address;
    QString district;
    QString city;
    QString state;
    QString cpf;
    int schoolYear = 0;
    QString className;
    QString shift;
};

// The student with an enrolment "Cursando" in `year`; nothing when there is none.
std::optional<Borrower> FindStudentBorrower(db::Database& db, int codcli, int year);

enum class StaffLookup { Found, NotFound, NoSchoolYear };
// An active staff member; the school period of `year` must exist as well.
StaffLookup FindStaffBorrower(db::Database& db, int codfunc, int year, Borrower* out);

// The message of a staff member found while the school period of `year` is missing.
QString MissingSchoolYearMessage(int year);

// The borrower of a stored loan as its term shows it: the student with the class of the enrolment
// of the loan's year (the enrolment "Cursando" first), or the staff member whether active or not.
std::optional<Borrower> LoanBorrower(db::Database& db, const db::Row& header);

struct LoanUser {
    int code = 0;
    QString login;
};

// Creates the header of a loan in progress (no borrower yet, due `days` calendar days after today)
// and returns its number.
int StartLoan(db::Database& db, const LoanUser& user, const QDate& today, int days);
// The due date of a loan made today.
QDate LoanDueDate(const QDate& loanDate, int days);

// The book if it can be lent ("L").
std::optional<db::Row> AvailableBook(db::Database& db, int codlivro);

enum class InsertOutcome { Inserted, Repeated, NotAvailable, NotInProgress };
// Stores the book in the loan in progress at once, with the loan's current due date; `codcli` is the
// student code (0 for a staff loan). Raises `qtlivros`.
InsertOutcome InsertLoanBook(db::Database& db, int loan, int codlivro, int codcli, const QDate& due,
                             const LoanUser& user, const QDate& today);
// Takes the book out of a loan in progress and lowers `qtlivros`; false when the loan is not in
// progress or does not hold the book.
bool RemoveLoanBook(db::Database& db, int loan, int codlivro);
// Deletes a loan in progress with its books; false when it is no longer in progress.
bool CancelLoan(db::Database& db, int loan);

// The books of a loan: codlivro, livro, autor, editora, codisbn, codbarras, in insertion order.
QList<db::Row> LoanBooks(db::Database& db, int loan);

// The message for a due date typed by the user; empty when it is good (a date not before the loan).
QString DueDateProblem(const QString& typed, const QDate& loanDate, QDate* due);

struct SaveOutcome {
    bool saved = false;
    QString message;  // why not
};
// Saves a loan in progress in one transaction: the borrower, the due date and the time into the
// header, and every book of the loan set "E" with the data of this loan. A book that is not "L" any
// more (lent or lost meanwhile elsewhere) saves nothing: the message names it.
SaveOutcome SaveLoan(db::Database& db, int loan, const Borrower& borrower, const QDate& due, const LoanUser& user,
                     const QDateTime& now);

// Returns a saved open loan in one transaction: stamps the header and its items and frees the
// books still lent by this loan (a book marked lost, damaged or sold meanwhile keeps its status).
// False when the loan was returned already (or is not a saved open loan).
bool ReturnLoan(db::Database& db, int loan, const LoanUser& user, const QDateTime& now);

// The open loans of students and staff whose name starts with `text`, most overdue first:
// codemprestimo, dtemprestimo, dtprevdevolucao, dias (days past the due date on `today`), codcli
// (the staff code for staff), cliente, tipo (1 student, 2 staff).
std::pair<QString, db::Params> OpenLoansStatement(const QString& text, const QDate& today);

}  // namespace tessaly::students
