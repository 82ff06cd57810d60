// Enrolment on a school of 1,500 students in classes of 45 (a year of its own, 2090): the pending
// documents list of the whole school (rows and page), and a regular-period save in one class (the
// roll call renumbered by name). References: reading the same checklist rows, and writing the same
// class rows, directly, each right after the window's work in every iteration (`ratio`, which has no
// goal: it shows what the window adds).
#include "bench/BenchDatabase.h"

#include "students/enrolment/EnrolmentDocuments.h"
#include "students/enrolment/EnrolmentSave.h"

#include <benchmark/benchmark.h>

using namespace tessaly;

namespace {

constexpr int kEnrolmentBenchYear = 2090;
constexpr int kEnrolmentBenchStudents = 1500;
constexpr int kEnrolmentBenchClassSize = 45;

// Students, classes, enrolments and checklists; once per run. Returns the first class.
int EnsureEnrolmentSchool(benchmark::State& state) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return 0;
    db::Database& db = shared->db();
    const QVariant first = db.scalar(QStringLiteral("select min(codturmas) from cadturmas where codperiodoletivo = :a"),
                                     {{"a", kEnrolmentBenchYear}});
    if (!first.isNull() && first.isValid()) return first.toInt();
    db.exec(QStringLiteral("insert into cadcliente (cliente, reponsavel, bolsista) "
                           "select concat('ALUNO DE BANCADA ', seq), concat('RESPONSAVEL ', seq), 'N' from seq_1_to_1500"));
    const qint64 lastStudent = db.scalar(QStringLiteral("select max(codcli) from cadcliente")).toLongLong();
    const int classes = (kEnrolmentBenchStudents + kEnrolmentBenchClassSize - 1) / kEnrolmentBenchClassSize;
    db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, grauhistorico, seriehistorico) "
                           "select concat('TURMA ', seq), 'Matutino', :a, 1, seq from seq_1_to_%1")
                .arg(classes),
            {{"a", kEnrolmentBenchYear}});
    const int firstClass =
        db.scalar(QStringLiteral("select min(codturmas) from cadturmas where codperiodoletivo = :a"), {{"a", kEnrolmentBenchYear}}).toInt();
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, contasrecebergerado, Colegio, "
                           "vlmatricula, vlmensalidade, numparcelasmensalidade, vltotal) "
                           "select codcli, :t + (rn - 1) div :size, :a, 'Cursando', 'N', 'S', 0, 500, 12, 6000 from "
                           "(select codcli, row_number() over (order by codcli) rn from cadcliente "
                           " where codcli > :from) s"),
            {{"t", firstClass}, {"size", kEnrolmentBenchClassSize}, {"a", kEnrolmentBenchYear}, {"from", lastStudent - kEnrolmentBenchStudents}});
    db.exec(QStringLiteral("insert ignore into documentos (CodCli, CodMatricula, AnoLetivo, Registro, Transferencia, Foto, "
                           "CompEndereco, PastaEscolar, DctoResponsavel) "
                           "select codcli, codmatricula, periodoletivo, if(codcli % 2 = 0, 'S', 'N'), 'N', 'S', "
                           "if(codcli % 3 = 0, 'S', 'N'), 'N', 'N' from cadmatricula where periodoletivo = :a"),
            {{"a", kEnrolmentBenchYear}});
    db.exec(QStringLiteral("update cadparametos set dataultmatricula = '2099-12-31'"));
    return firstClass;
}

// The reference: the same rows read directly, each checklist row of the year with the student's name
// and class the list shows, without the list's filter on pending documents and its sort.
void PendingDocumentsDirectRead(db::Database& db) {
    benchmark::DoNotOptimize(
        db.rows(QStringLiteral("select t.codturmas, t.turma, c.codcli, c.cliente, d.Registro, d.Transferencia, "
                               "d.Foto, d.CompEndereco, d.PastaEscolar, d.DctoResponsavel from documentos d "
                               "join cadcliente c on c.codcli = d.CodCli "
                               "join cadmatricula m on m.codcli = d.CodCli and m.periodoletivo = d.AnoLetivo "
                               "join cadturmas t on t.codturmas = m.codturma "
                               "where d.AnoLetivo = :a and t.codperiodoletivo = :a"),
                {{"a", kEnrolmentBenchYear}})
            .size());
}

