// The first start on an older school's database: its 200,000 titles in a MyISAM table in latin1, its
// indexes under the names an older upkeep gave them, its dates kept as dd/mm/yyyy texts. The benchmark's
// time is that start's upkeep; the reference sends the same changes alone, one after another, on the same
// database made older again (what the upkeep must do, without its looking, its lock and its reads).
// `ratio` is the upkeep's time over the reference's; `statements` the upkeep's, reads included.
#include "bench/BenchDatabase.h"

#include "db/Schema.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QPair>

using namespace tessaly;

namespace {

constexpr int kTitles = 200000;

// The titles as an older installation kept them, made once in `contasreceber_antiga` (InnoDB, so that
// the upkeep leaves it alone).
void buildOlderTitles(db::Database& db) {
    db.exec(QStringLiteral("drop table if exists contasreceber_antiga"));
    db.exec(QStringLiteral(
        "create table contasreceber_antiga (codrec bigint not null auto_increment primary key, numped bigint, "
        "codcli int, codfunc int, codmatricula int, parcela varchar(50), vltotal decimal(15,2), "
        "vlliq decimal(15,2), dtfaturamento varchar(10), dtvencimento varchar(10), dtquitacao varchar(10), "
        "moeda int, codusur int, historico varchar(200), NossoNumero varchar(20), CodUni int, "
        "key codcli (codcli), key codfunc (codfunc), key numped (numped), key codmatricula (codmatricula), "
        "key dtvencimento (dtvencimento), key CodUni (CodUni)) engine=InnoDB default charset=latin1"));
    db.exec(QStringLiteral(
                "insert into contasreceber_antiga (numped, codcli, codfunc, codmatricula, parcela, vltotal, vlliq, "
                "dtfaturamento, dtvencimento, dtquitacao, moeda, codusur, historico, NossoNumero, CodUni) "
                "select seq div 12, seq mod 900, seq mod 7, seq mod 900, concat(seq mod 12 + 1, '/12'), 420, 420, "
                "date_format('2016-01-10' + interval (seq mod 2900) day, '%d/%m/%Y'), "
                "date_format('2016-02-10' + interval (seq mod 2900) day, '%d/%m/%Y'), "
                "if(seq mod 3 = 0, '', date_format('2016-02-09' + interval (seq mod 2900) day, '%d/%m/%Y')), "
                "1 + seq mod 2, 1, concat('MENSALIDADE ', seq), lpad(seq, 15, '0'), seq div 12 from seq_1_to_%1")
                .arg(kTitles));
}

// The database as the older school has it: its titles copied from the older table.
void makeOlder(db::Database& db) {
    db.exec(QStringLiteral("drop table if exists contasreceber"));
    db.exec(QStringLiteral("create table contasreceber like contasreceber_antiga"));
    db.exec(QStringLiteral("alter table contasreceber engine=MyISAM"));
    db.exec(QStringLiteral("alter table contasreceber disable keys"));
    db.exec(QStringLiteral("insert into contasreceber select * from contasreceber_antiga"));
    db.exec(QStringLiteral("alter table contasreceber enable keys"));
}

void BM_FirstStartOnAnOlderSchool(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    buildOlderTitles(db);
    QList<QPair<QString, db::Params>> sent;
    db::UpkeepReport last;
    bool failed = false;
    bench::TimeBesideReference(
        state, [&] { makeOlder(db); },
        [&] {
            sent.clear();
            db::UpkeepOptions options;
            options.runner = [&sent](db::Database& d, const QString& sql, const db::Params& params) {
                sent << qMakePair(sql, params);
                d.exec(sql, params);
            };
            last = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
            if (!failed && (!last.failures.isEmpty() || !last.postponed.isEmpty())) {
                state.SkipWithError(
                    ("o upkeep não fez tudo: " + (last.failures + last.postponed).join("; ")).toUtf8().constData());
                failed = true;
            }
        },
        [&] {
            db::LongStatements longScope(db);
            for (const auto& [sql, params] : sent) db.exec(sql, params);
        });
    state.counters["statements"] = last.statements;
    state.counters["changes"] = double(sent.size());
    db.exec(QStringLiteral("drop table if exists contasreceber_antiga"));
}
BENCHMARK(BM_FirstStartOnAnOlderSchool)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
