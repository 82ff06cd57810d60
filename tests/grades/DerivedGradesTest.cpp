// Every writer of derived grades follows one rule: a derived value is worked out only from terms that are
// there (a missing term is never 0), stays as stored while none of its terms changed, and is stored empty
// when a changed term leaves one missing; a word (situation, prize) stays as stored, '' included, while
// none of its terms changed; a transcript line keeps a grade no grade row holds; a stored note above
// today's highest note is kept; no other column of the row changes. The transcript windows write only
// what was typed in them. The table runs each writer over the rows as schools keep them, untouched, with
// one term typed and with one term cleared, and checks the rule on what each leaves in `notas` and
// `cadhistorico`.
#include "GradesFixture.h"

#include "grades/GradeStore.h"
#include "grades/GridRows.h"
#include "grades/HubSelection.h"
#include "grades/HubTools.h"
#include "grades/StudentGradeRules.h"
#include "grades/StudentRecalculation.h"
#include "students/LockOrder.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"
#include "transcripts/TfrmInclusaoDisciplina.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/minutes/SchoolMinutes.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

// A student's MATEMÁTICA row as a school may keep it; every other grade column NULL.
struct Shape {
    const char* name;
    const char* set;
};
const Shape kShapes[] = {
    {"averages without notes", "m1 = 6.20, m2 = 7.90, m3 = 6.60, m4 = 6.90, media = 6.90, situacao = 'APROVADO'"},
    {"notes without averages", "n1b1 = 5, n2b1 = 6, n1b2 = 7, n2b2 = 8, n1b3 = 9, n2b3 = 9, n1b4 = 4, n2b4 = 5"},
    {"one average alone", "m2 = 7.90"},
    {"three of four averages", "m1 = 8.60, m2 = 7.10, m3 = 7.80, media = 5.90, situacao = 'APROVADO'"},
    {"NULL everywhere", "aluno = aluno"},
    {"a note above today's highest note", "n1b1 = 10.50, n2b1 = 0.50, m1 = 5.50, m2 = 6, m3 = 7, m4 = 8, media = 6.60"},
    {"four averages without an annual average", "m1 = 6, m2 = 7, m3 = 8, m4 = 9"},
    {"an empty situation, the fourth average missing", "m1 = 6, m2 = 7, m3 = 8, situacao = ''"},
};

enum class Action { Untouched, Typed, Cleared };
const char* ActionName(Action a) {
    switch (a) {
        case Action::Untouched:
            return "untouched";
        case Action::Typed:
            return "one term typed";
        case Action::Cleared:
            return "one term cleared";
    }
    return "?";
}

const QString kGradeColumns[] = {"n1b1", "n2b1", "n3b1", "n1b2", "n2b2", "n3b2", "n1b3", "n2b3", "n3b3",
                                 "n1b4", "n2b4", "n3b4", "m1",   "m2",   "m3",   "m4",   "r1",   "r2",
                                 "r3",   "r4",   "recuperacao", "media"};

MaybeGrade GradeOf(const db::Row& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.isNull()) return std::nullopt;
    return Fixed4::fromVariant(v);
}

