/*
 * Sends one e-mail over SMTP with libcurl and turns any failure into a Portuguese sentence for the
 * user. SendMail checks the account and the header fields, composes the whole MIME message in
 * memory with ComposeMail, then lets libcurl pull it through MailReadChunk while MailTraceLine
 * watches the protocol lines to record the last command step, the recipient being sent and the
 * server's last replies. After the transfer, the libcurl code, the server's reply code and that
 * trace go into a MailFailure for MailFailureText, and a log line with the library's own words is
 * written with the password masked. MailAccount::fromSettings, SignatureLines and WrapWords help
 * build the account and the message body.
 */
#include "net/Mail.h"

#include "core/Paths.h"

#include <QDir>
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
    // curl_global_init must run once before any handle is made; call_once gives one call even when
    // several threads send at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The composed message and how many of its bytes have been handed to libcurl so far; `offset` only
// grows.
struct MailUpload {
    QByteArray data;
    qsizetype offset = 0;
};

// Copies up to size × count bytes from `offset` on. Example: a 100-byte message and a 64-byte
// buffer give 64, then 36, then 0; the 0 tells libcurl the upload has ended.
size_t MailReadChunk(char* buffer, size_t size, size_t count, void* source) {
    auto* upload = static_cast<MailUpload*>(source);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->offset;
    const qsizetype n = std::min(room, left);
    if (n > 0) std::memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

// Text of printable ASCII (32 to 126) goes out unchanged; one other character, control characters
// included, turns the whole text into a single base64 "=?UTF-8?B?…?=" word. Empty text gives empty
// bytes.
QByteArray EncodedWord(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32) plain = false;
    if (plain) return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// What the mail client saw of the exchange, for the user's sentence and the log: the step of the last
// command sent and the server's last lines. Of the commands only the verb is looked at (and the
// recipient's address): the lines that follow AUTH carry the login.
struct MailTrace {
    MailStep step = MailStep::Connect;
    QString recipient;
    QStringList replies;
};

// HEADER_IN lines are server replies, HEADER_OUT lines are the client's commands; other kinds, the
// message data among them, are ignored. It returns 0 as libcurl expects of a debug callback.
int MailTraceLine(CURL*, curl_infotype type, char* data, size_t size, void* source) {
    auto* trace = static_cast<MailTrace*>(source);
    const QByteArray line(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        trace->replies << QString::fromUtf8(line).trimmed();
        // Only the last 8 replies are kept: a ninth drops the oldest.
        if (trace->replies.size() > 8) trace->replies.removeFirst();
    } else if (type == CURLINFO_HEADER_OUT) {
        if (line.startsWith("AUTH ")) {
            trace->step = MailStep::Login;
        } else if (line.startsWith("MAIL FROM:")) {
            trace->step = MailStep::Sender;
        } else if (line.startsWith("RCPT TO:")) {
            trace->step = MailStep::Recipient;
            const qsizetype open = line.indexOf('<');
            const qsizetype close = line.lastIndexOf('>');
            trace->recipient =
                open >= 0 && close > open ? QString::fromUtf8(line.mid(open + 1, close - open - 1)) : QString();
        } else if (line.trimmed() == "DATA") {
            trace->step = MailStep::Message;
        }
    }
    return 0;
}

// These codes get the general TLS sentence; CURLE_USE_SSL_FAILED, CURLE_PEER_FAILED_VERIFICATION
// and CURLE_SSL_CACERT_BADFILE are tested earlier in MailFailureText and get sentences of their
// own.
bool IsTlsFailure(int code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
            return true;
        default:
            return false;
    }
}

bool HasLineBreak(const QString& text) {
    // Only CR and LF count; a display name is held to this, since any other control character in
    // it is base64-encoded by EncodedWord.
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
    // simplified() collapses runs of blanks and trims the ends: "a@b\r\nx" shows as "a@b x".
    return address.simplified();
}

}  // namespace

