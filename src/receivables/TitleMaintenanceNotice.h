#pragma once

#include "db/Database.h"
#include "net/Mail.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tessaly::receivables {

// The notice of a title correction, to the school's own address (`cadempresa.email`), through the
// account of the [mail] section of tessaly.ini. `description` empty: no description line (the
// currency change).
net::MailMessage TitleMaintenanceNoticeMessage(const db::Row& company, const QString& login,
                                               const QString& description, const QDateTime& when);

// Sends the notice. No company e-mail (shorter than 5 characters) or no mail account configured: no
// mail, silently (nullopt). A failed send returns the error to show; the correction stays.
std::optional<QString> SendTitleMaintenanceNotice(db::Database& db, const QString& login, const QString& description);

}  // namespace tessaly::receivables
