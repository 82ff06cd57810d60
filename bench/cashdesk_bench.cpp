// The receiving desk's opening as the cashier waits for it: from the command to the desk on the
// screen with its tab total (constructed, shown, and the window's events processed until "TOTAL
// PERÍODO" is filled). Its reference, read right after it in every iteration: the first screenful of
// each list the opening reads, tuition and sales (a page each, read directly along the index that
// reaches only that list's titles: the open titles of its payment means, by due date, then each
// title's row and its neighbours by key), and the tab total's own statement (DeskTotal), read
// directly: no plainer statement gives the sum of the tuition titles of the year that the list would
// show (their student and creating user must exist).
//
// BM_ReceivingDeskOpens: a school year of titles of its own (1,000 students with booklets of twelve
// instalments, 2,000 sales titles). `ratio` (goal: at most 2).
//
// BM_ReceivingDeskWholeSchool/<students>/<sales titles>: a whole school of its own, each size and
// sales count in a database of its own: 5,000 and 20,000 students with booklets of ten instalments
// from February (the first three paid: 200,000 titles and 140,000 open at 20,000 students), with no
// sales title or with 2,000 open ones. Reported:
//   ratio        the desk shown with its total (work_ms) against its reference (reference_ms)
//                (goal: at most 1.5 at 5,000 and at 20,000 students);
//   shown_ms     until the desk is shown with the first screenful of its lists, before its total;
//   growth       shown_ms at 20,000 students against the same opening on the 5,000-student school,
//                opened before each measurement (goal: at most 1.5); the total sums every open title
//                of the year, so it grows with the school, as its reference does;
//   rows_held    rows the grids hold after opening and after Ctrl+End (goal: at most 2,000 each);
//   end_ms       Ctrl+End in the tuition grid to its last title, on a desk opened before each
//                measurement (goal: within 2x of shown_ms).
//
// BM_ReceivingDeskOnAnOlderDatabase: the 20,000-student school with 2,000 sales titles, in a database
// of its own whose titles' indexes carry the names an older upkeep gave them (the column's name, as
// "ADD INDEX (column)" names an index), as a school's database has them until the upkeep renames them:
// the statements that name an index run without that name. The same `ratio` (goal: at most 1.5) and
// `end_ms`; `program_named` counts the titles' indexes under the program's names (none).
#include "bench/BenchDatabase.h"

#include "cashdesk/ReceivingDesk.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "db/Schema.h"
#include "ui/PagedModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tessaly;

namespace {

bool EnsureYear(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QStringLiteral("ano"));
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    if (db.scalar(QStringLiteral("select count(*) from contasreceber")).toInt() > 0) return true;
    db.exec(
        QStringLiteral("insert into cadcliente (codcli, cliente) select 800000 + seq, concat('ALUNO DA BANCADA ', "
                       "seq) from seq_1_to_1000"));
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo) values (800001, 'CHEQUE BANCADA', 'CH')"));
    // Twelve instalments per student through the year, created by the administrator; a third paid.
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, "
        "moedaorig, acertado, codusur) "
        "select 800000 + s.seq, 800000 + s.seq, concat(m.seq, '/12'), 780, '2025-01-10', "
        "makedate(2025, 10 + (m.seq - 1) * 30), if(m.seq <= 4, makedate(2025, 8 + (m.seq - 1) * 30), null), 2, '2', "
        "'S', 1 from seq_1_to_1000 s join seq_1_to_12 m"));
    db.exec(QStringLiteral(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig, "
        "acertado, codusur) "
        "select 810000 + seq, 800001 + mod(seq, 1000), '1', 45.90, '2025-01-10', makedate(2025, 1 + mod(seq, 360)), "
        "800001, '800001', 'S', 1 from seq_1_to_2000"));
    return true;
}

constexpr int kSchoolYear = 2027;
constexpr int kSalesMeans = 900001;  // a cheque means of the school's own

