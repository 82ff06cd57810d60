/*
 * Reads the support mailbox settings and assembles a support mail from them, a company row and a
 * memo; nothing here sends the message.
 */
#include "communication/SupportMail.h"

#include "core/Paths.h"

namespace tessaly::communication {

SupportMailSettings SupportMailSettings::read() {
    SupportMailSettings s;
    s.account = net::MailAccount::fromSettings(QStringLiteral("suporte_mail"), QStringLiteral("Lumora - Sistemas"), 25);
    // Entries left blank between separators are dropped and each address is trimmed, so "a@x;
    // ;b@y" gives two recipients.
    for (const QString& address : Settings::text(QStringLiteral("suporte_mail/destinatarios")).split(QLatin1Char(';')))
        if (!address.trimmed().isEmpty()) s.recipients << address.trimmed();
    s.organization = Settings::text(QStringLiteral("suporte_mail/organizacao"), QStringLiteral(" Lumora - Sistemas"));
    return s;
}

net::MailMessage SupportMailMessage(const SupportMailSettings& settings, const db::Row& company, const QString& login,
                                    const QString& subject, const QString& memo, const QDateTime& when) {
    net::MailMessage m;
    m.fromName = login + QStringLiteral(" - ") + company.value(QStringLiteral("fantasia")).toString();
    // With no recipients, value(0) gives an empty To and mid(1) an empty list.
    m.to = settings.recipients.value(0);
    m.alsoTo = settings.recipients.mid(1);
    m.subject = subject.toUpper();
    m.organization = settings.organization;
    m.highPriority = true;
    // An empty memo adds no line, so the body starts with the signature.
    if (!memo.isEmpty()) m.bodyLines << memo.split(QLatin1Char('\n'));
    m.bodyLines << net::SignatureLines(company, login, when);
    return m;
}

db::Row SupportMailCompany(db::Database& db) {
    // The first company by codempresa; an empty Row when cadempresa has none.
    return db
        .first(QStringLiteral("select fantasia, endereco, numero, bairro, cidade, email, telefone, telefone2 "
                              "from cadempresa order by codempresa limit 1"))
        .value_or(db::Row{});
}

}  // namespace tessaly::communication
