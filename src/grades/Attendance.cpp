/*
 * Records students' attendance in frequencia. CheckIn makes one attempt through checkInOnce inside
 * one transaction: it finds the student by the typed code, on his first check-in of the day adds
 * an absent row for every student of his class who lacks one, lists and counts his active
 * messages, and marks his own row present; RetryOnLockConflict reruns the whole attempt when the
 * server gives it up on a lock conflict. CountAttendance and SetAttendanceKind read and change one
 * student's rows.
 */
#include "grades/Attendance.h"

#include "core/Clock.h"

#include <QLocale>

#include <limits>

namespace tessaly::grades {

QString AttendanceWeekday(const QDate& day) {
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, the numbering QLocale::dayName
    // takes; the locale is fixed, so the stored name does not depend on the workstation's
    // language.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(day.dayOfWeek(), QLocale::LongFormat);
}

namespace {
// The student code typed or read from the card: digits only, within the key's range; 0 otherwise.
int StudentCode(const QString& typed) {
    const QString code = typed.trimmed();
    bool ok = false;
    const qlonglong value = code.toLongLong(&ok);
    // "  0042 " gives 42; "-5", "0", "12a" or a value past the int maximum give 0, and the loop
    // below refuses any character that is not a digit.
    if (!ok || value <= 0 || value > std::numeric_limits<int>::max()) return 0;
    for (const QChar c : code)
        if (!c.isDigit()) return 0;
    return int(value);
}
}  // namespace

static CheckInResult checkInOnce(db::Database& db, const QString& code, const QString& userCode,
                                 const QString& login) {
    CheckInResult result;
    const int codcli = StudentCode(code);
    const QDate today = Clock::today();
    const auto student = codcli > 0 ? db.first("select codcli, cliente, uf from cadcliente where codcli = :c",
                                               {{"c", codcli}})
                                    : std::nullopt;
    // An unknown or non-numeric code leaves the outcome UnknownStudent and returns before any
    // transaction is begun.
    if (!student) return result;
    result.codcli = codcli;
    result.name = student->value("cliente").toString();
    result.uf = student->value("uf").toString();

    // The class's fill reads who has the day as committed, locking none of it: a start merging the repeated
    // days of an older table holds those rows, and a locking read of them would meet its delete head on.
    if (!db.inTransaction()) db.exec("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    db::Transaction transaction(db);
    const db::Params todayOf{{"c", codcli}, {"d", today}};
    // Only the student's first check-in of the day fills his class; a later one goes straight to
    // the messages.
    if (!db.scalar("select 1 from frequencia where codcli = :c and data = :d", todayOf).isValid()) {
        const QVariant codturma = db.scalar(
            "select m.codturma from cadmatricula m join cadturmas t on t.codturmas = m.codturma "
            "where m.codcli = :c and m.periodoletivo = :y and m.status = 'Cursando' order by m.codmatricula limit 1",
            {{"c", codcli}, {"y", today.year()}});
        // Without a current enrolment the check-in stops before anything is written.
        if (!codturma.isValid()) {
            result.outcome = CheckInResult::Outcome::NotEnrolled;
            return result;
        }
        // The student himself is among the class's enrolments, so his row is added here as absent
        // and turned present below; in a class of 30 where 5 already have today's row, 25 rows are
        // added.
        db.exec(
            "insert into frequencia (codcli, codusuario, usuario, data, dia, tipo) "
            "select distinct m.codcli, :u, :l, :d, :dia, :tipo from cadmatricula m "
            "where m.codturma = :t and m.periodoletivo = :y and m.status = 'Cursando' and m.codcli is not null "
            // A classmate who has the day already (another class's first check-in, a table still without its
            // key while an older database is brought up) keeps his one row.
            "and not exists (select 1 from frequencia f where f.codcli = m.codcli and f.data = :d) order by m.codcli "
            "on duplicate key update codcli = frequencia.codcli",
            {{"u", userCode},
             {"l", login},
             {"d", today},
             {"dia", AttendanceWeekday(today)},
             {"tipo", kAbsent},
             {"t", codturma},
             {"y", today.year()}});
    }

    // Locked so that no other check-in of the same student counts these messages between this read
    // and the update below.
    const QList<db::Row> messages = db.rows(
        "select codmensagem, mensagem from cadmensagens where codcli = :c and status = 'A' order by codmensagem "
        "for update",
        {{"c", codcli}});
    for (int i = 0; i < messages.size(); ++i)
        result.messages << QStringLiteral("Mensagem Nº%1: %2").arg(i + 1).arg(messages[i].value("mensagem").toString());
    // A message with repeticao 3 and repeticaoefetuada 2 is shown, reaches 3 and becomes 'E', so
    // it is not listed again.
    if (!messages.isEmpty())
        db.exec(
            "update cadmensagens set status = case when repeticaoefetuada + 1 >= repeticao then 'E' else status end, "
            "repeticaoefetuada = repeticaoefetuada + 1 where codcli = :c and status = 'A'",
            {{"c", codcli}});

    // The null-safe <=> leaves a row already present untouched, keeping its first arrival time,
    // while a row whose tipo is null is still marked.
    db.exec(
        "update frequencia set tipo = :p, hora = :h, codusuario = :u, usuario = :l "
        "where codcli = :c and data = :d and not (tipo <=> :p)",
        {{"p", kPresent},
         {"h", Clock::now().time().toString(QStringLiteral("HH:mm"))},
         {"u", userCode},
         {"l", login},
         {"c", codcli},
         {"d", today}});
    transaction.commit();
    result.outcome = CheckInResult::Outcome::Present;
    return result;
}

CheckInResult CheckIn(db::Database& db, const QString& code, const QString& userCode, const QString& login) {
    // Each retry calls checkInOnce anew, so the student, his enrolment and his messages are read
    // again.
    return db::RetryOnLockConflict(db, [&] { return checkInOnce(db, code, userCode, login); });
}

AttendanceCounts CountAttendance(db::Database& db, int codcli, int year) {
    const auto r = db.first(
        "select coalesce(sum(tipo = :p), 0) p, coalesce(sum(tipo = :a), 0) a, coalesce(sum(tipo = :e), 0) e "
        "from frequencia where codcli = :c and data between :from and :to",
        {{"p", kPresent},
         {"a", kAbsent},
         {"e", kExcused},
         {"c", codcli},
         {"from", QDate(year, 1, 1)},
         {"to", QDate(year, 12, 31)}});
    // An aggregate query yields one row even when the year has no days, and coalesce turns its
    // null sums into 0; each comparison counts 1 for a match.
    return {r->value("p").toInt(), r->value("a").toInt(), r->value("e").toInt()};
}

bool SetAttendanceKind(db::Database& db, int codcli, const QDate& day, const QString& kind, const QString& userCode,
                       const QString& login) {
    // Any kind outside the three is refused without writing.
    if (kind != kPresent && kind != kAbsent && kind != kExcused) return false;
    return db.execAffected(
               "update frequencia set tipo = :k, usuario = :l, codusuario = :u where codcli = :c and data = :d",
               {{"k", kind}, {"l", login}, {"u", userCode}, {"c", codcli}, {"d", day}}) > 0;
}

}  // namespace tessaly::grades
