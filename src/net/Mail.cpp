#include "net/Mail.h"

#include "core/Paths.h"

#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace tessaly::net {

namespace {

void MailCurlInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct MailUpload {
    QByteArray data;
    qsizetype offset = 0;
};

size_t MailReadChunk(char* buffer, size_t size, size_t count, void* source) {
    auto* upload = static_cast<MailUpload*>(source);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->offset;
    const qsizetype n = std::min(room, left);
    if (n > 0) std::memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

QByteArray EncodedWord(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32) plain = false;
    if (plain) return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QString MailErrorText(CURLcode rc, const char* detail) {
    QString reason;
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: reason = QStringLiteral("servidor de e-mail não encontrado"); break;
    case CURLE_COULDNT_CONNECT: reason = QStringLiteral("não foi possível conectar ao servidor de e-mail"); break;
    case CURLE_OPERATION_TIMEDOUT: reason = QStringLiteral("o servidor de e-mail não respondeu a tempo"); break;
    case CURLE_LOGIN_DENIED: reason = QStringLiteral("usuário ou senha do e-mail recusados"); break;
    case CURLE_USE_SSL_FAILED: reason = QStringLiteral("o servidor de e-mail não aceitou conexão segura"); break;
    default: reason = QStringLiteral("falha no envio do e-mail"); break;
    }
    const QString more = detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(rc));
    return QStringLiteral("Não foi possível enviar o e-mail: %1.\r(%2)").arg(reason, more);
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool HasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// The address as a message box can show it: its control characters as blanks.
QString ShownAddress(QString address) {
    for (QChar& c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return address.simplified();
}

}  // namespace

QString MailHeaderProblem(const MailAccount& account, const MailMessage& message) {
    if (HasControlCharacter(account.sender))
        return QStringLiteral("O endereço do remetente do e-mail (%1) contém uma quebra de linha ou outro caractere "
                              "de controle. Corrija-o nas configurações; nenhum e-mail foi enviado.")
            .arg(ShownAddress(account.sender));
    for (const QString& address : QStringList{message.to} + message.alsoTo)
        if (HasControlCharacter(address))
            return QStringLiteral("O endereço de e-mail do destinatário (%1) contém uma quebra de linha ou outro "
                                  "caractere de controle. Corrija o endereço; nenhum e-mail foi enviado.")
                .arg(ShownAddress(address));
    if (HasLineBreak(message.fromName))
        return QStringLiteral("O nome do remetente do e-mail (%1) contém uma quebra de linha. Corrija-o; nenhum "
                              "e-mail foi enviado.")
            .arg(ShownAddress(message.fromName));
    return {};
}

MailAccount MailAccount::fromSettings(const QString& section, const QString& defaultGreeting, int defaultPort) {
    MailAccount a;
    const QString p = section + QLatin1Char('/');
    a.host = Settings::text(p + QStringLiteral("host"));
    a.port = Settings::value(p + QStringLiteral("port"), defaultPort).toInt();
    a.user = Settings::text(p + QStringLiteral("user"));
    a.password = Settings::text(p + QStringLiteral("password"));
    a.sender = Settings::text(p + QStringLiteral("sender"));
    a.startTls = Settings::value(p + QStringLiteral("starttls"), true).toBool();
    a.greeting = Settings::text(p + QStringLiteral("greeting"), defaultGreeting);
    a.timeoutSeconds = Settings::value(p + QStringLiteral("timeout"), 20).toInt();
    a.caFile = Settings::text(p + QStringLiteral("cafile"));
    if (a.port <= 0 || a.port > 65535) a.port = defaultPort;
    if (a.timeoutSeconds <= 0) a.timeoutSeconds = 20;
    return a;
}

QStringList SignatureLines(const QVariantMap& company, const QString& login, const QDateTime& when) {
    const auto field = [&company](const char* name) { return company.value(QLatin1String(name)).toString(); };
    return QStringList{QStringLiteral(" "), login, QStringLiteral(" "), QString(), QStringLiteral("Empresa:"),
                       field("fantasia"), QStringLiteral("Endereço: ") + field("endereco") + QStringLiteral(", ") + field("numero"),
                       QStringLiteral("Bairro: ") + field("bairro"), QStringLiteral("Cidade: ") + field("cidade"),
                       field("email"), field("telefone"), field("telefone2"),
                       QStringLiteral("Enviado em %1 às %2")
                           .arg(when.date().toString(QStringLiteral("dd/MM/yyyy")), when.time().toString(QStringLiteral("hh:mm:ss")))};
}

QStringList WrapWords(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

QByteArray ComposeMail(const MailAccount& account, const MailMessage& message, const QDateTime& when) {
    const QByteArray crlf("\r\n");
    QByteArray m;
    const QString date = QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss "));
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    const QString domain = account.sender.contains(QLatin1Char('@')) ? account.sender.section(QLatin1Char('@'), 1)
                                                                      : QStringLiteral("localhost");
    m += "Date: " + (date + zone).toLatin1() + crlf;
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() +
         ">" + crlf;
    m += "From: " + EncodedWord(message.fromName) + " <" + account.sender.toUtf8() + ">" + crlf;
    QByteArrayList to;
    for (const QString& address : QStringList{message.to} + message.alsoTo)
        if (!address.trimmed().isEmpty()) to << "<" + address.trimmed().toUtf8() + ">";
    m += "To: " + to.join(", ") + crlf;
    m += "Subject: " + EncodedWord(message.subject) + crlf;
    if (!message.organization.isEmpty()) m += "Organization: " + EncodedWord(message.organization) + crlf;
    if (message.highPriority) m += "X-Priority: 1" + crlf + "Importance: high" + crlf;
    m += "MIME-Version: 1.0" + crlf;
    QByteArray text;
    text += "Content-Type: text/plain; charset=UTF-8" + crlf;
    text += "Content-Transfer-Encoding: 8bit" + crlf;
    text += crlf;
    for (const QString& line : message.bodyLines) text += line.toUtf8() + crlf;
    if (message.attachments.isEmpty()) return m + text;

    const QByteArray boundary = "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + crlf + crlf;
    m += "--" + boundary + crlf + text;
    for (const MailAttachment& a : message.attachments) {
        const QByteArray name = EncodedWord(a.fileName);
        m += "--" + boundary + crlf;
        m += "Content-Type: " + a.contentType + "; name=\"" + name + "\"" + crlf;
        m += "Content-Transfer-Encoding: base64" + crlf;
        m += "Content-Disposition: attachment; filename=\"" + name + "\"" + crlf + crlf;
        const QByteArray encoded = a.data.toBase64();
        for (qsizetype i = 0; i < encoded.size(); i += 76) m += encoded.mid(i, 76) + crlf;
    }
    m += "--" + boundary + "--" + crlf;
    return m;
}

MailResult SendMail(const MailAccount& account, const MailMessage& message) {
    MailResult result;
    if (!account.configured()) {
        result.error = QStringLiteral("Nenhuma conta de e-mail configurada.");
        return result;
    }
    result.error = MailHeaderProblem(account, message);
    if (!result.error.isEmpty()) return result;
    MailCurlInitOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = MailErrorText(CURLE_FAILED_INIT, nullptr);
        return result;
    }
    // The path of an SMTP address is the name the client gives at EHLO.
    const QByteArray url = "smtp://" + QUrl::toPercentEncoding(account.host.trimmed(), ".-:[]") + ":" +
                           QByteArray::number(account.port) + "/" +
                           QUrl::toPercentEncoding(account.greeting.isEmpty() ? QStringLiteral("localhost")
                                                                               : account.greeting);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = "<" + account.sender.trimmed().toUtf8() + ">";
    const QByteArray to = "<" + message.to.trimmed().toUtf8() + ">";
    const QByteArray caFile = account.caFile.toLocal8Bit();
    MailUpload upload{ComposeMail(account, message, QDateTime::currentDateTime())};
    char detail[CURL_ERROR_SIZE] = {0};
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    QByteArrayList more;
    for (const QString& address : message.alsoTo)
        if (!address.trimmed().isEmpty()) more << "<" + address.trimmed().toUtf8() + ">";
    for (const QByteArray& address : more) recipients = curl_slist_append(recipients, address.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    if (account.startTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, MailReadChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(account.timeoutSeconds) * 2);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    result.reachedServer = rc != CURLE_COULDNT_RESOLVE_HOST && rc != CURLE_COULDNT_CONNECT;
    if (rc == CURLE_OK) {
        result.sent = true;
    } else {
        result.error = MailErrorText(rc, detail);
        if (!account.password.isEmpty()) result.error.replace(account.password, QStringLiteral("***"));
    }
    return result;
}

}  // namespace tessaly::net
