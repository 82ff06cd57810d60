// The library on 20,000 books and 200,000 loan items with a few hundred open loans.
// - "Atualizar" of the library reports (its five lists, every row fetched) against the plainest
//   statements that give the same lists, rows, columns and order, read to the end as the lists fetch
//   their rows: the three status lists, the books lent more than once with their count (the loan
//   items counted per book by the server, as the window has them counted) and the overdue items of
//   open loans, students' and staff's. These are the statements of the lists as the window runs
//   them: no plainer one gives them.
// - A keystroke in the filter of the open loans against the open loans of the typed text read directly.
// Each reference is read right after the window in every iteration (`ratio`, which has no goal: it
// shows what the window adds).
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "students/library/Loans.h"
#include "students/library/TfrmEmprestimoLivros.h"
#include "students/library/TfrmRelatorioLivros.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kBooks = 20000;
constexpr int kLoans = 100000;  // two books each
constexpr int kOpen = 400;

bool EnsureLibrary(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    if (db.scalar(QStringLiteral("select count(*) from emprestimolivros")).toInt() >= 2 * kLoans) return true;
    db.exec(QStringLiteral("delete from emprestimolivros"));
    db.exec(QStringLiteral("delete from emprestimo"));
    db.exec(QStringLiteral("delete from cadlivro"));
    if (db.scalar(QStringLiteral("select count(*) from cadcliente")).toInt() < 2000)
        db.exec(QStringLiteral("insert into cadcliente (cliente) select concat(elt(1 + mod(seq, 6), 'ANA', 'BRUNO', "
                               "'CARLA', 'DANIEL', 'ELISA', 'FÁBIO'), ' ', seq) from seq_1_to_2000"));
    if (db.scalar(QStringLiteral("select count(*) from cadfunc")).toInt() < 20)
        db.exec(QStringLiteral("insert into cadfunc (nome, ativo) select concat('PROFESSOR ', seq), 'S' from seq_1_to_20"));
    db.exec(QStringLiteral(
        "insert into cadlivro (codlivro, livro, autor, editora, secao, status, dtcadastro) "
        "select seq, concat(elt(1 + mod(seq, 8), 'DOM CASMURRO', 'IRACEMA', 'O CORTIÇO', 'VIDAS SECAS', "
        "'MACUNAÍMA', 'O GUARANI', 'SENHORA', 'O QUINZE'), ' ', seq), 'AUTOR', 'EDITORA', 'GERAL', "
        "case when mod(seq, 50) = 0 then 'D' when mod(seq, 70) = 0 then 'P' else 'L' end, '2024-01-01' "
        "from seq_1_to_20000"));
    const QString firstStudent = db.scalar(QStringLiteral("select min(codcli) from cadcliente")).toString();
    const QString firstStaff = db.scalar(QStringLiteral("select min(codfunc) from cadfunc")).toString();
    db.exec(QStringLiteral("insert into emprestimo (codemprestimo, codcli, CodFunc, dtemprestimo, dtprevdevolucao, "
                           "dtdevolucao, qtlivros, horaemprestimo) "
                           "select seq, if(mod(seq, 25) = 0, 0, %1 + mod(seq, 2000)), if(mod(seq, 25) = 0, %2 + mod(seq, 20), 0), "
                           "date_sub(curdate(), interval (%3 - seq) div 200 day), "
                           "date_add(date_sub(curdate(), interval (%3 - seq) div 200 day), interval 7 day), "
                           "if(seq > %3 - %4, null, date_add(date_sub(curdate(), interval (%3 - seq) div 200 day), interval 5 day)), "
                           "2, '10:00' from seq_1_to_100000")
                .arg(firstStudent, firstStaff)
                .arg(kLoans)
                .arg(kOpen));
    db.exec(QStringLiteral("insert into emprestimolivros (codemprestimo, codlivro, codcli, dtemprestimo, dtprevdevolucao) "
                           "select e.codemprestimo, 1 + mod(e.codemprestimo * 2 + p.seq, %1), e.codcli, e.dtemprestimo, "
                           "e.dtprevdevolucao from emprestimo e join seq_0_to_1 p")
                .arg(kBooks));
    db.exec(QStringLiteral("update cadlivro join emprestimolivros i on i.codlivro = cadlivro.codlivro "
                           "join emprestimo e on e.codemprestimo = i.codemprestimo set cadlivro.status = 'E' "
                           "where e.dtdevolucao is null"));
    db.exec(QStringLiteral("analyze table cadlivro, emprestimo, emprestimolivros"));
    return true;
}

