#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tessaly::grades {

// The attendance kinds stored in frequencia.tipo.
inline const QString kAbsent = QStringLiteral("FALTOU");
inline const QString kPresent = QStringLiteral("PRESENTE");
inline const QString kExcused = QStringLiteral("FALTA JUSTIFICADA");

// The weekday's long name as the school writes it in frequencia.dia ("segunda-feira").
QString AttendanceWeekday(const QDate& day);

struct CheckInResult {
    enum class Outcome { UnknownStudent, NotEnrolled, Present };
    Outcome outcome = Outcome::UnknownStudent;
    int codcli = 0;
    QString name;
    QString uf;
    QStringList messages;  // "Mensagem Nº1: ..." in order
};

// One student at the entrance, on the clock's today and time, written as the given user:
// - an unknown code (or one that is not a number) writes nothing;
// - the first check-in of the day of a student without a row of today needs an enrolment "Cursando"
//   of the current year (none: NotEnrolled, nothing written); the missing rows of that class's
//   students "Cursando" are added as "FALTOU" in one statement (the key keeps one row per student
//   and day, also when two entrances do it at once);
// - the student's active messages are listed, counted and ended at their last showing;
// - the student's row of today becomes "PRESENTE" with the time hh:mm, unless it already is (the
//   first arrival time stays).
// A fixed handful of statements whatever the class size, in one transaction.
CheckInResult CheckIn(db::Database& db, const QString& code, const QString& userCode, const QString& login);

// A student's days of one year by kind.
struct AttendanceCounts {
    int present = 0;
    int absent = 0;
    int excused = 0;
    bool operator==(const AttendanceCounts&) const = default;
};
AttendanceCounts CountAttendance(db::Database& db, int codcli, int year);

// Sets the kind of a student's day (one of the three kinds), as the given user; the arrival time
// stays. False when the student has no row that day.
bool SetAttendanceKind(db::Database& db, int codcli, const QDate& day, const QString& kind, const QString& userCode,
                       const QString& login);

}  // namespace tessaly::grades
