#include "db/TypedSession.h"

#include "db/StatementValues.h"

#include <QRegularExpression>

#include <algorithm>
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

// His statement is a COMMIT ("commit", "COMMIT WORK", after blanks and comments).
bool isCommit(const QString& sql) {
    static const QRegularExpression commit(
        QStringLiteral("^(?:\\s|/\\*.*?\\*/|(?:--\\s|#)[^\\n]*(?:\\n|$))*commit\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return commit.match(sql).hasMatch();
}
}  // namespace

TypedSession::TypedSession(const Database& program)
    : settings_(program.settings()), connection_(std::make_unique<Database>(newConnectionName())) {
    // Opened, and opened again, with the long read timeout: his statements are not cut by the ordinary one.
    connection_->longDepth_ = 1;
}

TypedSession::~TypedSession() = default;

int TypedSession::LockWaitSeconds(const ConnectionSettings& settings) {
    return std::max(1, (settings.longReadTimeoutSeconds - 1) / 2);
}

QString TypedSession::SessionEndedText(const DbError& e) {
    return NumberedSentence(
        QStringLiteral("A sessão com o banco de dados terminou%1: uma transação que ainda estivesse aberta nela foi "
                       "desfeita pelo servidor, e o que foi definido nela (SET, variáveis, fuso horário) se perdeu. O "
                       "comando em que isso aconteceu pode ter sido executado ou não: confira antes de repeti-lo."),
        e);
}

QString TypedSession::TransactionUndoneText(const DbError& e) {
    const QString why = e.lockConflict()
                            ? QStringLiteral(", pois outra estação de trabalho estava usando os mesmos registros")
                            : QString();
    return NumberedSentence(QStringLiteral("O servidor recusou o comando%1") + why +
                                QStringLiteral(", e com isso desfez a transação que estava aberta: nada do que "
                                               "foi feito nela foi gravado, e os comandos seguintes já não estão "
                                               "dentro de uma transação."),
                            e);
}

QString TypedSession::CommitWithoutTransactionText() {
    return QStringLiteral(
        "Este COMMIT não gravou nada: a transação que ele fecharia foi desfeita pelo servidor, e nenhuma outra foi "
        "aberta desde então.");
}

QSqlQuery TypedSession::exec(const QString& sql) {
    ended_ = false;
    undone_ = false;
    if (!connection_->isOpen()) {
        QString error;
        if (!connection_->open(settings_, &error)) throw DbError(error, sql, {});
        // His waits for another workstation's row or table follow his long timeout, not the program's.
        try {
            connection_->run(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                                 .arg(LockWaitSeconds(settings_)),
                             {});
        } catch (const DbError&) {
            // A connection gone already: his statement meets it below.
        }
    }
    // What the server said of his transaction with its last answer: a refused statement's answer says
    // nothing, so it still tells what held before the statement.
    const bool wasOpen = transactionOpen();
    try {
        QSqlQuery q = connection_->run(sql, {});
        if (transactionOpen()) {
            transactionLost_ = false;
        } else if (!wasOpen && transactionLost_ && isCommit(sql)) {
            transactionLost_ = false;
            throw DbError(CommitWithoutTransactionText(), sql, {});
        }
        return q;
    } catch (const DbError& e) {
        if (!e.serverText() && e.nativeCode().isEmpty()) throw;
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
        // The refusal may have ended the transaction he had open: the server says whether one is open now.
        bool stillOpen = true;
        if (!ends && wasOpen) {
            try {
                QSqlQuery q = connection_->run(QStringLiteral("select @@in_transaction"), {});
                stillOpen = q.next() && q.value(0).toInt() == 1;
            } catch (const DbError& probe) {
                ends = endsSession(probe);
            }
        }
        if (ends) {
            // Nothing more is sent on it: the next statement opens a new session, once this one is told.
            connection_->close();
            ended_ = true;
            transactionLost_ = transactionLost_ || wasOpen;
            throw e.toldAs(SessionEndedText(e));
        }
        if (!stillOpen) {
            undone_ = true;
            transactionLost_ = true;
            throw e.toldAs(TransactionUndoneText(e));
        }
        throw;
    }
}

bool TypedSession::transactionOpen() const { return TransactionOpenByLastAnswer(connection_->handle()); }

bool TypedSession::inTransaction() {
    if (!connection_->isOpen()) return false;
    QSqlQuery q = exec(QStringLiteral("select @@in_transaction"));
    return q.next() && q.value(0).toInt() == 1;
}

void TypedSession::close() { connection_->close(); }

bool TypedSession::isOpen() const { return connection_->isOpen(); }

}  // namespace tessaly::db