class DerivedGrades : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        // The later stages open (empty dates), the prize rule off, the highest note 10.
        db().exec("update cadparametos set UsaMediasBimestrais = 'N', UsaLancamentoPorAluno = 'N', Usa3Notas = 'N', "
                  "maximanota = 10, premiovelunda = 'N', UsaRegPremioPontAnual = 'N', DtDigBimestre4 = null, "
                  "DtLimDigPremio = null, DtDigResultadoFinal = null");
        answerDialogs();
        for (const Shape& s : kShapes) {
            const int c = addStudent(QString::fromUtf8(s.name).toUpper());
            students << StudentRef{c, enrol(c, classA, "Cursando", int(students.size()) + 1)};
        }
        FillStudentGradeRows(db(), 2025, classA, students);
        // A transcript discipline no line of the students' series has yet: the series window adds it.
        arte = db().exec("insert into caddisciplinahistorico (disciplinah) values ('ARTE')").lastInsertId().toInt();
    }

    // The shapes stored again, the other disciplines' rows empty, and every student's MATEMÁTICA line as an
    // older installation left it: grades no grade row holds.
    void storeShapes() {
        QString empty;
        for (const QString& c : kGradeColumns) empty += c + " = null, ";
        db().exec("update notas set " + empty + "situacao = null, premio = null");
        for (int i = 0; i < int(std::size(kShapes)); ++i)
            db().exec(QStringLiteral("update notas set %1 where codcli = :c and coddisciplina = :d").arg(kShapes[i].set),
                      {{"c", students.at(i).codcli}, {"d", mat}});
        // 10.50: above the 10 the transcript windows take when typed, as an older line may hold it.
        db().exec("update cadhistorico set m1 = 5.30, m2 = 6.80, m3 = 10.50, m4 = 5.60, resultadofinal = 6.40");
    }

    int codnota(int student) {
        return db().scalar("select codnota from notas where codcli = :c and coddisciplina = :d",
                           {{"c", students.at(student).codcli}, {"d", mat}})
            .toInt();
    }
    db::Row gradeRow(int student) { return *ReadStoredGradeRow(db(), codnota(student)); }
    db::Row line(int student) {
        return *db().first("select * from cadhistorico where codcli = :c and coddisciplinah = :h",
                           {{"c", students.at(student).codcli}, {"h", h2}});
    }
    QMap<QString, QString> othersBytes(int student) {
        QMap<QString, QString> out;
        for (const char* table : {"notas", "cadhistorico"})
            for (const auto& [column, bytes] :
                 test::RowBytes(db(), QString::fromLatin1(table), "codcli <> :c", {{"c", students.at(student).codcli}})
                     .asKeyValueRange())
                out.insert(QString::fromLatin1(table) + '.' + column, bytes);
        return out;
    }
    QMap<QString, QString> ownBytes(int student) {
        QMap<QString, QString> out;
        for (const auto& [column, bytes] :
             test::RowBytes(db(), "notas", "codcli = :c", {{"c", students.at(student).codcli}}).asKeyValueRange())
            out.insert("notas." + column, bytes);
        for (const auto& [column, bytes] :
             test::RowBytes(db(), "cadhistorico", "codcli = :c", {{"c", students.at(student).codcli}}).asKeyValueRange())
            out.insert("cadhistorico." + column, bytes);
        return out;
    }

    GridContext gridContext(EntryMode mode) {
        GridContext ctx;
        ctx.mode = mode;
        ctx.grading = ReadClassGrading(db(), classA);
        ctx.parameters = ReadGradeParameters(db());
        ctx.today = Clock::today();
        ctx.year = 2025;
        return ctx;
    }

    // A class grid's save of one student's row with `typed` over the row as loaded.
    void saveGrid(EntryMode mode, int student, const QMap<QString, CellValue>& typed) {
        const QList<GridColumn> columns = mode == EntryMode::ThreeNotes ? ThreeNoteColumns() : AverageColumns();
        GridRowEdit edit;
        edit.codnota = codnota(student);
        edit.codcli = students.at(student).codcli;
        edit.student = QStringLiteral("aluno");
        const db::Row stored = gradeRow(student);
        for (const GridColumn& c : columns)
            if (c.kind != CellKind::Label && c.kind != CellKind::Hidden) edit.loaded.insert(c.column, StoredCell(stored, c.column, c.kind));
        edit.typed = typed;
        SaveGradeGrid(db(), columns, classA, mat, {edit}, gridContext(mode));
    }

    // The student's MATEMÁTICA line by keys in the transcript windows: `box` ("edtM1", ...) typed over with
    // `text` and left (an empty text clears it); nothing when `box` is empty.
    static void typeBox(QWidget& w, const char* box, const char* text) {
        if (!*box) return;
        auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(box));
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (*text)
            QTest::keyClicks(edit, QString::fromLatin1(text));
        else
            QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void show(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    transcripts::TranscriptSelection lineSelection(int student) {
        transcripts::TranscriptSelection sel;
        sel.codcli = students.at(student).codcli;
        sel.seriehistorico = 5;
        sel.grauhistorico = 1;
        sel.line.codhistorico = line(student).value("codhistorico").toInt();
        sel.line.disciplinah = QStringLiteral("MATEMÁTICA");
        sel.anoletivo = 2025;
        sel.codcolegio = 3;
        return sel;
    }

    QList<StudentRef> students;
    int arte = 0;
};