// The first matching case picks the reason and advice: libcurl's local failures first (name,
// connection, timeout, login, TLS), then a server refusal (reply 400 or more) by the step it came
// at, then broken transfers and setup failures, then a general sentence.
QString MailFailureText(const MailFailure& f, const MailAccount& account) {
    const QString host = account.host.trimmed();
    const QString port = QString::number(account.port);
    const QString code = QStringLiteral("(código %1)").arg(f.code);
    // A server reply code is shown when there is one, else the libcurl code: reply 550 at the
    // recipient step gives "… recusou o destinatário x" with "(resposta 550)".
    const QString reply = f.reply > 0 ? QStringLiteral("(resposta %1)").arg(f.reply) : code;
    const bool refused = f.reply >= 400;
    QString reason;
    QString advice;
    if (f.code == CURLE_COULDNT_RESOLVE_HOST) {
        reason = QStringLiteral("servidor de e-mail não encontrado");
        advice = QStringLiteral("Confira o nome do servidor (%1) nas configurações e a rede deste computador %2.")
                     .arg(host, code);
    } else if (f.code == CURLE_COULDNT_CONNECT) {
        reason = QStringLiteral("não foi possível conectar ao servidor de e-mail");
        advice =
            QStringLiteral("Confira o servidor (%1), a porta (%2) e a rede deste computador %3.").arg(host, port, code);
    } else if (f.code == CURLE_OPERATION_TIMEDOUT) {
        reason = QStringLiteral("o servidor de e-mail não respondeu a tempo");
        advice = QStringLiteral("Tente novamente mais tarde; se continuar, confira o servidor (%1) e a porta (%2) %3.")
                     .arg(host, port, code);
    } else if (f.code == CURLE_LOGIN_DENIED || f.reply == 535) {
        reason = QStringLiteral("usuário ou senha do e-mail recusados");
        advice =
            QStringLiteral("Confira o usuário (%1) e a senha configurados para o envio %2.").arg(account.user, reply);
    } else if (f.reply == 530) {
        reason = QStringLiteral("o servidor de e-mail exige usuário e senha");
        advice = QStringLiteral("Confira o usuário e a senha configurados para o envio %1.").arg(reply);
    } else if (f.code == CURLE_USE_SSL_FAILED) {
        reason = QStringLiteral("o servidor de e-mail não aceitou conexão segura");
        advice = QStringLiteral("Confira nas configurações se este servidor (%1, porta %2) oferece conexão segura %3.")
                     .arg(host, port, code);
    } else if (f.code == CURLE_PEER_FAILED_VERIFICATION) {
        reason = QStringLiteral("o certificado do servidor de e-mail não foi aceito");
        advice = QStringLiteral("Confira o nome do servidor (%1) e o arquivo de certificados configurado %2.")
                     .arg(host, code);
    } else if (f.code == CURLE_SSL_CACERT_BADFILE) {
        reason = QStringLiteral("o arquivo de certificados do e-mail não pôde ser lido");
        advice = QStringLiteral("Confira o arquivo configurado (%1) %2.")
                     .arg(QDir::toNativeSeparators(account.caFile), code);
    } else if (IsTlsFailure(f.code)) {
        reason = QStringLiteral("a conexão segura com o servidor de e-mail falhou");
        advice = QStringLiteral("Confira o servidor (%1) e a porta (%2) configurados %3.").arg(host, port, code);
    } else if (refused && f.step == MailStep::Sender) {
        reason = QStringLiteral("o servidor de e-mail recusou o remetente %1").arg(account.sender.trimmed());
        advice = QStringLiteral("Confira o remetente configurado para o envio %1.").arg(reply);
    } else if (refused && f.step == MailStep::Recipient) {
        reason = QStringLiteral("o servidor de e-mail recusou o destinatário %1").arg(f.recipient);
        advice = QStringLiteral("Confira o endereço do destinatário %1.").arg(reply);
    } else if (refused && f.step == MailStep::Message && f.reply == 552) {
        reason = QStringLiteral("a mensagem é maior do que o servidor de e-mail aceita");
        advice = QStringLiteral("Envie arquivos menores %1.").arg(reply);
    } else if (refused && f.step == MailStep::Message) {
        reason = QStringLiteral("o servidor de e-mail recusou a mensagem");
        advice = QStringLiteral("Se o erro continuar, informe o suporte %1.").arg(reply);
    } else if (refused) {
        reason = QStringLiteral("o servidor de e-mail recusou o envio");
        advice = QStringLiteral("Tente novamente mais tarde; se continuar, informe o suporte %1.").arg(reply);
    } else if (f.code == CURLE_SEND_ERROR || f.code == CURLE_RECV_ERROR || f.code == CURLE_GOT_NOTHING) {
        reason = QStringLiteral("a conexão com o servidor de e-mail foi interrompida");
        advice = QStringLiteral("Tente novamente; se continuar, confira a rede deste computador %1.").arg(code);
    } else if (f.code == CURLE_FAILED_INIT || f.code == CURLE_OUT_OF_MEMORY) {
        reason = QStringLiteral("não foi possível preparar o envio neste computador");
        advice = QStringLiteral("Tente novamente; se continuar, informe o suporte %1.").arg(code);
    } else {
        reason = QStringLiteral("falha no envio do e-mail");
        advice = QStringLiteral("Se o erro continuar, informe o suporte %1.").arg(code);
    }
    // A refusal the server means to be temporary (4xx): it asks for another try later.
    if (refused && f.reply < 500 && f.code != CURLE_LOGIN_DENIED)
        advice = QStringLiteral("O servidor de e-mail pediu que o envio seja tentado mais tarde %1.").arg(reply);
    // Reason and advice are separated by a lone CR.
    return QStringLiteral("Não foi possível enviar o e-mail: %1.\r%2").arg(reason, advice);
}

