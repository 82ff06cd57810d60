#include "bench/BenchCloud.h"

#include "bench/BenchDatabase.h"
#include "core/Paths.h"
#include "tests/support/ScratchServer.h"

#include <QDate>
#include <QFile>
#include <QTime>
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

namespace {

// A value as the literal a client writes for it on a utf8mb4 connection that escapes with backslashes.
void AppendLiteral(QByteArray& out, const QVariant& v) {
    if (v.isNull()) {
        out += "NULL";
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            out += QByteArray::number(v.toLongLong());
            return;
        case QMetaType::QDate:
            out += '\'' + v.toDate().toString(Qt::ISODate).toLatin1() + '\'';
            return;
        case QMetaType::QTime:
            out += '\'' + v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\'';
            return;
        default:
            break;
    }
    out += '\'';
    for (const char c : v.toString().toUtf8()) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\0': out += "\\0"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    out += '\'';
}

}  // namespace

StatementsInHand::StatementsInHand(const QString& table, const QStringList& columns, qint64 packetBytes)
    : head_(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')))),
      most_(packetBytes - 4096) {
    file_.open();
}

void StatementsInHand::add(const QVariantList& row) {
    QByteArray tuple = "(";
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0) tuple += ',';
        AppendLiteral(tuple, row.at(i));
    }
    tuple += ')';
    if (!values_.isEmpty() && head_.size() + values_.size() + tuple.size() + 1 > most_) flush();
    if (!values_.isEmpty()) values_ += ',';
    values_ += tuple;
}

void StatementsInHand::flush() {
    if (values_.isEmpty()) return;
    // One statement a line: no literal holds a line break.
    file_.write(head_.toUtf8() + values_ + '\n');
    values_.clear();
    ++statements_;
}

void StatementsInHand::send(db::Database& cloud) {
    flush();
    file_.flush();
    file_.seek(0);
    while (!file_.atEnd()) {
        const QByteArray line = file_.readLine();
        cloud.exec(QString::fromUtf8(line.left(line.size() - 1)));
    }
}

}  // namespace tessaly::bench
