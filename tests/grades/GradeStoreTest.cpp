/*
 * Exercises the grade-store functions against a test database supplied by GradesFixture: creating
 * grade, auxiliary and transcript rows for a student or a class, rebuilding transcript lines,
 * saving grades, recalculating situations, transfers and roll-call numbers, concepts, and choosing
 * the entry window. Most tests create students, enrolments and grade rows with the fixture
 * helpers, call one store function, and then check its return value and the resulting rows with
 * SQL counts. The concurrency tests go through Twice, which gives each of two threads its own
 * connection to the shared database and releases both workers together. Because every check that
 * returns a FillResult is compared with the table counts, its three fields read as rows added to
 * notas, notasaux and cadhistorico, in that order.
 */
#include "GradesFixture.h"

#include "grades/Concepts.h"
#include "grades/DisciplineChooser.h"
#include "grades/GradeStore.h"
#include "grades/GradeWords.h"
#include "grades/HubTools.h"
#include "students/LockOrder.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

using namespace tessaly;
using namespace tessaly::grades;
using test::GradesFixture;

namespace {

// Runs `work` on two connections of their own at the same moment.
void Twice(const QString& database, const std::function<void(db::Database&)>& work) {
    // The latch holds each thread after it has opened its connection until the other has too, so
    // both workers start together and their inserts can collide.
    std::latch start(2);
    auto run = [&](const QString& name) {
        // Each thread gets its own connection name, so the two connections stay separate sessions
        // on the one server.
        db::Database db(name);
        QString error;
        if (!db.open(test::TestServer(database), &error)) return;
        start.arrive_and_wait();
        work(db);
        db.close();
    };
    std::thread a(run, QStringLiteral("concorrente_a"));
    std::thread b(run, QStringLiteral("concorrente_b"));
    // Both threads are joined before returning, so the caller's counts see the writes of both
    // workers.
    a.join();
    b.join();
}

}  // namespace

using GradeStore = GradesFixture;

TEST_F(GradeStore, OpeningAStudentCreatesRowsAuxiliaryRowsAndCompleteTranscriptLinesOnce) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    // For one student this adds three grade rows (PORTUGUÊS, MATEMÁTICA, GEOMETRIA), one auxiliary
    // row and two transcript lines.
    const FillResult first = EnsureStudentGradeRows(db(), 2025, classA, {ana, m});
    EXPECT_EQ(first, (FillResult{3, 1, 2}));  // PORTUGUÊS with REDAÇÃO, MATEMÁTICA and GEOMETRIA in one line
    // A row the program adds holds no grade: no zero that would later count as one; absences start at 0.
    EXPECT_EQ(count("notas",
                    "codcli = :c and codmatricula = :m and codperiodo = 2025 and m1 is null and m4 is null and "
                    "r1 is null and recuperacao is null and media is null and f1 = 0 and f_recuperacao = 0",
                    {{"c", ana}, {"m", m}}),
              3);
    // Each transcript line takes the school, product, series, grade and class of the class it was
    // made for; two lines, because MATEMÁTICA and GEOMETRIA share one.
    EXPECT_EQ(count("cadhistorico",
                    "codcli = :c and anoletivo = 2025 and codcolegio = 3 and codprod = :p and "
                    "seriehistorico = 5 and grauhistorico = 1 and codturma = :t",
                    {{"c", ana}, {"p", product}, {"t", classA}}),
              2);
    // Opening the same student again adds nothing, nor do the fill and the transcript check, so
    // repeated opens never duplicate rows.
    EXPECT_EQ(EnsureStudentGradeRows(db(), 2025, classA, {ana, m}), FillResult{});
    EXPECT_EQ(FillStudentGradeRows(db(), 2025, classA, {{ana, m}}), FillResult{});
    EXPECT_EQ(CheckTranscriptRows(db(), 2025, classA, ana), 0);
}

