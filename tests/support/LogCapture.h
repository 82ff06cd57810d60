#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tessaly::test {

// What the program writes to its log (qWarning and the like) while it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    void clear() { lines().clear(); }

private:
    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    QtMessageHandler previous_ = nullptr;
};

// The words of the system's, Qt's and the libraries' English messages that a text holds (none of
// them is in a Portuguese sentence of the program): empty for a text fit to show.
inline QStringList EnglishWords(const QString& text) {
    QStringList found;
    for (const char* word :
         {"error",     "Error",          "failed",     "Failed",     "denied",     "No such", "Permission",  "refused",
          "not found", "Not found",      "Connection", "connect to", "timed out",  "Timeout", "timeout",     "Couldn't",
          "Could not", "could not",      "Cannot",     "cannot",     "directory",  "Unknown", "unknown",     "Unable",
          "unable",    "Authentication", "Recipient",  "Sender",     "rejected",   "Login",   "certificate", "SSL",
          "Operation", "Host",           "host ",      "Resource",   "space left", "is not",  "does not",    "exist.",
          "Process",   "crashed",        "Remote",     "closed",     "invalid",    "Invalid"})
        if (text.contains(QLatin1String(word))) found << QString::fromLatin1(word);
    return found;
}

}  // namespace tessaly::test
