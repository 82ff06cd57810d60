#include "db/TypedSession.h"

#include <atomic>

namespace tessaly::db {

namespace {
// Each session its own connection name, whoever opens several at once.
QString newConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tessaly_digitado_%1").arg(++count);
}

// The statement met the end of the session: the connection dropped or was given up (2002, 2003, 2006,
// 2013, 2055), the server ended it (1927, a KILL of the connection; 4031, MySQL's end of an idle one).
bool endsSession(const DbError& e) {
    const QString code = e.nativeCode().trimmed();
    return e.connectionLost() || code == QLatin1String("1927") || code == QLatin1String("4031");
}
}  // namespace

TypedSession::TypedSession(const Database& program)
    : settings_(program.settings()), connection_(std::make_unique<Database>(newConnectionName())) {
    // Opened, and opened again, with the long read timeout: his statements are not cut by the ordinary one.
    connection_->longDepth_ = 1;
}

TypedSession::~TypedSession() = default;

QString TypedSession::SessionEndedText(const DbError& e) {
    return NumberedSentence(
        QStringLiteral("A sessão com o banco de dados terminou%1: uma transação que ainda estivesse aberta nela foi "
                       "desfeita pelo servidor, e o que foi definido nela (SET, variáveis, fuso horário) se perdeu. O "
                       "comando em que isso aconteceu pode ter sido executado ou não: confira antes de repeti-lo."),
        e);
}

QSqlQuery TypedSession::exec(const QString& sql) {
    ended_ = false;
    if (!connection_->isOpen()) {
        QString error;
        if (!connection_->open(settings_, &error)) throw DbError(error, sql, {});
    }
    try {
        return connection_->run(sql, {});
    } catch (const DbError& e) {
        bool ends = endsSession(e);
        // Interrupted (1317): by a KILL QUERY his session survives; a server that answers its own KILL
        // CONNECTION_ID() so (MySQL) has ended it. The connection itself tells.
        if (!ends && e.nativeCode().trimmed() == QLatin1String("1317")) {
            try {
                connection_->run(QStringLiteral("do 0"), {});
            } catch (const DbError& probe) {
                ends = endsSession(probe);
            }
        }
        if (!ends) throw;
        // Nothing more is sent on it: the next statement opens a new session, once this one is told.
        connection_->close();
        ended_ = true;
        throw e.toldAs(SessionEndedText(e));
    }
}

bool TypedSession::inTransaction() {
    if (!connection_->isOpen()) return false;
    QSqlQuery q = exec(QStringLiteral("select @@in_transaction"));
    return q.next() && q.value(0).toInt() == 1;
}

void TypedSession::close() { connection_->close(); }

bool TypedSession::isOpen() const { return connection_->isOpen(); }

}  // namespace tessaly::db
