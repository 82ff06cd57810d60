// The order of the locks is the only road to a student's grade rows and transcript lines: on a connection
// guarded as the program's is, every writer of them, whatever its layer, writes inside it, and a statement
// that writes them outside it is refused before it is sent.
#include "GradesFixture.h"

#include "grades/DisciplineChooser.h"
#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "grades/HubTools.h"
#include "grades/StudentRecalculation.h"
#include "students/DuplicateMerge.h"
#include "students/LockOrder.h"
#include "students/enrolment/EnrolmentStatus.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptStore.h"
#include "transcripts/minutes/SchoolMinutes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

class LockOrder : public test::GradesFixture {
protected:
    // Lowest grade-row code of a student in a discipline, read on the test's own connection; a
    // NULL result converts to 0.
    int row(int codcli, int coddisciplina) {
        return db()
            .scalar("select min(codnota) from notas where codcli = :c and coddisciplina = :d",
                    {{"c", codcli}, {"d", coddisciplina}})
            .toInt();
    }
    // Lowest transcript-line code of a student in a transcript discipline; 0 when there is none.
    int line(int codcli, int coddisciplinah) {
        return db()
            .scalar("select min(codhistorico) from cadhistorico where codcli = :c and coddisciplinah = :h",
                    {{"c", codcli}, {"h", coddisciplinah}})
            .toInt();
    }
};

