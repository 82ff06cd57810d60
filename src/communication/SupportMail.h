#pragma once

#include "db/Database.h"
#include "net/Mail.h"

#include <QDateTime>
#include <QString>

namespace tessaly::communication {

// The vendor's support mailbox account: section [suporte_mail] of tessaly.ini (host, port 25, user,
// password, sender, greeting "Lumora - Sistemas", organizacao " Lumora - Sistemas", and
// destinatarios: the support desk's mailboxes separated by ";"). Nothing is built in.
struct SupportMailSettings {
    net::MailAccount account;
    QStringList recipients;
    QString organization;
    bool configured() const { return account.configured() && !recipients.isEmpty(); }
    static SupportMailSettings read();
};

// The message to the support desk: from "<login> - <trade name>", to every support mailbox, the
// subject in upper case, the memo's lines followed by the signature lines, high priority, and the
// archive at `attachment` (when not empty) as a zip attachment.
net::MailMessage SupportMailMessage(const SupportMailSettings& settings, const db::Row& company, const QString& login,
                                    const QString& subject, const QString& memo, const QDateTime& when);

// The company row the message is signed with.
db::Row SupportMailCompany(db::Database& db);

}  // namespace tessaly::communication
