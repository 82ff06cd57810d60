#include "GradesFixture.h"

#include "grades/DisciplineChooser.h"
#include "grades/GradeGrid.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/GradeWords.h"
#include "grades/GridRows.h"
#include "grades/TfrmLancNotas.h"
#include "grades/TfrmLancNotas2.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "support/FirstPaint.h"
#include "support/Modal.h"
#include "support/StoredBytes.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"
#include "support/Workstation.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <memory>
#include <thread>

using namespace tessaly;
using namespace tessaly::grades;

namespace {

Fixed4 G(const char* text) { return Fixed4::parse(QString::fromLatin1(text)); }
CellValue C(const char* text) { return QVariant::fromValue(G(text)); }

// ---- the rules of a grid row, without windows

TEST(GridCells, TypedGradesAreRoundedCheckedOrRefused) {
    GradeParameters p;
    p.qtDigNotas = 1;
    struct Case {
        const char* text;
        TypedGrade::Outcome outcome;
        const char* value;
    } cases[] = {
        {"7,26", TypedGrade::Accepted, "7.3"}, {"8.5", TypedGrade::Accepted, "8.5"}, {" ", TypedGrade::Empty, "0"},
        {"0", TypedGrade::Accepted, "0"},      {"10", TypedGrade::Accepted, "10"},   {"10,04", TypedGrade::AboveMaximum, "0"},
        {"11", TypedGrade::AboveMaximum, "0"}, {"abc", TypedGrade::NotANumber, "0"}, {"7,5,1", TypedGrade::NotANumber, "0"},
        {"-1", TypedGrade::Negative, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedGrade g = ParseTypedGrade(QString::fromLatin1(c.text), NoteKind::MainNote, EntryMode::ThreeNotes, p);
        EXPECT_EQ(g.outcome, c.outcome);
        if (c.outcome == TypedGrade::Accepted) EXPECT_EQ(g.value, G(c.value));
        EXPECT_EQ(g.message.isEmpty(), c.outcome == TypedGrade::Accepted || c.outcome == TypedGrade::Empty);
    }
    p.qtDigNotas = 2;
    EXPECT_EQ(ParseTypedGrade("7,266", NoteKind::MainNote, EntryMode::ThreeNotes, p).value, G("7.27"));
    EXPECT_EQ(ParseTypedWord(" recuperacao", EntryMode::ThreeNotes), QString("RECUPERACAO"));
    EXPECT_EQ(ParseTypedWord("passou por prêmio", EntryMode::Averages), QString("PASSOU POR PREMIO"));
    EXPECT_EQ(ParseTypedWord("", EntryMode::Averages), QString());
    EXPECT_FALSE(ParseTypedWord("APROVADÍSSIMO", EntryMode::Averages).has_value());
}

TEST(GridRowComputation, ThreeNotesCountedOrNotAndTheAverageForms) {
    struct Case {
        const char* name;
        const char* peso2;
        int qtNotas;
        bool usa3Notas;
        EntryMode mode;
        std::map<QString, const char*> cells;
        std::map<QString, const char*> expected;
    } cases[] = {
        {"two notes", "N", 2, false, EntryMode::ThreeNotes,
         {{"n1b1", "7.3"}, {"n2b1", "8.5"}, {"n3b1", "1"}}, {{"m1", "7.9"}, {"media", "2"}, {"pontos", "7.9"}}},
        {"Usa3Notas counts the third", "N", 2, true, EntryMode::ThreeNotes,
         {{"n1b1", "7"}, {"n2b1", "8"}, {"n3b1", "9"}}, {{"m1", "8"}}},
        {"weight 2 ignores Usa3Notas", "S", 2, true, EntryMode::ThreeNotes,
         {{"n1b1", "7"}, {"n2b1", "8"}, {"n3b1", "9"}}, {{"m1", "7.5"}}},
        {"weight 2 with QtNotas 3", "S", 3, false, EntryMode::ThreeNotes,
         {{"n1b4", "6"}, {"n2b4", "6"}, {"n3b4", "9"}}, {{"m4", "7"}, {"media", "2.8"}}},
        // An empty note is no note: the bimester's average stays as the row holds it, and so does what
        // follows from the averages.
        {"an empty note leaves the average", "N", 3, false, EntryMode::ThreeNotes, {{"n1b2", "9"}, {"m2", "6.2"}},
         {{"m2", nullptr}, {"media", nullptr}}},
        {"first-semester recovery", "N", 2, false, EntryMode::ThreeNotes,
         {{"n1b1", "4"}, {"n2b1", "4"}, {"n1b2", "5"}, {"n2b2", "5"}, {"r1", "7"}, {"n1b3", "8"}, {"n2b3", "8"},
          {"n1b4", "8"}, {"n2b4", "8"}},
         {{"media", "7.5"}, {"pontos", "25"}}},
        {"weight-2 averages", "S", 2, false, EntryMode::Averages,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"m4", "9"}}, {{"media", "7.8"}, {"pontos", "30"}}},
        {"averages in quarters", "N", 2, false, EntryMode::Averages,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"m4", "9.5"}}, {{"media", "7.6"}, {"pontos", "30.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridContext ctx;
        ctx.mode = c.mode;
        ctx.grading = ClassGrading{c.peso2, c.qtNotas};
        ctx.parameters.usa3Notas = c.usa3Notas;
        ctx.today = QDate(2025, 6, 10);
        ctx.year = 2025;
        // The bimester averages as the hub creates a row: 0. Three-note entry stores the averages the case
        // gives and the notes are typed; average entry types the averages.
        QMap<QString, CellValue> stored{{"m1", C("0")}, {"m2", C("0")}, {"m3", C("0")}, {"m4", C("0")}};
        for (const auto& [k, v] : c.cells)
            if (c.mode == EntryMode::ThreeNotes && (k.startsWith('m'))) stored.insert(k, C(v));
        QMap<QString, CellValue> row = stored;
        for (const auto& [k, v] : c.cells) row.insert(k, C(v));
        const QMap<QString, CellValue> out = ComputeGridRow(row, stored, ctx);
        for (const auto& [k, v] : c.expected) {
            if (!v) EXPECT_TRUE(SameCell(out.value(k), stored.value(k)) && out.value(k).isNull() == stored.value(k).isNull())
                        << k.toStdString() << " is not as stored";
            else EXPECT_EQ(out.value(k).value<Fixed4>(), G(v)) << k.toStdString();
        }
    }
}

// A grade that is not there (a NULL column, an empty cell) is no grade, never a 0: a value is worked out
// again only when the user changed one of its terms, and then only from terms that are there; a value
// whose terms changed but are not all there is stored empty; one whose terms did not change stays as the
// row holds it. Rows as schools keep them: averages without notes (typed in the average entry, or brought
// from an older installation), notes without averages, one average alone, three of four, and both.
TEST(GridRowComputation, AnEmptyGradeIsNoGrade) {
    struct Case {
        const char* name;
        EntryMode mode;
        std::map<QString, const char*> stored;    // the rest NULL
        std::map<QString, const char*> typed;     // "" clears the cell
        std::map<QString, const char*> expected;  // "" empty
    } cases[] = {
        {"averages without notes, untouched", EntryMode::ThreeNotes,
         {{"m1", "6.2"}, {"m2", "7.9"}, {"m3", "6.6"}, {"m4", "6.9"}, {"media", "5.1"}},
         {},
         {{"m1", "6.2"}, {"m4", "6.9"}, {"media", "5.1"}, {"pontos", "27.6"}}},
        {"averages without notes, one note typed", EntryMode::ThreeNotes,
         {{"m1", "6.2"}, {"m2", "7.9"}, {"m3", "6.6"}, {"m4", "6.9"}, {"media", "5.1"}},
         {{"n1b1", "5"}},
         {{"m1", "6.2"}, {"media", "5.1"}, {"pontos", "27.6"}}},
        {"averages without notes, a bimester's notes typed", EntryMode::ThreeNotes,
         {{"m1", "6.2"}, {"m2", "7.9"}, {"m3", "6.6"}, {"m4", "6.9"}, {"media", "5.1"}},
         {{"n1b1", "5"}, {"n2b1", "6"}},
         {{"m1", "5.5"}, {"m2", "7.9"}, {"media", "6.7"}, {"pontos", "26.9"}}},
        {"notes without averages, untouched", EntryMode::ThreeNotes,
         {{"n1b1", "5"}, {"n2b1", "6"}, {"n1b2", "7"}, {"n2b2", "8"}, {"n1b3", "9"}, {"n2b3", "9"}, {"n1b4", "4"},
          {"n2b4", "5"}},
         {},
         {{"m1", ""}, {"m2", ""}, {"media", ""}, {"pontos", ""}}},
        {"notes without averages, one note typed", EntryMode::ThreeNotes,
         {{"n1b1", "5"}, {"n2b1", "6"}, {"n1b2", "7"}, {"n2b2", "8"}, {"n1b3", "9"}, {"n2b3", "9"}, {"n1b4", "4"},
          {"n2b4", "5"}},
         {{"n1b1", "6"}},
         {{"m1", "6"}, {"m2", ""}, {"media", ""}, {"pontos", ""}}},
        {"notes without averages, one note cleared", EntryMode::ThreeNotes,
         {{"n1b1", "5"}, {"n2b1", "6"}, {"m1", "5.5"}},
         {{"n2b1", ""}},
         {{"m1", "5.5"}, {"media", ""}}},
        {"one average alone, its notes typed", EntryMode::ThreeNotes, {{"m2", "7.9"}},
         {{"n1b2", "8"}, {"n2b2", "9"}},
         {{"m1", ""}, {"m2", "8.5"}, {"media", ""}, {"pontos", ""}}},
        {"three of four averages, untouched", EntryMode::ThreeNotes,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"media", "5.3"}},
         {},
         {{"m4", ""}, {"media", "5.3"}, {"pontos", ""}}},
        {"three of four averages, a bimester's notes typed", EntryMode::ThreeNotes,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"media", "5.3"}},
         {{"n1b1", "9"}, {"n2b1", "9"}},
         {{"m1", "9"}, {"media", ""}, {"pontos", ""}}},
        {"the four averages, one cleared", EntryMode::Averages,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"m4", "9"}, {"media", "7.5"}},
         {{"m2", ""}, {"m3", "2"}},
         {{"media", ""}, {"pontos", ""}}},
        {"three of four averages, one typed", EntryMode::Averages,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"media", "5.3"}},
         {{"m1", "7"}},
         {{"media", ""}, {"pontos", ""}}},
        {"three of four averages, the fourth typed", EntryMode::Averages,
         {{"m1", "6"}, {"m2", "7"}, {"m3", "8"}, {"media", "5.3"}},
         {{"m4", "9"}},
         {{"media", "7.5"}, {"pontos", "30"}}},
        {"no grade at all, one average typed", EntryMode::Averages, {}, {{"m1", "6"}},
         {{"media", ""}, {"pontos", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridContext ctx;
        ctx.mode = c.mode;
        ctx.today = QDate(2025, 6, 10);
        ctx.year = 2025;
        QMap<QString, CellValue> stored;
        for (const auto& [k, v] : c.stored) stored.insert(k, C(v));
        QMap<QString, CellValue> row = stored;
        for (const auto& [k, v] : c.typed) row.insert(k, *v ? C(v) : CellValue());
        const QMap<QString, CellValue> out = ComputeGridRow(row, stored, ctx);
        for (const auto& [k, v] : c.expected) {
            if (!*v) EXPECT_TRUE(out.contains(k) && out.value(k).isNull()) << k.toStdString() << " is not empty";
            else EXPECT_EQ(out.value(k).value<Fixed4>(), G(v)) << k.toStdString();
        }
    }

    // The rules that decide the words need their terms: an empty note of the fourth bimester decides no
    // prize, and a row nobody typed in keeps its words.
    GridContext ctx;
    ctx.today = QDate(2025, 11, 20);
    ctx.year = 2025;
    ctx.parameters.premioVelunda = true;
    ctx.parameters.dtLimDigPremio = QDate(2025, 11, 30);
    ctx.parameters.dtDigBimestre4 = QDate(2025, 11, 1);
    ctx.parameters.dtDigResultadoFinal = QDate(2025, 11, 5);
    const QMap<QString, CellValue> noFourthNote{{"m1", C("9")}, {"m2", C("9")}, {"m3", C("9")},
                                                {"situacao", QStringLiteral("dA sIlva mOuRa")}};
    const QMap<QString, CellValue> out = ComputeGridRow(noFourthNote, noFourthNote, ctx);
    EXPECT_EQ(out.value("situacao").toString(), "dA sIlva mOuRa");
    EXPECT_TRUE(out.value("premio").toString().isEmpty());
    QMap<QString, CellValue> withNote = noFourthNote;
    withNote.insert("n1b4", C("5"));
    EXPECT_EQ(ComputeGridRow(withNote, noFourthNote, ctx).value("premio").toString(), "PASSOU POR PREMIO");
    // The fourth bimester's first note cleared: the prize it decided is no longer there to stand.
    QMap<QString, CellValue> passed = withNote;
    passed.insert("situacao", QStringLiteral("APROVADO"));
    passed.insert("premio", QStringLiteral("PASSOU POR PREMIO"));
    QMap<QString, CellValue> cleared = passed;
    cleared.insert("n1b4", CellValue());
    const QMap<QString, CellValue> emptied = ComputeGridRow(cleared, passed, ctx);
    EXPECT_TRUE(emptied.value("premio").isNull());
    EXPECT_TRUE(emptied.value("situacao").isNull());
}

TEST(GridRowComputation, PrizeRuleAndSituationWords) {
    GridContext ctx;
    ctx.today = QDate(2025, 11, 20);
    ctx.year = 2025;
    ctx.parameters.premioVelunda = true;
    ctx.parameters.dtLimDigPremio = QDate(2025, 11, 30);
    ctx.parameters.dtDigBimestre4 = QDate(2025, 11, 1);
    struct Case {
        EntryMode mode;
        std::array<const char*, 4> m;  // averages, or three-note: each bimester's two notes
        const char* situacao;
        const char* premio;
    } cases[] = {
        {EntryMode::Averages, {"8", "8", "8", "8"}, "APROVADO", "PASSOU POR PREMIO"},
        {EntryMode::Averages, {"8", "8", "8", "7.5"}, "AVALIACAO FINAL", "NAO PASSOU POR PREMIO"},
        // Three-note entry sums M1+M2+M3 and the fourth bimester's first note.
        {EntryMode::ThreeNotes, {"8", "8", "8", "8"}, "APROVADO", "PASSOU POR PREMIO"},
        {EntryMode::ThreeNotes, {"9", "9", "6.5", "7"}, "AVALIACAO FINAL", "NAO PASSOU POR PREMIO"},
    };
    for (const Case& c : cases) {
        ctx.mode = c.mode;
        const QMap<QString, CellValue> stored;
        QMap<QString, CellValue> row;
        for (int k = 0; k < 4; ++k) {
            if (c.mode == EntryMode::Averages) {
                row.insert(QStringLiteral("m%1").arg(k + 1), C(c.m[k]));
            } else {
                row.insert(QStringLiteral("n1b%1").arg(k + 1), C(c.m[k]));
                row.insert(QStringLiteral("n2b%1").arg(k + 1), C(c.m[k]));
            }
        }
        row.insert(QStringLiteral("n2b4"), C("0"));  // m4 is low: only its first note counts for the prize
        const QMap<QString, CellValue> out = ComputeGridRow(row, stored, ctx);
        EXPECT_EQ(out.value("situacao").toString(), c.situacao) << c.m[3];
        EXPECT_EQ(out.value("premio").toString(), c.premio) << c.m[3];
        // A word typed by hand stays.
        row.insert(QStringLiteral("situacao"), QStringLiteral("REPROVADO"));
        EXPECT_FALSE(ComputeGridRow(row, stored, ctx, {QStringLiteral("situacao")}).contains("situacao"));
    }
}

// ---- the windows, driven through the keyboard

class GradeEntry : public test::GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        // The switches these tests change, as a new database has them.
        db().exec("update cadparametos set UsaMediasBimestrais = 'N', Usa3Notas = 'N', maximanota = null");
        ui::Session::reset();
        ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
        answerDialogs();
        RegisterGradeWindows();
        for (const char* name : {"ANA", "BRUNO", "CLARA"}) {
            const int c = addStudent(name);
            students << StudentRef{c, enrol(c, classA, "Cursando", int(students.size()) + 1)};
        }
        FillStudentGradeRows(db(), 2025, classA, students);
    }
    void TearDown() override {
        SetModalRunner(nullptr);
        ui::Session::reset();
        GradesFixture::TearDown();
    }

    // Opens the hub on ANA and the chooser on `discipline`; `look` sees the entry window it opens.
    void openEntry(int discipline, const std::function<void(GradeGridWindow&)>& look) {
        bool opened = false;
        SetModalRunner([&](QDialog& d) {
            if (auto* chooser = qobject_cast<TfrmRelDisciplinas*>(&d)) {
                for (int r = 0; r < chooser->lines()->rowCount(); ++r)
                    if (chooser->lines()->value(r, "coddisciplina").toInt() == discipline)
                        chooser->secondGrid()->setCurrentIndex(chooser->lines()->index(r, 0));
                // The window the chooser opens, built as its registered factory builds it (opening it
                // through the registry would show it modally).
                const QString windowClass = EntryWindowClass(
                    ChooseGradeEntryWindow(!chooser->currentLine().isEmpty(), ReadGradeParameters(db())));
                ASSERT_TRUE(ui::ActionRegistry::hasWindow(windowClass));
                std::unique_ptr<GradeGridWindow> entry;
                if (windowClass == "TfrmLancNotas2") entry = std::make_unique<TfrmLancNotas2>(*chooser, chooser);
                if (windowClass == "TfrmLancNotas") entry = std::make_unique<TfrmLancNotas>(*chooser, chooser);
                ASSERT_TRUE(entry) << windowClass.toStdString();
                entry->resize(1366, 700);
                entry->show();
                opened = true;
                look(*entry);
            }
        });
        TfrmManutencaoNotas hub;
        hub.openStudent();
        EXPECT_TRUE(opened) << "the entry window did not open";
    }

    // Keys as the focused control receives them, through the window's focus chain.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), k, modifiers);
        QCoreApplication::processEvents();
    }
    static void typeKeys(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "no control has the focus";
            QTest::keyClick(focus, c.toLatin1());  // a grid opens its editor on the first key
            QCoreApplication::processEvents();
        }
    }
    // Tab until `target` has the focus; false when it never gets it.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // The chooser, by keys: its discipline grid, down to `discipline`, Enter opens the entry window;
    // Esc closes the chooser when the entry window has closed.
    static void chooseByKeys(TfrmRelDisciplinas& chooser, int discipline) {
        ASSERT_TRUE(tabTo(chooser.secondGrid()));
        for (int i = 0; i < 5 && chooser.currentLine().value("coddisciplina").toInt() != discipline; ++i)
            key(Qt::Key_Down);
        ASSERT_EQ(chooser.currentLine().value("coddisciplina").toInt(), discipline);
        key(Qt::Key_Return);
        // Back from the entry window (the offscreen platform gives the activation back to nobody).
        QApplication::setActiveWindow(&chooser);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
        key(Qt::Key_Escape);
    }

    static void typeCell(GradeGrid* grid, int row, const QString& column, const QString& text) {
        grid->setCurrentCell(row, grid->columnIndex(column));
        grid->setFocus();
        test::TypeText(grid, text.left(1));  // the first key opens the editor with that key
        if (QWidget* editor = grid->indexWidget(grid->currentIndex())) test::TypeText(editor, text.mid(1));
        if (QWidget* editor = grid->indexWidget(grid->currentIndex())) QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate finishes the cell after the key
    }
    static QString shownText(GradeGrid* grid, int row, const QString& column) {
        return grid->item(row, grid->columnIndex(column))->text();
    }
    // The stored decimal text; empty for null.
    QString stored(const QString& column, int student, int discipline) {
        const QVariant v =
            db().scalar("select " + db::Identifier(column) + " from notas where codcli = :c and coddisciplina = :d",
                        {{"c", students.at(student).codcli}, {"d", discipline}});
        return v.isNull() ? QString() : v.toString();
    }

    QList<StudentRef> students;
};