// Every index of the titles that the program names, made again as an older upkeep made it:
// "ADD INDEX (column)", which names an index after its first column.
void GiveTheTitlesIndexesOlderNames(db::Database& db) {
    QStringList changes;
    for (const db::TableDef& t : db::ProgramSchema()) {
        if (t.name.compare(QLatin1String("contasreceber"), Qt::CaseInsensitive) != 0) continue;
        for (const db::IndexDef& ix : t.indexes)
            if (!ix.primary && !ix.name.isEmpty())
                changes << QStringLiteral("DROP INDEX ") + db::Identifier(ix.name)
                        << QStringLiteral("ADD INDEX ") + ix.definition.mid(ix.definition.indexOf(QLatin1Char('(')));
    }
    db.exec(QStringLiteral("ALTER TABLE contasreceber ") + changes.join(QStringLiteral(", ")));
}

enum class Indexes { ProgramNames, OlderNames };

// A school of `students` with booklets of ten instalments (three paid) and `sales` open sales titles,
// in a database of its own; it becomes the program's main connection.
db::Database* School(benchmark::State& state, int students, int sales, Indexes indexes = Indexes::ProgramNames) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(
        state, QStringLiteral("escola_%1_%2%3")
                   .arg(students)
                   .arg(sales)
                   .arg(indexes == Indexes::OlderNames ? QStringLiteral("_antiga") : QString()));
    if (!shared) return nullptr;
    db::Database& db = shared->db();
    if (db.scalar(QStringLiteral("select count(*) from contasreceber")).toInt() > 0) return &db;
    const QString year = QString::number(kSchoolYear);
    db.exec(
        QStringLiteral("insert into cadcliente (codcli, cliente, cidade, uf) select seq, concat(elt(1 + mod(seq, 6), "
                       "'JOÃO', 'MARIA', 'ANA', 'JOSÉ', 'LUÍSA', 'PEDRO'), ' ', elt(1 + mod(seq * 7, 5), 'SILVA', "
                       "'SANTOS', 'ARAÚJO', 'LIMA', 'COSTA'), ' ', seq), 'PALMAS', 'TO' from seq_1_to_%1")
            .arg(students));
    // Ten instalments per student from February; the first three paid.
    db.exec(QStringLiteral(
                "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, dtquitacao, "
                "moeda, moedaorig, acertado, codusur) "
                "select 700000 + s.seq, s.seq, concat(m.seq, '/10'), 650 + mod(s.seq, 7) * 10, '%1-01-10', "
                "makedate(%1, 31 + (m.seq - 1) * 30 + mod(s.seq, 20)), "
                "if(m.seq <= 3, makedate(%1, 30 + (m.seq - 1) * 30), null), 2, '2', 'S', 1 "
                "from seq_1_to_%2 s join seq_1_to_10 m")
                .arg(year)
                .arg(students));
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo) values (%1, 'CHEQUE DA ESCOLA', 'CH')")
                .arg(kSalesMeans));
    if (sales > 0)
        db.exec(
            QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                           "moeda, moedaorig, acertado, codusur) select 900000 + seq, 1 + mod(seq * 13, %2), '1', "
                           "45.90, '%1-01-10', makedate(%1, 1 + mod(seq, 360)), %4, '%4', 'S', 1 "
                           "from seq_1_to_%3")
                .arg(year)
                .arg(students)
                .arg(sales)
                .arg(kSalesMeans));
    if (indexes == Indexes::OlderNames) GiveTheTitlesIndexesOlderNames(db);
    db.exec(QStringLiteral("analyze table contasreceber, cadcliente"));
    return &db;
}