TEST_F(GradeStore, ChecksAddOnlyWhatIsMissingAndOnlyTheVerifyAddsAuxiliaryRows) {
    const int ana = addStudent("ANA");
    const int bia = addStudent("BIA");
    const int ma = enrol(ana, classA);
    const int mb = enrol(bia, classA);
    // An older enrolment's row (a re-enrolment): every check finds it, and none adds a second row beside
    // it; the verify adds its auxiliary row.
    gradeRow(bia, classA, port, 999);
    // ANA lacks all three grade rows and BIA two, since the row from enrolment 999 counts as her
    // PORTUGUÊS row: 5 rows, no auxiliary rows, and 2 + 2 transcript lines.
    EXPECT_EQ(CheckClassGradeRows(db(), 2025, classA, {{ana, ma}, {bia, mb}}), (FillResult{5, 0, 4}));
    EXPECT_EQ(CheckClassGradeRows(db(), 2025, classA, {{ana, ma}, {bia, mb}}), FillResult{});
    // The fill adds one auxiliary row per student, and BIA's goes with her older row, so she still
    // has a single PORTUGUÊS row.
    EXPECT_EQ(FillStudentGradeRows(db(), 2025, classA, {{ana, ma}, {bia, mb}}), (FillResult{0, 2, 0}));
    EXPECT_EQ(FillStudentGradeRows(db(), 2025, classA, {{ana, ma}, {bia, mb}}), FillResult{});
    EXPECT_EQ(count("notas", "codcli = :c and coddisciplina = :d", {{"c", bia}, {"d", port}}), 1);
}

// "Verificar as disciplinas desta turma" in passes adds what one pass over the list adds. The students
// who lack something go forty to a pass, with the students between them who lack nothing; a class
// that lacks nothing is looked at once and runs no pass.
TEST_F(GradeStore, CheckingAClassInPassesAddsWhatItLacksFortyStudentsAPass) {
    // Ninety students, so a class that lacks everything needs three passes of forty.
    QList<StudentRef> list;
    for (int i = 0; i < 90; ++i) {
        const int c = addStudent(QStringLiteral("ALUNO %1").arg(i, 2, 10, QLatin1Char('0')));
        list << StudentRef{c, enrol(c, classA)};
    }
    // Completing every student first makes the deletions below the only gaps.
    FillStudentGradeRows(db(), 2025, classA, list);
    // The first lacks every row, the fourth an auxiliary row, the eighty-fifth a transcript line.
    db().exec("delete from notasaux where codcli = :c", {{"c", list[0].codcli}});
    db().exec("delete from notas where codcli = :c", {{"c", list[0].codcli}});
    db().exec("delete from cadhistorico where codcli = :c", {{"c", list[0].codcli}});
    db().exec("delete from notasaux where codcli = :c", {{"c", list[3].codcli}});
    db().exec("delete from cadhistorico where codcli = :c and coddisciplinah = :h", {{"c", list[84].codcli}, {"h", h2}});

    QList<int> steps;
    // Student 0 lacks 3 grade rows, 1 auxiliary row and 2 lines; student 3 an auxiliary row;
    // student 84 the h2 line: {3, 2, 3}. All three fall within one forty-student span, so the
    // callback runs once and reports all ninety as done.
    EXPECT_EQ(CheckClassInPasses(db(), 2025, classA, list, [&](int done) { steps << done; }), (FillResult{3, 2, 3}));
    EXPECT_EQ(steps, (QList<int>{90})) << "three students lack something: one pass";
    EXPECT_EQ(count("notas", "codturma = :t", {{"t", classA}}), 90 * 3);
    EXPECT_EQ(count("notasaux", "CodTurma = :t", {{"t", classA}}), 90);
    EXPECT_EQ(count("cadhistorico", "codturma = :t", {{"t", classA}}), 90 * 2);

    // Complete: one look at what is missing, no pass.
    const qint64 before = db().statementCount();
    steps.clear();
    EXPECT_EQ(CheckClassInPasses(db(), 2025, classA, list, [&](int done) { steps << done; }), FillResult{});
    // A complete class costs exactly one statement, the look at what is missing.
    EXPECT_EQ(db().statementCount() - before, 1);
    EXPECT_EQ(steps, (QList<int>{90}));

    // Every student lacking every row: forty, forty and ten to a pass.
    db().exec("delete from notasaux where CodTurma = :t", {{"t", classA}});
    db().exec("delete from notas where codturma = :t", {{"t", classA}});
    db().exec("delete from cadhistorico where codturma = :t", {{"t", classA}});
    steps.clear();
    // With every row gone, each of the ninety students lacks three grade rows, one auxiliary row
    // and two lines.
    EXPECT_EQ(CheckClassInPasses(db(), 2025, classA, list, [&](int done) { steps << done; }),
              (FillResult{90 * 3, 90, 90 * 2}));
    // The callback gets the running count after each pass: 40, 80, then 90.
    EXPECT_EQ(steps, (QList<int>{40, 80, 90}));
    EXPECT_EQ(FillStudentGradeRows(db(), 2025, classA, list), FillResult{});
}