TEST_F(GradeEntry, ThreeNoteEntryTypesComputesSavesAndRebuildsTranscripts) {
    db().exec("update cadturmas set QtNotas = 2 where codturmas = :t", {{"t", classA}});
    db().exec("delete from cadhistorico where codcli = :c", {{"c", students.at(2).codcli}});
    db().exec("update notas set n1b1 = null, n2b1 = null, n3b1 = null");
    // MATEMÁTICA's rows as an older installation made them: zeros in the averages.
    db().exec("update notas set m1 = 0, m2 = 0, m3 = 0, m4 = 0 where coddisciplina = :d", {{"d", mat}});
    bool opened = false;
    openEntry(mat, [&](GradeGridWindow& w) {
        opened = true;
        auto& form = dynamic_cast<TfrmLancNotas2&>(w);
        EXPECT_EQ(form.chosenBimester(), 2);  // 10/06: the second bimester has started, the third not
        EXPECT_FALSE(form.bimesterButton(3)->isEnabled());
        form.chooseBimester(1);
        GradeGrid* grid = w.grid();
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(shownText(grid, 0, "aluno"), "01 - ANA");

        typeCell(grid, 0, "n1b1", "7,26");
        EXPECT_EQ(grid->currentColumn(), grid->columnIndex("n2b1"));  // Enter walks the bimester's notes
        typeCell(grid, 0, "n2b1", "8.5");
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), grid->columnIndex("n1b1"));  // then the next student's first note
        EXPECT_EQ(shownText(grid, 0, "n1b1"), "7,3");
        EXPECT_EQ(shownText(grid, 0, "m1"), "7,9");
        EXPECT_EQ(shownText(grid, 0, "pontos"), "7,9");

        typeCell(grid, 1, "n1b1", "abc");  // refused: keeps its value, the cursor stays
        EXPECT_EQ(shownText(grid, 1, "n1b1"), "");
        EXPECT_EQ(grid->currentColumn(), grid->columnIndex("n1b1"));
        typeCell(grid, 1, "n1b1", "6");
        typeCell(grid, 1, "n1b1", "-2");
        EXPECT_EQ(shownText(grid, 1, "n1b1"), "6,0");
        typeCell(grid, 1, "n2b1", "11");  // above the maximum: 0
        EXPECT_EQ(shownText(grid, 1, "n2b1"), "0,0");
        typeCell(grid, 2, "n1b1", "10");
        typeCell(grid, 2, "n2b1", " ");  // empty: stored empty, no note: the average waits for it
        EXPECT_EQ(shownText(grid, 2, "m1"), "0,0");
        typeCell(grid, 2, "situacao", "reprovado");
        EXPECT_EQ(shownText(grid, 2, "situacao"), "REPROVADO");

        w.saveButton()->click();
        EXPECT_FALSE(grid->isEnabled());
        EXPECT_TRUE(w.exitButton()->isEnabled());
        EXPECT_FALSE(w.saveButton()->isEnabled());
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(stored("n1b1", 0, mat), "7.30");
    EXPECT_EQ(stored("n2b1", 0, mat), "8.50");
    EXPECT_EQ(stored("m1", 0, mat), "7.90");
    EXPECT_EQ(stored("m1", 1, mat), "3.00");
    EXPECT_EQ(stored("n2b1", 1, mat), "0.00");
    EXPECT_EQ(stored("n2b1", 2, mat), "");
    EXPECT_EQ(stored("situacao", 2, mat), "REPROVADO");
    EXPECT_EQ(stored("m1", 0, port), "");  // another discipline: untouched (a new row holds no grade)
    // The transcript lines of the rows whose averages changed; the third student's row gave its line no
    // new grade (her first bimester still waits for a note), so her missing line is not made by this save.
    EXPECT_EQ(count("cadhistorico", "coddisciplinah = :h", {{"h", h2}}), 2);
    // MATEMÁTICA (7,9) and GEOMETRIA share the transcript discipline: GEOMETRIA, never graded (its new row
    // holds no grade), does not halve it.
    EXPECT_EQ(db().scalar("select m1 from cadhistorico where codcli = :c and coddisciplinah = :h",
                          {{"c", students.at(0).codcli}, {"h", h2}})
                  .toString(),
              "7.90");
}

