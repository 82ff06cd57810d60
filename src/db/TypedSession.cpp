#include "db/TypedSession.h"

#include "db/StatementKind.h"
#include "db/StatementValues.h"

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

// His statement records the transaction open before it, or may: its answer is what tells whether it did.
bool mayRecord(StatementKind kind) {
    return kind == StatementKind::Commit || kind == StatementKind::Unseen || RecordsTransactionFirst(kind);
}

// What became of the transaction open before a statement of `kind` that ran, the server's status after it
// saying whether one is open (`open`).
TypedSession::TransactionEnd endAfterRunning(StatementKind kind, bool open) {
    using End = TypedSession::TransactionEnd;
    switch (kind) {
        case StatementKind::Commit:
        case StatementKind::Rollback:
            return End::None;  // as he asked
        case StatementKind::Begin:
            return End::Recorded;  // and another is open
        case StatementKind::AutocommitOn:
        case StatementKind::RecordsFirst:
            return open ? End::None : End::Recorded;
        case StatementKind::Unseen:
        case StatementKind::Other:
        case StatementKind::AutocommitOff:
            // What the program does not see into (a procedure's CALL) may have recorded it or undone it; that
            // any other ended it as it ran is not known to the program either way.
            return open ? End::None : End::Unknown;
    }
    return End::None;
}
}  // namespace

TypedSession::TypedSession(const Database& program) : TypedSession(program.settings()) {}

TypedSession::TypedSession(const ConnectionSettings& settings)
    : settings_(settings), connection_(std::make_unique<Database>(newConnectionName())) {
    // Opened, and opened again, with the long read timeout: his statements are not cut by the ordinary one.
    connection_->longDepth_ = 1;
}

TypedSession::~TypedSession() = default;

int TypedSession::LockWaitSeconds(const ConnectionSettings& settings) {
    return std::max(1, (settings.longReadTimeoutSeconds - 1) / 2);
}

namespace {
// What is lost with his session, said after what became of his transaction.
const char* const kSettingsLost = " O que foi definido na sessão (SET, variáveis, fuso horário) se perdeu.";
}  // namespace

QString TypedSession::SessionEndedText(const DbError& e, bool transactionOpen) {
    if (transactionOpen)
        return NumberedSentence(
            QStringLiteral("A sessão com o banco de dados terminou%1 durante este comando: a transação que estava "
                           "aberta nela foi desfeita pelo servidor, e nada do que foi feito nela foi gravado.") +
                QString::fromUtf8(kSettingsLost),
            e);
    return NumberedSentence(QStringLiteral("A sessão com o banco de dados terminou%1.") +
                                QString::fromUtf8(kSettingsLost) +
                                QStringLiteral(" O comando em que isso aconteceu pode ter sido executado ou não: "
                                               "confira antes de repeti-lo."),
                            e);
}

QString TypedSession::SessionEndedBeforeSentText(const DbError& e) {
    return NumberedSentence(
        QStringLiteral("A sessão com o banco de dados tinha terminado%1 antes deste comando, que não foi enviado: a "
                       "transação que estava aberta nela foi desfeita pelo servidor, e nada do que foi feito nela foi "
                       "gravado.") +
            QString::fromUtf8(kSettingsLost),
        e);
}

QString TypedSession::OutcomeUnknownText(const DbError& e) {
    return NumberedSentence(
        QStringLiteral("A sessão com o banco de dados terminou%1 antes que a resposta a este comando chegasse: a "
                       "transação que estava aberta pode ter sido gravada, ou não. Confira o que foi gravado antes de "
                       "repetir.") +
            QString::fromUtf8(kSettingsLost),
        e);
}

namespace {
QString refusedBecause(const DbError& e) {
    if (e.nativeCode().trimmed() == QLatin1String("1317")) return QStringLiteral(", pois ele foi interrompido");
    return e.lockConflict()
               ? QStringLiteral(", pois outra estação de trabalho estava usando a tabela ou os registros dele")
               : QString();
}
}  // namespace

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

QString TypedSession::RecordedBeforeRefusalText(const DbError& e) {
    return NumberedSentence(
        QStringLiteral("O servidor recusou o comando%1") + refusedBecause(e) +
            QStringLiteral(", mas antes de executá-lo gravou a transação que estava aberta, como faz "
                           "com todo comando deste tipo: o que foi feito nela está gravado, e os "
                           "comandos seguintes já não estão dentro de uma transação."),
        e);
}

QString TypedSession::RecordedText(bool another) {
    return QStringLiteral(
               "O servidor gravou a transação que estava aberta antes de executar este comando, como faz "
               "com todo comando deste tipo: o que foi feito nela está gravado") +
           (another ? QStringLiteral(", e este comando abriu outra transação.")
                    : QStringLiteral(", e os comandos seguintes já não estão dentro de uma transação."));
}

QString TypedSession::EndedUnseenText(const DbError* e) {
    const QString tail = QStringLiteral(
        "a transação que estava aberta terminou com ele, e o servidor não diz se ela foi gravada ou desfeita (um "
        "procedimento ou um comando preparado que ele execute pode fazer uma coisa ou outra): confira o que foi "
        "gravado antes de repetir.");
    if (!e) return QStringLiteral("O comando foi executado, mas ") + tail;
    return NumberedSentence(QStringLiteral("O servidor recusou o comando%1, e ") + tail, *e);
}