TEST_F(GradeStore, TwoWorkstationsOpeningOneStudentCreateEachRowOnce) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    // Both connections open the same student at once; the counts after show that neither
    // duplicated a row.
    Twice(shared().name(), [&](db::Database& d) { EnsureStudentGradeRows(d, 2025, classA, {ana, m}); });
    EXPECT_EQ(count("notas", "codcli = :c", {{"c", ana}}), 3);
    EXPECT_EQ(count("notasaux", "codcli = :c", {{"c", ana}}), 1);
    EXPECT_EQ(count("cadhistorico", "codcli = :c", {{"c", ana}}), 2);
}

// Two workstations recalculating the same class ("Recalcular [F5]" of per-student entry) add each
// missing row once; auxiliary rows likewise.
TEST_F(GradeStore, TwoWorkstationsAddingTheMissingRowsOfADisciplineAddEachOnce) {
    QList<StudentRef> students;
    for (const char* name : {"ANA", "BIA", "CAIO", "DUDA"}) {
        const int c = addStudent(name);
        students << StudentRef{c, enrol(c, classA)};
    }
    // ANA's own row stays across rounds, so each round the other three students are the missing
    // ones.
    gradeRow(students.at(0).codcli, classA, mat, students.at(0).codmatricula);  // ANA has hers
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        // Clears the MATEMÁTICA rows of everyone but ANA, so each round starts with exactly three
        // missing.
        db().exec("delete from notas where coddisciplina = :d and codcli <> :ana",
                  {{"d", mat}, {"ana", students.at(0).codcli}});
        // Atomic because both threads add their counts into it.
        std::atomic<int> added = 0;
        Twice(shared().name(),
              [&](db::Database& d) { added += AddMissingDisciplineRows(d, 2025, classA, mat, students); });
        // The two connections together report three rows added, so no row was added by both.
        EXPECT_EQ(added, 3);
        // The student with the most MATEMÁTICA rows in the class has one, so no duplicates.
        EXPECT_EQ(db().scalar("select count(*) from notas where coddisciplina = :d and codturma = :t "
                              "group by codcli order by count(*) desc limit 1",
                              {{"d", mat}, {"t", classA}})
                      .toInt(),
                  1);
        EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", mat}}), 4);
    }
    // A student listed twice (two enrolments) still gets one row; an existing one is left alone.
    db().exec("delete from notas where coddisciplina = :d and codcli = :c", {{"d", mat}, {"c", students.at(1).codcli}});
    // A second enrolment of BIA in the same class, listed as Transferido, makes her appear twice
    // in the list below.
    const StudentRef again{students.at(1).codcli, enrol(students.at(1).codcli, classA, "Transferido")};
    // Both entries name the same codcli, yet only one row is added.
    EXPECT_EQ(AddMissingDisciplineRows(db(), 2025, classA, mat, {students.at(1), again}), 1);
    EXPECT_EQ(AddMissingDisciplineRows(db(), 2025, classA, mat, students), 0);

    const int row = gradeRow(students.at(0).codcli, classA, port, students.at(0).codmatricula);
    for (int round = 1; round <= 5; ++round) {
        // Clears every auxiliary row, so each round both connections race to add REDAÇÃO again.
        db().exec("delete from notasaux");
        Twice(shared().name(),
              [&](db::Database& d) { AddMissingAuxiliaryRows(d, 2025, classA, port, row, students.at(0).codcli); });
        EXPECT_EQ(count("notasaux", "codNota = :n", {{"n", row}}), 1);  // REDAÇÃO, once
    }
    const QList<db::Row> aux = ReadAuxiliaryRows(db(), classA, port, row);
    ASSERT_EQ(aux.size(), 1);
    EXPECT_EQ(aux.first().value("disciplina").toString(), "REDAÇÃO");
    // The comma decimal is parsed, and 7,255 reads back as 7.26 in the two-decimal column.
    SaveAuxiliaryNote(db(), aux.first().value("id").toInt(), "n2b3", MaybeGrade(Fixed4::parse("7,255")));
    EXPECT_EQ(db().scalar("select n2b3 from notasaux").toString(), "7.26");
    // codcli is not accepted as an auxiliary note column, and the call throws.
    EXPECT_THROW(SaveAuxiliaryNote(db(), aux.first().value("id").toInt(), "codcli", MaybeGrade(Fixed4())), db::DbError);
}