TEST_F(GradeEntry, ColumnsShownPerBimesterAndClassAndTheEnterPath) {
    struct Case {
        const char* name;
        const char* peso2;
        int qtNotas;
        const char* usa3Notas;
        int bimester;
        QStringList shown, hidden;
        QStringList enterPath;  // typing "5" and Enter from the first cell: the cells reached, row:column
    } cases[] = {
        {"two notes", "N", 2, "N", 1, {"n1b1", "n2b1", "m1", "m4", "media", "recuperacao", "pontos", "situacao", "premio"},
         {"n3b1", "n1b2", "m2", "r1", "codnota", "codcli"}, {"0:n2b1", "1:n1b1"}},
        {"Usa3Notas", "N", 2, "S", 3, {"n1b3", "n2b3", "n3b3", "m3"}, {"n1b1", "m1", "m2", "r1"},
         {"0:n2b3", "0:n3b3", "1:n1b3"}},
        {"weight 2, QtNotas 2", "S", 2, "S", 2, {"n1b2", "n2b2", "m2", "r1"}, {"n3b2", "m1", "m3"}, {"0:n2b2", "1:n1b2"}},
        {"weight 2, QtNotas 3", "S", 3, "N", 4, {"n1b4", "n2b4", "n3b4", "m4"}, {"m1", "m2", "m3", "r1"},
         {"0:n2b4", "0:n3b4", "1:n1b4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update cadturmas set peso2 = :p, QtNotas = :q where codturmas = :t",
                  {{"p", c.peso2}, {"q", c.qtNotas}, {"t", classA}});
        db().exec("update cadparametos set Usa3Notas = :u", {{"u", c.usa3Notas}});
        openEntry(mat, [&](GradeGridWindow& w) {
            auto& form = dynamic_cast<TfrmLancNotas2&>(w);
            form.chooseBimester(c.bimester);
            GradeGrid* grid = w.grid();
            for (const QString& s : c.shown) EXPECT_FALSE(grid->isColumnHidden(grid->columnIndex(s))) << s.toStdString();
            for (const QString& s : c.hidden) EXPECT_TRUE(grid->isColumnHidden(grid->columnIndex(s))) << s.toStdString();
            QString column = QStringLiteral("n1b%1").arg(c.bimester);
            int row = 0;
            for (const QString& expected : c.enterPath) {
                typeCell(grid, row, column, "5");
                row = grid->currentRow();
                column = grid->columns().at(grid->currentColumn()).column;
                EXPECT_EQ(QStringLiteral("%1:%2").arg(row).arg(column), expected);
            }
            // The recoveries go down their column.
            typeCell(grid, 0, "recuperacao", "5");
            EXPECT_EQ(grid->currentRow(), 1);
            EXPECT_EQ(grid->currentColumn(), grid->columnIndex("recuperacao"));
            w.cancelButton()->click();
        });
    }
}

// Finishing a cell checks the cell typed, and only it: a stored note (or average) above a maximum lowered
// since is kept as stored, counted, and said nothing about, also when it is hidden; the typed cell above
// the maximum is refused with the message and counts 0.
TEST_F(GradeEntry, FinishingACellChecksOnlyTheTypedCell) {
    struct Case {
        const char* name;
        const char* medias;
        const char* stored;  // the column holding 9,5
        const char* typed;   // the cell typed
    } cases[] = {
        {"three notes: another bimester's note", "N", "n2b3", "n1b1"},
        {"averages: another average", "S", "m3", "m1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update cadparametos set UsaMediasBimestrais = :m, maximanota = 10", {{"m", c.medias}});
        db().exec("update notas set n1b1 = 5, n2b1 = 5, n2b3 = null, m1 = 5, m3 = 0");
        db().exec("update notas set " + db::Identifier(c.stored) + " = 9.5 where codcli = :c",
                  {{"c", students.at(0).codcli}});
        db().exec("update cadparametos set maximanota = 9");
        openEntry(mat, [&](GradeGridWindow& w) {
            if (auto* form = dynamic_cast<TfrmLancNotas2*>(&w)) form->chooseBimester(1);
            shown.clear();
            typeCell(w.grid(), 0, c.typed, "6");
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(w.grid()->cell(0, c.stored).value<Fixed4>(), Fixed4::parse("9,5"));
            typeCell(w.grid(), 1, c.typed, "9,5");  // typed above the maximum: said, and 0
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text,
                      "Este valor de nota supera a maior nota do cadastro de parâmetros. Por favor, corrija-a");
            EXPECT_EQ(w.grid()->cell(1, c.typed).value<Fixed4>(), Fixed4());
            w.saveButton()->click();
        });
        EXPECT_EQ(stored(c.stored, 0, mat), "9.50");
        EXPECT_EQ(stored(c.typed, 0, mat), "6.00");
        EXPECT_EQ(stored(c.typed, 1, mat), "0.00");
    }
}

// From the hub's student list to the saved rows with keys only: Tab to the list, Enter opens the
// chooser, Down and Enter open the grid, the notes typed with Enter between them, Tab to "SALVAR", Space
// saves, Esc leaves.
TEST_F(GradeEntry, ClassGridsByKeysFromTheHubToTheSavedRows) {
    struct Case {
        const char* name;
        const char* medias;  // UsaMediasBimestrais
        QStringList typed;   // each followed by Enter, from the first note of the first student
        QStringList stored;  // student:column=value of MATEMÁTICA
    } cases[] = {
        {"three notes (second bimester, two notes)", "N", {"7", "9", "6"},
         {"0:n1b2=7.00", "0:n2b2=9.00", "0:m2=8.00", "1:n1b2=6.00", "1:m2=0.00"}},
        {"bimester averages", "S", {"7", "9"}, {"0:m1=7.00", "0:m2=9.00", "0:media=4.00", "1:m1=0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update cadparametos set UsaMediasBimestrais = :m", {{"m", c.medias}});
        db().exec("update notas set n1b2 = null, n2b2 = null, m1 = 0, m2 = 0, m3 = 0, m4 = 0, media = 0");
        TfrmManutencaoNotas hub;
        hub.show();
        QApplication::setActiveWindow(&hub);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
        ASSERT_TRUE(tabTo(hub.studentView()));
        test::ModalWatch entry = test::WhenModal<GradeGridWindow>([&](GradeGridWindow& w) {
            ASSERT_EQ(QApplication::focusWidget(), w.grid());
            for (const QString& t : c.typed) {
                typeKeys(t);
                key(Qt::Key_Return);
            }
            key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), w.saveButton());
            key(Qt::Key_Space);
            EXPECT_FALSE(w.grid()->isEnabled());
            key(Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        });
        test::ModalWatch chooser =
            test::WhenModal<TfrmRelDisciplinas>([&](TfrmRelDisciplinas& d) { chooseByKeys(d, mat); });
        key(Qt::Key_Return);
        EXPECT_TRUE(chooser.ran());
        EXPECT_TRUE(entry.ran());
        for (const QString& expected : c.stored) {
            const int student = expected.section(':', 0, 0).toInt();
            const QString column = expected.section(':', 1).section('=', 0, 0);
            EXPECT_EQ(stored(column, student, mat), expected.section('=', 1)) << expected.toStdString();
        }
    }
}

