#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QList>
#include <QString>

namespace tessaly::receivables {

// Unifying booklets: the titles of several students (usually brothers and sisters) join one
// unified booklet, whose number is stored in each member's CodUni and in one contasreceberaux row
// per member.
struct UnifyResult {
    enum class Outcome { Unified, TooFewRows, AlreadyUnified } outcome = Outcome::TooFewRows;
    int CodUni = 0;
    int members = 0;
    QString message;  // the warning or the success text
};

// `students` are the student codes of the selected list rows, in selection order (a student on
// two rows counts twice). Fewer than two rows, or two or more of these students' titles already
// unified, refuse with the warning and write nothing. Otherwise every title of these students that
// is not yet unified, whatever its kind, currency or state, becomes a member of a new booklet
// numbered one more than the largest number in use. One transaction; the number is taken under the
// lock row of contasreceberauxnumero, so two workstations unifying at once get different numbers,
// and a failure leaves no part of the booklet.
UnifyResult UnifyBooklets(db::Database& db, const QList<qint64>& students);

// One row of the open-booklets list as the deletion sees it.
struct BookletRow {
    qint64 numped = 0;
    qint64 codcli = 0;
    int codmatricula = 0;  // the booklet's own enrolment (0: the titles carry none)
    QString cliente;
    Money openTotal;  // the row's open total, as listed
};

struct DeleteResult {
    enum class Outcome { Deleted, HasReceivedTitles, Gone } outcome = Outcome::Gone;
    int titles = 0;
    QString message;
};

// Deletes the titles of one booklet in one transaction. The order's titles are locked first: when
// any of them was received the booklet is refused ("Este carnê possui parcelas quitadas e não pode
// ser excluído.") and nothing is written; when none is left, Gone. Otherwise the titles go, the
// audit row is written, and the booklet's own enrolment returns to carnegerado "N" (other
// enrolments of the student keep their booklets). The order, its item and the contasreceberaux rows
// stay.
DeleteResult DeleteBooklet(db::Database& db, const BookletRow& row, const QString& login);

// The audit sentence of a deleted booklet.
QString BookletDeletionLog(const BookletRow& row, const QString& login);

}  // namespace tessaly::receivables