// ANA gets her grade rows and MATEMÁTICA's transcript lines on the unguarded test connection, so
// every writer below finds rows to change.
TEST_F(LockOrder, EveryWriterOfGradeRowsAndTranscriptLinesWritesInsideTheOrder) {
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    FillStudentGradeRows(db(), 2025, classA, {{ana, m}});
    RebuildTranscriptRows(db(), 2025, classA, mat, {ana}, 2);
    const StudentRowContext ctx = studentContext();
    const StudentRowContext recalculation = studentContext(true);
    GridContext grid;
    grid.grading = ReadClassGrading(db(), classA);
    grid.parameters = ReadGradeParameters(db());
    grid.today = Clock::today();
    grid.year = 2025;
    const transcripts::SlotContext slot{ana, 5, 1, 2025, 3};

    // A second connection to the same shared database. Only this one is guarded; the prepare steps
    // keep using db().
    db::Database guarded("guarded");
    ASSERT_TRUE(guarded.open(test::TestServer(shared().name())));
    students::GuardLockOrder(guarded);

    // A statement of its own that writes a grade row or a line is refused before it is sent; reading them,
    // locking them, or writing another table from them is not.
    for (const char* sql :
         {"update notas set media = null where codnota = 0", "insert into cadhistorico (codcli) values (0)",
          "delete from `cadhistorico` where codhistorico = 0",
          "update notas n join cadmatricula m on m.codmatricula = n.codmatricula set m.status = null "
          "where n.codnota = 0"}) {
        // The statement counter is unchanged after each throw, which shows the guard refused the
        // statement before it reached the server.
        const qint64 sent = guarded.statementCount();
        EXPECT_THROW(guarded.exec(sql), std::logic_error) << sql;
        EXPECT_EQ(guarded.statementCount(), sent) << sql;
    }
    // Locking grade rows with select ... for update, and updating another table through a
    // subselect on notas, both pass the guard. The multi-table update above is refused even though
    // it sets only cadmatricula, because notas is its target.
    EXPECT_NO_THROW(guarded.exec("select codnota from notas where codnota = 0 for update"));
    EXPECT_NO_THROW(
        guarded.exec("update cadmatricula set status = status where codcli in "
                     "(select codcli from notas where codnota = 0)"));

    // Each writer has a name for the trace, an optional prepare that opens a gap for it to fill,
    // and the write itself, which runs on the guarded connection.
    const struct {
        const char* name;
        std::function<void()> prepare;  // at the test's own connection
        std::function<void(db::Database&)> write;
    } writers[] = {
        {"the per-student save",
         {},
         [&](db::Database& g) {
             SaveStudentGrades(g, row(ana, mat), 2025, classA, mat, {{"n1b1", Fixed4::fromInt(7)}},
                               StudentRules::FromNotes, ctx);
         }},
        {"Recalcular [F5]",
         {},
         [&](db::Database& g) {
             // Uses the recalculation context, the one built for "Recalcular [F5]".
             EXPECT_TRUE(RecalculateStudents(g, 2025, classA, mat, {{ana, m}}, StudentRules::FromNotes, recalculation));
         }},
        {"Recalcular Histórico", {}, [&](db::Database& g) { RebuildTranscriptRows(g, 2025, classA, mat, {ana}, 2); }},
        {"one grade row's save",
         {},
         [&](db::Database& g) {
             SaveGradeChanges(g, row(ana, mat), GradeWrite{{{"m1", "5.00"}}, {"m1"}, {}});
         }},
        {"a class's typed save",
         {},
         [&](db::Database& g) {
             SaveClassGrades(g, 2025, classA, {{row(ana, mat), {{"m2", "6.00"}}}}, {{ana, mat}}, 2);
         }},
        {"a class grid's save (its rows named)",
         {},
         [&](db::Database& g) {
             GridRowEdit edit;
             edit.codnota = row(ana, mat);
             edit.codcli = ana;
             edit.student = QStringLiteral("ANA");
             // The stored cell is read on the test connection. It becomes the value the grid
             // loaded, which the save compares against what was typed, 8.
             edit.loaded.insert("n1b2", StoredCell(*ReadStoredGradeRow(db(), edit.codnota), "n1b2", CellKind::Note));
             edit.typed.insert("n1b2", QVariant::fromValue(Fixed4::fromInt(8)));
             SaveGradeGrid(g, ThreeNoteColumns(), classA, mat, {edit}, grid);
         }},
        {"the hub's check of the student",
         [&] {
             // Removing ANA's GEOMETRIA row leaves exactly one row to add, hence the expected 1.
             // Later prepares delete it again, because each check puts it back.
             db().exec("delete from notas where codnota = :n", {{"n", row(ana, geo)}});
         },
         [&](db::Database& g) {
             EXPECT_EQ(FillStudentGradeRows(g, 2025, classA, {{ana, m}}).gradeRows, 1);
         }},
        {"the hub's check of the class",
         [&] {
             db().exec("delete from notas where codnota = :n", {{"n", row(ana, geo)}});
         },
         [&](db::Database& g) {
             EXPECT_EQ(CheckClassInPasses(g, 2025, classA, {{ana, m}}).gradeRows, 1);
         }},
        {"the report card's check",
         [&] {
             db().exec("delete from notas where codnota = :n", {{"n", row(ana, geo)}});
         },
         [&](db::Database& g) {
             EXPECT_EQ(CheckClassGradeRows(g, 2025, classA, {{ana, m}}).gradeRows, 1);
         }},
        {"the lines' check",
         [&] {
             // Deletes ANA's PORTUGUÊS transcript line, so the lines' check has exactly one line
             // to restore.
             db().exec("delete from cadhistorico where codhistorico = :k", {{"k", line(ana, h1)}});
         },
         [&](db::Database& g) { EXPECT_EQ(CheckTranscriptRows(g, 2025, classA, ana), 1); }},
        {"a discipline's missing rows",
         [&] {
             db().exec("delete from notas where codnota = :n", {{"n", row(ana, geo)}});
         },
         [&](db::Database& g) {
             EXPECT_EQ(AddMissingDisciplineRows(g, 2025, classA, geo, {{ana, m}}), 1);
         }},
        {"Recalcular NOVO", {}, [&](db::Database& g) { RecalcClassSituation(g, 2025, classA, mat); }},
        {"the hub's correction", {}, [&](db::Database& g) { EXPECT_EQ(CorrectStudentGrades(g, m), 3); }},
        {"the minutes' completion",
         [&] {
             // Filling all four bimester averages and clearing media leaves one average that the
             // minutes' completion can compute.
             db().exec("update notas set m1 = 6, m2 = 6, m3 = 6, m4 = 6, media = null where codnota = :n",
                       {{"n", row(ana, mat)}});
         },
         [&](db::Database& g) { EXPECT_EQ(transcripts::CompleteMissingAverages(g, 2025, classA, 2, false), 1); }},
        {"the line's editor",
         {},
         [&](db::Database& g) {
             transcripts::LineEdit edit;
             edit.m[0] = std::optional<Fixed4>(Fixed4::fromInt(9));
             EXPECT_TRUE(transcripts::SaveLineEdit(g, line(ana, h2), edit));
         }},
        {"the line's editor giving the slot its school",
         {},
         [&](db::Database& g) {
             transcripts::LineEdit edit;
             edit.slotSchool = 3;
             EXPECT_TRUE(transcripts::SaveLineEdit(g, line(ana, h2), edit));
         }},
        {"the hub's correction of a line",
         {},
         [&](db::Database& g) {
             EXPECT_TRUE(transcripts::SaveHubLine(g, line(ana, h2),
                                                  {std::optional<Fixed4>(Fixed4::fromInt(8)), {}, {}, {}}, {}));
         }},
        {"the series disciplines' save",
         {},
         [&](db::Database& g) {
             transcripts::AddedLine added;
             added.anoletivo = 2025;
             EXPECT_TRUE(transcripts::SaveAddedLine(g, line(ana, h1), added));
         }},
        {"AddSlotLine",
         [&] {
             // AddSlotLine brought back the line removed before it, so the line is deleted again
             // here to give AddAllSlotLines one line to add.
             db().exec("delete from cadhistorico where codhistorico = :k", {{"k", line(ana, h1)}});
         },
         [&](db::Database& g) { EXPECT_TRUE(transcripts::AddSlotLine(g, slot, h1).has_value()); }},
        {"AddAllSlotLines",
         [&] {
             db().exec("delete from cadhistorico where codhistorico = :k", {{"k", line(ana, h1)}});
         },
         [&](db::Database& g) { EXPECT_EQ(transcripts::AddAllSlotLines(g, slot, 2025), 1); }},
        {"CorrectSlotYear", {}, [&](db::Database& g) { EXPECT_EQ(transcripts::CorrectSlotYear(g, slot, 2025), 2); }},
        {"RemoveAddedLine", {}, [&](db::Database& g) { EXPECT_TRUE(transcripts::RemoveAddedLine(g, line(ana, h1))); }},
        {"DeleteLine", {}, [&](db::Database& g) { EXPECT_TRUE(transcripts::DeleteLine(g, line(ana, h2))); }},
        {"a discipline added to the class",
         {},
         [&](db::Database& g) { transcripts::IncludeClassDiscipline(g, 2025, classA, red); }},
        {"a discipline removed from the class",
         {},
         [&](db::Database& g) { transcripts::ExcludeClassDiscipline(g, 2025, classA, red); }},
        {"a discipline's rows removed",
         {},
         [&](db::Database& g) {
             EXPECT_EQ(RemoveDisciplineRows(g, 2025, classA, geo, std::pair{ana, m}), 1);
         }},
        {"the class transfer", {}, [&](db::Database& g) { EXPECT_TRUE(TransferStudent(g, m, classB).done); }},
        {"the enrolment's status",
         {},
         [&](db::Database& g) { EXPECT_TRUE(students::ChangeEnrolmentStatus(g, m, "Transferido")); }},
        {"the duplicate merge",
         [&] {
             // A second ANA, enrolled in 5º ANO A with rows of her own, is the duplicate. The
             // write finds her again as the highest code named ANA and merges her into the first;
             // an empty refusal means the merge went through.
             const int twin = addStudent("ANA");
             const int e = enrol(twin, classA);
             FillStudentGradeRows(db(), 2025, classA, {{twin, e}});
         },
         [&](db::Database& g) {
             const int twin = db().scalar("select max(codcli) from cadcliente where cliente = 'ANA'").toInt();
             EXPECT_EQ(students::MergeDuplicateStudent(g, twin, ana, true).refusal, "");
         }},
    };
    // The writers run in array order, because each relies on the state the earlier ones left.
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        if (w.prepare) w.prepare();
        try {
            w.write(guarded);
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(count("notas", "codcli = :c", {{"c", ana}}), 5) << "the rows of both enrolments, the merged one's too";
}

// The students come before the classes: a merge holds both students and then waits for their classes. A
// class grid's save, which holds the class, names its rows with their students' names without waiting for
// the students' rows, or the two would wait for each other crosswise.
TEST_F(LockOrder, AClassGridsSaveNamesItsRowsWithoutWaitingForTheStudentsRows) {
    // ANA's rows are built and the grid edit is prepared on the unguarded connection before any
    // lock is taken.
    const int ana = addStudent("ANA");
    const int m = enrol(ana, classA);
    FillStudentGradeRows(db(), 2025, classA, {{ana, m}});
    GridContext grid;
    grid.grading = ReadClassGrading(db(), classA);
    grid.parameters = ReadGradeParameters(db());
    grid.today = Clock::today();
    grid.year = 2025;
    GridRowEdit edit;
    edit.codnota = row(ana, mat);
    edit.codcli = ana;
    edit.student = QStringLiteral("ANA");
    edit.loaded.insert("n1b2", StoredCell(*ReadStoredGradeRow(db(), edit.codnota), "n1b2", CellKind::Note));
    edit.typed.insert("n1b2", QVariant::fromValue(Fixed4::fromInt(8)));

    // This connection keeps ANA's student row locked inside an open transaction, as a merge does
    // while it waits for her classes.
    db::Database merging("merge_holding_the_student");
    ASSERT_TRUE(merging.open(test::TestServer(shared().name())));
    auto hold = std::make_unique<db::Transaction>(merging);
    merging.exec("select codcli from cadcliente where codcli = :c for update", {{"c", ana}});
    // The grid save runs as a separate workstation on its own connection, while the student row is
    // still locked.
    test::Workstation teacher("grid_save", shared().name(), [&](db::Database& d) {
        SaveGradeGrid(d, ThreeNoteColumns(), classA, mat, {edit}, grid);
    });
    teacher.start();
    // This wait of up to 20 s happens while the lock is held, so landed is true only if the save
    // never needed the student's row.
    const bool landed = teacher.finished(20000);
    // Ending the transaction releases the lock. A save that was blocked can then finish, so the
    // test can report the wait instead of hanging.
    hold.reset();
    ASSERT_TRUE(teacher.finished(30000));
    EXPECT_TRUE(landed) << "the save waited for the student's row";
    EXPECT_EQ(teacher.error(), "");
    // The grade row's aluno column holds the name taken from edit.student, not one read from the
    // locked student row.
    EXPECT_EQ(db().scalar("select aluno from notas where codnota = :n", {{"n", edit.codnota}}).toString(), "ANA");
}

}  // namespace