// The chooser opened from the hub by Enter: the focus is on the grid whose Enter opens the grades, at
// its first line, drawn as the focused line; Down moves both grids to the next line, Enter opens that
// line's grades, and Esc closes the chooser.
TEST_F(GradeEntry, ChooserOpensOnTheGradeGridsFirstLineAndDownEnterOpensTheNext) {
    TfrmManutencaoNotas hub;
    hub.show();
    QApplication::setActiveWindow(&hub);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    ASSERT_TRUE(tabTo(hub.studentView()));
    int second = 0, opened = 0;
    test::ModalWatch entry = test::WhenModal<GradeGridWindow>([&](GradeGridWindow& w) { opened = w.coddisciplina(); });
    test::ModalWatch chooser = test::WhenModal<TfrmRelDisciplinas>([&](TfrmRelDisciplinas& d) {
        ASSERT_GE(d.lines()->rowCount(), 2);
        ASSERT_EQ(QApplication::focusWidget(), d.secondGrid());
        EXPECT_EQ(d.currentLine().value("coddisciplina"), d.lines()->value(0, "coddisciplina"));
        // The focused line is marked as a grid's current line is everywhere: chosen and drawn highlighted.
        const QModelIndex first = d.secondGrid()->currentIndex();
        ASSERT_EQ(first.row(), 0);
        EXPECT_TRUE(d.secondGrid()->selectionModel()->isRowSelected(0));
        const QColor drawn = d.secondGrid()->viewport()->grab().toImage().pixelColor(
            d.secondGrid()->visualRect(first).center());
        const QColor highlight = d.secondGrid()->palette().color(QPalette::Active, QPalette::Highlight);
        EXPECT_LE(std::abs(drawn.red() - highlight.red()) + std::abs(drawn.green() - highlight.green()) +
                      std::abs(drawn.blue() - highlight.blue()),
                  12)
            << drawn.name().toStdString() << " " << highlight.name().toStdString();
        // Tab goes on to "Boletim", the recovery filter and the first grid, and back ("Sair [ESC]" is Esc).
        QStringList tabbed;
        for (int i = 0; i < 4; ++i) {
            key(Qt::Key_Tab);
            tabbed << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(tabbed, QStringList({"btnBoletim", "chkRecuperacao", "DBGrid1", "DBGrid2"}));
        second = d.lines()->value(1, "coddisciplina").toInt();
        key(Qt::Key_Down);
        EXPECT_EQ(d.firstGrid()->currentIndex().row(), 1);
        key(Qt::Key_Return);
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        key(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    key(Qt::Key_Return);
    ASSERT_TRUE(chooser.ran());
    ASSERT_TRUE(entry.ran());
    EXPECT_EQ(opened, second);
}

TEST_F(GradeEntry, BimesterLockedWithoutTheRightAndFourthBimesterForAnotherYear) {
    ui::Session::write().CurrentMayChangeGrades = QStringLiteral("N");
    openEntry(mat, [&](GradeGridWindow& w) {
        auto& form = dynamic_cast<TfrmLancNotas2&>(w);
        EXPECT_EQ(form.chosenBimester(), 2);
        EXPECT_FALSE(form.bimesterGroup()->isEnabled());
        // Editing: Esc and "Sair [ESC]" do nothing; "CANCELAR" asks.
        QTest::keyClick(w.grid(), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        answerYes = false;
        w.cancelButton()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(shown.last().text, "Deseja cancelar todas as alterações?");
        answerYes = true;
        w.cancelButton()->click();
        EXPECT_FALSE(w.isVisible());
    });
    fixToday(QDate(2026, 3, 10));
    ui::Session::write().CurrentMayChangeGrades = QStringLiteral("S");
    bool opened = false;
    openEntry(mat, [&](GradeGridWindow& w) {
        opened = true;
        EXPECT_EQ(dynamic_cast<TfrmLancNotas2&>(w).chosenBimester(), 4);
    });
    EXPECT_TRUE(opened);
}

TEST_F(GradeEntry, AverageEntryComputesAndAnEmptyClassSaves) {
    db().exec("update cadparametos set UsaMediasBimestrais = 'S'");
    db().exec("update cadturmas set peso2 = 'S' where codturmas = :t", {{"t", classA}});
    bool opened = false;
    openEntry(port, [&](GradeGridWindow& w) {
        opened = true;
        ASSERT_NE(qobject_cast<TfrmLancNotas*>(&w), nullptr);
        GradeGrid* grid = w.grid();
        typeCell(grid, 0, "m1", "6");
        EXPECT_EQ(grid->currentColumn(), grid->columnIndex("m2"));
        typeCell(grid, 0, "m2", "7");
        typeCell(grid, 0, "m3", "8");
        typeCell(grid, 0, "m4", "9");
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), grid->columnIndex("m1"));
        EXPECT_EQ(shownText(grid, 0, "media"), "7,8");
        EXPECT_EQ(shownText(grid, 0, "pontos"), "30,0");
        typeCell(grid, 1, "m4", "10,5");
        EXPECT_EQ(shownText(grid, 1, "m4"), "0,0");
        w.saveButton()->click();
        EXPECT_TRUE(w.editButton()->isEnabled());
        w.editButton()->click();
        EXPECT_TRUE(grid->isEnabled());
        w.saveButton()->click();  // nothing changed since: saves again
        w.exitButton()->click();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(stored("media", 0, port), "7.80");
    EXPECT_EQ(stored("situacao", 2, port), "");  // a row nobody typed in keeps its words
    EXPECT_EQ(stored("m4", 0, port), "9.00");
    EXPECT_EQ(db().scalar("select resultadofinal from cadhistorico where codcli = :c and coddisciplinah = :h",
                          {{"c", students.at(0).codcli}, {"h", h1}})
                  .toString(),
              "7.80");

    // A class whose notes are all still empty saves.
    db().exec("update notas set n1b1 = null, n2b1 = null, m1 = null, m2 = null, m3 = null, m4 = null, media = null");
    db().exec("update cadparametos set UsaMediasBimestrais = 'N'");
    shown.clear();
    openEntry(geo, [&](GradeGridWindow& w) {
        w.saveButton()->click();
        EXPECT_TRUE(w.exitButton()->isEnabled());
    });
    EXPECT_TRUE(shown.isEmpty());
    // Nobody typed in the row: it keeps every stored value, its NULL averages too.
    EXPECT_EQ(stored("media", 0, geo), "");
    EXPECT_EQ(stored("m1", 0, geo), "");
}

// ---- the class save: two workstations, and a failure partway

class GridSave : public GradeEntry {
protected:
    GridContext context() {
        GridContext ctx;
        ctx.mode = EntryMode::ThreeNotes;
        ctx.parameters = ReadGradeParameters(db());
        ctx.today = QDate(2025, 6, 10);
        ctx.year = 2025;
        return ctx;
    }
    // The grid's rows of MATEMÁTICA as loaded now, with `typed` cells of student `who`.
    QList<GridRowEdit> loadedRows() {
        QList<GridRowEdit> out;
        for (const db::Row& r : db().rows("select * from notas where coddisciplina = :d order by codnota", {{"d", mat}})) {
            GridRowEdit e;
            e.codnota = r.value("codnota").toInt();
            e.codcli = r.value("codcli").toInt();
            e.student = r.value("aluno").toString();
            for (const GridColumn& c : ThreeNoteColumns())
                if (c.kind == CellKind::Note || c.kind == CellKind::Recovery || c.kind == CellKind::Word)
                    e.loaded.insert(c.column, StoredCell(r, c.column, c.kind));
            out << e;
        }
        return out;
    }
    QString cadhistoricoAndNotas() {
        QStringList out;
        for (const db::Row& r : db().rows("select * from cadhistorico order by codhistorico"))
            for (auto it = r.cbegin(); it != r.cend(); ++it) out << it.value().toString();
        for (const db::Row& r : db().rows("select * from notas order by codnota"))
            for (auto it = r.cbegin(); it != r.cend(); ++it) out << it.value().toString();
        return out.join('|');
    }
};

TEST_F(GridSave, TwoWorkstationsKeepEachOthersCellsAndAConflictStopsTheLaterSave) {
    db().exec("update notas set aluno = (select cliente from cadcliente where cadcliente.codcli = notas.codcli)");
    QList<GridRowEdit> a = loadedRows(), b = loadedRows();
    a[0].typed.insert("n1b1", C("8"));
    b[0].typed.insert("n2b1", C("6"));
    b[1].typed.insert("n1b1", C("9"));
    // Both save at the same moment, each on its own connection.
    const GridContext ctx = context();
    std::latch start(2);
    std::atomic<int> failures = 0;
    auto save = [&](const QString& name, const QList<GridRowEdit>& rows) {
        db::Database conn(name);
        if (!conn.open(test::TestServer(shared().name()))) {
            ++failures;
            return;
        }
        start.arrive_and_wait();
        try {
            SaveGradeGrid(conn, ThreeNoteColumns(), classA, mat, rows, ctx);
        } catch (...) {
            ++failures;
        }
        conn.close();
    };
    std::thread ta(save, QStringLiteral("grade_a"), a), tb(save, QStringLiteral("grade_b"), b);
    ta.join();
    tb.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(stored("n1b1", 0, mat), "8.00");
    EXPECT_EQ(stored("n2b1", 0, mat), "6.00");
    EXPECT_EQ(stored("m1", 0, mat), "7.00");  // recomputed from both workstations' notes
    EXPECT_EQ(stored("n1b1", 1, mat), "9.00");

    // Both change the same cell since loading: the later save stops and writes nothing.
    QList<GridRowEdit> c = loadedRows(), d = loadedRows();
    c[0].typed.insert("n1b1", C("5"));
    d[0].typed.insert("n1b1", C("4"));
    d[1].typed.insert("n2b1", C("7"));
    SaveGradeGrid(db(), ThreeNoteColumns(), classA, mat, c, context());
    try {
        SaveGradeGrid(db(), ThreeNoteColumns(), classA, mat, d, context());
        ADD_FAILURE() << "no conflict";
    } catch (const GridConflict& e) {
        EXPECT_EQ(e.student, "ANA");
        EXPECT_EQ(e.column, "NOTA 1");
    }
    EXPECT_EQ(stored("n1b1", 0, mat), "5.00");
    EXPECT_EQ(stored("n2b1", 1, mat), "");
}

TEST_F(GridSave, AFailurePartwayLeavesTheDatabaseAsItWasAndTheGridAsTyped) {
    db().exec("update notas set aluno = (select cliente from cadcliente where cadcliente.codcli = notas.codcli)");
    const QString before = cadhistoricoAndNotas();
    QList<GridRowEdit> rows = loadedRows();
    rows[0].typed.insert("n1b1", C("8"));
    rows[2].typed.insert("n1b1", C("9.9"));
    db().exec(
        "create trigger trg_falha_nota before update on notas for each row "
        "begin if new.n1b1 = 9.9 then signal sqlstate '45000' set message_text = 'falha simulada'; end if; end");
    try {
        SaveGradeGrid(db(), ThreeNoteColumns(), classA, mat, rows, context());
        ADD_FAILURE() << "saved";
    } catch (const GridSaveError& e) {
        EXPECT_EQ(e.student, "CLARA");
        // The trigger's refusal is the server's: its number, not its words.
        EXPECT_TRUE(e.cause.contains("(erro 1644)")) << e.cause.toStdString();
        EXPECT_FALSE(e.cause.contains("falha simulada")) << e.cause.toStdString();
    }
    EXPECT_EQ(cadhistoricoAndNotas(), before);

    // Through the window: the message names the student and every typed value stays.
    openEntry(mat, [&](GradeGridWindow& w) {
        dynamic_cast<TfrmLancNotas2&>(w).chooseBimester(1);
        typeCell(w.grid(), 0, "n1b1", "8");
        typeCell(w.grid(), 2, "n1b1", "9,9");
        shown.clear();
        w.saveButton()->click();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().text.contains("CLARA")) << shown.last().text.toStdString();
        EXPECT_TRUE(w.saveButton()->isEnabled());
        EXPECT_EQ(shownText(w.grid(), 0, "n1b1"), "8,0");
        EXPECT_EQ(shownText(w.grid(), 2, "n1b1"), "9,9");
        w.cancelButton()->click();
    });
    db().exec("drop trigger trg_falha_nota");
    EXPECT_EQ(cadhistoricoAndNotas(), before);
}

}  // namespace

namespace {

// ---- per-student entry

// Every transcript line written (added or updated) while it lives, by student.
class TranscriptWrites {
public:
    explicit TranscriptWrites(db::Database& db) : db_(db) {
        db_.exec("create table zz_escritas (codcli int)");
        db_.exec(
            "create trigger zz_linha_nova before insert on cadhistorico for each row "
            "insert into zz_escritas values (new.codcli)");
        db_.exec(
            "create trigger zz_linha before update on cadhistorico for each row "
            "insert into zz_escritas values (new.codcli)");
    }
    ~TranscriptWrites() {
        db_.exec("drop trigger zz_linha_nova");
        db_.exec("drop trigger zz_linha");
        db_.exec("drop table zz_escritas");
    }
    QList<int> students() {
        QList<int> out;
        for (const db::Row& r : db_.rows("select codcli from zz_escritas order by codcli"))
            out << r.value("codcli").toInt();
        return out;
    }

private:
    db::Database& db_;
};

class StudentEntry : public GradeEntry {
protected:
    void SetUp() override {
        GradeEntry::SetUp();
        db().exec("update cadparametos set UsaLancamentoPorAluno = 'S', premiovelunda = 'S', mediabimestre = 7, "
                  "DtDigBimestre4 = '2025-11-01', DtLimDigPremio = '2025-11-30', DtDigResultadoFinal = '2025-12-20'");
    }
    void openStudent(int discipline, const std::function<void(TfrmNotas&)>& look) {
        bool opened = false;
        SetModalRunner([&](QDialog& d) {
            auto* chooser = qobject_cast<TfrmRelDisciplinas*>(&d);
            if (!chooser) return;
            for (int r = 0; r < chooser->lines()->rowCount(); ++r)
                if (chooser->lines()->value(r, "coddisciplina").toInt() == discipline)
                    chooser->secondGrid()->setCurrentIndex(chooser->lines()->index(r, 0));
            ASSERT_EQ(EntryWindowClass(ChooseGradeEntryWindow(true, ReadGradeParameters(db()))), "TfrmNotas");
            TfrmNotas w(*chooser, chooser);
            w.show();
            QApplication::setActiveWindow(&w);
            opened = true;
            look(w);
        });
        TfrmManutencaoNotas hub;
        hub.openStudent();
        EXPECT_TRUE(opened);
    }
    // Types into a field and leaves it with Enter, as the user does.
    static void typeField(QLineEdit* field, const QString& text) {
        field->setFocus();
        test::Retype(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A key as the focused control receives it.
    static void pressKey(QWidget& w, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, key);
    }
    // Another workstation holding 5º ANO A's class row, as every writer of its grades takes it first, while
    // `whileHeld` runs on its connection; it then commits. `started` is set when it cannot connect (the
    // work sets it once it holds the row).
    std::thread holdClassElsewhere(std::atomic<bool>& started, std::function<void(db::Database&)> whileHeld) {
        return std::thread([this, &started, whileHeld] {
            db::Database conn(QStringLiteral("turma_em_outra_estacao"));
            if (!conn.open(test::TestServer(shared().name()))) {
                started = true;
                return;
            }
            {
                db::Transaction tx(conn);
                conn.exec("select codturmas from cadturmas where codturmas = :t for update", {{"t", classA}});
                whileHeld(conn);
                tx.commit();
            }
            conn.close();
        });
    }
    QString storedOf(int codnota, const QString& column) {
        const QVariant v = db().scalar("select " + db::Identifier(column) + " from notas where codnota = :n", {{"n", codnota}});
        return v.isNull() ? QString() : v.toString();
    }
};

TEST_F(StudentEntry, PrizeRuleWithItsSumLineInTheFourthBimester) {
    fixToday(QDate(2025, 11, 10));
    struct Case {
        const char *m1, *m2, *m3, *n1;
        const char* sum;
        const char *situacao, *premio;
    } cases[] = {
        {"8", "8", "8", "8", "8 + 8 + 8 + 8 = 32", "APROVADO", "PASSOU POR PRÊMIO"},
        {"9", "9", "6.5", "8", "9 + 9 + 6,5 + 8 = 32,5", "AVALIAÇÃO FINAL", "NÃO PASSOU POR PRÊMIO"},
    };
    for (const Case& c : cases) {
        db().exec("update notas set m1 = :a, m2 = :b, m3 = :c, n1b4 = null, situacao = null, premio = null",
                  {{"a", c.m1}, {"b", c.m2}, {"c", c.m3}});
        openStudent(mat, [&](TfrmNotas& w) {
            w.chooseBimester(4);
            EXPECT_FALSE(w.sumLine()->isVisible());
            typeField(w.noteField(1), "8");
            EXPECT_EQ(w.sumLine()->text(), c.sum);
            EXPECT_EQ(storedOf(w.codnota(), "m4"), "8.00");
            EXPECT_EQ(storedOf(w.codnota(), "situacao"), QString::fromUtf8(c.situacao));
            EXPECT_EQ(storedOf(w.codnota(), "premio"), QString::fromUtf8(c.premio));
        });
    }
    // The approval message waits for the class recalculation.
    EXPECT_FALSE(std::any_of(shown.cbegin(), shown.cend(),
                             [](const ui::ShownDialog& d) { return d.text.contains("Ele está aprovado!!!"); }));
}

TEST_F(StudentEntry, AuxiliaryNotesAreAveragedAndLockTheMainNotes) {
    // PORTUGUÊS of the class has REDAÇÃO as its auxiliary discipline; a second one is added.
    const int lit = addDiscipline("LITERATURA", 0, 5);
    db().exec("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) values (:p, :t, :l)",
              {{"p", port}, {"t", classA}, {"l", lit}});
    db().exec("update notasaux set n1b1 = null");  // REDAÇÃO's first note not there, as an older installation left it
    openStudent(port, [&](TfrmNotas& w) {
        ASSERT_EQ(count("notasaux", "codNota = :n", {{"n", w.codnota()}}), 2);
        EXPECT_TRUE(w.noteField(1)->isReadOnly());
        w.chooseBimester(1);
        typeField(w.auxField(0, 1), "6");  // LITERATURA
        EXPECT_EQ(storedOf(w.codnota(), "n1b1"), "");  // REDAÇÃO has no note: no mean, never (6 + 0) / 2
        typeField(w.auxField(1, 1), "9");  // REDAÇÃO
        EXPECT_EQ(storedOf(w.codnota(), "n1b1"), "7.50");
        EXPECT_TRUE(w.noteField(1)->isReadOnly());
    });
    // With one auxiliary discipline the main note is that discipline's note, not half of it.
    db().exec("delete from notasauxconexao where CodAux = :l", {{"l", lit}});
    openStudent(port, [&](TfrmNotas& w) {
        w.chooseBimester(1);
        typeField(w.auxField(0, 2), "8");
        EXPECT_EQ(storedOf(w.codnota(), "n2b1"), "8.00");
    });
}

TEST_F(StudentEntry, ThirdNoteLockedNavigationRecalculationAndClassView) {
    db().exec("update cadturmas set QtNotas = 2 where codturmas = :t", {{"t", classA}});
    openStudent(mat, [&](TfrmNotas& w) {
        EXPECT_TRUE(w.noteField(3)->isReadOnly());
        EXPECT_FALSE(w.noteField(1)->isReadOnly());
        w.chooseBimester(2);
        typeField(w.noteField(1), "7");
        typeField(w.noteField(2), "8");
        EXPECT_EQ(storedOf(w.codnota(), "m2"), "7.50");
        typeField(w.noteField(2), "abc");  // refused: the field gets its value back
        EXPECT_EQ(w.noteField(2)->text(), "8,0");  // one decimal: QtDigNotas 1
        EXPECT_EQ(storedOf(w.codnota(), "n2b2"), "8.00");

        pressKey(w, Qt::Key_F3);
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: BRUNO");
        w.button("btnUltimo")->click();
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: CLARA");
        EXPECT_FALSE(w.button("btnUltimo")->isEnabled());

        // A student without the row gets one from the recalculation.
        db().exec("delete from notas where codcli = :c and coddisciplina = :d",
                  {{"c", students.at(1).codcli}, {"d", mat}});
        w.button("btnRecalcular")->click();
        EXPECT_EQ(shown.last().text, "Recálculo feito com sucesso!!!");
        EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", mat}}), 3);

        int viewRows = -1;
        SetModalRunner([&](QDialog& d) {
            if (auto* view = qobject_cast<TfrmVisualizaNotas*>(&d)) viewRows = view->grid()->rowCount();
        });
        pressKey(w, Qt::Key_F6);
        EXPECT_EQ(viewRows, 3);
    });
}

TEST_F(StudentEntry, CursorAfterTheNotesFirstNoteExitAndTypedAnnualAverage) {
    // After N2 the cursor goes to N3, or to N1 when N3 is locked; after N3 only a weight-2 class
    // goes back to N1.
    struct Case {
        const char* peso2;
        int qtNotas;
        int afterN2, afterN3;  // 0: the cursor stays where Enter left it
    } cases[] = {{"N", 3, 3, 0}, {"N", 2, 1, 0}, {"S", 3, 3, 1}};
    db().exec("update cadparametos set Usa3Notas = 'S'");  // a class of three notes counts them
    for (const Case& c : cases) {
        db().exec("update cadturmas set peso2 = :p, QtNotas = :q where codturmas = :t",
                  {{"p", c.peso2}, {"q", c.qtNotas}, {"t", classA}});
        openStudent(mat, [&](TfrmNotas& w) {
            w.chooseBimester(1);
            typeField(w.noteField(2), "6");
            EXPECT_EQ(QApplication::focusWidget(), w.noteField(c.afterN2)) << c.peso2 << c.qtNotas;
            if (c.qtNotas == 3) {
                typeField(w.noteField(3), "7");
                if (c.afterN3) EXPECT_EQ(QApplication::focusWidget(), w.noteField(c.afterN3)) << c.peso2;
                else EXPECT_NE(QApplication::focusWidget(), w.noteField(1)) << c.peso2;
            }
        });
    }
    db().exec("update cadturmas set peso2 = 'N', QtNotas = 3 where codturmas = :t", {{"t", classA}});

    openStudent(mat, [&](TfrmNotas& w) {
        w.chooseBimester(1);
        // N1's exit waits until a note field has had the focus.
        w.noteField(1)->setText("9");
        w.noteExit(1);
        EXPECT_NE(storedOf(w.codnota(), "n1b1"), "9.00");
        w.noteField(2)->setFocus();
        w.noteExit(1);
        EXPECT_EQ(storedOf(w.codnota(), "n1b1"), "9.00");

        // "Média Anual" is typed over after a double-click; leaving the field stores it and hides it.
        EXPECT_FALSE(w.annualAverageField()->isVisible());
        QTest::mouseDClick(w.annualAverageLabel(), Qt::LeftButton);
        ASSERT_TRUE(w.annualAverageField()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.annualAverageField());
        typeField(w.annualAverageField(), "abc");  // refused: the field stays open with the stored value
        EXPECT_TRUE(w.annualAverageField()->isVisible());
        typeField(w.annualAverageField(), "8,5");
        EXPECT_EQ(storedOf(w.codnota(), "media"), "8.50");
        EXPECT_FALSE(w.annualAverageField()->isVisible());
        EXPECT_EQ(w.annualAverageLabel()->text(), "8,50");
    });
}

TEST_F(StudentEntry, WindowHeightFollowsTheAuxiliaryDisciplinesWithinTheScreen) {
    // PORTUGUÊS has an auxiliary discipline, MATEMÁTICA none; a frame's 34 pixels are kept free.
    const int room = QGuiApplication::primaryScreen()->availableGeometry().height() - 34;
    openStudent(mat, [&](TfrmNotas& w) { EXPECT_EQ(w.height(), std::min(525, room)); });
    openStudent(port, [&](TfrmNotas& w) { EXPECT_EQ(w.height(), std::min(699, room)); });
}

TEST_F(StudentEntry, OutOfPeriodWithoutTheRightSavesNothing) {
    ui::Session::write().CurrentMayChangeGrades = QStringLiteral("N");
    // The hub lists the class in 2025; the year has turned when the student is opened.
    TfrmManutencaoNotas hub;
    hub.selectStudent(0);
    fixToday(QDate(2026, 3, 2));
    bool opened = false;
    SetModalRunner([&](QDialog& d) {
        auto* chooser = qobject_cast<TfrmRelDisciplinas*>(&d);
        if (!chooser) return;
        TfrmNotas w(*chooser, chooser);
        w.show();
        opened = true;
        EXPECT_TRUE(w.outOfPeriodLock());
        EXPECT_TRUE(w.noteField(1)->isReadOnly());
        EXPECT_TRUE(w.averageField(1)->isReadOnly());
        w.noteField(1)->setText("9");
        w.noteExit(1);
        w.button("btnSair")->click();
    });
    hub.openStudent();
    ASSERT_TRUE(opened) << "the per-student window was not reached";
    EXPECT_EQ(count("notas", "situacao is not null or n1b1 is not null or n1b2 is not null"), 0);
}

// What the window allows and shows when it opens, by the user's right, the dates and the parameters.
TEST_F(StudentEntry, OpeningFollowsTheRightTheDatesAndTheParameters) {
    struct Case {
        const char* name;
        QDate today;
        const char* right;     // CurrentMayChangeGrades
        const char* usa3Notas;
        int qtNotas;
        int qtDigNotas;
        const char* medias;    // UsaMediasBimestrais
        bool n1Locked, n3Locked, m1Locked;
        const char* cursor;    // "M1", "Recuperação", or "" (the window's first control: the notes are tabbed to)
        const char *n1, *m1;   // stored 7.5 and 6.5 as shown; "Média Anual" (7.5) always "7,50"
    } cases[] = {
        {"one decimal", {2025, 6, 10}, "S", "S", 3, 1, "N", false, false, true, "", "7,5", "6,5"},
        {"two decimals", {2025, 6, 10}, "S", "S", 3, 2, "N", false, false, true, "", "7,50", "6,50"},
        {"Usa3Notas N counts two notes", {2025, 6, 10}, "S", "N", 3, 1, "N", false, true, true, "", "7,5", "6,5"},
        {"a class of two notes", {2025, 6, 10}, "N", "S", 2, 1, "N", false, true, true, "", "7,5", "6,5"},
        {"on the final-result date", {2025, 12, 20}, "S", "S", 3, 1, "N", false, false, true, "Recuperação", "7,5",
         "6,5"},
        {"after it, with the right", {2025, 12, 22}, "S", "S", 3, 1, "N", false, false, false, "Recuperação", "7,5",
         "6,5"},
        {"after it, without the right", {2025, 12, 22}, "N", "S", 3, 1, "N", true, true, true, "", "7,5", "6,5"},
        {"average entry", {2025, 6, 10}, "N", "S", 3, 2, "S", false, false, false, "M1", "7,50", "6,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixToday(c.today);
        ui::Session::write().CurrentMayChangeGrades = QString::fromLatin1(c.right);
        db().exec("update cadparametos set Usa3Notas = :u, QtDigNotas = :q, UsaMediasBimestrais = :m",
                  {{"u", c.usa3Notas}, {"q", c.qtDigNotas}, {"m", c.medias}});
        db().exec("update cadturmas set QtNotas = :q where codturmas = :t", {{"q", c.qtNotas}, {"t", classA}});
        db().exec("update notas set n1b1 = 7.5, n1b2 = 7.5, n1b3 = 7.5, n1b4 = 7.5, m1 = 6.5, media = 7.5, "
                  "premio = null");
        openStudent(mat, [&](TfrmNotas& w) {
            EXPECT_EQ(w.noteField(1)->isReadOnly(), c.n1Locked);
            EXPECT_EQ(w.noteField(3)->isReadOnly(), c.n3Locked);
            EXPECT_EQ(w.averageField(1)->isReadOnly(), c.m1Locked);
            QWidget* focus = QApplication::focusWidget();
            const QString cursor = focus == w.averageField(1)          ? "M1"
                                   : focus == w.finalRecoveryField() ? "Recuperação"
                                                                     : "";
            EXPECT_EQ(cursor, QString::fromUtf8(c.cursor));
            EXPECT_EQ(w.noteField(1)->text(), c.n1);
            EXPECT_EQ(w.averageField(1)->text(), c.m1);
            EXPECT_EQ(w.annualAverageLabel()->text(), "7,50");
        });
    }
}

// The fourth bimester's first note typed in the window (Tab from its first control): inside the
// prize window m4 takes the note, also before the fourth bimester's date and for a user without the
// right to change grades; the prize is decided only after that date; outside the window m4 is the
// bimester average.
TEST_F(StudentEntry, FourthBimesterFirstNoteInsideAndOutsideThePrizeWindow) {
    struct Case {
        const char* name;
        QDate today;
        const char* right;
        const char* m4;
        const char *situacao, *premio;  // nullptr: not checked
        bool sumShown;
    } cases[] = {
        {"inside, before the fourth bimester's date, no right", {2025, 10, 15}, "N", "8.00", "", "", false},
        {"inside, before the fourth bimester's date, with the right", {2025, 10, 15}, "S", "8.00", "", "", false},
        {"inside, after the fourth bimester's date, no right", {2025, 11, 10}, "N", "8.00", "APROVADO",
         "PASSOU POR PRÊMIO", true},
        // Outside it m4 is the bimester's average, which waits for the second note: an empty note is none.
        {"closed, no right", {2025, 12, 5}, "N", "0.00", nullptr, nullptr, false},
        {"closed, with the right", {2025, 12, 5}, "S", "0.00", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixToday(c.today);
        ui::Session::write().CurrentMayChangeGrades = QString::fromLatin1(c.right);
        db().exec("update notas set m1 = 8, m2 = 8, m3 = 8, m4 = 0, n1b4 = null, n2b4 = null, situacao = null, "
                  "premio = null");
        openStudent(mat, [&](TfrmNotas& w) {
            ASSERT_TRUE(tabTo(w.noteField(1)));
            ASSERT_EQ(w.noteField(1)->text(), "");
            typeKeys("8");
            key(Qt::Key_Return);
            EXPECT_EQ(storedOf(w.codnota(), "m4"), c.m4);
            if (c.situacao) {
                EXPECT_EQ(storedOf(w.codnota(), "situacao"), QString::fromUtf8(c.situacao));
            }
            if (c.premio) {
                EXPECT_EQ(storedOf(w.codnota(), "premio"), QString::fromUtf8(c.premio));
            }
            EXPECT_EQ(w.sumLine()->isVisible(), c.sumShown);
        });
    }
}

// Typing by keys where each mode starts: the notes of a class of three (two counted with Usa3Notas
// "N"), the averages of average entry, the final recovery and, one field back, M4 after the final date.
TEST_F(StudentEntry, NotesAveragesAndRecoveryTypedByKeys) {
    struct Case {
        const char* name;
        QDate today;
        const char* usa3Notas;
        const char* medias;
        QStringList keys;     // text typed and then Enter, "<" is Shift+Tab; the notes are tabbed to first
        QStringList stored;   // column=value of ANA's MATEMÁTICA row
    } cases[] = {
        {"three notes counted", {2025, 6, 10}, "S", "N", {"6", "9", "0"}, {"n1b2=6.00", "n2b2=9.00", "m2=5.00"}},
        {"Usa3Notas N: two counted, the third locked", {2025, 6, 10}, "N", "N", {"6", "9"},
         {"n1b2=6.00", "n2b2=9.00", "n3b2=", "m2=7.50"}},
        {"average entry starts on M1", {2025, 6, 10}, "S", "S", {"9"}, {"m1=9.00"}},
        {"after the final date: the recovery, then M4", {2025, 12, 22}, "S", "N", {"6", "<", "<", "9"},
         {"recuperacao=6.00", "m4=9.00"}},
    };
    db().exec("update cadturmas set QtNotas = 3 where codturmas = :t", {{"t", classA}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixToday(c.today);
        db().exec("update cadparametos set Usa3Notas = :u, UsaMediasBimestrais = :m",
                  {{"u", c.usa3Notas}, {"m", c.medias}});
        db().exec("update notas set n1b2 = null, n2b2 = null, n3b2 = null, m1 = 0, m2 = 0, m4 = 0, recuperacao = 0");
        openStudent(mat, [&](TfrmNotas& w) {
            if (c.medias == QLatin1String("N") && c.today.month() < 12) {
                ASSERT_TRUE(tabTo(w.noteField(1)));
            }
            for (const QString& k : c.keys) {
                if (k == "<") {
                    key(Qt::Key_Tab, Qt::ShiftModifier);
                    continue;
                }
                typeKeys(k);
                key(Qt::Key_Return);
            }
            for (const QString& expected : c.stored)
                EXPECT_EQ(storedOf(w.codnota(), expected.section('=', 0, 0)), expected.section('=', 1))
                    << expected.toStdString();
        });
    }
}

// A note above the school's maximum, left by Tab or by Enter: one message, the note not kept and the
// focus back on it, the box showing 0 to be typed over. Left then with nothing typed, the box shows the
// stored note again, never the 0 the row does not hold.
TEST_F(StudentEntry, ANoteAboveTheMaximumKeepsTheFocusWithOneMessage) {
    fixToday(QDate(2025, 6, 10));
    db().exec("update cadparametos set maximanota = 10");
    db().exec("update notas set n1b2 = 8.40");
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        openStudent(mat, [&](TfrmNotas& w) {
            ASSERT_TRUE(tabTo(w.noteField(1)));
            const QString storedNote = w.noteField(1)->text();
            ASSERT_TRUE(storedNote.startsWith(QStringLiteral("8,4"))) << storedNote.toStdString();
            shown.clear();
            typeKeys("11");
            key(leave);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QStringList texts;
            for (const ui::ShownDialog& d : shown) texts << d.text;
            EXPECT_EQ(texts, QStringList{NoteRangeMessage(RangeCheck::AboveMaximum, NoteKind::MainNote,
                                                          EntryMode::PerStudent)});
            EXPECT_EQ(QApplication::focusWidget(), w.noteField(1));
            EXPECT_EQ(w.noteField(1)->text(), QStringLiteral("0"));
            EXPECT_EQ(storedOf(w.codnota(), "n1b2"), "8.40");
            key(Qt::Key_Tab);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            EXPECT_NE(QApplication::focusWidget(), w.noteField(1));
            EXPECT_EQ(w.noteField(1)->text(), storedNote) << "the box shows what the row does not hold";
            EXPECT_EQ(storedOf(w.codnota(), "n1b2"), "8.40");
        });
    }
}

// Another program chosen while a grade is half typed finishes nothing: nothing is stored and the box is not
// rewritten under the cursor; back in the window the typing goes on, and the box is finished by the user's
// own key. The box left afterwards without another key stores what it holds.
TEST_F(StudentEntry, AGradeHalfTypedWhenTheWindowLosesTheActivationIsFinishedByTheUserOnly) {
    fixToday(QDate(2025, 6, 10));  // the second bimester
    db().exec("update cadparametos set maximanota = 10");
    db().exec("update notas set n1b2 = null, n2b2 = null");
    const auto switchAway = [] {
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            nullptr, Qt::ActiveWindowFocusReason);
        QCoreApplication::processEvents();
    };
    const auto comeBack = [](TfrmNotas& w) {
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            w.windowHandle(), Qt::ActiveWindowFocusReason);
        QCoreApplication::processEvents();
    };
    openStudent(mat, [&](TfrmNotas& w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(tabTo(w.noteField(2)));
        typeKeys("1");
        switchAway();
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        EXPECT_EQ(storedOf(w.codnota(), "n2b2"), "") << "stored while the window was away";
        EXPECT_EQ(w.noteField(2)->text(), "1") << "rewritten under the cursor";
        comeBack(w);
        ASSERT_EQ(QApplication::focusWidget(), w.noteField(2));
        typeKeys("0");
        key(Qt::Key_Tab);
        EXPECT_EQ(storedOf(w.codnota(), "n2b2"), "10.00");

        // Typed, the window away and back, then left with no other key: what the box holds is stored.
        ASSERT_TRUE(tabTo(w.noteField(1)));
        typeKeys("8");
        switchAway();
        comeBack(w);
        EXPECT_EQ(storedOf(w.codnota(), "n1b2"), "");
        key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(storedOf(w.codnota(), "n1b2"), "8.00");
        EXPECT_EQ(storedOf(w.codnota(), "m2"), "9.00");
    });
}

// F1 to F4 move to the first, previous, next and last student with the cursor in the box it was in, now for
// the student shown: what is typed at once goes to that student. A grade typed before the key is stored for
// the student it was typed for.
TEST_F(StudentEntry, FirstPreviousNextAndLastKeepTheCursorInItsBox) {
    fixToday(QDate(2025, 6, 10));
    db().exec("update notas set n1b2 = null, n2b2 = null");
    const auto n2b2 = [&](int student) {
        return db()
            .scalar("select n2b2 from notas where codcli = :c and coddisciplina = :d",
                    {{"c", students.at(student).codcli}, {"d", mat}})
            .toString();
    };
    openStudent(mat, [&](TfrmNotas& w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(tabTo(w.noteField(2)));
        typeKeys("7");
        key(Qt::Key_F3);
        EXPECT_EQ(n2b2(0), "7.00");
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: BRUNO");
        ASSERT_EQ(QApplication::focusWidget(), w.noteField(2));
        typeKeys("9");
        key(Qt::Key_F4);
        EXPECT_EQ(n2b2(1), "9.00");
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: CLARA");
        ASSERT_EQ(QApplication::focusWidget(), w.noteField(2));
        typeKeys("6");
        key(Qt::Key_F2);
        EXPECT_EQ(n2b2(2), "6.00");
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: BRUNO");
        EXPECT_EQ(w.noteField(2)->text(), "9,0");
        ASSERT_EQ(QApplication::focusWidget(), w.noteField(2));
        key(Qt::Key_F1);
        EXPECT_EQ(w.studentLabel()->text(), "Aluno: ANA");
        EXPECT_EQ(QApplication::focusWidget(), w.noteField(2));
        EXPECT_EQ(w.noteField(2)->selectedText(), "7,0");  // what is typed replaces it
        EXPECT_EQ(QStringList({n2b2(0), n2b2(1), n2b2(2)}).join('|'), "7.00|9.00|6.00");
    });
}

// Another workstation keeps the class past the save's second run: the message says so, nothing is stored,
// and what was typed stays in its box, with the cursor; left again once the class is free, it is stored.
TEST_F(StudentEntry, ASaveThatCannotLandKeepsWhatWasTyped) {
    fixToday(QDate(2025, 6, 10));
    db().exec("update notas set n1b2 = null, n2b2 = null");
    db().exec("set session innodb_lock_wait_timeout = 1");
    openStudent(mat, [&](TfrmNotas& w) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(tabTo(w.noteField(2)));
        std::atomic<bool> held = false, release = false;
        std::thread other = holdClassElsewhere(held, [&](db::Database&) {
            held = true;
            while (!release) QThread::msleep(5);
        });
        while (!held) QThread::msleep(2);
        shown.clear();
        typeKeys("6");
        key(Qt::Key_Tab);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        release = true;
        other.join();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().text, db::LockConflictMessage());
        EXPECT_EQ(storedOf(w.codnota(), "n2b2"), "");
        EXPECT_EQ(w.noteField(2)->text(), "6");
        EXPECT_EQ(QApplication::focusWidget(), w.noteField(2));
        key(Qt::Key_Tab);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(storedOf(w.codnota(), "n2b2"), "6.00");
    });
    db().exec("set session innodb_lock_wait_timeout = :espera", {{"espera", db().settings().lockWaitSeconds()}});
}

// From the hub's student list to the saved row with keys only: Tab to the list, Enter opens the
// chooser, Down and Enter open the window, Tab to the first note, the notes typed with Enter, Esc saves
// and leaves.
TEST_F(StudentEntry, ByKeysFromTheHubToTheSavedRow) {
    TfrmManutencaoNotas hub;
    hub.show();
    QApplication::setActiveWindow(&hub);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
    ASSERT_TRUE(tabTo(hub.studentView()));
    test::ModalWatch entry = test::WhenModal<TfrmNotas>([&](TfrmNotas& w) {
        ASSERT_TRUE(tabTo(w.noteField(1)));
        typeKeys("7");
        key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), w.noteField(2));
        typeKeys("9");
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    test::ModalWatch chooser = test::WhenModal<TfrmRelDisciplinas>([&](TfrmRelDisciplinas& d) { chooseByKeys(d, mat); });
    key(Qt::Key_Return);
    EXPECT_TRUE(chooser.ran());
    EXPECT_TRUE(entry.ran());
    EXPECT_EQ(stored("n1b2", 0, mat), "7.00");
    EXPECT_EQ(stored("n2b2", 0, mat), "9.00");
    EXPECT_EQ(stored("m2", 0, mat), "8.00");
}

// The per-student entry opened from the hub by keys on rows holding all twelve notes, the bimester
// recoveries and averages, the final recovery and the annual average: every box shows its stored grade,
// with the decimals of QtDigNotas (the annual average with two), from the window's first paint, after F3
// (the next student) and F2 (back), and for each bimester chosen; nothing is written meanwhile.
TEST_F(StudentEntry, EveryBoxShowsItsStoredGradeFromTheFirstPaintAndAfterNextAndBack) {
    fixToday(QDate(2025, 11, 10));  // the fourth bimester has begun: the window opens on it
    db().exec("update cadparametos set RecuperacaoSemestral = 'S'");
    // Student s: note i of bimester k is (i + 2s),k; the bimester's recovery 5,k and average 8,k; the final
    // recovery 4,s and the annual average 7,s5.
    const auto note = [](int s, int i, int k) { return QStringLiteral("%1.%2").arg(i + 2 * s).arg(k); };
    for (int s = 0; s < students.size(); ++s) {
        db::Params p{{"c", students.at(s).codcli},
                     {"d", mat},
                     {"rec", QStringLiteral("4.%1").arg(s)},
                     {"media", QStringLiteral("7.%1").arg(s) + "5"}};
        QStringList sets{"recuperacao = :rec", "media = :media"};
        for (int k = 1; k <= 4; ++k) {
            for (int i = 1; i <= 3; ++i) {
                sets << QStringLiteral("n%1b%2 = :n%1b%2").arg(i).arg(k);
                p.insert(QStringLiteral("n%1b%2").arg(i).arg(k), note(s, i, k));
            }
            sets << QStringLiteral("r%1 = :r%1").arg(k) << QStringLiteral("m%1 = :m%1").arg(k);
            p.insert(QStringLiteral("r%1").arg(k), QStringLiteral("5.%1").arg(k));
            p.insert(QStringLiteral("m%1").arg(k), QStringLiteral("8.%1").arg(k));
        }
        db().exec("update notas set " + sets.join(", ") + " where codcli = :c and coddisciplina = :d", p);
    }
    const auto shownAs = [](const QString& stored, int digits) {
        return QString::number(stored.toDouble(), 'f', digits).replace('.', ',');
    };
    for (const int digits : {1, 2}) {
        SCOPED_TRACE(digits);
        db().exec("update cadparametos set QtDigNotas = :d", {{"d", digits}});
        // Box -> the text it shows for student s in bimester k.
        const auto expected = [&](int s, int k) {
            QMap<QString, QString> out;
            for (int i = 1; i <= 3; ++i) out.insert(QStringLiteral("edtN%1").arg(i), shownAs(note(s, i, k), digits));
            for (int b = 1; b <= 4; ++b) {
                out.insert(QStringLiteral("edtR%1").arg(b), shownAs(QStringLiteral("5.%1").arg(b), digits));
                out.insert(QStringLiteral("edtM%1").arg(b), shownAs(QStringLiteral("8.%1").arg(b), digits));
            }
            out.insert("edtRecuperacao", shownAs(QStringLiteral("4.%1").arg(s), digits));
            out.insert("lblMedia", shownAs(QStringLiteral("7.%1").arg(s) + "5", 2));
            return out;
        };
        const auto shown = [](TfrmNotas* w) {
            QMap<QString, QString> out;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (QRegularExpression("^edt(N\\d|R\\d|M\\d|Recuperacao)$").match(e->objectName()).hasMatch() &&
                    !e->isHidden())
                    out.insert(e->objectName(), e->text());
            out.insert("lblMedia", w->annualAverageLabel()->text());
            return out;
        };
        const auto differences = [](const QMap<QString, QString>& want, const QMap<QString, QString>& got) {
            QStringList out;
            for (auto it = want.constBegin(); it != want.constEnd(); ++it)
                if (got.value(it.key(), "(none)") != it.value())
                    out << QStringLiteral("%1 shows \"%2\", stored \"%3\"")
                               .arg(it.key(), got.value(it.key(), "(none)"), it.value());
            return out.join("; ").toStdString();
        };
        const QMap<QString, QString> before = test::RowBytes(db(), "notas", "coddisciplina = :d", {{"d", mat}});

        QMap<QString, QString> atFirstPaint;
        test::AtFirstPaint firstPaint([](QWidget* w) { return qobject_cast<TfrmNotas*>(w) != nullptr; },
                                      [&](QWidget* w) { atFirstPaint = shown(qobject_cast<TfrmNotas*>(w)); });
        TfrmManutencaoNotas hub;
        hub.show();
        QApplication::setActiveWindow(&hub);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hub));
        ASSERT_TRUE(tabTo(hub.studentView()));
        test::ModalWatch entry = test::WhenModal<TfrmNotas>([&](TfrmNotas& w) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.looked() > 0; })) << "the window was not painted";
            EXPECT_EQ(differences(expected(0, 4), atFirstPaint), "") << "at the first paint";
            EXPECT_EQ(differences(expected(0, 4), shown(&w)), "") << "once active";
            key(Qt::Key_F3);
            ASSERT_EQ(w.studentLabel()->text(), "Aluno: BRUNO");
            EXPECT_EQ(differences(expected(1, 4), shown(&w)), "") << "after F3";
            key(Qt::Key_F2);
            ASSERT_EQ(w.studentLabel()->text(), "Aluno: ANA");
            EXPECT_EQ(differences(expected(0, 4), shown(&w)), "") << "after F3 and F2";
            for (int k = 1; k <= 4; ++k) {
                auto* choice = w.findChild<QRadioButton*>(QStringLiteral("rbBimestre%1").arg(k));
                ASSERT_TRUE(choice->isEnabled());
                QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
                EXPECT_EQ(differences(expected(0, k), shown(&w)), "") << "bimester " << k;
            }
            key(Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        });
        test::ModalWatch chooser =
            test::WhenModal<TfrmRelDisciplinas>([&](TfrmRelDisciplinas& d) { chooseByKeys(d, mat); });
        key(Qt::Key_Return);
        EXPECT_TRUE(chooser.ran());
        EXPECT_TRUE(entry.ran());
        EXPECT_EQ(test::ChangedBytesText(before, test::RowBytes(db(), "notas", "coddisciplina = :d", {{"d", mat}})),
                  "");
    }
}