TEST_F(GradeStore, RebuildAveragesTheDisciplinesOfOneTranscriptDiscipline) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    const int rm = gradeRow(ana, classA, mat, m);
    const int rg = gradeRow(ana, classA, geo, m);
    // MATEMÁTICA and GEOMETRIA both feed the same transcript line.
    db().exec("update notas set media = 6, m1 = 7.25, m2 = 7.2 where codnota = :n", {{"n", rm}});
    db().exec("update notas set media = 8, m1 = 7.25, m2 = 7.3 where codnota = :n", {{"n", rg}});
    RebuildTranscriptRow(db(), 2025, classA, {ana, mat}, 1);
    auto line = db().first("select * from cadhistorico where codcli = :c", {{"c", ana}});
    ASSERT_TRUE(line);
    EXPECT_EQ(count("cadhistorico"), 1);
    // Medias 6 and 8 average to 7.00.
    EXPECT_EQ(line->value("resultadofinal").toString(), "7.00");
    EXPECT_EQ(line->value("m1").toString(), "7.30");  // 7,25 to one decimal
    EXPECT_EQ(line->value("m2").toString(), "7.30");  // 7,25 again
    EXPECT_EQ(line->value("seriehistorico").toInt(), 5);
    EXPECT_EQ(line->value("codturma").toInt(), classA);
    db().exec("update notas set recuperacao = 5 where codnota = :n", {{"n", rm}});
    // Rebuilding from GEOMETRIA with the other last argument updates the same single line in place
    // rather than adding one, with the new recovery grade on MATEMÁTICA taken into account.
    RebuildTranscriptRow(db(), 2025, classA, {ana, geo}, 2);
    EXPECT_EQ(db().scalar("select resultadofinal from cadhistorico").toString(), "6.50");
    EXPECT_EQ(db().scalar("select m2 from cadhistorico").toString(), "7.25");
    EXPECT_EQ(count("cadhistorico"), 1);
}

