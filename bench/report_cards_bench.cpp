// Report cards written to PDF: a class of 40 students and a school of 10 such classes, class after
// class, read from the database and laid out (BM_ReportCards*), against writing the same pages from card
// data already in memory (BM_ReportCardPagesFromMemory*), which BM_ReportCards* also write right after
// their own in every iteration (`ratio`). The cards of a class are read in a fixed number of
// statements, so the first should cost little more than the second.
#include "bench/BenchDatabase.h"

#include "grades/reportcards/ReportCardData.h"
#include "grades/reportcards/ReportCardText.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::grades;

namespace report_cards_bench {

// The year of every class, enrolment and grade inserted here, and of the layout's date.
constexpr int kYear = 2032;
constexpr int kClasses = 10;
constexpr int kStudents = 40;
constexpr int kDisciplines = 12;

// One class: its code and its students in call-number order.
struct SchoolClass {
    int codturma = 0;
    QList<CardStudentRef> students;
};

// The list is static, so the inserts run only on the first call in a process. Later calls return
// the cached classes without looking at the database, and every new process inserts a fresh
// product, disciplines and classes.
QList<SchoolClass>& EnsureSchool(db::Database& db) {
    static QList<SchoolClass> school;
    if (!school.isEmpty()) return school;
    db.exec(QStringLiteral("insert into cadprod (descricao, revenda) values ('SERIE DE BANCADA', 'C')"));
    // Takes the highest product code as the row just inserted.
    const int product = db.scalar(QStringLiteral("select max(codprod) from cadprod")).toInt();
    // Disciplines get report order 1..12.
    db.exec(QStringLiteral("insert into caddisciplina (disciplina, ordemboletim) "
                           "select concat('DISCIPLINA ', seq), seq from seq_1_to_%1")
                .arg(kDisciplines));
    for (int c = 0; c < kClasses; ++c) {
        SchoolClass sc;
        // The class code is the insert's lastInsertId.
        sc.codturma = db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo, peso2, serie) "
                                             "values (:n, 'Matutino', :a, 'N', :p)"),
                              {{QStringLiteral("n"), QStringLiteral("TURMA %1").arg(c)},
                               {QStringLiteral("a"), kYear},
                               {QStringLiteral("p"), product}})
                          .lastInsertId()
                          .toInt();
        // One parameter set for the class's statements. Each statement binds only the names it
        // uses.
        const db::Params p{{QStringLiteral("t"), sc.codturma}, {QStringLiteral("a"), kYear}, {QStringLiteral("c"), c}};
        // Links every discipline whose name starts with 'DISCIPLINA ' to the class, including any
        // that earlier processes inserted.
        db.exec(QStringLiteral("insert into disciplinas (codturma, coddisciplina) select :t, coddisciplina "
                               "from caddisciplina where disciplina like 'DISCIPLINA %'"),
                p);
        // Students are named 'ALUNO <class>-<n>'. The dash keeps them apart from the other
        // benches' 'ALUNO <n>' students when the next statement selects by prefix.
        db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('ALUNO ', :c, '-', seq) "
                               "from seq_1_to_%1")
                    .arg(kStudents),
                p);
        // The call number is set to the client code, so ordering by numchamada follows the
        // insertion order.
        db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                               "select codcli, :t, :a, 'Cursando', codcli from cadcliente "
                               "where cliente like concat('ALUNO ', :c, '-%')"),
                p);
        // The grades vary by student and discipline. For codcli 123 and discipline 5: m1 = 4 +
        // mod(128, 60) / 10 = 4.8, m2 = 5 + mod(369, 50) / 10 = 6.9, m3 = 6 + mod(35, 40) / 10 =
        // 9.5.
        db.exec(QStringLiteral(
                    "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4, "
                    "recuperacao, r1, media, situacao) "
                    "select m.codcli, d.coddisciplina, :t, :a, m.codmatricula, 4 + mod(m.codcli + d.coddisciplina, 60) "
                    "/ 10, "
                    "5 + mod(m.codcli * 3, 50) / 10, 6 + mod(d.coddisciplina * 7, 40) / 10, 7, 0, 0, 6.5, 'APROVADO' "
                    "from cadmatricula m join disciplinas d on d.codturma = :t where m.codturma = :t"),
                p);
        // The class position runs 1..40 in call order and is passed as the reference's last field.
        int position = 0;
        for (const db::Row& r : db.rows(QStringLiteral("select m.codcli, m.codmatricula, c.cliente, m.numchamada "
                                                       "from cadmatricula m join cadcliente c on c.codcli = m.codcli "
                                                       "where m.codturma = :t order by m.numchamada"),
                                        p))
            sc.students << CardStudentRef{r.value(QStringLiteral("codcli")).toInt(),
                                          r.value(QStringLiteral("codmatricula")).toInt(),
                                          r.value(QStringLiteral("cliente")).toString(),
                                          r.value(QStringLiteral("numchamada")).toInt(), ++position};
        school << sc;
    }
    return school;
}