// Two workstations recalculating one class: the window's recalculation waits for the class while the
// other workstation adds the missing row, and then finds it instead of adding a second one.
TEST_F(StudentEntry, RecalculationAddsAMissingRowOnceWhileAnotherWorkstationAddsIt) {
    const StudentRef ana = students.at(0);  // the first of the list: no other row of the class is written before hers
    openStudent(mat, [&](TfrmNotas& w) {
        db().exec("delete from notas where codcli = :c and coddisciplina = :d", {{"c", ana.codcli}, {"d", mat}});
        std::atomic<bool> locked = false;
        std::atomic<bool> waited = false;
        std::thread other = holdClassElsewhere(locked, [&](db::Database& conn) {
            conn.exec(
                "insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4) "
                "values (:c, :d, :t, 2025, :m, 0, 0, 0, 0)",
                {{"c", ana.codcli}, {"d", mat}, {"t", classA}, {"m", ana.codmatricula}});
            locked = true;
            waited = test::WaitForStatement(conn, "%cadturmas%for update%", 10000);
        });
        while (!locked) QThread::msleep(2);
        w.button("btnRecalcular")->click();
        other.join();
        EXPECT_TRUE(waited);
        EXPECT_EQ(shown.last().text, "Recálculo feito com sucesso!!!");
    });
    EXPECT_EQ(count("notas", "codcli = :c and coddisciplina = :d", {{"c", ana.codcli}, {"d", mat}}), 1);
}

