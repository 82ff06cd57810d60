// The receiving desk.
//
// BM_ReceivingDeskOpens: a school year of titles of its own (1,000 students with booklets of twelve
// instalments, 2,000 sales titles). Opening the desk (its tuition and sales lists, the tab total)
// against one plain select of the same rows read whole. Reported: both times and their ratio (goal:
// at most 2).
//
// BM_ReceivingDeskWholeSchool/<sales titles>: a whole school of its own, in two sizes, each in a
// database of its own: 5,000 and 20,000 students with booklets of ten instalments from February (the
// first three paid: 200,000 titles and 140,000 open at 20,000 students), with no sales title or with
// 2,000 open ones (the argument). Each iteration opens the real window on the large school. Reported:
//   open_ms      opening (median; the first opening also pays for the toolkit's fonts and styles);
//   ratio        open_ms against reading the first screenful of each list the opening reads, tuition
//                and sales (a page each), directly along the index that reaches only that list's
//                titles (goal: at most 1.5);
//   growth       open_ms at 20,000 students against 5,000 (goal: at most 1.5);
//   rows_held    rows the grids hold after opening and after Ctrl+End (goal: at most 2,000 each);
//   end_ms       Ctrl+End in the tuition grid to its last title (goal: within 2× of open_ms);
//   with_total_ms  until the tab's total shows, after the first screenful.
#include "bench/BenchDatabase.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "ui/PagedModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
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

void BM_ReceivingDeskOpens(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureYear(state, &db)) return;
    Clock::setFixed(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    double deskMs = 0;
    double plainMs = 0;
    int rows = 0;
    bench::SettleStatistics(*db);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            cashdesk::TfrmRecebimentoCaixa desk;
            rows = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
        }
        const double opened = double(timer.nsecsElapsed()) / 1e9;

        timer.restart();
        int plain = 0;
        for (const char* where : {"dtquitacao is null and moeda = 2", "dtquitacao is null and moeda <> 2"}) {
            QSqlQuery q = db->exec(QStringLiteral("select * from contasreceber where dtvencimento between '2025-01-01' "
                                                  "and '2025-12-31' and ") +
                                   QString::fromLatin1(where));
            while (q.next()) ++plain;
        }
        const double direct = double(timer.nsecsElapsed()) / 1e9;
        if (plain < rows) state.SkipWithError("the plain select read fewer rows than the desk");
        state.SetIterationTime(opened);
        deskMs += opened * 1000;
        plainMs += direct * 1000;
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["desk_ms"] = deskMs / n;
    state.counters["plain_ms"] = plainMs / n;
    state.counters["ratio"] = deskMs / plainMs;
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskOpens)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

constexpr int kSchoolYear = 2027;
constexpr int kSalesMeans = 900001;  // a cheque means of the school's own

// A school of `students` with booklets of ten instalments (three paid) and `sales` open sales titles,
// in a database of its own; it becomes the program's main connection.
db::Database* School(benchmark::State& state, int students, int sales) {
    bench::BenchDatabase* shared =
        bench::SharedDatabaseOrSkip(state, QStringLiteral("escola_%1_%2").arg(students).arg(sales));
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
    db.exec(QStringLiteral("analyze table contasreceber, cadcliente"));
    return &db;
}

// The first screenful of a list, read directly along the index that reaches only its titles (the open
// titles of its payment means, by due date), then each title's row and its neighbours by key. Its
// values are bound, as in every read of the program.
int ReadFirstScreenful(db::Database& db, int means) {
    const QSqlQuery q = db.read(
        QStringLiteral(
            "select contasreceber.parcela, contasreceber.DTFATURAMENTO, contasreceber.NossoNumero, "
            "contasreceber.historico, contasreceber.codrec, contasreceber.codcli, cadcliente.cliente, "
            "cadcliente.endereco, "
            "cadcliente.bairro, cadcliente.cidade, cadcliente.uf, cadcliente.tel1, cadcliente.tel2, cadcliente.tel3, "
            "contasreceber.codusur, cadmoeda.moeda, contasreceber.dtvencimento, contasreceber.numped, cadfunc.nome, "
            "datediff(current_date, contasreceber.dtvencimento) as atraso, contasreceber.vlliq, cadmoeda.tipo, "
            "contasreceber.DTQUITACAO, contasreceber.VlDescontado "
            "from (select codrec from contasreceber force index (ix_contasreceber_moeda) "
            "where moeda = :meio and dtquitacao is null and dtvencimento between :de and :ate "
            "and dtfaturamento is not null order by dtvencimento, codrec limit %1) page "
            "join contasreceber on contasreceber.codrec = page.codrec "
            "join cadmoeda on cadmoeda.codmoeda = contasreceber.moeda "
            "join cadcliente on cadcliente.codcli = contasreceber.codcli "
            "join cadusuario on cadusuario.codusur = contasreceber.codusur "
            "left join cadfunc on cadfunc.codfunc = cadusuario.CodFunc "
            "order by contasreceber.dtvencimento, contasreceber.codrec")
            .arg(ui::PagedModel::kPageRows + 1),
        {{"meio", means}, {"de", QDate(kSchoolYear, 1, 1)}, {"ate", QDate(kSchoolYear, 12, 31)}});
    return bench::ReadEveryValue(q);
}