// What a writer types for each action: a note of the first bimester in the note modes, an average
// otherwise; cleared: the same term emptied.
struct Writer {
    const char* name;
    bool recalculates;  // works values out again from their terms as stored, untouched
    std::function<void(int student, Action)> run;
    // A transcript window: the student's MATEMÁTICA line after each action (untouched, typed, cleared) as
    // "m1|m2|m3|m4|resultadofinal", "null" for none; it writes no grade row. Empty: a writer of grade rows.
    std::array<const char*, 3> line{};
};

// A line's grades and final result, "null" for none.
QString LineGrades(const db::Row& l) {
    QStringList out;
    for (const char* c : {"m1", "m2", "m3", "m4", "resultadofinal"})
        out << (l.value(c).isNull() ? QStringLiteral("null") : l.value(c).toString());
    return out.join('|');
}

CellValue Cell(const char* text) { return QVariant::fromValue(Fixed4::parse(QString::fromLatin1(text))); }

TEST_F(DerivedGrades, EveryWriterFollowsTheRuleOnEveryStoredShape) {
    const Writer writers[] = {
        {"three-note grid", false,
         [this](int s, Action a) {
             if (a == Action::Untouched) return saveGrid(EntryMode::ThreeNotes, s, {});
             saveGrid(EntryMode::ThreeNotes, s, {{"n1b1", a == Action::Typed ? Cell("9") : CellValue()}});
         }},
        {"average grid", false,
         [this](int s, Action a) {
             if (a == Action::Untouched) return saveGrid(EntryMode::Averages, s, {});
             if (a == Action::Typed)
                 saveGrid(EntryMode::Averages, s, {{"m1", Cell("9")}});
             else
                 saveGrid(EntryMode::Averages, s, {{"m2", CellValue()}});
         }},
        {"per-student entry, an average", false,
         [this](int s, Action a) {
             if (a == Action::Untouched) return;  // nothing typed: no box left, nothing saved
             const TypedGrades typed = a == Action::Typed ? TypedGrades{{"m1", Fixed4::fromInt(9)}}
                                                          : TypedGrades{{"m2", std::nullopt}};
             SaveStudentGrades(db(), codnota(s), 2025, classA, mat, typed, StudentRules::FromAverages,
                               studentContext());
         }},
        {"per-student entry, a note", false,
         [this](int s, Action a) {
             if (a == Action::Untouched) return;
             const TypedGrades typed = a == Action::Typed ? TypedGrades{{"n2b1", Fixed4::fromInt(9)}}
                                                          : TypedGrades{{"n1b1", std::nullopt}};
             SaveStudentGrades(db(), codnota(s), 2025, classA, mat, typed, StudentRules::FromNotes,
                               studentContext());
         }},
        {"Recalcular [F5]", true,
         [this](int s, Action) {
             ASSERT_TRUE(RecalculateStudents(db(), 2025, classA, mat, {students.at(s)}, StudentRules::FromNotes,
                                             studentContext(true)));
         }},
        {"Recalcular Histórico", true,
         [this](int s, Action) { RebuildTranscriptRows(db(), 2025, classA, mat, {students.at(s).codcli}, 2); }},
        {"RebuildTranscriptRow", true,
         [this](int s, Action) {
             RebuildTranscriptRow(db(), 2025, classA, TranscriptKey{students.at(s).codcli, mat}, 1);
         }},
        {"the hub's fill and checks", false,
         [this](int s, Action) {
             EnsureStudentGradeRows(db(), 2025, classA, students.at(s));
             FillStudentGradeRows(db(), 2025, classA, students);
             CheckClassGradeRows(db(), 2025, classA, students);
             CheckClassInPasses(db(), 2025, classA, students, {});
             CheckTranscriptRows(db(), 2025, classA, students.at(s).codcli);
             CorrectStudentGrades(db(), students.at(s).codmatricula);
         }},
        {"the minutes' completion", true,
         [this](int s, Action) {
             // It completes the whole class: the student is alone in it while it runs.
             const db::Params p{{"c", students.at(s).codcli}, {"a", classA}, {"b", classB}};
             db().exec("update notas set codturma = :b where codturma = :a and codcli <> :c", p);
             transcripts::CompleteMissingAverages(db(), 2025, classA, 1, false);
             db().exec("update notas set codturma = :a where codturma = :b and codcli <> :c", p);
         }},
        {"the line editor",
         false,
         [this](int s, Action a) {
             transcripts::TfrmManutencaoNotasHistorico w(lineSelection(s), nullptr);
             show(w);
             typeBox(w,
                     a == Action::Untouched ? ""
                     : a == Action::Typed   ? "edtM1"
                                            : "edtM2",
                     a == Action::Typed ? "9" : "");
             w.reject();  // "Sair [ESC]": saves and closes
         },
         // The final result follows the grades typed: the mean of the four, none while one is missing.
         {"5.30|6.80|10.50|5.60|6.40", "9.00|6.80|10.50|5.60|7.98", "5.30|null|10.50|5.60|null"}},
        {"the hub's correction",
         false,
         [this](int s, Action a) {
             grades::HubSelection hub;
             hub.year = 2025;
             hub.student = {{"codcli", students.at(s).codcli}};
             hub.studentList = {
                 "select codcli, cliente, 1 numchamada, '2025' periodoletivo from cadcliente "
                 "where codcli = :c",
                 {{"c", students.at(s).codcli}}};
             transcripts::TfrmManutencaoHistorico w(hub);
             show(w);
             int row = -1;
             for (int r = 0; r < w.lines().size(); ++r)
                 if (w.lines().at(r).coddisciplinah == h2) row = r;
             ASSERT_GE(row, 0);
             w.lineList()->setFocus();
             w.lineList()->setCurrentCell(row, 0);
             QTest::keyClick(w.lineList(), Qt::Key_Return);  // Enter opens the line, as the double click does
             ASSERT_TRUE(w.editing());
             typeBox(w,
                     a == Action::Untouched ? ""
                     : a == Action::Typed   ? "edtM1"
                                            : "edtM2",
                     a == Action::Typed ? "9" : "");
             QTest::mouseClick(w.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
             ASSERT_FALSE(w.editing());
         },
         // Stored as typed: nothing worked out, nothing capped; a cleared grade is none.
         {"5.30|6.80|10.50|5.60|6.40", "9.00|6.80|10.50|5.60|6.40", "5.30|null|10.50|5.60|6.40"}},
        {"the series window",
         false,
         [this](int s, Action a) {
             ui::ScriptedDialogs dialogs;
             transcripts::TfrmInclusaoDisciplina w(lineSelection(s), nullptr);
             show(w);
             ASSERT_TRUE(w.pickDiscipline(arte));
             w.btnInserirClick();
             const int added = w.addingLine();
             ASSERT_NE(added, 0);
             if (a != Action::Untouched) typeBox(w, "edtM1", "9");
             if (a == Action::Cleared) typeBox(w, "edtM1", "");
             ASSERT_TRUE(w.btnSalvarClick());
             // The line added holds what was typed in it and nothing else.
             EXPECT_EQ(LineGrades(*db().first("select * from cadhistorico where codhistorico = :k", {{"k", added}})),
                       a == Action::Typed ? "9.00|null|null|null|null" : "null|null|null|null|null");
             db().exec("delete from cadhistorico where codhistorico = :k", {{"k", added}});
         },
         {"5.30|6.80|10.50|5.60|6.40", "5.30|6.80|10.50|5.60|6.40", "5.30|6.80|10.50|5.60|6.40"}},
    };
    for (const Writer& w : writers) {
        for (int s = 0; s < int(std::size(kShapes)); ++s) {
            for (Action a : {Action::Untouched, Action::Typed, Action::Cleared}) {
                if (w.recalculates && a != Action::Untouched) continue;
                if (w.line[0] && s > 0) continue;  // a transcript window: the lines are alike in every shape
                SCOPED_TRACE(std::string(w.name) + " / " + kShapes[s].name + " / " + ActionName(a));
                storeShapes();
                const db::Row before = gradeRow(s);
                const db::Row lineBefore = line(s);
                const auto others = othersBytes(s);
                const auto own = ownBytes(s);
                const db::Params student{{"c", students.at(s).codcli}, {"k", lineBefore.value("codhistorico")}};
                const auto rowBytes = test::RowBytes(db(), "notas", "codnota = :n", {{"n", codnota(s)}});
                const auto rowsBytes = test::RowBytes(db(), "notas", "codcli = :c", student);
                const auto lineBytes = test::RowBytes(db(), "cadhistorico", "codhistorico = :k", student);
                const auto otherLines =
                    test::RowBytes(db(), "cadhistorico", "codcli = :c and codhistorico <> :k", student);
                w.run(s, a);
                EXPECT_EQ(test::ChangedBytesText(others, othersBytes(s)), "") << "another student's rows changed";
                if (w.line[0]) {
                    // A transcript window writes what was typed in the line, and nothing else.
                    EXPECT_EQ(LineGrades(line(s)), w.line[size_t(a)]);
                    EXPECT_EQ(test::ChangedBytesText(rowsBytes, test::RowBytes(db(), "notas", "codcli = :c", student)),
                              "");
                    EXPECT_EQ(test::ChangedBytes(lineBytes,
                                                 test::RowBytes(db(), "cadhistorico", "codhistorico = :k", student),
                                                 {"m1", "m2", "m3", "m4", "resultadofinal"})
                                  .join(" | ")
                                  .toStdString(),
                              "");
                    EXPECT_EQ(test::ChangedBytesText(
                                  otherLines,
                                  test::RowBytes(db(), "cadhistorico", "codcli = :c and codhistorico <> :k", student)),
                              "");
                    continue;
                }
                if (a == Action::Untouched && !w.recalculates) {
                    EXPECT_EQ(test::ChangedBytesText(own, ownBytes(s)), "");
                    continue;
                }
                const db::Row after = gradeRow(s);
                const db::Row lineAfter = line(s);
                bool termChanged = false, missing = false;
                for (int k = 1; k <= 4; ++k) {
                    for (const QString& c : {QStringLiteral("m%1").arg(k), QStringLiteral("r%1").arg(k)})
                        termChanged = termChanged || GradeOf(before, c) != GradeOf(after, c);
                    missing = missing || !GradeOf(after, QStringLiteral("m%1").arg(k));
                }
                const MaybeGrade media = GradeOf(after, "media");
                // Never worked out with a missing average read as 0, never left from averages no longer stored.
                if (media != GradeOf(before, "media") && media) {
                    EXPECT_FALSE(missing) << "media from a missing average";
                }
                if (termChanged && missing) {
                    EXPECT_FALSE(media) << "media left from averages no longer stored";
                }
                // Notes are typed, never derived: each one nobody typed keeps its bytes (one above today's
                // highest note too).
                for (int k = 1; k <= 4; ++k)
                    for (int i = 1; i <= 3; ++i) {
                        const QString c = QStringLiteral("n%1b%2").arg(i).arg(k);
                        if (a == Action::Untouched || (c != "n1b1" && c != "n2b1")) {
                            EXPECT_EQ(before.value(c).toString(), after.value(c).toString()) << c.toStdString();
                        }
                    }
                // A bimester average changes only by what was typed or from its notes, all of them there.
                for (int k = 1; k <= 4; ++k) {
                    const QString m = QStringLiteral("m%1").arg(k);
                    if (GradeOf(before, m) == GradeOf(after, m)) continue;
                    const bool typesAverages = std::string(w.name) == "average grid" ||
                                               std::string(w.name) == "per-student entry, an average";
                    const bool typedHere = typesAverages && (m == "m1" || m == "m2");
                    const bool fromNotes = GradeOf(after, QStringLiteral("n1b%1").arg(k)) &&
                                           GradeOf(after, QStringLiteral("n2b%1").arg(k));
                    EXPECT_TRUE(typedHere || fromNotes) << m.toStdString() << " changed without its notes";
                }
                // The words stay as stored, '' included, while none of their terms changed (the annual average,
                // the final recovery, the averages the prize adds up); a recalculation may decide one, never
                // empty one. The prize rules are off here: the prize word never changes.
                const bool wordTerms = termChanged || GradeOf(before, "media") != media ||
                                       GradeOf(before, "recuperacao") != GradeOf(after, "recuperacao");
                const auto bytesOf = [](const db::Row& r, const char* c) {
                    return r.value(c).isNull() ? QStringLiteral("NULL")
                                               : QStringLiteral("'%1'").arg(r.value(c).toString());
                };
                if (bytesOf(before, "situacao") != bytesOf(after, "situacao")) {
                    EXPECT_TRUE(wordTerms || (w.recalculates && !after.value("situacao").toString().isEmpty()))
                        << "situacao " << bytesOf(before, "situacao").toStdString() << " -> "
                        << bytesOf(after, "situacao").toStdString();
                }
                EXPECT_EQ(bytesOf(before, "premio"), bytesOf(after, "premio"));
                // Every other column of the row keeps its bytes; a class grid names a row that had no name.
                QStringList derived{"situacao", "premio", "media", "recuperacao", "aluno"};
                for (int k = 1; k <= 4; ++k) {
                    derived << QStringLiteral("m%1").arg(k) << QStringLiteral("r%1").arg(k);
                    for (int i = 1; i <= 3; ++i) derived << QStringLiteral("n%1b%2").arg(i).arg(k);
                }
                EXPECT_EQ(test::ChangedBytes(
                              rowBytes, test::RowBytes(db(), "notas", "codnota = :n", {{"n", codnota(s)}}), derived)
                              .join(" | ")
                              .toStdString(),
                          "");
                if (!before.value("aluno").isNull() || after.value("aluno").isNull() ||
                    !std::string(w.name).ends_with("grid")) {
                    EXPECT_EQ(bytesOf(before, "aluno"), bytesOf(after, "aluno"));
                }
                // The line: a grade no grade row holds keeps what the line stores, never a 0.
                const auto rows = db().rows("select m1, m2, m3, m4, media, recuperacao from notas where codcli = :c "
                                            "and coddisciplina in (:m, :g)",
                                            {{"c", students.at(s).codcli}, {"m", mat}, {"g", geo}});
                for (const char* column : {"m1", "m2", "m3", "m4"}) {
                    bool held = false;
                    for (const db::Row& r : rows) held = held || !r.value(column).isNull();
                    if (!held) {
                        EXPECT_EQ(lineBefore.value(column).toString(), lineAfter.value(column).toString()) << column;
                    }
                }
                bool result = false;
                for (const db::Row& r : rows)
                    result = result || !r.value("media").isNull() ||
                             (!r.value("recuperacao").isNull() && !Fixed4::fromVariant(r.value("recuperacao")).isZero());
                if (!result) {
                    EXPECT_EQ(lineBefore.value("resultadofinal").toString(), lineAfter.value("resultadofinal").toString());
                }
            }
        }
    }
}

// The issue's own rows, worked out by hand: what each writer stores.
TEST_F(DerivedGrades, WorkedOutValuesOfTheRule) {
    // An annual average follows the four averages: the fourth typed completes it; one cleared empties it
    // and the situation it decided (the later stages are open).
    storeShapes();
    saveGrid(EntryMode::Averages, 3, {{"m4", Cell("6,5")}});
    EXPECT_EQ(gradeRow(3).value("media").toString(), "7.50");  // (8.6 + 7.1 + 7.8 + 6.5) / 4
    storeShapes();
    db().exec("update notas set m4 = 9, m1 = 6, m2 = 7, m3 = 8, media = 7.5, situacao = 'APROVADO' where codnota = :n",
              {{"n", codnota(3)}});
    saveGrid(EntryMode::Averages, 3, {{"m2", CellValue()}, {"m3", Cell("2")}});
    EXPECT_TRUE(gradeRow(3).value("media").isNull());
    EXPECT_TRUE(gradeRow(3).value("situacao").isNull());
    EXPECT_EQ(gradeRow(3).value("m3").toString(), "2.00");

    // Per-student entry: "2" typed as the fourth average of a row whose second and third are missing:
    // the line keeps the grades no row holds and its final result.
    storeShapes();
    db().exec("update notas set m1 = 7.30, m2 = null, m3 = null, m4 = null, media = null where codnota = :n",
              {{"n", codnota(2)}});
    SaveStudentGrades(db(), codnota(2), 2025, classA, mat, {{"m4", Fixed4::fromInt(2)}}, StudentRules::FromAverages,
                      studentContext());
    const db::Row l = line(2);
    EXPECT_EQ(QStringList({l.value("m1").toString(), l.value("m2").toString(), l.value("m3").toString(),
                           l.value("m4").toString(), l.value("resultadofinal").toString()})
                  .join(" / "),
              "7.30 / 6.80 / 10.50 / 2.00 / 6.40");
    EXPECT_TRUE(gradeRow(2).value("media").isNull());

    // A recalculation works out again what has its terms, and keeps what has not.
    storeShapes();
    db().exec("update notas set media = 1.00 where codnota = :n", {{"n", codnota(0)}});
    ASSERT_TRUE(RecalculateStudents(db(), 2025, classA, mat, students, StudentRules::FromAverages, studentContext(true)));
    EXPECT_EQ(gradeRow(0).value("media").toString(), "7.00");  // (6.2 + 7.9 + 6.6 + 6.9) / 4 = 6.9, raised to 7
    EXPECT_EQ(gradeRow(3).value("media").toString(), "5.90");  // the fourth average missing: as stored
    EXPECT_TRUE(gradeRow(1).value("media").isNull());

    // The store's own rule, whoever calls it: averages changed while one is missing leave no annual average.
    storeShapes();
    SaveGradeChanges(db(), codnota(0), GradeWrite{{{"m4", QVariant()}}, {"m4"}, {}});
    EXPECT_TRUE(gradeRow(0).value("media").isNull());
    SaveGradeChanges(db(), codnota(3), GradeWrite{{{"media", QStringLiteral("6.00")}}, {}, {}});
    EXPECT_EQ(gradeRow(3).value("media").toString(), "5.90") << "worked out without the fourth average";
    SaveGradeChanges(db(), codnota(3),
                     GradeWrite{{{"m1", QStringLiteral("9.00")}, {"media", QStringLiteral("6.00")}}, {"m1"}, {}});
    EXPECT_TRUE(gradeRow(3).value("media").isNull()) << "left from averages no longer stored";
    SaveGradeChanges(db(), codnota(3), GradeWrite{{{"media", QStringLiteral("6.00")}}, {"media"}, {}});
    EXPECT_EQ(gradeRow(3).value("media").toString(), "6.00") << "typed by the user";

    // With the four averages there, a changed average works the annual one out again by the rule, whoever
    // writes it and whatever road it takes: 6, 7, 2, 9 -> 6.00 (not the 7.50 of 6, 7, 8, 9).
    for (const bool oneRow : {true, false}) {
        SCOPED_TRACE(oneRow ? "SaveGradeChanges" : "SaveGradeRows");
        storeShapes();
        db().exec("update notas set m1 = 6, m2 = 7, m3 = 8, m4 = 9, media = 7.50 where codnota = :n",
                  {{"n", codnota(0)}});
        const GradeWrite write{{{"m3", QStringLiteral("2.00")}}, {}, {}};
        if (oneRow) {
            SaveGradeChanges(db(), codnota(0), write);
        } else {
            students::RunClassWork(db(), classA, [&](students::ClassLocks& locks) {
                SaveGradeRows(locks, locks.gradeRows({codnota(0)}), {{codnota(0), write}});
                locks.commit();
            });
        }
        EXPECT_EQ(gradeRow(0).value("media").toString(), "6.00");
        // A write that changes none of its terms leaves it as stored, even one that brings another value.
        SaveGradeChanges(db(), codnota(0), GradeWrite{{{"media", QStringLiteral("9.00")}}, {}, {}});
        EXPECT_EQ(gradeRow(0).value("media").toString(), "6.00");
    }
}

// "Recalcular [F5]" and "Recalcular Histórico" of a whole class give, byte for byte, what recalculating one
// student at a time gives, over every stored shape, and send the same statements for a class of six as for
// a class of forty.
TEST_F(DerivedGrades, RecalculationsOfAClassGiveWhatOneAtATimeGivesInAFixedNumberOfStatements) {
    const auto everything = [&] {
        QMap<QString, QString> out;
        for (const char* table : {"notas", "cadhistorico"})
            for (const auto& [column, bytes] : test::RowBytes(db(), QString::fromLatin1(table), "1 = 1").asKeyValueRange())
                out.insert(QString::fromLatin1(table) + '.' + column, bytes);
        return out;
    };
    for (const StudentRules rules : {StudentRules::FromNotes, StudentRules::FromAverages}) {
        SCOPED_TRACE(rules == StudentRules::FromNotes ? "from the notes" : "from the averages");
        storeShapes();
        for (const StudentRef& s : students)
            ASSERT_TRUE(RecalculateStudents(db(), 2025, classA, mat, {s}, rules, studentContext(true)));
        const auto oneAtATime = everything();
        storeShapes();
        ASSERT_TRUE(RecalculateStudents(db(), 2025, classA, mat, students, rules, studentContext(true)));
        EXPECT_EQ(test::ChangedBytesText(oneAtATime, everything()), "");
    }
    storeShapes();
    QList<int> codclis;
    for (const StudentRef& s : students) codclis << s.codcli;
    for (int codcli : codclis) RebuildTranscriptRows(db(), 2025, classA, mat, {codcli}, 2);
    const auto linesOneAtATime = everything();
    storeShapes();
    RebuildTranscriptRows(db(), 2025, classA, mat, codclis, 2);
    EXPECT_EQ(test::ChangedBytesText(linesOneAtATime, everything()), "");

    // The statements of each, as the server counts them on the connection, for the class of the shapes and
    // for a class of forty more.
    const auto statements = [&](const std::function<void()>& work) {
        storeShapes();
        db().exec("update notas set media = 1 where coddisciplina = :d", {{"d", mat}});  // every row to write
        test::RoundTrips trips(db());
        work();
        return trips.sinceLast();
    };
    const StudentRowContext recalculating = studentContext(true);
    const auto recalculate = [&] {
        ASSERT_TRUE(RecalculateStudents(db(), 2025, classA, mat, students, StudentRules::FromAverages, recalculating));
    };
    const auto lines = [&] {
        QList<int> all;
        for (const StudentRef& s : students) all << s.codcli;
        RebuildTranscriptRows(db(), 2025, classA, mat, all, 2);
    };
    const qint64 small = statements(recalculate), smallLines = statements(lines);
    // On the school's network: the class, what is missing and whose rows they are, the rows locked and written,
    // the discipline's grade rows and lines read together, the lines written (locked as the write reaches them),
    // in one transaction.
    EXPECT_EQ(small, 11);
    for (int i = 0; i < 34; ++i) {
        const int c = addStudent(QStringLiteral("ALUNO %1").arg(i));
        students << StudentRef{c, enrol(c, classA, "Cursando", int(students.size()) + 1)};
    }
    FillStudentGradeRows(db(), 2025, classA, students);
    db().exec("update notas set m1 = 6, m2 = 7, m3 = 8, m4 = 9 where m1 = 0");
    EXPECT_EQ(statements(recalculate), small);
    EXPECT_EQ(statements(lines), smallLines);
}

}  // namespace