// While a recalculation of a class of 110 runs, what would start it again or close the window arrives
// from a timer that the work lets run while its bar is shown: the command again (its key and its button),
// Esc, "Sair [ESC]", a close and reject(). Nothing of it starts or closes anything: one question, one
// closing message, and each student's transcript line written once, as one run writes them.
TEST_F(StudentEntry, ARecalculationStartsNothingElseAndStaysOpenWhileItRuns) {
    for (int i = int(students.size()); i < 110; ++i) {
        const int c = addStudent(QStringLiteral("ALUNO %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        students << StudentRef{c, enrol(c, classA, "Cursando", i + 1)};
    }
    FillStudentGradeRows(db(), 2025, classA, students);
    db().exec("update notas set m1 = 6, m2 = 7, m3 = 8, m4 = 9 where coddisciplina = :d", {{"d", mat}});
    QList<int> everyStudent;
    for (const StudentRef& s : students) everyStudent << s.codcli;
    std::sort(everyStudent.begin(), everyStudent.end());

    const struct Case {
        const char* button;
        Qt::Key key;  // Qt::Key_unknown: the button has no key and is clicked
        const char* question;
        const char* done;
    } cases[] = {
        {"btnRecalcularHistorico", Qt::Key_unknown, "Deseja recalcular o histórico?", "Recalculo feito com sucesso!!!"},
        {"btnRecalcular", Qt::Key_F5, "Deseja recalcular as notas?", "Recálculo feito com sucesso!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openStudent(mat, [&](TfrmNotas& w) {
            QPushButton* command = w.button(c.button);
            auto* bar = w.findChild<QProgressBar*>();
            ASSERT_TRUE(command && bar);
            const auto start = [&] {
                if (c.key == Qt::Key_unknown)
                    QTest::mouseClick(command, Qt::LeftButton);
                else
                    pressKey(w, c.key);
            };
            TranscriptWrites writes(db());
            shown.clear();
            bool fired = false, stayed = false, barShown = false;
            QTimer::singleShot(0, &w, [&] {
                fired = true;
                barShown = bar->isVisible();
                start();
                QTest::mouseClick(command, Qt::LeftButton);
                pressKey(w, Qt::Key_Escape);
                QTest::mouseClick(w.button("btnSair"), Qt::LeftButton);
                w.close();
                w.reject();
                stayed = w.isVisible();
            });
            start();
            ASSERT_TRUE(fired) << "the work let no timer run";
            EXPECT_TRUE(barShown);
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(w.isVisible());
            QStringList texts;
            for (const ui::ShownDialog& d : shown) texts << d.text;
            EXPECT_EQ(texts.join(" | ").toStdString(), std::string(c.question) + " | " + c.done);
            EXPECT_EQ(writes.students(), everyStudent);
            EXPECT_FALSE(bar->isVisible());
        });
    }
}

}  // namespace

