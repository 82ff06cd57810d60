#pragma once

#include "db/Database.h"

#include <QDateTime>
#include <QString>

namespace tessaly::students {

// Announcements to a student's family (`cadcomunicado`); the communication subsystem sends the
// active unread ones and brings the read receipts back.

// The student's announcements: CodComunicado, Comunicado, dtComunicado, HrComunicado, Ativo.
// Bound value `:codcli`.
QString AnnouncementListSql();

// Stores a new active announcement (the text cut to 500 characters, the date and time of `now`);
// returns its code.
qint64 InsertAnnouncement(db::Database& db, qint64 codcli, const QString& text, const QDateTime& now);
// Active becomes inactive and the other way round.
void ToggleAnnouncement(db::Database& db, qint64 codcomunicado);
void DeleteAnnouncement(db::Database& db, qint64 codcomunicado);

// The caption of the pop-up item that toggles: "Desativar Comunicado" for an active one,
// "Ativar Comunicado" otherwise.
QString ToggleCaption(const QString& ativo);

}  // namespace tessaly::students