TEST_F(GradeStore, AFailingClassSaveWritesNothing) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    EnsureStudentGradeRows(db(), 2025, classA, {ana, m});
    const int rp = db().scalar("select codnota from notas where coddisciplina = :d", {{"d", port}}).toInt();
    const int rm = db().scalar("select codnota from notas where coddisciplina = :d", {{"d", mat}}).toInt();
    // Each pair is a grade row id and the columns to change on it: PORTUGUÊS gets m1 = 8,
    // MATEMÁTICA a situation.
    const QList<QPair<int, GradeChanges>> rows{{rp, {{"m1", QVariant::fromValue(Fixed4::fromInt(8))}}},
                                               {rm, {{"situacao", words::Aprovado}}}};
    // The trigger makes every update of cadhistorico fail, so the save fails in its transcript
    // step; the count afterwards shows its notas changes did not persist either.
    db().exec(
        "create trigger trg_falha before update on cadhistorico for each row "
        "signal sqlstate '45000' set message_text = 'falha'");
    EXPECT_THROW(SaveClassGrades(db(), 2025, classA, rows, {{ana, port}}, 1), db::DbError);
    db().exec("drop trigger trg_falha");
    EXPECT_EQ(count("notas", "m1 <> 0 or situacao is not null"), 0);
    // codcli is refused as a grade column, and the save throws.
    EXPECT_THROW(SaveGradeChanges(db(), rp, GradeWrite{{{"codcli", 5}}, {}, {}}), db::DbError);  // not a grade column
    // The same save without the trigger writes the grade and carries it to the PORTUGUÊS
    // transcript line.
    SaveClassGrades(db(), 2025, classA, rows, {{ana, port}}, 1);
    EXPECT_EQ(db().scalar("select m1 from notas where codnota = :n", {{"n", rp}}).toString(), "8.00");
    EXPECT_EQ(db().scalar("select m1 from cadhistorico where coddisciplinah = :h", {{"h", h1}}).toString(), "8.00");
    // Only the changed columns are written: the other row's grades stay as they were (none).
    EXPECT_TRUE(db().scalar("select m1 from notas where codnota = :n", {{"n", rm}}).isNull());
}

TEST_F(GradeStore, RecalcClassSituationLeavesLeaversAndPrizePassesAlone) {
    const int heavy = addClass("5º ANO C", 2025, 1, 5, "Matutino", "S");
    struct Row {
        const char* m;  // m1..m3 and m4
        const char* m4;
        const char* situacao;
        const char* premio;
        const char* expected;
    } rows[] = {
        {"7", "7", nullptr, nullptr, "APROVADO"},
        {"7", "6.9", "APROVADO", nullptr, "RECUPERAÇÃO"},
        {"1", "1", "transferido", nullptr, "transferido"},
        {"1", "1", "DESISTENTE", nullptr, "DESISTENTE"},
        {"1", "1", "APROVADO", "PASSOU POR PREMIO", "APROVADO"},
    };
    QList<int> ids;
    for (const Row& r : rows) {
        // All five rows share one student and class; m1 to m3 take the same value and m4 its own.
        ids << db().exec(
                       "insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, situacao, "
                       "premio) "
                       "values (1, :d, :t, 2025, :m, :m, :m, :m4, :s, :p)",
                       {{"d", port},
                        {"t", heavy},
                        {"m", r.m},
                        {"m4", r.m4},
                        {"s", r.situacao ? QVariant(QString::fromUtf8(r.situacao)) : QVariant()},
                        {"p", r.premio ? QVariant(QString::fromUtf8(r.premio)) : QVariant()}})
                   .lastInsertId()
                   .toInt();
    }
    // Two rows change: the first goes from none to APROVADO, the second from APROVADO to
    // RECUPERAÇÃO because its m4 is 6.9. Transferred and withdrawn rows and the prize pass keep
    // what they had, whatever their grades.
    EXPECT_EQ(RecalcClassSituation(db(), 2025, heavy, port), 2);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(db().scalar("select situacao from notas where codnota = :n", {{"n", ids[i]}}).toString(),
                  QString::fromUtf8(rows[i].expected))
            << i;
}