// The reference of "Atualizar": each list's statement, read to the end as the window's lists fetch
// their rows (a value is converted only when a view shows it).
void LibraryReportsPlainRead(db::Database& db, const QDate& today) {
    for (const char* status : {"E", "D", "P"})
        bench::ReadToEnd(db.read(QStringLiteral("select codlivro, livro, autor, editora from cadlivro "
                                                     "where status = :s order by livro, codlivro"),
                                      {{QStringLiteral("s"), QString::fromLatin1(status)}}));
    bench::ReadToEnd(db.read(QStringLiteral(
        "select b.codlivro, b.livro, b.autor, n.qtde from (select codlivro, count(*) qtde from emprestimolivros "
        "group by codlivro having count(*) > 1) n join cadlivro b on b.codlivro = n.codlivro "
        "order by n.qtde desc, b.livro")));
    bench::ReadToEnd(db.read(
        QStringLiteral("select i.codlivro, b.livro, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, "
                       "e.dtprevdevolucao) dias, c.codcli, c.cliente, e.codemprestimo from emprestimo e "
                       "join cadcliente c on c.codcli = e.codcli join emprestimolivros i on i.codemprestimo = "
                       "e.codemprestimo join cadlivro b on b.codlivro = i.codlivro where e.dtdevolucao is null "
                       "and e.codcli <> 0 and e.dtprevdevolucao < :hoje "
                       "union all select i.codlivro, b.livro, e.dtemprestimo, e.dtprevdevolucao, datediff(:hoje, "
                       "e.dtprevdevolucao) dias, f.codfunc, f.nome, e.codemprestimo from emprestimo e "
                       "join cadfunc f on f.codfunc = e.CodFunc join emprestimolivros i on i.codemprestimo = "
                       "e.codemprestimo join cadlivro b on b.codlivro = i.codlivro where e.dtdevolucao is null "
                       "and e.CodFunc <> 0 and e.codcli = 0 and e.dtprevdevolucao < :hoje "
                       "order by dias desc, codemprestimo, livro"),
        {{QStringLiteral("hoje"), today}}));
}

// The reference of a keystroke: the open loans of the typed text, as the list reads them (its own
// statement: no plainer one gives the students' and staff's open loans by name), read to the end.
void OpenLoansPlainRead(db::Database& db, const QString& typed) {
    const auto [sql, params] = students::OpenLoansStatement(typed, Clock::today());
    bench::ReadToEnd(db.read(sql, params));
}

// "Atualizar": the five lists of the window, every row fetched.
void BM_LibraryReportsRefresh(benchmark::State& state) {
    if (!EnsureLibrary(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    students::TfrmRelatorioLivros window;
    qint64 rows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            window.btnAtualizarClick();
            for (int i = 0; i < 5; ++i) {
                window.model(i)->fetchAll();
                rows += window.model(i)->rowCount();
            }
        },
        [&] { LibraryReportsPlainRead(db, Clock::today()); });
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_LibraryReportsRefresh)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_LibraryReportsPlainRead(benchmark::State& state) {
    if (!EnsureLibrary(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { LibraryReportsPlainRead(db, Clock::today()); });
}
BENCHMARK(BM_LibraryReportsPlainRead)->Unit(benchmark::kMillisecond);

// A keystroke in the filter of the open loans: the list read again, every row fetched.
void BM_OpenLoansKeystroke(benchmark::State& state) {
    if (!EnsureLibrary(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    const QStringList typed{QStringLiteral("A"), QStringLiteral("AN"), QStringLiteral("ANA"), QStringLiteral("P"),
                            QStringLiteral("PROF"), QString()};
    students::TfrmEmprestimoLivros window;
    int k = 0;
    qint64 rows = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            window.filter()->setText(typed.at(k));
            window.openLoansModel()->fetchAll();
            rows += window.openLoansModel()->rowCount();
        },
        [&] {
            OpenLoansPlainRead(db, typed.at(k));
            k = (k + 1) % typed.size();
        });
    state.counters["rows/keystroke"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(BM_OpenLoansKeystroke)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_OpenLoansPlainRead(benchmark::State& state) {
    if (!EnsureLibrary(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { OpenLoansPlainRead(db, QStringLiteral("A")); });
}
BENCHMARK(BM_OpenLoansPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
