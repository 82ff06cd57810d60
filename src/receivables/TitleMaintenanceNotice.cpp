/*
 * Builds and sends the e-mail notice of a title correction. SendTitleMaintenanceNotice reads the
 * first `cadempresa` row, checks its address and the mail account, and hands the message from
 * TitleMaintenanceNoticeMessage to net::SendMail. A nullopt result covers both a sent notice and
 * one skipped on purpose; only a failed send yields text.
 */
#include "receivables/TitleMaintenanceNotice.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Paths.h"

namespace tessaly::receivables {

net::MailMessage TitleMaintenanceNoticeMessage(const db::Row& company, const QString& login,
                                               const QString& description, const QDateTime& when) {
    const auto field = [&company](const char* name) { return company.value(QLatin1String(name)).toString(); };
    net::MailMessage m;
    // The sender name joins the correcting user's login and the company's trade name, e.g. "maria
    // - Escola".
    m.fromName = login + QStringLiteral(" - ") + field("fantasia");
    m.to = field("email").trimmed();
    m.subject = QStringLiteral("Manutenção de Título");
    m.organization = Settings::text(QStringLiteral("mail/organizacao"), QStringLiteral(" Lumora - Sistemas"));
    m.highPriority = true;
    // An empty description adds no body text, so the body is only the signature lines; longer
    // descriptions wrap at 70 characters.
    if (!description.isEmpty()) m.bodyLines << net::WrapWords(description, 70);
    m.bodyLines << net::SignatureLines(company, login, when);
    return m;
}

std::optional<QString> SendTitleMaintenanceNotice(db::Database& db, const QString& login, const QString& description) {
    const auto company = db.first(QStringLiteral("select fantasia, endereco, numero, bairro, cidade, email, telefone, "
                                                 "telefone2 from cadempresa limit 1"));
    // The length test runs on the trimmed address, so "  a@b " counts as 3 characters and is
    // skipped; a table with no row is skipped the same way.
    if (!company || company->value("email").toString().trimmed().size() < 5) return std::nullopt;
    const net::MailAccount account =
        net::MailAccount::fromSettings(QStringLiteral("mail"), QStringLiteral("Lumora - Sistemas"));
    if (!account.configured()) return std::nullopt;
    const net::MailResult result =
        net::SendMail(account, TitleMaintenanceNoticeMessage(*company, login, description, Clock::now()));
    if (result.sent) return std::nullopt;
    return result.error;
}

}  // namespace tessaly::receivables
