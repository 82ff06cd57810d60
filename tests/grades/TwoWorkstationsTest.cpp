// Two workstations on one class at once, round after round: a teacher's per-student save ("Manutenção de
// Notas e Faltas - NOVA") beside "Recalcular [F5]", "Recalcular Histórico", the minutes' completion and a class
// grid's save of the same class. Every save lands (none is given up on a lock conflict), every typed note is
// stored, and the values worked out from it are right.
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "grades/StudentRecalculation.h"
#include "support/TestDatabase.h"
#include "transcripts/minutes/SchoolMinutes.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

using Work = std::function<void(db::Database&)>;

// Runs `a` and `b` at two workstations of their own, on connections of their own, at the same moment.
// What stopped each ("" when it ran through).
std::pair<QString, QString> AtOnce(const QString& database, const Work& a, const Work& b) {
    std::latch start(2);
    QString errors[2];
    auto run = [&](int i, const Work& work) {
        db::Database db(QStringLiteral("estacao_%1").arg(i));
        QString error;
        const bool open = db.open(test::TestServer(database), &error);
        start.arrive_and_wait();
        if (!open) {
            errors[i] = QStringLiteral("connection refused: ") + error;
            return;
        }
        try {
            work(db);
        } catch (const db::DbError& e) {
            errors[i] = e.message() + QStringLiteral(" (") + e.nativeCode() + ')';
        }
        db.close();
    };
    std::thread ta(run, 0, std::cref(a)), tb(run, 1, std::cref(b));
    ta.join();
    tb.join();
    return {errors[0], errors[1]};
}

QString Grade(const char* text) { return Fixed4::parse(QString::fromLatin1(text)).toSql(2); }

class TwoWorkstations : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        // Per-student entry with two decimals; every stage of the situation open (empty dates), no prize.
        db().exec(
            "update cadparametos set QtDigNotas = 2, UsaLancamentoPorAluno = 'S', UsaMediasBimestrais = 'N', "
            "Usa3Notas = 'N', maximanota = 10, premiovelunda = 'N', UsaRegPremioPontAnual = 'N', "
            "DtDigBimestre4 = null, DtLimDigPremio = null, DtDigResultadoFinal = null");
        for (int i = 0; i < 12; ++i) {
            const int c = addStudent(QStringLiteral("ALUNO %1").arg(i + 1, 2, 10, QLatin1Char('0')));
            students << StudentRef{c, enrol(c, classA, "Cursando", i + 1)};
            codclis << c;
        }
        FillStudentGradeRows(db(), 2025, classA, students);
        // Every student's MATEMÁTICA as the class has it so far: two notes and their average each bimester.
        db().exec(
            "update notas set n1b1 = 6, n2b1 = 8, m1 = 7, n1b2 = 7, n2b2 = 9, m2 = 8, n1b3 = 8, n2b3 = 8, m3 = 8, "
            "n1b4 = 9, n2b4 = 9, m4 = 9, media = 8, situacao = 'APROVADO' where coddisciplina = :d",
            {{"d", mat}});
        RebuildTranscriptRows(db(), 2025, classA, mat, codclis, 2);
    }

    int codnota(int student) {
        return db()
            .scalar("select codnota from notas where codcli = :c and coddisciplina = :d",
                    {{"c", codclis.at(student)}, {"d", mat}})
            .toInt();
    }
    QString stored(int student, const QString& column) {
        return db()
            .scalar("select " + db::Identifier(column) + " from notas where codcli = :c and coddisciplina = :d",
                    {{"c", codclis.at(student)}, {"d", mat}})
            .toString();
    }
    QString line(int student, const QString& column) {
        return db()
            .scalar("select " + db::Identifier(column) + " from cadhistorico where codcli = :c and coddisciplinah = :h",
                    {{"c", codclis.at(student)}, {"h", h2}})
            .toString();
    }

    QList<StudentRef> students;
    QList<int> codclis;
};

// The other workstation's work of each pair, and what it must leave besides the teacher's note.
struct Pair {
    const char* name;
    // Before the round (at this workstation): what the other workstation will do, built from the rows now.
    std::function<Work(int round)> other;
    // After the round: the other workstation's own work landed.
    std::function<void(int round)> check;
};

