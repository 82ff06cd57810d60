#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QList>
#include <QVariantMap>

namespace tessaly::net {

// An outgoing mail account, read from a section of tessaly.ini:
//   [mail]  host, port (587), user, password, sender (the mailbox), starttls (true),
//           greeting (the name given at EHLO), timeout (seconds, 20), cafile (extra CA certificates)
// The password is only handed to the mail client; it is never logged or shown.
struct MailAccount {
    QString host;
    int port = 587;
    QString user;
    QString password;
    QString sender;
    bool startTls = true;
    QString greeting;
    int timeoutSeconds = 20;
    QString caFile;

    // An account counts as configured once it names a server and a sender mailbox.
    bool configured() const { return !host.trimmed().isEmpty() && !sender.trimmed().isEmpty(); }
    static MailAccount fromSettings(const QString& section, const QString& defaultGreeting = {}, int defaultPort = 587);
};

// A file sent along as a MIME part (base64).
struct MailAttachment {
    QString fileName;
    QByteArray data;
    QByteArray contentType = "application/octet-stream";
};

struct MailMessage {
    QString fromName;      // display name of the sender; the address is the account's mailbox
    QString to;            // the recipient
    QStringList alsoTo;    // further recipients, in the To header as well
    QString subject;
    QStringList bodyLines;
    QString organization;  // empty: no Organization header
    bool highPriority = false;
    QList<MailAttachment> attachments;  // none: a plain text message
};

// The message as it goes on the wire: Date, Message-ID, From, To, Subject (UTF-8 encoded word),
// MIME headers for UTF-8 plain text, the optional Organization and priority headers, then the body
// with CRLF line ends.
QByteArray ComposeMail(const MailAccount& account, const MailMessage& message, const QDateTime& when);

// Why the message cannot go out as it stands, in Portuguese; empty when it can. A CR or LF in the
// sender's name, or a CR, LF or other control character in the sender's or a recipient's address,
// would write header lines of its own (a "Bcc:" after the "To:"): such a message is refused whole.
QString MailHeaderProblem(const MailAccount& account, const MailMessage& message);

struct MailResult {
    bool sent = false;
    QString error;               // why not, in Portuguese (MailFailureText); never holds the password
    bool reachedServer = false;  // false: the server could not be found or connected to
};

// How far the exchange with the mail server went when it failed: the last command sent.
enum class MailStep { Connect, Login, Sender, Recipient, Message };

struct MailFailure {
    int code = 0;   // the mail client's result (a CURLcode)
    int reply = 0;  // the server's last reply number (535, 550...); 0 when none came
    MailStep step = MailStep::Connect;
    QString recipient;  // the address of the last recipient offered (MailStep::Recipient)
};

// What the user reads when a message did not go out: "Não foi possível enviar o e-mail: " and why, in
// Portuguese, chosen by the failure (the server not found or out of reach, no answer in time, the
// login refused, the secure connection refused or failed, the sender, a recipient or the message
// refused by the server...), then on a line of its own what to check, naming the server, port, user
// or address it concerns, and "(código N)" (the mail client's) or "(resposta N)" (the server's) for
// support. Never the mail client's or the server's own words: SendMail writes those to the log.
QString MailFailureText(const MailFailure& failure, const MailAccount& account);

// Sends through SMTP submission with login; STARTTLS is required when the account asks for it.
// A message that MailHeaderProblem refuses is not sent and no connection is opened.
// Connecting and the whole exchange time out after the account's timeout.
MailResult SendMail(const MailAccount& account, const MailMessage& message);

// The lines that close the office's messages to the vendor and to the school: a blank, the login,
// a blank, an empty line, "Empresa:", the company's trade name, address, district, city, e-mail and
// phones (columns fantasia, endereco, numero, bairro, cidade, email, telefone, telefone2 of `company`),
// and "Enviado em dd/mm/yyyy às hh:mm:ss".
QStringList SignatureLines(const QVariantMap& company, const QString& login, const QDateTime& when);

// Splits a text into lines of at most `width` characters at blanks (a longer word stands alone).
QStringList WrapWords(const QString& text, int width);

}  // namespace tessaly::net
