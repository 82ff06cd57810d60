#pragma once

#include "db/Database.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace tessaly::communication {

// The appointments of a day with their students, by time: codagenda, dtservico, hrservico, servico,
// dtagendamento, status, codcli and the student's cliente, endereco, bairro, cidade, uf, tel1, tel2,
// tel3, obs, mae, pai. An appointment whose student is not registered is listed too.
QList<db::Row> DayAppointments(db::Database& db, const QDate& day);

// How a list row is drawn: open and due today or later green, open and past red, confirmed black
// and struck out, discarded blue with the grid's own text colour (an invalid `text`).
struct AppointmentLook {
    QColor background;
    QColor text;
    bool struckOut = false;
};
AppointmentLook AppointmentColours(const QString& status, const QDate& dtservico, const QDate& today);

// "temos:", two line breaks, the count, " compromissos", a line break and "agendados".
QString DayCountText(int count);

struct AppointmentFields {
    QDate day;
    QTime time;
    int codcli = 0;
    QString service;
};
// A new appointment (`codagenda` 0: booked `today`, open) or the changes of one; returns its code,
// or 0 when the appointment is no longer there.
qint64 SaveAppointment(db::Database& db, qint64 codagenda, const AppointmentFields& fields, const QDate& today);

// The columns of a stored appointment the user changed (column -> value, among dtservico, hrservico,
// codcli and servico); nothing changed writes nothing. False when the appointment is no longer there.
bool UpdateAppointment(db::Database& db, qint64 codagenda, const db::Row& changes);

// Sets the status ("A", "C" or "D"); false when the appointment is no longer there.
bool SetAppointmentStatus(db::Database& db, qint64 codagenda, const QString& status);

// The picture of a student: the photo in the folder when it exists, otherwise the folder's
// LUMORA.BMP; empty when neither file is there.
QString StudentPicturePath(const QString& folder, const QString& photo);

// Reads "dd/mm/yyyy" and "hh:mm" as typed; nothing for a date or time that does not exist.
std::optional<QDate> TypedDate(const QString& text);
std::optional<QTime> TypedTime(const QString& text);

}  // namespace tessaly::communication