TEST_F(TwoWorkstations, ATeachersSaveLandsBesideEveryWriterOfTheClassRoundAfterRound) {
    const StudentRowContext ctx = studentContext();
    const StudentRowContext recalculation = studentContext(true);
    const GradeParameters p = ReadGradeParameters(db());
    GridContext grid;
    grid.mode = EntryMode::ThreeNotes;
    grid.grading = ReadClassGrading(db(), classA);
    grid.parameters = p;
    grid.today = Clock::today();
    grid.year = 2025;
    const auto typedInGrid = [](int round) { return 6 + round % 4; };  // n1b2 of the first student

    const Pair pairs[] = {
        {"Recalcular [F5]",
         [&](int) {
             return [&](db::Database& d) {
                 ASSERT_TRUE(
                     RecalculateStudents(d, 2025, classA, mat, students, StudentRules::FromNotes, recalculation));
             };
         },
         [&](int) {
             for (int s = 1; s < codclis.size(); ++s) EXPECT_EQ(stored(s, "media"), Grade("8")) << s;
         }},
        {"Recalcular Histórico",
         [&](int) { return [&](db::Database& d) { RebuildTranscriptRows(d, 2025, classA, mat, codclis, 2); }; },
         [&](int) {
             for (int s = 1; s < codclis.size(); ++s) EXPECT_EQ(line(s, "resultadofinal"), Grade("8")) << s;
         }},
        {"the minutes' completion",
         [&](int) {
             // The other students' annual averages are missing: the minutes complete them.
             db().exec("update notas set media = null where coddisciplina = :d and codcli <> :c",
                       {{"d", mat}, {"c", codclis.at(0)}});
             return [&](db::Database& d) { transcripts::CompleteMissingAverages(d, 2025, classA, 2, false); };
         },
         [&](int) {
             for (int s = 1; s < codclis.size(); ++s) EXPECT_EQ(stored(s, "media"), Grade("8")) << s;
         }},
        {"the class grid's save of the same student",
         [&](int round) {
             GridRowEdit edit;
             edit.codnota = codnota(0);
             edit.codcli = codclis.at(0);
             edit.student = QStringLiteral("01 - ALUNO 01");
             edit.loaded.insert("n1b2", StoredCell(*ReadStoredGradeRow(db(), edit.codnota), "n1b2", CellKind::Note));
             edit.typed.insert("n1b2", QVariant::fromValue(Fixed4::fromInt(typedInGrid(round))));
             return [&, edit](db::Database& d) { SaveGradeGrid(d, ThreeNoteColumns(), classA, mat, {edit}, grid); };
         },
         [&](int round) {
             EXPECT_EQ(stored(0, "n1b2"), Grade(std::to_string(typedInGrid(round)).c_str()));
             EXPECT_EQ(stored(0, "m2"),
                       Fixed4::fromInt(typedInGrid(round) + 9).dividedBy(2, Rounding::HalfAwayFromZero).toSql(2));
         }},
    };
    for (const Pair& pair : pairs) {
        for (int round = 1; round <= 20; ++round) {
            SCOPED_TRACE(std::string(pair.name) + ", round " + std::to_string(round));
            const int typed = 5 + round % 5;  // the teacher's second note of the first bimester
            const int row = codnota(0);
            const Work other = pair.other(round);
            const auto [teacherError, otherError] = AtOnce(
                shared().name(),
                [&](db::Database& d) {
                    SaveStudentGrades(d, row, 2025, classA, mat, {{"n2b1", Fixed4::fromInt(typed)}},
                                      StudentRules::FromNotes, ctx);
                },
                other);
            EXPECT_EQ(teacherError, "") << "the teacher's save did not land";
            EXPECT_EQ(otherError, "") << "the other workstation's work did not land";
            // The typed note is stored, and what is worked out from it is right: the first bimester's average,
            // the annual average over the four, the situation, and the transcript line.
            EXPECT_EQ(stored(0, "n2b1"), Grade(std::to_string(typed).c_str()));
            const Fixed4 m1 = Fixed4::fromInt(6 + typed).dividedBy(2, Rounding::HalfAwayFromZero);
            EXPECT_EQ(stored(0, "m1"), m1.toSql(2));
            const Fixed4 m2 = Fixed4::fromVariant(db().scalar("select m2 from notas where codnota = :n", {{"n", row}}));
            const Fixed4 media = (m1 + m2 + Fixed4::fromInt(17)).dividedBy(4, Rounding::HalfAwayFromZero).roundTo(2);
            EXPECT_EQ(stored(0, "media"), media.toSql(2));
            EXPECT_EQ(stored(0, "situacao"), "APROVADO");
            for (const char* column : {"m1", "m2", "m3", "m4"}) EXPECT_EQ(line(0, column), stored(0, column)) << column;
            EXPECT_EQ(line(0, "resultadofinal"), stored(0, "media"));
            pair.check(round);
        }
    }
}

}  // namespace
