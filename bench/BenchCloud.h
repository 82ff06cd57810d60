#pragma once

// The parents' application's cloud database of a benchmark: a scratch database beside the school's on
// the benchmark server, with the tables of scripts/cloud-schema.sql, named by the "cloud" settings
// while it lives (the windows open it from there), dropped when it dies.
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantList>

#include <benchmark/benchmark.h>

namespace tessaly::bench {

class BenchCloud {
public:
    BenchCloud();
    ~BenchCloud();
    BenchCloud(const BenchCloud&) = delete;
    BenchCloud& operator=(const BenchCloud&) = delete;

    // False after marking the benchmark skipped with the reason.
    bool ready(benchmark::State& state);
    db::Database& db() { return db_; }
    // The database's name, to open further connections to it.
    QString name() const { return name_; }

private:
    QString name_;
    QString error_;
    bool created_ = false;
    db::Database db_;
};

// Rows written to a cloud table the shortest way, the reference of a push: the rows already in hand as
// the insert statements a client sends, "insert into <table> (<columns>) values (...),(...)", each as
// large as the server's packet takes, their values written as the program writes them. The statements
// wait in a temporary file, so that holding them does not weigh on the memory of the work measured
// beside them.
class StatementsInHand {
public:
    StatementsInHand(db::Database& cloud, const QString& table, const QStringList& columns);
    // A row: texts, whole numbers, dates, times or nulls, as the columns take them.
    void add(const QVariantList& row);
    // Every statement sent on the cloud, one after the other.
    void send();
    int statements() const { return statements_; }

private:
    void flush();
    db::Database& cloud_;
    QByteArray head_;
    QByteArray values_;
    QTemporaryFile file_;
    int statements_ = 0;
};

}  // namespace tessaly::bench