// Derived grades through the windows, as a teacher types them: an annual average never outlives the
// averages it came from, and a transcript line keeps the grades no grade row holds.
TEST_F(GradeEntry, AnAnnualAverageFollowsItsAveragesInTheAverageEntry) {
    db().exec("update cadparametos set UsaMediasBimestrais = 'S', DtDigBimestre4 = null, DtLimDigPremio = null");
    db().exec("update notas set m1 = 6, m2 = 7, m3 = 8, m4 = 9, media = 7.5, situacao = 'APROVADO' "
              "where coddisciplina = :d",
              {{"d", port}});
    openEntry(port, [&](GradeGridWindow& w) {
        GradeGrid* grid = w.grid();
        EXPECT_EQ(shownText(grid, 0, "pontos"), "30,0");
        typeCell(grid, 0, "m2", " ");  // cleared
        EXPECT_EQ(shownText(grid, 0, "media"), "");
        EXPECT_EQ(shownText(grid, 0, "pontos"), "");
        typeCell(grid, 0, "m3", "2");
        EXPECT_EQ(shownText(grid, 0, "media"), "");
        w.saveButton()->click();
        w.exitButton()->click();
    });
    EXPECT_EQ(stored("m2", 0, port), "");
    EXPECT_EQ(stored("m3", 0, port), "2.00");
    EXPECT_EQ(stored("media", 0, port), "");
    EXPECT_EQ(stored("situacao", 0, port), "");  // it followed the annual average that is no longer there
    EXPECT_EQ(stored("media", 1, port), "7.50");   // a row nobody typed in
}