// Returns the first problem in the order sender, main recipient, other recipients, display name;
// an empty string means every field can go into the headers. A CR or LF would end the header line
// and start a new one.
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

// Every key is read under "section/"; text fields come through Settings::text.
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
    // A port outside 1 to 65535, e.g. 0 from an unreadable value, falls back to `defaultPort`; a
    // timeout of 0 or less becomes 20 seconds.
    if (a.port <= 0 || a.port > 65535) a.port = defaultPort;
    if (a.timeoutSeconds <= 0) a.timeoutSeconds = 20;
    return a;
}

// The lines come in a fixed order; a missing company field gives an empty string, so an empty
// address still prints "Endereço: , ".
QStringList SignatureLines(const QVariantMap& company, const QString& login, const QDateTime& when) {
    const auto field = [&company](const char* name) { return company.value(QLatin1String(name)).toString(); };
    return QStringList{QStringLiteral(" "), login, QStringLiteral(" "), QString(), QStringLiteral("Empresa:"),
                       field("fantasia"), QStringLiteral("Endereço: ") + field("endereco") + QStringLiteral(", ") + field("numero"),
                       QStringLiteral("Bairro: ") + field("bairro"), QStringLiteral("Cidade: ") + field("cidade"),
                       field("email"), field("telefone"), field("telefone2"),
                       QStringLiteral("Enviado em %1 às %2")
                           .arg(when.date().toString(QStringLiteral("dd/MM/yyyy")), when.time().toString(QStringLiteral("hh:mm:ss")))};
}

// Greedy wrap on single blanks: "aa bb cc" at width 5 gives "aa bb" (2 + 1 + 2 is not over 5) and
// "cc". A word longer than the width stands alone, unbroken; empty or all-blank text gives no
// lines.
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

// Header lines come first; the body is a single text/plain part, or with attachments a
// multipart/mixed of the text part followed by one base64 part per attachment.
QByteArray ComposeMail(const MailAccount& account, const MailMessage& message, const QDateTime& when) {
    const QByteArray crlf("\r\n");
    QByteArray m;
    // The C locale keeps the weekday and month names in English whatever the user's language.
    const QString date = QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss "));
    // Offset in minutes turned into ±hhmm: −10800 seconds gives −180 minutes and "-0300".
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // section(…, 1) keeps the text between the first and a second '@'; an address without '@'
    // gives "localhost".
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
    // Without attachments the text part's Content-Type lines continue the main header block, and
    // its blank line starts the body.
    if (message.attachments.isEmpty()) return m + text;

    // A fresh UUID per message; "=_" can never start a base64 line, since '_' is not a base64
    // character.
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
        // Base64 is cut into lines of 76 characters, each ended by CRLF.
        for (qsizetype i = 0; i < encoded.size(); i += 76) m += encoded.mid(i, 76) + crlf;
    }
    // The closing delimiter ends the last part.
    m += "--" + boundary + "--" + crlf;
    return m;
}

