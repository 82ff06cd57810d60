/*
 * Reads one day's appointments with their students' details, chooses the colours an appointment is
 * drawn in, and writes appointments. Inserts, column updates and status changes each run inside
 * RetryOnLockConflict, so a lock conflict or deadlock runs the whole write again. Small helpers
 * build the day count text, find a student picture file with a fallback, and parse typed dates and
 * times.
 */
#include "communication/Appointments.h"

#include "db/RowStatements.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly::communication {

QList<db::Row> DayAppointments(db::Database& db, const QDate& day) {
    // The left join keeps appointments whose student row is missing, with null student columns,
    // ordered by time and then code.
    return db.rows(QStringLiteral(
                       "select a.codagenda, a.dtservico, a.hrservico, a.servico, a.dtagendamento, a.status, a.codcli, "
                       "c.cliente, c.endereco, c.bairro, c.cidade, c.uf, c.tel1, c.tel2, c.tel3, c.obs, c.mae, c.pai "
                       "from cadagenda a left join cadcliente c on c.codcli = a.codcli "
                       "where a.dtservico = :dia order by a.dtservico, a.hrservico, a.codagenda"),
                   {{"dia", day}});
}

AppointmentLook AppointmentColours(const QString& status, const QDate& dtservico, const QDate& today) {
    // Checks run in order: "C" first, then "D", then a past date. A status "A" dated yesterday
    // draws red on white, and only "C" sets the third field.
    if (status == QLatin1String("C")) return {Qt::black, Qt::white, true};
    if (status == QLatin1String("D")) return {Qt::blue, QColor(), false};
    if (dtservico.isValid() && dtservico < today) return {Qt::red, Qt::white, false};
    return {Qt::darkGreen, Qt::white, false};
}

QString DayCountText(int count) {
    return QStringLiteral("temos:\n\n%1 compromissos\nagendados").arg(count);
}

namespace {

bool updateAppointmentOnce(db::Database& db, qint64 codagenda, const db::Row& changes) {
    // Only these four columns are ever written; any other key in changes is ignored, and servico
    // is cut to 1000 characters.
    static const QStringList columns{"dtservico", "hrservico", "codcli", "servico"};
    db::Row written;
    for (const QString& column : columns) {
        if (!changes.contains(column)) continue;
        const QVariant v = changes.value(column);
        written.insert(column, column == QLatin1String("servico") ? QVariant(v.toString().left(1000)) : v);
    }
    return db::UpdateFoundRow(db, QStringLiteral("cadagenda"), QStringLiteral("codagenda"), codagenda, written);
}

}  // namespace

// Each write runs again from the start when another workstation holds the row past the lock wait, or the
// server gives it up in a deadlock: what was typed is written by the second run.
qint64 SaveAppointment(db::Database& db, qint64 codagenda, const AppointmentFields& f, const QDate& today) {
    const db::Params values{{"dia", f.day}, {"hora", f.time}, {"codcli", f.codcli}, {"servico", f.service.left(1000)}};
    return db::RetryOnLockConflict(db, [&]() -> qint64 {
        // A code of zero or below means a new appointment, inserted with status 'A', today's
        // booking date, and the new key returned.
        if (codagenda <= 0) {
            db::Params insert = values;
            insert.insert(QStringLiteral("hoje"), today);
            db.exec(QStringLiteral("insert into cadagenda (servico, dtagendamento, dtservico, hrservico, codcli, status) "
                                   "values (:servico, :hoje, :dia, :hora, :codcli, 'A')"),
                    insert);
            return db.lastInsertId();
        }
        // The update path returns the same code on success and 0 when UpdateFoundRow reports
        // failure.
        return updateAppointmentOnce(
                   db, codagenda,
                   {{"dtservico", f.day}, {"hrservico", f.time}, {"codcli", f.codcli}, {"servico", f.service}})
                   ? codagenda
                   : 0;
    });
}

bool UpdateAppointment(db::Database& db, qint64 codagenda, const db::Row& changes) {
    return db::RetryOnLockConflict(db, [&] { return updateAppointmentOnce(db, codagenda, changes); });
}

bool SetAppointmentStatus(db::Database& db, qint64 codagenda, const QString& status) {
    return db::RetryOnLockConflict(db, [&] {
        // Success means at least one row was reported affected.
        return db.execAffected(QStringLiteral("update cadagenda set status = :status where codagenda = :codagenda"),
                               {{"status", status}, {"codagenda", codagenda}}) > 0;
    });
}

QString StudentPicturePath(const QString& folder, const QString& photo) {
    // A blank folder gives an empty path. Otherwise the photo is used if it is a file, then
    // LUMORA.BMP in the same folder, and failing both an empty string.
    if (folder.trimmed().isEmpty()) return {};
    const QDir dir(folder);
    if (!photo.trimmed().isEmpty() && QFileInfo(dir.filePath(photo.trimmed())).isFile())
        return dir.filePath(photo.trimmed());
    const QString fallback = dir.filePath(QStringLiteral("LUMORA.BMP"));
    return QFileInfo(fallback).isFile() ? fallback : QString();
}

std::optional<QDate> TypedDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Years below 1000 are refused, so "01/02/0999" gives nullopt even though Qt parses it.
    if (!d.isValid() || d.year() < 1000) return std::nullopt;
    return d;
}

std::optional<QTime> TypedTime(const QString& text) {
    // Only two-digit hour and minute in 24-hour form pass, so "24:00" or "9:5" give nullopt.
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
    if (!t.isValid()) return std::nullopt;
    return t;
}

}  // namespace tessaly::communication
