// Two workstations on one class at once, round after round: a teacher's per-student save ("Manutenção de
// Notas e Faltas - NOVA") beside "Recalcular [F5]", "Recalcular Histórico", the minutes' completion and a class
// grid's save of the same class; the enrolment's status and the duplicate merge beside the class's writers;
// the transcript's own editors beside the line rebuild and the per-student save. Every action lands (none is
// given up on a lock conflict), nothing is doubled, every typed note is stored, and the values worked out
// from it are right.
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "grades/HubTools.h"
#include "grades/StudentRecalculation.h"
#include "students/DuplicateMerge.h"
#include "students/enrolment/EnrolmentStatus.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptStore.h"
#include "transcripts/minutes/SchoolMinutes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

using Work = test::StationWork;

QString Grade(const char* text) { return Fixed4::parse(QString::fromLatin1(text)).toSql(2); }

// A MATEMÁTICA row as the class has it so far: two notes and their average each bimester.
const char* const kMathNotes =
    "update notas set n1b1 = 6, n2b1 = 8, m1 = 7, n1b2 = 7, n2b2 = 9, m2 = 8, n1b3 = 8, n2b3 = 8, m3 = 8, n1b4 = 9, "
    "n2b4 = 9, m4 = 9, media = 8, situacao = 'APROVADO'";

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
        // Every student's MATEMÁTICA as the class has it so far.
        db().exec(QString::fromLatin1(kMathNotes) + " where coddisciplina = :d", {{"d", mat}});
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
            const auto [teacherError, otherError] = test::AtTwoWorkstations(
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

// ---- writers outside the class's own windows

// What the class's writers do to one student's MATEMÁTICA row beside another workstation's work on the same
// student: his per-student save, "Recalcular [F5]" over the class, the hub's check while it adds his
// missing GEOMETRIA row, and a class grid's save of his row. Each pair's `other` is prepared at this
// workstation before the round, from the rows as they are then.
struct Target {
    int codcli = 0;
    int codmatricula = 0;
};

class StudentWriters : public TwoWorkstations {
protected:
    void SetUp() override {
        TwoWorkstations::SetUp();
        grid.mode = EntryMode::ThreeNotes;
        grid.grading = ReadClassGrading(db(), classA);
        grid.parameters = ReadGradeParameters(db());
        grid.today = Clock::today();
        grid.year = 2025;
        perStudent = studentContext();
        recalculation = studentContext(true);
    }

    int rowOf(const Target& t, int coddisciplina) {
        return db()
            .scalar("select min(codnota) from notas where codmatricula = :m and coddisciplina = :d",
                    {{"m", t.codmatricula}, {"d", coddisciplina}})
            .toInt();
    }
    QString value(int codnota, const QString& column) {
        return db()
            .scalar("select " + db::Identifier(column) + " from notas where codnota = :n", {{"n", codnota}})
            .toString();
    }
    static int typedNote(int round) { return 5 + round % 5; }

    // The class's writers of the target's grades, each with what it must leave.
    QList<Pair> classWriters(const std::function<Target()>& target) {
        return {
            {"the per-student save",
             [this, target](int round) {
                 const int row = rowOf(target(), mat);
                 return [this, row, round](db::Database& d) {
                     SaveStudentGrades(d, row, 2025, classA, mat, {{"n2b1", Fixed4::fromInt(typedNote(round))}},
                                       StudentRules::FromNotes, perStudent);
                 };
             },
             [this, target](int round) {
                 const int row = rowOf(target(), mat);
                 EXPECT_EQ(value(row, "n2b1"), Grade(std::to_string(typedNote(round)).c_str()));
                 EXPECT_EQ(value(row, "m1"),
                           Fixed4::fromInt(6 + typedNote(round)).dividedBy(2, Rounding::HalfAwayFromZero).toSql(2));
             }},
            {"Recalcular [F5]",
             [this, target](int) {
                 // The target's notes as the class has them, every annual average to work out again.
                 db().exec(QString::fromLatin1(kMathNotes) + " where codnota = :n", {{"n", rowOf(target(), mat)}});
                 db().exec("update notas set media = 1 where coddisciplina = :d", {{"d", mat}});
                 QList<StudentRef> list = students;
                 list << StudentRef{target().codcli, target().codmatricula};
                 return [this, list](db::Database& d) {
                     EXPECT_TRUE(
                         RecalculateStudents(d, 2025, classA, mat, list, StudentRules::FromNotes, recalculation));
                 };
             },
             [this, target](int) { EXPECT_EQ(value(rowOf(target(), mat), "media"), Grade("8")); }},
            {"the hub's check adding the student's row",
             [this, target](int) {
                 db().exec("delete from notas where codmatricula = :m and coddisciplina = :d",
                           {{"m", target().codmatricula}, {"d", geo}});
                 QList<StudentRef> list = students;
                 list << StudentRef{target().codcli, target().codmatricula};
                 return [this, list](db::Database& d) {
                     EXPECT_EQ(CheckClassInPasses(d, 2025, classA, list).gradeRows, 1);
                 };
             },
             [this, target](int) {
                 EXPECT_EQ(count("notas", "codmatricula = :m and coddisciplina = :d",
                                 {{"m", target().codmatricula}, {"d", geo}}),
                           1);
             }},
            {"a class grid's save",
             [this, target](int round) {
                 GridRowEdit edit;
                 edit.codnota = rowOf(target(), mat);
                 edit.codcli = target().codcli;
                 edit.student = QStringLiteral("ALUNO");
                 edit.loaded.insert("n1b2",
                                    StoredCell(*ReadStoredGradeRow(db(), edit.codnota), "n1b2", CellKind::Note));
                 edit.typed.insert("n1b2", QVariant::fromValue(Fixed4::fromInt(typedNote(round))));
                 return
                     [this, edit](db::Database& d) { SaveGradeGrid(d, ThreeNoteColumns(), classA, mat, {edit}, grid); };
             },
             [this, target](int round) {
                 EXPECT_EQ(value(rowOf(target(), mat), "n1b2"), Grade(std::to_string(typedNote(round)).c_str()));
             }},
        };
    }

    // `subject` beside each of `pairs`, 20 rounds each; `prepare` sets the round up before the pair does.
    void rounds(const std::function<void(int round)>& prepare, const std::function<Work(int round)>& subject,
                const std::function<void(int round)>& check, const QList<Pair>& pairs) {
        for (const Pair& pair : pairs) {
            for (int round = 1; round <= 20; ++round) {
                SCOPED_TRACE(std::string(pair.name) + ", round " + std::to_string(round));
                prepare(round);
                const Work mine = subject(round);
                const Work other = pair.other(round);
                const auto [subjectError, otherError] = test::AtTwoWorkstations(shared().name(), mine, other);
                EXPECT_EQ(subjectError.toStdString(), "");
                EXPECT_EQ(otherError.toStdString(), "") << "the other workstation's work did not land";
                check(round);
                pair.check(round);
            }
        }
    }

    GridContext grid;
    StudentRowContext perStudent, recalculation;
};

TEST_F(StudentWriters, TheEnrolmentsStatusLandsBesideTheClasssWritersOfTheStudent) {
    const Target first{codclis.at(0), students.at(0).codmatricula};
    const QList<int> kept{rowOf(first, port), rowOf(first, mat)};
    rounds(
        [&](int) {
            db().exec("update cadmatricula set status = 'Cursando' where codmatricula = :m",
                      {{"m", first.codmatricula}});
            db().exec("update notas set situacao = 'APROVADO', SituacaoOrig = null where codmatricula = :m",
                      {{"m", first.codmatricula}});
        },
        [&](int) {
            return [&](db::Database& d) {
                EXPECT_TRUE(students::ChangeEnrolmentStatus(d, first.codmatricula, "Transferido"));
            };
        },
        [&](int) {
            EXPECT_EQ(
                db().scalar("select status from cadmatricula where codmatricula = :m", {{"m", first.codmatricula}})
                    .toString(),
                "Transferido");
            // The rows the enrolment had: the word written, the situation the rules gave kept beside it.
            for (int row : kept) {
                EXPECT_EQ(value(row, "situacao"), "TRANSFERIDO") << row;
                EXPECT_EQ(value(row, "SituacaoOrig"), "APROVADO") << row;
            }
            // Nothing doubled: one row of each discipline, one line of each transcript discipline.
            EXPECT_EQ(count("notas", "codcli = :c", {{"c", first.codcli}}), 3);
            EXPECT_EQ(count("cadhistorico", "codcli = :c", {{"c", first.codcli}}), 2);
        },
        classWriters([&] { return first; }));
}

TEST_F(StudentWriters, TheDuplicateMergeLandsBesideTheClasssWritersOfTheMergedStudent) {
    // The right student came from last year's class; the wrong one, registered again by mistake, was enrolled
    // in 5º ANO A this year and has its grades and lines there. Each round merges a new pair.
    const int lastYear = addClass("4º ANO A", 2024, 1, 4);
    Target wrong, right;
    rounds(
        [&](int round) {
            const QString name = QStringLiteral("DUPLICADO %1").arg(round);
            right.codcli = addStudent(name);
            right.codmatricula = enrol(right.codcli, lastYear, "Aprovado", 1, 2024);
            db().exec(
                "insert into cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, "
                "grauhistorico, codturma, m1, m2, m3, m4, resultadofinal) values (:c, 2024, :h, 3, 4, 1, :t, 7, 7, 7, "
                "7, 7)",
                {{"c", right.codcli}, {"h", h2}, {"t", lastYear}});
            wrong.codcli = addStudent(name);
            wrong.codmatricula = enrol(wrong.codcli, classA, "Cursando", 50 + round);
            FillStudentGradeRows(db(), 2025, classA, {{wrong.codcli, wrong.codmatricula}});
            db().exec(QString::fromLatin1(kMathNotes) + " where codcli = :c and coddisciplina = :d",
                      {{"c", wrong.codcli}, {"d", mat}});
            RebuildTranscriptRows(db(), 2025, classA, mat, {wrong.codcli}, 2);
        },
        [&](int) {
            return [wrong, right](db::Database& d) {
                const students::MergeResult merged =
                    students::MergeDuplicateStudent(d, wrong.codcli, right.codcli, true);
                EXPECT_EQ(merged.refusal, "");
                EXPECT_TRUE(merged.deleted);
            };
        },
        [&](int) {
            // By hand: everything of the wrong code is the right one's, once, and his lines agree with his rows.
            for (const char* table : {"cadcliente", "cadmatricula", "notas", "cadhistorico"})
                EXPECT_EQ(count(table, "codcli = :c", {{"c", wrong.codcli}}), 0) << table;
            const db::Params r{{"c", right.codcli}};
            EXPECT_EQ(count("cadmatricula", "codcli = :c", r), 2);
            EXPECT_EQ(count("notas", "codcli = :c and codturma = :t", {{"c", right.codcli}, {"t", classA}}), 3);
            for (int d : {port, mat, geo})
                EXPECT_EQ(count("notas", "codcli = :c and coddisciplina = :d", {{"c", right.codcli}, {"d", d}}), 1) << d;
            EXPECT_EQ(count("cadhistorico", "codcli = :c and anoletivo = 2024", r), 1);
            EXPECT_EQ(count("cadhistorico",
                            "codcli = :c and anoletivo = 2025 and coddisciplinah = :h", {{"c", right.codcli}, {"h", h1}}),
                      1);
            EXPECT_EQ(count("cadhistorico",
                            "codcli = :c and anoletivo = 2025 and coddisciplinah = :h", {{"c", right.codcli}, {"h", h2}}),
                      1);
            const int row = rowOf(Target{right.codcli, wrong.codmatricula}, mat);
            const auto line = db().first(
                "select m1, m2, m3, m4, resultadofinal from cadhistorico where codcli = :c and anoletivo = 2025 and "
                "coddisciplinah = :h",
                {{"c", right.codcli}, {"h", h2}});
            ASSERT_TRUE(line);
            for (const char* column : {"m1", "m2", "m3", "m4"})
                EXPECT_EQ(line->value(column).toString(), value(row, column)) << column;
            EXPECT_EQ(line->value("resultadofinal").toString(), value(row, "media"));
        },
        classWriters([&] {
            return Target{right.codcli, wrong.codmatricula};
        }));
}

TEST_F(StudentWriters, TheTranscriptsEditorsLandBesideTheLineRebuildAndTheStudentsSave) {
    const int h3 =
        db().exec("insert into caddisciplinahistorico (disciplinah) values ('CIÊNCIAS')").lastInsertId().toInt();
    const int c = codclis.at(0);
    const transcripts::SlotContext slot{c, 5, 1, 2025, 3};
    const db::Params mine{{"c", c}, {"h", h3}};
    const auto addLine = [&](const QVariant& codturma) {
        return db()
            .exec(
                "insert into cadhistorico (codcli, anoletivo, seriehistorico, grauhistorico, codcolegio, "
                "coddisciplinah, codturma, frequencia) values (:c, 2025, 5, 1, 3, :h, :t, 100)",
                {{"c", c}, {"h", h3}, {"t", codturma}})
            .lastInsertId()
            .toInt();
    };
    int added = 0;
    const struct Editor {
        const char* name;
        std::function<void(int round)> prepare;
        std::function<Work(int round)> edit;
        std::function<void(int round)> check;
    } editors[] = {
        {"AddSlotLine",
         [&](int) { db().exec("delete from cadhistorico where codcli = :c and coddisciplinah = :h", mine); },
         [&](int) { return [&](db::Database& d) { EXPECT_TRUE(transcripts::AddSlotLine(d, slot, h3).has_value()); }; },
         [&](int) { EXPECT_EQ(count("cadhistorico", "codcli = :c and coddisciplinah = :h", mine), 1); }},
        {"AddAllSlotLines",
         [&](int) {
             db().exec("delete from cadhistorico where codcli = :c and coddisciplinah = :h", {{"c", c}, {"h", h1}});
         },
         [&](int) { return [&](db::Database& d) { EXPECT_EQ(transcripts::AddAllSlotLines(d, slot, 2025), 1); }; },
         [&](int) {
             EXPECT_EQ(count("cadhistorico", "codcli = :c and coddisciplinah = :h", {{"c", c}, {"h", h1}}), 1);
         }},
        {"CorrectSlotYear",
         [&](int) {
             db().exec("update cadhistorico set anoletivo = 2024 where codcli = :c and coddisciplinah = :h",
                       {{"c", c}, {"h", h1}});
         },
         [&](int) { return [&](db::Database& d) { EXPECT_GE(transcripts::CorrectSlotYear(d, slot, 2025), 2); }; },
         [&](int) {
             EXPECT_EQ(count("cadhistorico", "codcli = :c and anoletivo <> 2025", {{"c", c}}), 0);
         }},
        {"RemoveAddedLine", [&](int) { added = addLine(QVariant()); },
         [&](int) { return [k = added](db::Database& d) { EXPECT_TRUE(transcripts::RemoveAddedLine(d, k)); }; },
         [&](int) {
             EXPECT_EQ(count("cadhistorico", "codhistorico = :k", {{"k", added}}), 0);
         }},
        {"DeleteLine (a line of the class)", [&](int) { added = addLine(classA); },
         [&](int) { return [k = added](db::Database& d) { EXPECT_TRUE(transcripts::DeleteLine(d, k)); }; },
         [&](int) {
             EXPECT_EQ(count("cadhistorico", "codhistorico = :k", {{"k", added}}), 0);
         }},
    };
    const QList<Pair> beside{
        {"Recalcular Histórico",
         [&](int) {
             db().exec("update cadhistorico set resultadofinal = null where coddisciplinah = :h", {{"h", h2}});
             return [&](db::Database& d) { RebuildTranscriptRows(d, 2025, classA, mat, codclis, 2); };
         },
         [&](int) {
             for (int s = 0; s < codclis.size(); ++s) EXPECT_EQ(line(s, "resultadofinal"), stored(s, "media")) << s;
         }},
        {"the student's per-student save",
         [&](int round) {
             const int row = codnota(0);
             return [this, row, round](db::Database& d) {
                 SaveStudentGrades(d, row, 2025, classA, mat, {{"n2b1", Fixed4::fromInt(typedNote(round))}},
                                   StudentRules::FromNotes, perStudent);
             };
         },
         [&](int round) {
             EXPECT_EQ(stored(0, "n2b1"), Grade(std::to_string(typedNote(round)).c_str()));
             EXPECT_EQ(line(0, "m1"), stored(0, "m1"));
         }},
    };
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.name);
        rounds(editor.prepare, editor.edit, editor.check, beside);
    }
}

}  // namespace