// A class-run request for the year and peso2 'N' that the class was inserted with.
CardRequest Request(const SchoolClass& sc) {
    CardRequest r;
    r.form = CardForm::ClassRun;
    r.year = kYear;
    r.codturma = sc.codturma;
    r.peso2 = QStringLiteral("N");
    r.students = sc.students;
    return r;
}

CardLayoutOptions Layout() {
    CardLayoutOptions o;
    o.stage = 5;
    o.year = kYear;
    o.turma = QStringLiteral("TURMA");
    // A fixed print time, so the pages never depend on the clock.
    o.now = QDateTime(QDate(kYear, 12, 20), QTime(10, 0));
    o.school = {QStringLiteral("COLÉGIO DE BANCADA"),
                QStringLiteral("RUA A"),
                QStringLiteral("CENTRO"),
                QStringLiteral("CIDADE"),
                QStringLiteral("UF"),
                QStringLiteral("0000"),
                QStringLiteral("Mensagem"),
                {}};
    return o;
}

// All of a class's cards go on one A5 text page, which is written to one PDF at path.
void WritePdf(const QList<CardStudent>& cards, const QString& path) {
    print::TextPage page = NewCardPage(CardDevice::A5, QStringLiteral("Courier New"));
    const CardLayoutOptions o = Layout();
    for (const CardStudent& s : cards) PrintReportCardText(page, s, o);
    page.writePdf(path);
}

// Loads the cards of the first `classes` classes before any timing. It then either times only the
// writing from memory, or times the database side with the memory side right after it.
void Run(benchmark::State& state, int classes, bool fromMemory) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const QList<SchoolClass>& school = EnsureSchool(db);
    QTemporaryDir dir;
    QList<QList<CardStudent>> loaded;
    // These preloaded cards are what the memory side writes.
    for (int c = 0; c < classes; ++c) loaded << LoadCards(db, Request(school.at(c)));
    // Fonts and the PDF engine are set up once per program: not part of either side.
    WritePdf(loaded.first(), dir.filePath(QStringLiteral("warm-up.pdf")));
    // Reads each class again inside the time, so the only difference from the memory side is
    // LoadCards.
    const auto fromTheDatabase = [&] {
        for (int c = 0; c < classes; ++c)
            WritePdf(LoadCards(db, Request(school.at(c))), dir.filePath(QStringLiteral("turma%1.pdf").arg(c)));
    };
    const auto fromCardsInMemory = [&] {
        for (int c = 0; c < classes; ++c) WritePdf(loaded.at(c), dir.filePath(QStringLiteral("turma%1.pdf").arg(c)));
    };
    if (fromMemory) {
        for (auto _ : state) fromCardsInMemory();
    } else {
        bench::TimeBesideReference(state, {}, fromTheDatabase, fromCardsInMemory);
    }
    // Cards per run: for example, 10 classes × 40 = 400 for the whole school.
    state.counters["cards"] = double(classes * kStudents);
}

void BM_ReportCardsClassOf40(benchmark::State& state) { Run(state, 1, false); }
void BM_ReportCardPagesFromMemoryClassOf40(benchmark::State& state) { Run(state, 1, true); }
void BM_ReportCardsWholeSchool(benchmark::State& state) { Run(state, kClasses, false); }
void BM_ReportCardPagesFromMemoryWholeSchool(benchmark::State& state) { Run(state, kClasses, true); }
BENCHMARK(BM_ReportCardsClassOf40)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportCardPagesFromMemoryClassOf40)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportCardsWholeSchool)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReportCardPagesFromMemoryWholeSchool)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace report_cards_bench

namespace report_cards_bench {
// The reading alone: three statements for the class.
void BM_ReportCardDataClassOf40(benchmark::State& state) {
    // Reads only the first class's cards, with no PDF written.
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return;
    db::Database& db = shared->db();
    const SchoolClass& sc = EnsureSchool(db).first();
    // Counts round trips per iteration around the load, so the statement count of the read can be
    // checked.
    bench::RoundTripsPerIteration trips(state, db);
    // DoNotOptimize keeps the loaded cards from being discarded unused.
    for (auto _ : state) trips.measure([&] { benchmark::DoNotOptimize(LoadCards(db, Request(sc))); });
}
BENCHMARK(BM_ReportCardDataClassOf40)->Unit(benchmark::kMillisecond);
}  // namespace report_cards_bench