// The first screenful of a list, read directly along the index that reaches only its titles (the open
// titles of its payment means, by due date), then each title's row and its neighbours by key. Its
// values are bound, as in every read of the program.
int ReadFirstScreenful(db::Database& db, int means, int year) {
    return bench::ReadEveryValue(db.read(
        QStringLiteral(
            "select contasreceber.parcela, contasreceber.DTFATURAMENTO, contasreceber.NossoNumero, "
            "contasreceber.historico, contasreceber.codrec, contasreceber.codcli, cadcliente.cliente, "
            "cadcliente.endereco, "
            "cadcliente.bairro, cadcliente.cidade, cadcliente.uf, cadcliente.tel1, cadcliente.tel2, cadcliente.tel3, "
            "contasreceber.codusur, cadmoeda.moeda, contasreceber.dtvencimento, contasreceber.numped, cadfunc.nome, "
            "datediff(current_date, contasreceber.dtvencimento) as atraso, contasreceber.vlliq, cadmoeda.tipo, "
            "contasreceber.DTQUITACAO, contasreceber.VlDescontado "
            "from (select codrec from contasreceber "
            "where moeda = :meio and dtquitacao is null and dtvencimento between :de and :ate "
            "and dtfaturamento is not null order by dtvencimento, codrec limit %1) page "
            "join contasreceber on contasreceber.codrec = page.codrec "
            "join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
            "join cadcliente on cadcliente.codcli = contasreceber.codcli "
            "join cadusuario on cadusuario.codusur = contasreceber.codusur "
            "left join cadfunc on cadfunc.codfunc = cadusuario.CodFunc "
            "order by contasreceber.dtvencimento, contasreceber.codrec")
            .arg(ui::PagedModel::kPageRows + 1),
        {{"meio", means}, {"de", QDate(year, 1, 1)}, {"ate", QDate(year, 12, 31)}}));
}

// The desk's reference: the first screenful of the tuition list (each booklet means) and of the sales
// list (the school's sales means), and the tuition tab's total, read directly; the rows read.
int DeskReference(db::Database& db, const cashdesk::DeskMeans& means, int salesMeans, int year) {
    int rows = 0;
    for (const int m : means.tuition) rows += ReadFirstScreenful(db, m, year);
    rows += ReadFirstScreenful(db, salesMeans, year);
    benchmark::DoNotOptimize(
        cashdesk::DeskTotal(db, means, cashdesk::DeskTab::Tuition, QDate(year, 1, 1), QDate(year, 12, 31)));
    return rows;
}

struct Opening {
    double shownMs = 0, withTotalMs = 0;
    int held = 0;
    bool total = false;  // the total was shown
};

// The desk as the cashier opens it: made, shown, and its events processed until the tuition tab's
// total is on the screen. The desk is left open in `desk` (closing it is not part of the opening).
Opening OpenDesk(std::unique_ptr<cashdesk::TfrmRecebimentoCaixa>& desk) {
    Opening o;
    QElapsedTimer timer;
    timer.start();
    desk = std::make_unique<cashdesk::TfrmRecebimentoCaixa>();
    desk->show();
    o.held = desk->rowCount(cashdesk::DeskTab::Tuition) + desk->rowCount(cashdesk::DeskTab::Sales);
    o.shownMs = double(timer.nsecsElapsed()) / 1e6;
    QLabel* total = desk->totalLabel(cashdesk::DeskTab::Tuition);
    // Bounded: a desk that never fills its total fails the benchmark instead of holding it.
    while (total->text() == QStringLiteral("0,00") && timer.elapsed() < 60000) QCoreApplication::processEvents();
    o.total = total->text() != QStringLiteral("0,00");
    // The label's new text painted.
    QCoreApplication::processEvents();
    o.withTotalMs = double(timer.nsecsElapsed()) / 1e6;
    return o;
}

Opening OpenDesk() {
    std::unique_ptr<cashdesk::TfrmRecebimentoCaixa> desk;
    return OpenDesk(desk);
}

// Ctrl+End in the tuition grid of a desk on the screen: the time, the rows held after it and whether
// it reached the last title.
struct AtTheEnd {
    double ms = 0;
    int held = 0;
    bool last = false;
};

AtTheEnd PressCtrlEnd(db::Database& db) {
    AtTheEnd out;
    cashdesk::TfrmRecebimentoCaixa desk;
    desk.show();
    QTableView* grid = desk.grid(cashdesk::DeskTab::Tuition);
    grid->setFocus();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid, &press);
    out.ms = double(timer.nsecsElapsed()) / 1e6;
    out.held = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
    const qint64 last =
        desk.rowAt(cashdesk::DeskTab::Tuition, grid->currentIndex().row()).value("codrec").toLongLong();
    const qint64 expected = db.scalar(QStringLiteral("select codrec from contasreceber where moeda = 2 and "
                                                     "dtquitacao is null order by dtvencimento desc, "
                                                     "codrec desc limit 1"))
                                .toLongLong();
    out.last = last == expected;
    return out;
}

