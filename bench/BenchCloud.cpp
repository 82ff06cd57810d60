#include "bench/BenchCloud.h"

#include "bench/BenchDatabase.h"
#include "core/Paths.h"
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

}  // namespace tessaly::bench