// The points of the three-note entry stand beside the annual average as stored: a row whose notes are all
// there but whose annual average is not shows neither.
TEST_F(GradeEntry, ThreeNoteEntryShowsPointsOnlyBesideAStoredAnnualAverage) {
    db().exec("update notas set n1b1 = 5, n2b1 = 6, n1b2 = 7, n2b2 = 8, n1b3 = 9, n2b3 = 9, n1b4 = 4, n2b4 = 5, "
              "m1 = null, m2 = null, m3 = null, m4 = null, media = null where coddisciplina = :d",
              {{"d", mat}});
    db().exec("update notas set m1 = 5.5, m2 = 7.5, m3 = 9, m4 = 4.5, media = 6.6 where coddisciplina = :d and codcli = :c",
              {{"d", mat}, {"c", students.at(1).codcli}});
    openEntry(mat, [&](GradeGridWindow& w) {
        GradeGrid* grid = w.grid();
        EXPECT_EQ(shownText(grid, 0, "media"), "");
        EXPECT_EQ(shownText(grid, 0, "pontos"), "");
        EXPECT_EQ(shownText(grid, 1, "media"), "6,6");
        EXPECT_EQ(shownText(grid, 1, "pontos"), "26,5");
        w.cancelButton()->click();
    });
}

// "2" typed as the fourth average of a student whose second and third averages are missing: his line keeps
// the grades no grade row holds and its final result; his annual average stays empty.
TEST_F(StudentEntry, ALineKeepsTheGradesNoRowHolds) {
    db().exec("update cadparametos set UsaMediasBimestrais = 'S'");
    db().exec("update notas set m1 = 7.30, m2 = null, m3 = null, m4 = null, media = null where coddisciplina = :d",
              {{"d", mat}});
    db().exec("update notas set m1 = null, m2 = null, m3 = null, m4 = null, media = null, recuperacao = null "
              "where coddisciplina = :d",
              {{"d", geo}});
    db().exec("update cadhistorico set m1 = 5.30, m2 = 6.80, m3 = 7.70, m4 = 5.60, resultadofinal = 6.40");
    openStudent(mat, [&](TfrmNotas& w) {
        ASSERT_TRUE(tabTo(w.averageField(4)));
        typeKeys("2");
        key(Qt::Key_Return);
        EXPECT_EQ(storedOf(w.codnota(), "m4"), "2.00");
        EXPECT_EQ(storedOf(w.codnota(), "media"), "");
        QTest::mouseClick(w.button("btnSair"), Qt::LeftButton);
    });
    const db::Row line = *db().first("select m1, m2, m3, m4, resultadofinal from cadhistorico where codcli = :c "
                                     "and coddisciplinah = :h",
                                     {{"c", students.at(0).codcli}, {"h", h2}});
    EXPECT_EQ(QStringList({line.value("m1").toString(), line.value("m2").toString(), line.value("m3").toString(),
                           line.value("m4").toString(), line.value("resultadofinal").toString()})
                  .join(" / "),
              "7.30 / 6.80 / 7.70 / 2.00 / 6.40");
}