// Nothing is contacted unless the account is configured and MailHeaderProblem finds nothing; the
// result then carries either `sent` or an error sentence, plus `reachedServer`.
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
        MailFailure failure;
        failure.code = CURLE_FAILED_INIT;
        result.error = MailFailureText(failure, account);
        return result;
    }
    // The path of an SMTP address is the name the client gives at EHLO.
    const QByteArray url = "smtp://" + QUrl::toPercentEncoding(account.host.trimmed(), ".-:[]") + ":" +
                           QByteArray::number(account.port) + "/" +
                           QUrl::toPercentEncoding(account.greeting.isEmpty() ? QStringLiteral("localhost")
                                                                               : account.greeting);
    // The byte arrays, `upload`, `detail`, `recipients` and `trace` are locals that stay alive
    // until curl_easy_perform returns, which libcurl needs for the list and the pointers it keeps.
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = "<" + account.sender.trimmed().toUtf8() + ">";
    const QByteArray to = "<" + message.to.trimmed().toUtf8() + ">";
    const QByteArray caFile = account.caFile.toLocal8Bit();
    MailUpload upload{ComposeMail(account, message, QDateTime::currentDateTime())};
    char detail[CURL_ERROR_SIZE] = {0};
    // The main recipient goes first in the RCPT list, then each non-blank extra address.
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    QByteArrayList more;
    for (const QString& address : message.alsoTo)
        if (!address.trimmed().isEmpty()) more << "<" + address.trimmed().toUtf8() + ">";
    for (const QByteArray& address : more) recipients = curl_slist_append(recipients, address.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only the smtp scheme is allowed for this transfer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    // CURLUSESSL_ALL requires TLS: a server that offers none fails with CURLE_USE_SSL_FAILED
    // instead of going on in plain text.
    if (account.startTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // An empty path leaves libcurl's default certificate store.
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // With no user set no login is attempted.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, MailReadChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Stops libcurl from using signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account.timeoutSeconds));
    // The whole exchange may take twice the connect limit: with 20 seconds, connecting may take 20
    // and everything 40.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(account.timeoutSeconds) * 2);
    // Zeroed so `detail` is an empty string when libcurl writes no message into it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    MailTrace trace;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, MailTraceLine);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &trace);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds the trace only: nothing is printed
    const CURLcode rc = curl_easy_perform(curl);
    long reply = 0;
    // The code of the server's last reply, or 0 when it sent none.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    // Only a failed name lookup or connection counts as not reaching the server; a timeout still
    // counts as reached.
    result.reachedServer = rc != CURLE_COULDNT_RESOLVE_HOST && rc != CURLE_COULDNT_CONNECT;
    if (rc == CURLE_OK) {
        result.sent = true;
        return result;
    }
    // The failure carries the step and recipient of the last command sent, which MailFailureText
    // uses to tell a refused sender from a refused recipient.
    const MailFailure failure{int(rc), int(reply), trace.step, trace.recipient};
    result.error = MailFailureText(failure, account);
    // The mail client's and the server's own words (English) are for support; never the password.
    QString logged = QStringLiteral("code %1 (%2): %3; the server's last lines: %4")
                         .arg(int(rc))
                         .arg(QString::fromUtf8(curl_easy_strerror(rc)), QString::fromUtf8(detail),
                              trace.replies.join(QStringLiteral(" | ")));
    // The password is replaced by "***" in both the log text and the user's sentence before either
    // leaves the function.
    if (!account.password.isEmpty()) {
        logged.replace(account.password, QStringLiteral("***"));
        result.error.replace(account.password, QStringLiteral("***"));
    }
    // Recipient, host and port go into the log line with the libcurl code, its own message and the
    // server's last replies.
    qWarning("tessaly::net: mail to %s through %s port %d not sent: %s", qUtf8Printable(message.to.trimmed()),
             qUtf8Printable(account.host.trimmed()), account.port, qUtf8Printable(logged));
    return result;
}

}  // namespace tessaly::net
