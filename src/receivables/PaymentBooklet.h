#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "receivables/BookletSchedule.h"
#include "receivables/Orders.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly::receivables {

// An enrolment whose booklet is not generated yet (`carnegerado` "N"), with its student and class.
struct BookletEnrolment {
    int codmatricula = 0;
    qint64 codcli = 0;
    QString cliente;
    int codcurso = 0;  // the course product the enrolment names
    std::optional<Money> vlmensalidade;  // none when the enrolment holds none (NULL)
    std::optional<int> numparcelas;
    int codconta = 0;  // the class's management account; 0 = not set
    QString turma;
    QString colegio;
    Money VlDescontado;
};

// The student's enrolments without a booklet, oldest first. `code` is the text typed: one that is
// not a whole number finds nothing.
QList<BookletEnrolment> EnrolmentsWithoutBooklet(db::Database& db, const QString& code);
// Every enrolment of the school year `year` without a booklet, in one statement (a whole school's run).
QList<BookletEnrolment> SchoolEnrolmentsWithoutBooklet(db::Database& db, int year);
// One enrolment without a booklet, as the picker chooses it.
std::optional<BookletEnrolment> EnrolmentWithoutBooklet(db::Database& db, int codmatricula);

struct Course {
    int codprod = 0;
    QString descricao;
};
// A course product (kind "C") by its code; nothing for another kind or an unknown code.
std::optional<Course> FindCourse(db::Database& db, int codprod);
QList<Course> Courses(db::Database& db);

struct BookletCurrency {
    int code = 0;
    QString name;
};
// The booklet currency: the parameter `moedacarne`, when it names a currency of kind "CN".
std::optional<BookletCurrency> ReadBookletCurrency(db::Database& db);

// Sets a missing `VlDescontado` of the enrolments to 0.
void NormaliseDiscountedFees(db::Database& db);

// What the generator writes for one enrolment.
struct BookletRequest {
    int codmatricula = 0;
    qint64 codcli = 0;
    int codprod = 0;  // the course product
    Money fee;        // the monthly fee shown
    int count = 0;    // 1..12
    int codconta = 0;
    QString colegio;
    Money VlDescontado;
    struct Row {
        QDate due;
        Money value;
        QString reference;  // the collection reference as typed
    };
    QList<Row> rows;       // the schedule's rows; those whose value is 0 are not written
    QString userCode;      // CurrentUserCode
    QString login;         // CurrentLogin
    QString employeeCode;  // CurrentEmployeeCode: the seller of the item ("0" for none)
    QDate today;
};

struct BookletResult {
    enum class Outcome { Generated, AlreadyGenerated, Refused } outcome = Outcome::Refused;
    qint64 numped = 0;
    QString message;  // why it was refused
};

// The rules a request must pass before anything is written; the message to show, or empty.
QString BookletRefusal(const BookletRequest& request);

// Writes one booklet in one transaction: the enrolment's flag goes from "N" to "S" (an enrolment
// whose flag is already "S" gives AlreadyGenerated and writes nothing), then the order, its course
// item with the computed values, and one title per row whose value is above 0, all in a fixed
// number of statements whatever the count. Refused (nothing written) when BookletRefusal() says so
// or the parameter `moedacarne` names no currency of kind "CN". A failed statement rolls the whole
// booklet back and throws db::DbError.
BookletResult GenerateBooklet(db::Database& db, const BookletRequest& request);

// The booklet's order: the student, billed today, fee × count, flagged as a booklet's.
Order BookletOrder(const BookletRequest& request);

// The request of an enrolment as stored: its fee, count and schedule from `firstDue`, no references.
BookletRequest RequestFor(const BookletEnrolment& e, const QDate& firstDue);

// Changes the course product of a booklet's item.
void CorrectBookletCourse(db::Database& db, qint64 numped, int codprod);

// The open-booklets list: per student, order and enrolment, the open titles in a booklet currency,
// of the school year `year` (0: every year) and of students whose name contains `name`.
std::pair<QString, db::Params> OpenBookletsStatement(int year, const QString& name);

}  // namespace tessaly::receivables
