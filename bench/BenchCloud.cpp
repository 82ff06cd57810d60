#include "bench/BenchCloud.h"

#include "bench/BenchDatabase.h"
#include "core/Paths.h"
#include "db/StatementValues.h"
#include "tests/support/ScratchServer.h"

#include <QFile>
#include <QUuid>

#include <utility>

namespace tessaly::bench {

BenchCloud::BenchCloud() : name_("bc_" + QUuid::createUuid().toString(QUuid::Id128).left(12)), db_("cloud_bench") {
    const auto server = BenchServer(name_);
    if (!server) {
        error_ = QStringLiteral("TESSALY_TEST_DB não está definido");
        return;
    }
    error_ = test::CreateScratchDatabase(name_);
    if (!error_.isEmpty()) return;
    created_ = true;
    for (const auto& [key, value] : {std::pair<QString, QVariant>{"host", server->host}, {"port", server->port},
                                     {"database", name_}, {"user", server->user},
                                     {"password", server->password}, {"socket", server->socket}})
        Settings::setValue(QStringLiteral("cloud/") + key, value);
    if (!db_.open(*server, &error_)) {
        if (error_.isEmpty()) error_ = QStringLiteral("não foi possível abrir o banco da nuvem");
        return;
    }
    QFile script(QStringLiteral(TESSALY_SOURCE_DIR "/scripts/cloud-schema.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("scripts/cloud-schema.sql não encontrado");
        return;
    }
    for (const QString& statement : QString::fromUtf8(script.readAll()).split(QLatin1Char(';')))
        if (statement.contains(QLatin1String("CREATE"))) db_.exec(statement);
}

BenchCloud::~BenchCloud() {
    db_.close();
    for (const char* key : {"host", "port", "database", "user", "password", "socket"})
        Settings::setValue(QStringLiteral("cloud/") + key, QVariant());
    if (created_) test::DropScratchDatabase(name_);
}

bool BenchCloud::ready(benchmark::State& state) {
    if (error_.isEmpty()) return true;
    state.SkipWithError(error_.toUtf8().constData());
    return false;
}

StatementsInHand::StatementsInHand(db::Database& cloud, const QString& table, const QStringList& columns)
    : cloud_(cloud),
      head_(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(','))).toUtf8()) {
    file_.open();
}

void StatementsInHand::add(const QVariantList& row) {
    QByteArray tuple = "(";
    db::AppendValues(tuple, cloud_.handle(), row);
    tuple += ')';
    if (!values_.isEmpty() && !cloud_.fits(head_.size() + values_.size() + 1 + tuple.size())) flush();
    if (!values_.isEmpty()) values_ += ',';
    values_ += tuple;
}

void StatementsInHand::flush() {
    if (values_.isEmpty()) return;
    // One statement a line: a line break inside a text is written escaped.
    file_.write(head_ + values_ + '\n');
    values_.clear();
    ++statements_;
}

void StatementsInHand::send() {
    flush();
    file_.flush();
    file_.seek(0);
    while (!file_.atEnd()) {
        const QByteArray line = file_.readLine();
        cloud_.exec(QString::fromUtf8(line.left(line.size() - 1)));
    }
}

}  // namespace tessaly::bench
