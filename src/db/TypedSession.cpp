#include "db/TypedSession.h"

#include <atomic>

namespace tessaly::db {

namespace {
// Each session its own connection name, whoever opens several at once.
QString newConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tessaly_digitado_%1").arg(++count);
}
}  // namespace

TypedSession::TypedSession(const Database& program)
    : settings_(program.settings()), connection_(std::make_unique<Database>(newConnectionName())) {}

TypedSession::~TypedSession() = default;

QSqlQuery TypedSession::exec(const QString& sql) {
    if (!connection_->isOpen()) {
        QString error;
        if (!connection_->open(settings_, &error)) throw DbError(error, sql, {});
    }
    try {
        return connection_->run(sql, {});
    } catch (const DbError& e) {
        if (e.connectionLost()) connection_->close();
        throw;
    }
}

void TypedSession::close() { connection_->close(); }

bool TypedSession::isOpen() const { return connection_->isOpen(); }

}  // namespace tessaly::db
