#pragma once

#include "db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tessaly::shell {

// What the main window reads and runs, without its widgets.

// One line of the birthday panel.
struct BirthdayRow {
    QString data;  // the birthday in the year it falls in the window, "dd/mm/yyyy" (29/02 kept as text)
    QString cliente;
    QString turma;
    QString turno;
    QString tel1;
    QString tel2;
    QString tel3;
    bool isToday = false;
};

// Students enrolled and "Cursando" in a class of the current year whose birthday (day and month)
// falls from yesterday to tomorrow, also across the turn of the year; a 29 February birthday
// shows on 28 February and 1 March (and on 29 February in leap years). Ordered by class, shift,
// month, day and name. Empty when the student tables do not exist yet; other failures throw
// db::DbError.
QList<BirthdayRow> BirthdaysAround(db::Database& db, const QDate& today);

// "dd/mm/yyyy - description" of every calendar date from today to 30 days ahead, in date order.
// Empty when the calendar table does not exist.
QStringList CommemorativeDates(db::Database& db, const QDate& today);

// The clean-up that runs whenever the main window becomes active: orders without a value (with
// their items), students without a name and receivable and payable titles without a value, left
// behind by entry windows that were interrupted. Only rows dated before today are removed, so a
// row that another workstation is still filling in is never touched; rows without a date stay.
// A table that does not exist yet is skipped; any other failure throws db::DbError and the
// remaining statements do not run.
void DeleteAbandonedRows(db::Database& db, const QDate& today);

// The backup notices of the start, from `cadparametos.UltBackup`.
struct BackupNotice {
    bool startManager = false;  // 3 days or more, and the database is "quivra" on "localhost"
    bool showLabel = false;     // more than 5 days
    QString labelText;          // "Última Cópia de Segurança feita foi em " + the date
};
BackupNotice BackupNoticeFor(const QVariant& lastBackup, const QDate& today, const QString& host,
                             const QString& database);

// "Atualizado em dd/mm/yyyy - hh:mm:ss" of the program file's time.
QString UpdatedLabelText(const QDateTime& programFileTime);
// True when the program file is more than 30 days older than today.
bool NeedsUpdateWarning(const QDateTime& programFileTime, const QDate& today);
QString UpdateWarningText();  // "Já fazem mais de 30 dias que o sistema não é atualizado. ..."

// The program's version as four numbers joined by "." ("1.0.0.0").
QString ExeVersion();

// " Hoje é" + " segunda-feira , 05 de março de 2024" (a blank before the comma, as the enrolment
// window's date panel has it too).
QString TodayPanelText(const QDate& today);
// "Servidor: " + upper case of "server | database".
QString ServerPanelText(const QString& server, const QString& database);

// True when the error says that a table (or a column) does not exist.
bool IsMissingTable(const db::DbError& e);

}  // namespace tessaly::shell