// Times the desk's opening on `school` (the program's main connection) against its reference.
// `before` runs ahead of each of them, untimed.
void MeasureOpening(benchmark::State& state, db::Database& school, int salesMeans, int year,
                    const std::function<void()>& before = {}) {
    const cashdesk::DeskMeans means = cashdesk::DeskParameters::read(school).means;
    std::vector<double> shownMs;
    int held = 0, screenful = 0;
    bool total = true;
    // The desk measured last, closed before the next measurement, untimed.
    std::unique_ptr<cashdesk::TfrmRecebimentoCaixa> open;
    bench::TimeBesideReference(
        state,
        [&] {
            open.reset();
            if (before) before();
        },
        [&] {
            const Opening o = OpenDesk(open);
            shownMs.push_back(o.shownMs);
            held = o.held;
            total = total && o.total;
        },
        [&] { screenful = DeskReference(school, means, salesMeans, year); });
    open.reset();
    if (!total) state.SkipWithError("the desk did not show its total");
    state.counters["shown_ms"] = bench::Median(shownMs);
    state.counters["rows_held"] = held;
    state.counters["screenful_rows"] = screenful;
}

void BM_ReceivingDeskOpens(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureYear(state, &db)) return;
    Clock::setFixed(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    MeasureOpening(state, *db, 800001, 2025);
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskOpens)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_ReceivingDeskWholeSchool(benchmark::State& state) {
    const int students = int(state.range(0));
    const int sales = int(state.range(1));
    // The growth is measured against the smallest school, opened before each measurement.
    constexpr int kSmallest = 5000;
    db::Database* small = students > kSmallest ? School(state, kSmallest, sales) : nullptr;
    if (students > kSmallest && !small) return;
    db::Database* school = School(state, students, sales);
    if (!school) return;
    Clock::setFixed(QDateTime(QDate(kSchoolYear, 6, 1), QTime(10, 0)));
    if (small) bench::SettleStatistics(*small);
    std::vector<double> smallMs, endMs;
    int heldAtEnd = 0;
    bool reachedEnd = true;
    MeasureOpening(state, *school, kSalesMeans, kSchoolYear, [&] {
        if (small) {
            db::Database::setMain(small);
            smallMs.push_back(OpenDesk().shownMs);
            db::Database::setMain(school);
        }
        const AtTheEnd end = PressCtrlEnd(*school);
        endMs.push_back(end.ms);
        heldAtEnd = end.held;
        reachedEnd = reachedEnd && end.last;
    });
    if (!reachedEnd) state.SkipWithError("Ctrl+End did not reach the last title");
    state.counters["open_titles"] =
        school->scalar(QStringLiteral("select count(*) from contasreceber where dtquitacao is null")).toDouble();
    state.counters["titles"] = school->scalar(QStringLiteral("select count(*) from contasreceber")).toDouble();
    state.counters["rows_held_at_end"] = heldAtEnd;
    state.counters["end_ms"] = bench::Median(endMs);
    if (small) {
        state.counters["shown_ms_5000"] = bench::Median(smallMs);
        state.counters["growth"] = state.counters["shown_ms"] / bench::Median(smallMs);
    }
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskWholeSchool)
    ->ArgsProduct({{5000, 20000}, {0, 2000}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

void BM_ReceivingDeskOnAnOlderDatabase(benchmark::State& state) {
    db::Database* school = School(state, 20000, 2000, Indexes::OlderNames);
    if (!school) return;
    Clock::setFixed(QDateTime(QDate(kSchoolYear, 6, 1), QTime(10, 0)));
    std::vector<double> endMs;
    bool reachedEnd = true;
    MeasureOpening(state, *school, kSalesMeans, kSchoolYear, [&] {
        const AtTheEnd end = PressCtrlEnd(*school);
        endMs.push_back(end.ms);
        reachedEnd = reachedEnd && end.last;
    });
    if (!reachedEnd) state.SkipWithError("Ctrl+End did not reach the last title");
    state.counters["end_ms"] = bench::Median(endMs);
    state.counters["program_named"] =
        school->scalar(QStringLiteral("select count(distinct index_name) from information_schema.statistics "
                                      "where table_schema = database() and table_name = 'contasreceber' "
                                      "and index_name like 'ix\\_%'"))
            .toDouble();
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskOnAnOlderDatabase)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