TEST_F(GradeStore, SqlConditionsMatchBothSpellingsOfTheWords) {
    const int ana = addStudent("ANA");
    const int bia = addStudent("BIA");
    const int caio = addStudent("CAIO");
    const int ma = enrol(ana, classA, "Cursando", 1);
    const int mb = enrol(bia, classA, "CURSANDO", 2);
    enrol(caio, classA, "Cursando", 3);
    // The two situations are spelled differently, one without accents and in capitals, the other
    // accented with a trailing space; the enrolment statuses likewise differ in case.
    db().exec(
        "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, situacao, recuperacao) values "
        "(:a, :d, :t, 2025, :ma, 'RECUPERACAO', 0), (:b, :d, :t, 2025, :mb, 'Recuperação ', 0)",
        {{"a", ana}, {"b", bia}, {"d", port}, {"t", classA}, {"ma", ma}, {"mb", mb}});
    // Both list kinds must find both ANA and BIA, and not CAIO, who has no grade row.
    for (StudentListKind kind : {StudentListKind::StayedInRecovery, StudentListKind::RecoveryButton}) {
        const StudentListQuery q = HubStudentList(2025, classA, kind, false);
        EXPECT_EQ(db().rows(q.sql, q.params).size(), 2);
    }
    HubSelection s;
    s.year = 2025;
    s.classRow = {{"codturmas", classA}};
    s.student = {{"codcli", bia}, {"codmatricula", mb}};
    // For BIA the chooser returns one line despite her spelling of the words.
    const ListStatement lines = ChooserDisciplines(s, {}, true);
    EXPECT_EQ(db().rows(lines.sql, lines.params).size(), 1);
}

TEST_F(GradeStore, TransferTakesTheNextNumberAndOnlyTheEnrolmentsRows) {
    const int ana = addStudent("ANA");
    const int ma = enrol(ana, classA, "Cursando", 4);
    const int row = gradeRow(ana, classA, port, ma);
    const int oldRow = gradeRow(ana, classA, mat, 777);  // another enrolment's row stays
    // Class B is empty, so the transferred student takes number 1.
    const TransferOutcome first = TransferStudent(db(), ma, classB);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.numchamada, 1);
    // The row of the transferred enrolment moves to class B; the row of enrolment 777 stays in
    // class A.
    EXPECT_EQ(db().scalar("select codturma from notas where codnota = :n", {{"n", row}}).toInt(), classB);
    EXPECT_EQ(db().scalar("select codturma from notas where codnota = :n", {{"n", oldRow}}).toInt(), classA);
    EXPECT_EQ(db().scalar("select turno from cadmatricula where codmatricula = :m", {{"m", ma}}).toString(),
              "Matutino");

    enrol(addStudent("BIA"), class9, "Cursando", 27);
    enrol(addStudent("CAIO"), class9, "Transferido", 40);
    // In class9 the highest Cursando number is 27 and the next is 28, so the Transferido student's
    // 40 is not counted.
    EXPECT_EQ(TransferStudent(db(), ma, class9).numchamada, 28);
    // A class that does not exist leaves the transfer undone.
    EXPECT_FALSE(TransferStudent(db(), ma, 99999).done);

    // Two transfers into one class at the same moment get distinct numbers.
    const int mx = enrol(addStudent("DORA"), classA);
    const int my = enrol(addStudent("EVA"), classA);
    QList<int> numbers;
    std::mutex guard;
    int turn = 0;
    // The mutex gives one thread DORA's enrolment and the other EVA's, both moving into class B at
    // once.
    Twice(shared().name(), [&](db::Database& d) {
        int mine;
        {
            std::lock_guard<std::mutex> lock(guard);
            mine = turn++ == 0 ? mx : my;
        }
        const int n = TransferStudent(d, mine, classB).numchamada;
        std::lock_guard<std::mutex> lock(guard);
        numbers << n;
    });
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{1, 2}));  // the class is empty again: ANA went on to the 9th year
}

TEST_F(GradeStore, RenumberingFollowsTheNamesAndKeepsOtherStatuses) {
    const int c = enrol(addStudent("CAIO"), classA, "Cursando", 1);
    const int a = enrol(addStudent("ÁUREA"), classA, "Aprovado", 7);
    const int b = enrol(addStudent("BETO"), classA, "Cursando", 2);
    const int t = enrol(addStudent("ANDRÉ"), classA, "Transferido", 9);
    // Three enrolments are renumbered in name order, ÁUREA before BETO before CAIO; the
    // Transferido one keeps 9, and the Aprovado one keeps its status.
    EXPECT_EQ(RenumberRollCall(db(), 2025, classA), 3);
    auto number = [&](int m) {
        return db().scalar("select numchamada from cadmatricula where codmatricula = :m", {{"m", m}}).toInt();
    };
    EXPECT_EQ(number(a), 1);
    EXPECT_EQ(number(b), 2);
    EXPECT_EQ(number(c), 3);
    EXPECT_EQ(number(t), 9);
    // A number with a letter is refused and the old number stays; surrounding spaces are trimmed,
    // so " 12 " is accepted.
    EXPECT_FALSE(SetRollCallNumber(db(), c, "1A"));
    EXPECT_EQ(number(c), 3);
    EXPECT_TRUE(SetRollCallNumber(db(), c, " 12 "));
    EXPECT_EQ(number(c), 12);
}