QString TypedSession::CommitWithoutTransactionText() {
    return QStringLiteral(
        "Este COMMIT não gravou nada: a transação que ele fecharia foi desfeita pelo servidor, e nenhuma outra foi "
        "aberta desde então.");
}

QString TypedSession::NotSentText() {
    return QStringLiteral("O comando foi interrompido antes de ser enviado ao servidor: nada dele foi feito.");
}

void TypedSession::endSession() {
    connection_->close();
    connectionId_ = 0;
    ended_ = true;
}

void TypedSession::openSession(const QString& sql) {
    if (connection_->isOpen()) return;
    QString error;
    if (!connection_->open(settings_, &error)) throw DbError(error, sql, {});
    connectionId_ = ServerConnectionId(connection_->handle());
    // His waits for another workstation's row or table follow his long timeout, not the program's.
    try {
        connection_->run(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                             .arg(LockWaitSeconds(settings_)),
                         {});
    } catch (const DbError&) {
        // A connection gone already: his statement meets it below.
    }
}

QSqlQuery TypedSession::exec(const QString& sql) {
    ended_ = false;
    end_ = TransactionEnd::None;
    openSession(sql);
    const StatementKind kind = KindOfStatement(sql);
    // What the server said of his transaction with its last answer: a refused statement's answer says
    // nothing, so it still tells what held before the statement.
    const bool wasOpen = transactionOpen();
    const bool records = wasOpen && mayRecord(kind);
    // A statement that records his transaction goes to a session known to live: one found ended took the
    // transaction with it, undone, and the statement is not sent, so that its answer is never the one that
    // did not come.
    if (records) {
        try {
            connection_->run(QStringLiteral("do 0"), {});
        } catch (const DbError& e) {
            if (!endsSession(e)) throw;
            endSession();
            end_ = TransactionEnd::Undone;
            transactionLost_ = true;
            throw e.toldAs(SessionEndedBeforeSentText(e));
        }
    }
    if (held_) throw DbError(NotSentText(), sql, {});
    try {
        QSqlQuery q = connection_->run(sql, {});
        const bool open = transactionOpen();
        if (wasOpen) end_ = endAfterRunning(kind, open);
        if (open || end_ != TransactionEnd::None) {
            transactionLost_ = false;
        } else if (!wasOpen && transactionLost_ && kind == StatementKind::Commit) {
            transactionLost_ = false;
            throw DbError(CommitWithoutTransactionText(), sql, {});
        }
        return q;
    } catch (const DbError& e) {
        if (!e.serverText() && e.nativeCode().isEmpty()) throw;
        bool ends = endsSession(e);
        // The refusal may have ended the transaction he had open, or, interrupted (1317), the session itself
        // (a KILL QUERY leaves it, a server that answers its own KILL CONNECTION_ID() so has ended it): the
        // answer to a statement that does nothing tells both, the status it carries saying whether a
        // transaction is open (what @@in_transaction reads, on MariaDB and MySQL alike).
        bool stillOpen = true;
        if (!ends && (wasOpen || e.nativeCode().trimmed() == QLatin1String("1317"))) {
            for (int tries = 0; tries < 2; ++tries) {
                try {
                    connection_->run(QStringLiteral("do 0"), {});
                    stillOpen = transactionOpen();
                    break;
                } catch (const DbError& probe) {
                    // An interruption meant for his statement that came after it: asked again.
                    ends = endsSession(probe);
                    if (ends) break;
                }
            }
        }
        if (ends) {
            // Nothing more is sent on it: the next statement opens a new session, once this one is told.
            endSession();
            if (records) {
                // The server may have recorded it before the end: said so, and a COMMIT after it is not refused.
                end_ = TransactionEnd::Unknown;
                transactionLost_ = false;
                throw e.toldAs(OutcomeUnknownText(e));
            }
            if (wasOpen) {
                end_ = TransactionEnd::Undone;
                transactionLost_ = true;
            }
            throw e.toldAs(SessionEndedText(e, wasOpen));
        }
        if (wasOpen && !stillOpen) {
            transactionLost_ = false;
            if (RecordsTransactionFirst(kind)) {
                end_ = TransactionEnd::Recorded;
                throw e.toldAs(RecordedBeforeRefusalText(e));
            }
            if (kind == StatementKind::Unseen) {
                end_ = TransactionEnd::Unknown;
                throw e.toldAs(EndedUnseenText(&e));
            }
            end_ = TransactionEnd::Undone;
            transactionLost_ = true;
            throw e.toldAs(TransactionUndoneText(e));
        }
        throw;
    }
}

bool TypedSession::transactionOpen() const { return TransactionOpenByLastAnswer(connection_->handle()); }

bool TypedSession::inTransaction() {
    if (!connection_->isOpen()) return false;
    // A statement that does nothing: its answer carries the server's status.
    exec(QStringLiteral("do 0"));
    return transactionOpen();
}

void TypedSession::stop(Database& other) {
    holdStatements();
    const qint64 id = connectionId_;
    if (id <= 0) return;
    try {
        other.exec(QStringLiteral("KILL QUERY %1").arg(id));
    } catch (const DbError&) {
        // The session ended meanwhile (1094, an unknown id): its statement meets that end itself.
    }
}

void TypedSession::close() {
    connection_->close();
    connectionId_ = 0;
}

bool TypedSession::isOpen() const { return connection_->isOpen(); }

}  // namespace tessaly::db
