#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

// A local SMTP submission server with STARTTLS (on a throwaway certificate) and one login, for the
// mail tests. Messages arrive as raw bytes, each led by X-Envelope-From, X-Envelope-To and X-Helo.
// A sender or recipient mailbox named "recusado" (recusado@...) is refused (553 and 550).
class SmtpSink {
public:
    SmtpSink(const QString& user = QStringLiteral("escola@teste.local"),
             const QString& password = QStringLiteral("s3cr3t-senha"));
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    QString caFile() const;  // the certificate to trust
    QString user() const { return user_; }
    QString password() const { return password_; }
    QList<QByteArray> messages() const;  // in arrival order
    int connections() const;              // connections opened to it, with or without a message

    // Points the [section] of the settings at this server (host, port, user, password, sender,
    // cafile, a short timeout).
    void configure(const QString& section, const QString& sender = QStringLiteral("avisos@teste.local")) const;

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString user_, password_;
    int port_ = 0;
};

}  // namespace tessaly::test