TEST_F(GradeStore, CorrectingGradesGivesTheRowsTheCurrentEnrolment) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    gradeRow(ana, classA, port, 555);
    gradeRow(ana, classB, port, 555);
    // Of the two rows with enrolment 555, one is changed, and it is then the only row carrying the
    // current enrolment.
    EXPECT_EQ(CorrectStudentGrades(db(), m), 1);
    EXPECT_EQ(count("notas", "codmatricula = :m", {{"m", m}}), 1);
}

TEST_F(GradeStore, UnnamedRowsListedTakeTheStudentsNameAndNamedRowsKeepTheirs) {
    const int ana = addStudent("ANA");
    const int bia = addStudent("BIA");
    const int unnamed = gradeRow(ana, classA, port, 1);
    const int named = gradeRow(bia, classA, port, 2);
    const int otherClass = gradeRow(ana, classB, port, 3);
    db().exec("update notas set aluno = 'BIA ANTIGA' where codnota = :n", {{"n", named}});
    const auto nameRows = [&](const QList<int>& codnotas) {
        // The rows are named inside a class work on class A, committed through its locks.
        return students::RunClassWork(db(), classA, [&](students::ClassLocks& locks) {
            const int rows = NameUnnamedGradeRows(locks, codnotas);
            locks.commit();
            return rows;
        });
    };
    // Only the row with no name is filled; the named one is left, and a second run finds nothing
    // to do.
    EXPECT_EQ(nameRows({unnamed, named}), 1);
    EXPECT_EQ(nameRows({unnamed, named}), 0);
    const auto name = [&](int codnota) {
        return db().scalar("select aluno from notas where codnota = :n", {{"n", codnota}});
    };
    EXPECT_EQ(name(unnamed).toString(), "ANA");
    EXPECT_EQ(name(named).toString(), "BIA ANTIGA");
    // A row left off the list keeps no name even though it is the same student.
    EXPECT_TRUE(name(otherClass).isNull());
}

TEST_F(GradeStore, ConceptsInsertThenUpdateOneRowWithTheTextAsTyped) {
    const ConceptOwner owner{41, 7, 2025};
    // With no concept row, the load returns nothing at all.
    EXPECT_FALSE(LoadConcept(db(), 41, 1));
    // Quotes, apostrophes, a newline and SQL-like text must come back exactly as typed.
    const QString text = QStringLiteral("Participa bem; d'Ávila\nlê \"sozinho\" -- ');drop table notas;");
    SaveConcept(db(), owner, 1, text);
    EXPECT_EQ(*LoadConcept(db(), 41, 1), text);
    // Once the row exists, an unsaved bimester reads as an empty string, not as nothing.
    EXPECT_EQ(*LoadConcept(db(), 41, 2), QString());
    SaveConcept(db(), owner, 2, QStringLiteral("Segundo"));
    // The same key with another period updates the one row and moves it to 2026.
    SaveConcept(db(), {41, 7, 2026}, 1, QStringLiteral("Outro"));
    EXPECT_EQ(count("notasconceito"), 1);
    EXPECT_EQ(*LoadConcept(db(), 41, 1), "Outro");
    EXPECT_EQ(*LoadConcept(db(), 41, 2), "Segundo");
    EXPECT_EQ(db().scalar("select codperiodo from notasconceito").toInt(), 2026);
    // Bimester 5 is out of range and throws.
    EXPECT_THROW(LoadConcept(db(), 41, 5), db::DbError);

    // The fourth start is an invalid date, so the fourth bimester never counts as started.
    const std::array<QDate, 4> starts{QDate(2025, 2, 1), QDate(2025, 4, 20), QDate(2025, 7, 25), QDate()};
    // June 10 falls after the April 20 start, so 2; on April 20 itself, also 2.
    EXPECT_EQ(StartedBimester(QDate(2025, 6, 10), starts, true), 2);
    EXPECT_EQ(StartedBimester(QDate(2025, 4, 20), starts, true), 2);
    EXPECT_EQ(StartedBimester(QDate(2025, 1, 10), starts, true), 0);
    // In December the third bimester is the last one started, since the fourth has no date.
    EXPECT_EQ(StartedBimester(QDate(2025, 12, 10), starts, true), 3);
    // With the last argument false the result is 0 even on a date inside a bimester.
    EXPECT_EQ(StartedBimester(QDate(2025, 6, 10), starts, false), 0);
}