struct Opening {
    double openMs = 0, totalMs = 0;
    int held = 0;
};

Opening OpenDesk() {
    Opening o;
    QElapsedTimer timer;
    timer.start();
    cashdesk::TfrmRecebimentoCaixa desk;
    o.held = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
    o.openMs = double(timer.nsecsElapsed()) / 1e6;
    // The total follows once the desk is up.
    while (desk.totalLabel(cashdesk::DeskTab::Tuition)->text() == QStringLiteral("0,00"))
        QCoreApplication::processEvents();
    o.totalMs = double(timer.nsecsElapsed()) / 1e6;
    return o;
}

void BM_ReceivingDeskWholeSchool(benchmark::State& state) {
    const int sales = int(state.range(0));
    db::Database* small = School(state, 5000, sales);
    db::Database* large = small ? School(state, 20000, sales) : nullptr;
    if (!large) return;
    Clock::setFixed(QDateTime(QDate(kSchoolYear, 6, 1), QTime(10, 0)));
    std::vector<double> openMs, smallMs, firstMs, endMs, totalMs;
    int held = 0, heldAtEnd = 0, first = 0;
    bench::SettleStatistics(*small);
    bench::SettleStatistics(*large);
    for (auto _ : state) {
        // The large school's opening and its reference are each measured right after an opening on
        // the small school, so that neither finds its connection just used (a statement on a
        // connection that has just answered another one comes back sooner).
        db::Database::setMain(small);
        smallMs.push_back(OpenDesk().openMs);
        db::Database::setMain(large);
        const Opening o = OpenDesk();
        openMs.push_back(o.openMs);
        totalMs.push_back(o.totalMs);
        held = o.held;
        state.SetIterationTime(o.openMs / 1000);

        db::Database::setMain(small);
        smallMs.push_back(OpenDesk().openMs);
        db::Database::setMain(large);
        // The reference: the first screenful of both lists the opening reads, directly.
        QElapsedTimer timer;
        timer.start();
        first = ReadFirstScreenful(*large, 2) + ReadFirstScreenful(*large, kSalesMeans);
        firstMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        {
            cashdesk::TfrmRecebimentoCaixa desk;
            desk.show();
            QTableView* grid = desk.grid(cashdesk::DeskTab::Tuition);
            grid->setFocus();
            timer.restart();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(grid, &press);
            endMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            heldAtEnd = desk.rowCount(cashdesk::DeskTab::Tuition) + desk.rowCount(cashdesk::DeskTab::Sales);
            const qint64 last =
                desk.rowAt(cashdesk::DeskTab::Tuition, grid->currentIndex().row()).value("codrec").toLongLong();
            const qint64 expected = large
                                        ->scalar(QStringLiteral("select codrec from contasreceber where moeda = 2 and "
                                                                "dtquitacao is null order by dtvencimento desc, "
                                                                "codrec desc limit 1"))
                                        .toLongLong();
            if (last != expected) state.SkipWithError("Ctrl+End did not reach the last title");
        }
    }
    const QString year = QString::number(kSchoolYear);
    state.counters["open_titles"] =
        large->scalar(QStringLiteral("select count(*) from contasreceber where dtquitacao is null")).toDouble();
    state.counters["titles"] = large->scalar(QStringLiteral("select count(*) from contasreceber")).toDouble();
    state.counters["rows_held"] = held;
    state.counters["rows_held_at_end"] = heldAtEnd;
    state.counters["screenful_rows"] = first;
    state.counters["open_ms"] = bench::Median(openMs);
    state.counters["open_ms_5000"] = bench::Median(smallMs);
    state.counters["growth"] = bench::Median(openMs) / bench::Median(smallMs);
    state.counters["first_screenful_ms"] = bench::Median(firstMs);
    state.counters["ratio"] = bench::Median(openMs) / bench::Median(firstMs);
    state.counters["end_ms"] = bench::Median(endMs);
    state.counters["with_total_ms"] = bench::Median(totalMs);
    Clock::reset();
}
BENCHMARK(BM_ReceivingDeskWholeSchool)
    ->Arg(0)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