// The reference of the save: the enrolment row and the class's 45 roll-call numbers written
// directly, in one transaction.
void ClassRowsDirectWrite(db::Database& db, int turma, const QVariant& codmatricula) {
    db::Transaction tx(db);
    db.exec(QStringLiteral("update cadmatricula set vlmensalidade = 500, vltotal = 6000 where codmatricula = :m"),
            {{"m", codmatricula}});
    db.exec(QStringLiteral("update cadmatricula set numchamada = codmatricula % 100 where codturma = :t and periodoletivo = :a"),
            {{"t", turma}, {"a", kEnrolmentBenchYear}});
    tx.commit();
}

void BM_PendingDocumentsList(benchmark::State& state) {
    if (!EnsureEnrolmentSchool(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    int pages = 0;
    bench::TimeBesideReference(
        state, {},
        [&] {
            const QList<db::Row> rows = students::PendingDocumentRows(db, kEnrolmentBenchYear, std::nullopt);
            pages = students::PendingDocumentsPage(rows, QStringLiteral("BANCADA"), QDateTime(), {}).pageCount();
        },
        [&] { PendingDocumentsDirectRead(db); });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PendingDocumentsList)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_PendingDocumentsDirectRead(benchmark::State& state) {
    if (!EnsureEnrolmentSchool(state)) return;
    db::Database& db = bench::SharedDatabase().db();
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { PendingDocumentsDirectRead(db); });
}
BENCHMARK(BM_PendingDocumentsDirectRead)->Unit(benchmark::kMillisecond);

void BM_RegularEnrolmentSave(benchmark::State& state) {
    const int turma = EnsureEnrolmentSchool(state);
    if (!turma) return;
    db::Database& db = bench::SharedDatabase().db();
    const auto row = db.first(QStringLiteral("select codmatricula, codcli from cadmatricula where codturma = :t limit 1"),
                              {{"t", turma}});
    students::EnrolmentSaveRequest request;
    request.enrolment.codmatricula = row->value(QStringLiteral("codmatricula")).toInt();
    request.enrolment.codcli = row->value(QStringLiteral("codcli")).toLongLong();
    request.enrolment.codturma = turma;
    request.enrolment.periodoletivo = kEnrolmentBenchYear;
    request.enrolment.vlmensalidade = Money::fromReais(500);
    request.today = QDate(2090, 1, 10);
    const QVariant codmatricula = row->value(QStringLiteral("codmatricula"));
    bench::TimeBesideReference(
        state, {}, [&] { benchmark::DoNotOptimize(students::SaveEnrolment(db, request).numchamada); },
        [&] { ClassRowsDirectWrite(db, turma, codmatricula); });
}
BENCHMARK(BM_RegularEnrolmentSave)->Unit(benchmark::kMillisecond);

// The reference alone.
void BM_ClassRowsDirectWrite(benchmark::State& state) {
    const int turma = EnsureEnrolmentSchool(state);
    if (!turma) return;
    db::Database& db = bench::SharedDatabase().db();
    const auto row = db.first(QStringLiteral("select codmatricula from cadmatricula where codturma = :t limit 1"),
                              {{"t", turma}});
    bench::RoundTripsPerIteration trips(state, db);
    for (auto _ : state) trips.measure([&] { ClassRowsDirectWrite(db, turma, row->value(QStringLiteral("codmatricula"))); });
}
BENCHMARK(BM_ClassRowsDirectWrite)->Unit(benchmark::kMillisecond);

}  // namespace