TEST_F(GradeStore, SavedChangesReadBackExactly) {
    const int ana = addStudent("ANA");
    const int row = gradeRow(ana, classA, port, enrol(ana, classA));
    // Values, the columns to write, and an empty third part; recuperacao is written as null.
    SaveGradeChanges(db(), row,
                     GradeWrite{{{"n1b2", QVariant::fromValue(Fixed4::parse("7,25"))},
                                 {"media", QVariant::fromValue(Fixed4::parse("6,95"))},
                                 {"premio", words::NaoPassouPorPremio},
                                 {"recuperacao", QVariant()}},
                                {"n1b2", "media", "premio", "recuperacao"},
                                {}});
    EXPECT_EQ(db().scalar("select n1b2 from notas where codnota = :n", {{"n", row}}).toString(), "7.25");
    const auto g = ReadGradeRow(db(), row);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->notes[0][1], Fixed4::parse("7,25"));
    EXPECT_EQ(g->media, Fixed4::parse("6,95"));
    EXPECT_EQ(g->premio, words::NaoPassouPorPremio);
    // The null recuperacao reads back as zero.
    EXPECT_TRUE(g->recuperacao.isZero());
    EXPECT_EQ(g->codcli, ana);
    // A row id that does not exist reads as nothing.
    EXPECT_FALSE(ReadGradeRow(db(), row + 1000));
}

TEST(GradeEntryChoice, PerStudentThenAveragesThenThreeNotes) {
    GradeParameters p;
    // With a false first argument no window is chosen; otherwise per-student entry wins over
    // averages, and averages over three notes.
    EXPECT_EQ(ChooseGradeEntryWindow(false, p), GradeEntryWindow::None);
    EXPECT_EQ(ChooseGradeEntryWindow(true, p), GradeEntryWindow::ThreeNotes);
    p.usaMediasBimestrais = true;
    EXPECT_EQ(ChooseGradeEntryWindow(true, p), GradeEntryWindow::Averages);
    p.usaLancamentoPorAluno = true;
    EXPECT_EQ(ChooseGradeEntryWindow(true, p), GradeEntryWindow::PerStudent);
    EXPECT_EQ(EntryWindowClass(GradeEntryWindow::PerStudent), "TfrmNotas");
    EXPECT_EQ(EntryWindowClass(GradeEntryWindow::ThreeNotes), "TfrmLancNotas2");
    EXPECT_TRUE(EntryWindowClass(GradeEntryWindow::None).isEmpty());
    const QDate today(2025, 6, 10);
    // A discipline from the previous year is refused first; in the current year, access "N" is
    // refused and "S" allowed.
    EXPECT_EQ(*DisciplineRemovalRefusal(2024, today, "S"), "Não posso apagar uma disciplina do período anterior.");
    EXPECT_EQ(*DisciplineRemovalRefusal(2025, today, "N"), "Você não possui acesso para excluir esta disciplina.");
    EXPECT_FALSE(DisciplineRemovalRefusal(2025, today, "S"));
}
