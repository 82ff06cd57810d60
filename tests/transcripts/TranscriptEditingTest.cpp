/*
 * Tests the transcript editing windows: the row editor for one line, adding disciplines to a
 * series slot, owed disciplines, remarks, the report card, including and excluding a class
 * discipline, the school registry and the slot commands. Every test starts from emptied tables, a
 * fixed clock, one parameters row, one student, three disciplines and two schools. Windows are
 * driven by calling their slots, by Leave, or by real key events. ScriptedDialogs records each
 * message box and gives the scripted answers. FakeTranscript counts refreshes, and results are
 * read back from the database with lineText and count.
 */
#include "core/Clock.h"
#include "support/SharedDatabaseTest.h"
#include "support/Workstation.h"
#include "transcripts/TfrmCadastroDependencias.h"
#include "transcripts/TfrmConsultaBoletim.h"
#include "transcripts/TfrmHistoricoEscolar.h"
#include "transcripts/TfrmIncluiExcluirDisciplinas.h"
#include "transcripts/TfrmInclusaoDisciplina.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/TfrmObsHistorico.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptRegistries.h"
#include "transcripts/TranscriptWindows.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ShownValue.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

// The transcript window as the editing windows see it, counting its refreshes.
struct FakeTranscript : TranscriptHost {
    // Returned as it is by transcriptSelection; tests fill in only the fields the window under
    // test reads.
    TranscriptSelection selection;
    // Goes up once for each refreshTranscript call, so a test can check that saving told the
    // transcript to reload.
    int refreshed = 0;
    TranscriptSelection transcriptSelection() const override { return selection; }
    // Follows selection.codcli, so it stays 0 unless the test sets it, as the remarks test does.
    int studentCode() const override { return selection.codcli; }
    QString studentName() const override { return QStringLiteral("ANA PAULA"); }
    void refreshTranscript() override { ++refreshed; }
};

// Acts as a user who typed into a box and left it: the text is set and marked modified as typing
// would mark it, then editingFinished is emitted. That signal is the one a box sends on losing
// focus or on Return, so the window's leave handling runs without real focus changes.
void Leave(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setModified(true);
    emit edit->editingFinished();
}

// Chooses row `row` of the school search as soon as it opens.
void ChooseSchoolWhenAsked(int row, bool* seen) {
    // A zero-delay single shot runs only once the event loop spins, which here is inside the modal
    // picker's own loop that the code under test opens. If no picker is the active modal widget,
    // it returns without touching seen, so seen stays false and the test's check fails.
    QTimer::singleShot(0, [row, seen] {
        auto* picker = qobject_cast<ui::Picker*>(QApplication::activeModalWidget());
        if (!picker) return;
        *seen = picker->windowTitle() == QStringLiteral("Procura Colégio");
        // Picking the row is what closes the picker and hands the chosen school back to the field
        // that asked.
        picker->chooseRow(row);
    });
}

// Shared fixture: each test gets emptied tables and fresh ids for ana, the three disciplines and
// the two schools.
class TranscriptEditingTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        // Emptying these tables before every test makes row counts absolute, so a count of 2 means
        // exactly the rows this test wrote.
        startWithEmpty({"cadcliente", "cadhistorico", "cadhistoricoaux", "caddisciplinahistorico", "cadcolegio",
                        "caddependencia", "caddisciplina", "disciplinas", "cadturmas", "cadmatricula", "notas",
                        "notasaux", "cadperiodoletivo"});
        // Code that reads the current year gets a known one; the owed-disciplines test expects
        // that year on a line from an empty slot.
        Clock::setFixed(QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
        // mediabimestre 6 is the value the owed-disciplines test treats as the pass grade: a 6 is
        // not shown red and a 5,5 is.
        db().exec("update cadparametos set codcolegio = 0, mediabimestre = 6, QtDigNotas = 2, Arrendondar = 'S'");
        ana = student("ANA PAULA");
        // The second argument is the discipline's group. All three disciplines get ordem 1, so
        // within a group they order by name.
        port = discipline("PORTUGUÊS", "Base Nacional Comum");
        mat = discipline("MATEMÁTICA", "Base Nacional Comum");
        arte = discipline("ARTE", "Parte Diversificada");
        velha = school("ESCOLA VELHA", "OLINDA");
        nova = school("ESCOLA NOVA", "RECIFE");
    }
    // Puts the clock back so the fixed time does not reach tests outside this fixture.
    void TearDown() override { Clock::reset(); }

    // Returns the new row's auto-increment id, which later inserts use as codcli.
    int student(const QString& name) {
        return db().exec("insert into cadcliente (cliente) values (:n)", {{"n", name}}).lastInsertId().toInt();
    }
    int discipline(const QString& name, const QString& tipo) {
        return db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values (:n, :t, 1)",
                         {{"n", name}, {"t", tipo}})
            .lastInsertId()
            .toInt();
    }
    // Names reach the database through fromLatin1, so only the plain ASCII literals used here are
    // passed.
    int school(const char* name, const char* city) {
        return db().exec("insert into cadcolegio (colegio, cidade, endereco, uf) values (:n, :c, 'RUA A', 'PE')",
                         {{"n", QString::fromLatin1(name)}, {"c", QString::fromLatin1(city)}})
            .lastInsertId()
            .toInt();
    }
    // Every line holds grades 5, 6, 7, 8, a final result of 9,50, 80 hours and 95 attendance. The
    // result is not the mean 6,50 of the grades, so a test can tell a kept result from a
    // recomputed one. School 0 stands for no school.
    int line(int codcli, int serie, int grau, int d, int year, int colegio = 0) {
        return db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, anoletivo, "
                         "codcolegio, m1, m2, m3, m4, resultadofinal, ch, frequencia) "
                         "values (:c, :d, :s, :g, :a, :k, 5, 6, 7, 8, 9.5, 80, 95)",
                         {{"c", codcli}, {"d", d}, {"s", serie}, {"g", grau}, {"a", year}, {"k", colegio}})
            .lastInsertId()
            .toInt();
    }
    // Joins the named columns with '|'. The column list is spliced in by arg, so it must be a test
    // literal. concat_ws skips NULLs, which is why tests wrap nullable columns in ifnull(...,
    // 'NULL') to keep the positions.
    QString lineText(int codhistorico, const char* columns) {
        return db().scalar(QStringLiteral("select concat_ws('|', %1) from cadhistorico where codhistorico = :k")
                               .arg(QString::fromLatin1(columns)),
                           {{"k", codhistorico}})
            .toString();
    }
    // Builds the context a slot page would pass: ana, the given series and grade, year 2020,
    // school ESCOLA VELHA and the current line. disciplinah is always PORTUGUÊS, whatever line is
    // given.
    TranscriptSelection slotSelection(int serie, int grau, int currentLine) {
        TranscriptSelection s;
        s.seriehistorico = serie;
        s.grauhistorico = grau;
        s.codcli = ana;
        s.line.codhistorico = currentLine;
        s.line.disciplinah = QStringLiteral("PORTUGUÊS");
        s.anoletivo = 2020;
        s.codcolegio = velha;
        return s;
    }
    // Ids of the fixture's base rows, filled in by SetUp.
    int ana = 0, port = 0, mat = 0, arte = 0, velha = 0, nova = 0;
};

// ---------------------------------------------------------------------------------------------
// Row editor

TEST_F(TranscriptEditingTest, RowEditorGradesAndKnownSchoolSaveTheSlotAndRefreshTheTranscript) {
    // first and second share slot (5, 1), while elsewhere sits in series 6 of another year, so
    // slot-wide writes can be told apart from global ones.
    const int first = line(ana, 5, 1, port, 2020);
    const int second = line(ana, 5, 1, mat, 2020);
    const int elsewhere = line(ana, 6, 1, port, 2021);
    TfrmHistoricoEscolar transcript(ana);
    // Both disciplines share a group and ordem, so by name MATEMÁTICA is row 0 and PORTUGUÊS row
    // 1.
    transcript.slotPage(5)->setCurrentRow(1);  // PORTUGUÊS (group, position, name)
    const TranscriptSelection s = transcript.slotPage(5)->selection();
    ASSERT_EQ(s.codhistorico(), first);
    // The real transcript is the host, so the page label at the end shows the refresh after
    // saving.
    TfrmManutencaoNotasHistorico w(s, &transcript);
    ASSERT_TRUE(w.lineFound());
    // The stored 9.5 is shown with a decimal comma and two places, and it is not recomputed on
    // opening.
    EXPECT_EQ(w.findChild<QLineEdit*>("edtResultadoFinal")->text(), "9,50");  // stored result shown as it is

    ui::ScriptedDialogs dialogs;
    auto* m1 = w.findChild<QLineEdit*>("edtM1");
    auto* m2 = w.findChild<QLineEdit*>("edtM2");
    // 10,5 is above the grade limit and is clamped to 10, then formatted with two places.
    Leave(m1, "10,5");
    EXPECT_EQ(m1->text(), "10,00");
    // A non-number raises one message and puts the last good value back.
    Leave(m2, "abc");  // refused: named, and the box gets its value back
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(m2->text(), "6,00");
    // A negative grade is refused the same way and 6,00 is restored.
    Leave(m2, "-2");
    EXPECT_EQ(m2->text(), "6,00");
    Leave(m2, "0");  // a typed 0 is a grade, counted in the mean
    // Leaving a grade box recomputes the mean of the four grades: (10 + 0 + 7 + 8) / 4 = 25 / 4 =
    // 6,25.
    EXPECT_EQ(w.findChild<QLineEdit*>("edtResultadoFinal")->text(), "6,25");  // (10 + 0 + 7 + 8) / 4
    // Blank stays blank rather than becoming 0, and with one grade missing there is no mean, so
    // the result box is emptied.
    Leave(m2, "");  // blank is no grade, never 0: no mean of the four, the result emptied
    EXPECT_EQ(m2->text(), "");
    EXPECT_EQ(w.findChild<QLineEdit*>("edtResultadoFinal")->text(), "");

    // 0 is no school: the search is offered; No leaves the box as typed and the window open.
    w.schoolField()->edit()->setText("0");
    EXPECT_FALSE(w.schoolField()->check());
    EXPECT_TRUE(dialogs.last().text.startsWith(QString::fromUtf8("Não foi encontrado esse colégio")));
    // m1 is still the stored 5, so the refused check wrote nothing.
    EXPECT_EQ(lineText(first, "m1"), "5.00");  // nothing saved yet

    // A known code saves the whole line and accepts the dialog. The saved row shows the blank m2
    // and the emptied result as NULL.
    w.schoolField()->edit()->setText(QString::number(nova));
    EXPECT_TRUE(w.schoolField()->check());  // a known school saves and closes
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(lineText(first, "m1, ifnull(m2, 'NULL'), m3, m4, ifnull(resultadofinal, 'NULL'), codcolegio"),
              QStringLiteral("10.00|NULL|7.00|8.00|NULL|%1").arg(nova));
    // The school is written to every line of the slot, so second gets it too, while elsewhere in
    // series 6 keeps 0.
    EXPECT_EQ(lineText(second, "codcolegio"), QString::number(nova));
    EXPECT_EQ(lineText(elsewhere, "codcolegio"), "0");  // another slot
    // The page label shows the new school, which proves the host transcript reloaded.
    EXPECT_EQ(transcript.slotPage(5)->findChild<QLabel*>("lblColegio")->text(), "ESCOLA NOVA");
}

TEST_F(TranscriptEditingTest, RowEditorExitWithSchoolZeroAndChoiceInTheSearch) {
    // Only second starts with a school, so a save with school 0 must leave it alone.
    const int first = line(ana, 2, 2, port, 2020);
    const int second = line(ana, 2, 2, mat, 2020, velha);
    FakeTranscript host;
    {
        TfrmManutencaoNotasHistorico w(slotSelection(2, 2, first), &host);
        w.findChild<QLineEdit*>("edtCh")->setText("120");
        // Closing with reject still saves: ch 120 is written and the result stays 9,50, because no
        // grade box was left.
        w.reject();  // "Sair", Esc: saves; school 0 touches no other line
        EXPECT_EQ(lineText(first, "ch, resultadofinal, codcolegio"), "120|9.50|0");
        EXPECT_EQ(lineText(second, "codcolegio"), QString::number(velha));
        // One save, one refresh.
        EXPECT_EQ(host.refreshed, 1);
    }
    {
        TfrmManutencaoNotasHistorico w(slotSelection(2, 2, first), &host);
        ui::ScriptedDialogs dialogs;
        w.findChild<QLineEdit*>("edtFrequencia")->setText("101");
        // An attendance of 101 blocks the save: one message, result() stays 0 and nothing is
        // written.
        w.reject();  // attendance above 100 is refused, nothing saved, the window stays
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(dialogs.count(), 1);
        w.findChild<QLineEdit*>("edtFrequencia")->setText("90");
        bool seen = false;
        // The picker lists schools by name, so row 1 is ESCOLA VELHA.
        ChooseSchoolWhenAsked(1, &seen);  // by name: ESCOLA NOVA, ESCOLA VELHA
        // Yes to the not-found question is what opens the school search.
        dialogs.answerYes();
        // 999 is an unknown school code; check() then runs the not-found question and the search
        // chosen above.
        w.schoolField()->edit()->setText("999");
        w.schoolField()->check();
        EXPECT_TRUE(seen);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // The second window saved attendance 90 and the school picked in the search.
    EXPECT_EQ(lineText(first, "frequencia, codcolegio"), QStringLiteral("90|%1").arg(velha));
    EXPECT_EQ(lineText(second, "codcolegio"), QString::number(velha));
    // One refresh from each window.
    EXPECT_EQ(host.refreshed, 2);
}

// "Resultado Final:" typed by keys is saved as typed: leaving it runs no rule. Leaving a grade box
// computes it again from the four grades; a typed result is bounded like a grade.
TEST_F(TranscriptEditingTest, RowEditorKeepsATypedFinalResult) {
    const int first = line(ana, 5, 1, port, 2020);
    db().exec("update cadhistorico set m1 = 5, m2 = 5, m3 = 5, m4 = 5, resultadofinal = 5 where codhistorico = :k",
              {{"k", first}});
    FakeTranscript host;
    ui::ScriptedDialogs dialogs;
    // Ctrl+A selects all, the text is typed key by key and Return ends editing, so the window sees
    // real key input rather than setText.
    const auto retype = [](QLineEdit* box, const char* text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    };
    {
        TfrmManutencaoNotasHistorico w(slotSelection(5, 1, first), &host);
        // The window must be shown and active for key clicks to reach the focused box.
        w.show();
        QApplication::setActiveWindow(&w);
        auto* resultado = w.findChild<QLineEdit*>("edtResultadoFinal");
        retype(resultado, "6");
        // A result typed by keys keeps its raw text: "6", not "6,00", because leaving it runs no
        // rule.
        EXPECT_EQ(resultado->text(), "6");
        w.reject();  // "Sair": saves
    }
    // Only the result changed; the four grades are untouched.
    EXPECT_EQ(lineText(first, "m1, m2, m3, m4, resultadofinal"), "5.00|5.00|5.00|5.00|6.00");
    {
        TfrmManutencaoNotasHistorico w(slotSelection(5, 1, first), &host);
        w.show();
        QApplication::setActiveWindow(&w);
        auto* resultado = w.findChild<QLineEdit*>("edtResultadoFinal");
        retype(w.findChild<QLineEdit*>("edtM1"), "7");
        // Leaving m1 recomputes the result: (7 + 5 + 5 + 5) / 4 = 22 / 4 = 5,50.
        EXPECT_EQ(resultado->text(), "5,50");  // (7 + 5 + 5 + 5) / 4
        // A typed result that is not a number is caught when the window tries to save.
        retype(resultado, "abc");
        w.reject();  // refused: named, the box gets the value back, nothing saved
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(resultado->text(), "5,50");
        EXPECT_EQ(dialogs.count(), 1);
        // 10,5 is bounded like a grade, so 10 is saved along with m1's 7.
        retype(resultado, "10,5");
        w.reject();
    }
    EXPECT_EQ(lineText(first, "m1, resultadofinal"), "7.00|10.00");
}

// Leaving a grade box checks that box alone: the other boxes keep the grades the line holds, a school's that
// grades 0 to 100 and an older line's 10,50 included; only what was typed is written.
TEST_F(TranscriptEditingTest, RowEditorChecksOnlyTheBoxLeft) {
    const int first = line(ana, 5, 1, port, 2020);
    FakeTranscript host;
    ui::ScriptedDialogs dialogs;
    // Each case stores four grades, retypes one box and expects the whole saved row, result
    // included.
    const struct {
        const char* stored;  // m1, m2, m3, m4
        const char* box;
        const char* typed;
        const char* saved;  // m1|m2|m3|m4|resultadofinal
    } cases[] = {
        {"85, 90, 78, 88", "edtM4", "9", "85.00|90.00|78.00|9.00|65.50"},
        {"10.50, 8, 8, 8", "edtM2", "9", "10.50|9.00|8.00|8.00|8.88"},
        {"10.50, 8, 8, 8", "edtM2", "11", "10.50|10.00|8.00|8.00|9.13"},  // the box typed in takes at most 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.box + " " + c.typed);
        const QStringList m = QString::fromLatin1(c.stored).split(", ");
        // resultadofinal is set to 1 each round, so the expected value can only come from
        // recomputing.
        db().exec(
            "update cadhistorico set m1 = :a, m2 = :b, m3 = :c, m4 = :d, resultadofinal = 1 where codhistorico = :k",
            {{"a", m[0]}, {"b", m[1]}, {"c", m[2]}, {"d", m[3]}, {"k", first}});
        TfrmManutencaoNotasHistorico w(slotSelection(5, 1, first), &host);
        w.show();
        QApplication::setActiveWindow(&w);
        // Waiting for activation makes sure the key clicks are delivered to this round's window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(c.box));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Tab);
        // The untouched boxes must report no edit since they were shown, so the save writes back
        // only the box typed in.
        for (const char* other : {"edtM1", "edtM2", "edtM3", "edtM4"})
            if (QString::fromLatin1(other) != QString::fromLatin1(c.box))
                EXPECT_FALSE(ui::EditedSinceShown(w.findChild<QLineEdit*>(other))) << other;
        w.reject();  // "Sair [ESC]": saves
        EXPECT_EQ(lineText(first, "m1, m2, m3, m4, resultadofinal"), c.saved);
    }
    // No round raised a message, not even for stored values outside 0–10.
    EXPECT_TRUE(dialogs.empty());
}

// A grade typed in the row editor: the final result its rule gives is worked out again when the line is
// saved, from the grades as the line then holds them. A grade another workstation saved since the window
// showed the line is kept, and counts in the mean.
TEST_F(TranscriptEditingTest, RowEditorFinalResultComesFromTheGradesAsStored) {
    // The line starts as 5, 6, 7, 8 with result 9,50.
    const int first = line(ana, 5, 1, port, 2020);  // 5, 6, 7, 8 and a final result of 9,50
    FakeTranscript host;
    ui::ScriptedDialogs dialogs;
    {
        TfrmManutencaoNotasHistorico w(slotSelection(5, 1, first), &host);
        w.show();
        QApplication::setActiveWindow(&w);
        // Changes m3 to 10 over a separate connection after the window has loaded the line; the
        // assertion requires the helper to return an empty string.
        ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                             [&](db::Database& other) {
                                                 other.exec("update cadhistorico set m3 = 10 where codhistorico = :k",
                                                            {{"k", first}});
                                             }),
                  "");
        auto* m1 = w.findChild<QLineEdit*>("edtM1");
        m1->setFocus();
        QTest::keyClick(m1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m1, "9");
        QTest::keyClick(m1, Qt::Key_Return);
        // The box mean uses the grades as shown: (9 + 6 + 7 + 8) / 4 = 30 / 4 = 7,50.
        EXPECT_EQ(w.findChild<QLineEdit*>("edtResultadoFinal")->text(), "7,50");  // (9 + 6 + 7 + 8) / 4 as shown
        w.reject();  // "Sair": saves
    }
    // The saved row keeps the other connection's m3 = 10, and the result is recomputed from the
    // stored grades: (9 + 6 + 10 + 8) / 4 = 33 / 4 = 8,25.
    EXPECT_EQ(lineText(first, "m1, m2, m3, m4, resultadofinal"), "9.00|6.00|10.00|8.00|8.25");
    EXPECT_TRUE(dialogs.empty());
}

// ---------------------------------------------------------------------------------------------
// Series disciplines

TEST_F(TranscriptEditingTest, SeriesDisciplinesAddOneSaveCancelAndLeave) {
    const int existing = line(ana, 3, 1, port, 2020);
    FakeTranscript host;
    TfrmInclusaoDisciplina w(slotSelection(3, 1, existing), &host);
    ui::ScriptedDialogs dialogs;
    // PORTUGUÊS already has a line in slot (3, 1), so inserting it must be refused.
    ASSERT_TRUE(w.pickDiscipline(port));
    w.btnInserirClick();  // already in the slot: shown, nothing added
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Esta disciplina já está lançada nesse histórico. Veja você mesmo."));
    // addingLine 0 means no line is being added; the table still holds one line and the list stays
    // on row 0.
    EXPECT_EQ(w.addingLine(), 0);
    EXPECT_EQ(count("cadhistorico"), 1);
    EXPECT_EQ(w.seriesList()->currentIndex().row(), 0);

    ASSERT_TRUE(w.pickDiscipline(mat));
    // The new line is written at once, with the context's year and school and attendance 100.
    w.btnInserirClick();  // stored at once: context year and school, attendance 100
    ASSERT_NE(w.addingLine(), 0);
    const int added = w.addingLine();
    EXPECT_EQ(lineText(added, "anoletivo, codcolegio, frequencia, seriehistorico, grauhistorico"),
              QStringLiteral("2020|%1|100|3|1").arg(velha));
    EXPECT_EQ(w.seriesModel()->rowCount(), 2);
    // 11 is clamped to 10 on leaving, as in the row editor.
    Leave(w.findChild<QLineEdit*>("edtM1"), "11");
    Leave(w.findChild<QLineEdit*>("edtM2"), "7,5");
    Leave(w.findChild<QLineEdit*>("edtM3"), "6,33");
    // A result typed with setText is not kept: saving applies the rule again.
    w.findChild<QLineEdit*>("edtResultadoFinal")->setText("9");  // replaced by the rule
    EXPECT_TRUE(w.btnSalvarClick());
    // The fourth grade left blank is no grade: no mean of the four.
    EXPECT_EQ(lineText(added, "m1, m2, m3, ifnull(m4, 'NULL'), ifnull(resultadofinal, 'NULL')"),
              "10.00|7.50|6.33|NULL|NULL");
    // After saving, the window is no longer adding.
    EXPECT_EQ(w.addingLine(), 0);

    ASSERT_TRUE(w.pickDiscipline(arte));
    w.btnInserirClick();
    const int cancelled = w.addingLine();
    // Yes to the cancel question deletes the line that Inserir had written.
    dialogs.answerYes();
    w.btnCancelarClick();
    EXPECT_EQ(count("cadhistorico", "codhistorico = :k", {{"k", cancelled}}), 0);

    w.pickDiscipline(arte);
    w.btnInserirClick();
    const int leaving = w.addingLine();
    w.findChild<QLineEdit*>("edtCh")->setText("40");
    // Set without Leave, yet still saved on reject, along with ch. m1 to m3 stay blank, so m1 and
    // the result are NULL.
    w.findChild<QLineEdit*>("edtM4")->setText("8");
    w.reject();  // leaving while adding keeps what was typed
    EXPECT_EQ(lineText(leaving, "ch, ifnull(m1, 'NULL'), m4, ifnull(resultadofinal, 'NULL')"), "40|NULL|8.00|NULL");
    // The host is refreshed once in total over add, save, cancel and leave.
    EXPECT_EQ(host.refreshed, 1);
}

TEST_F(TranscriptEditingTest, InsertAllAndYearCorrectionTakeOnlyAFourDigitYear) {
    // Disciplines of classes of the 7th year (any year) feed the slot; ARTE is taught in another series.
    const int c7 = db().exec("insert into cadturmas (turma, seriehistorico, grauhistorico, codperiodoletivo) "
                             "values ('7A', 7, 1, 2019)")
                       .lastInsertId()
                       .toInt();
    const int c8 = db().exec("insert into cadturmas (turma, seriehistorico, grauhistorico, codperiodoletivo) "
                             "values ('8A', 8, 1, 2019)")
                       .lastInsertId()
                       .toInt();
    // Each transcript discipline gets a class discipline, all named 'D', linked to it: PORTUGUÊS
    // and MATEMÁTICA to the series 7 class, ARTE to the series 8 one.
    for (const auto& [turma, h] : {std::pair{c7, port}, {c7, mat}, {c8, arte}}) {
        const int d = db().exec("insert into caddisciplina (disciplina, coddisciplinah) values ('D', :h)", {{"h", h}})
                          .lastInsertId()
                          .toInt();
        db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", turma}, {"d", d}});
    }
    // A class discipline with no transcript link, attached to the series 7 class, must add no
    // line.
    const int unlinked = db().exec("insert into caddisciplina (disciplina) values ('SEM VINCULO')").lastInsertId().toInt();
    db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", c7}, {"d", unlinked}});
    // ana's existing line is dated 2017; another student's line in the same slot checks that the
    // year correction stays with ana.
    const int existing = line(ana, 7, 1, port, 2017);
    const int otherStudent = line(student("BRUNO"), 7, 1, port, 2017);

    FakeTranscript host;
    TfrmInclusaoDisciplina w(slotSelection(7, 1, existing), &host);
    ui::ScriptedDialogs dialogs;
    auto* year = w.yearEdit();
    // The panel starts hidden: the first attempt shows it.
    dialogs.answerYes();
    w.btnInserirTodasClick();
    EXPECT_FALSE(w.yearPanel()->isHidden());
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    // Each malformed or empty year is refused by both buttons with the same message.
    for (const char* typed : {"12'#", "201", "20a9", ""}) {
        SCOPED_TRACE(typed);
        year->setText(QString::fromLatin1(typed));
        dialogs.answerYes();
        w.btnInserirTodasClick();
        dialogs.answerYes();
        w.btnCorrigirAnoClick();
        EXPECT_EQ(dialogs.last().text,
                  QString::fromUtf8("Por favor, verfique se o Ano está lançado corretamente antes de prosseguir."));
    }
    // After the refused attempts, both lines still exist and neither year changed.
    EXPECT_EQ(count("cadhistorico"), 2);
    EXPECT_EQ(count("cadhistorico", "anoletivo = 2017"), 2);

    year->setText("2018");
    dialogs.answerYes();
    // A four-digit year is taken: the panel hides and the context year becomes 2018.
    w.btnInserirTodasClick();
    EXPECT_TRUE(w.yearPanel()->isHidden());
    EXPECT_EQ(w.context().anoletivo, 2018);
    // Only MATEMÁTICA is added. PORTUGUÊS is already in the slot even though its line is from
    // 2017, ARTE belongs to series 8 and the unlinked discipline has no line to give.
    EXPECT_EQ(count("cadhistorico", "codcli = :c", {{"c", ana}}), 2);  // MATEMÁTICA added, PORTUGUÊS kept
    EXPECT_EQ(count("cadhistorico", "codcli = :c and coddisciplinah = :m and anoletivo = 2018 and frequencia = 100 "
                                    "and seriehistorico = 7",
                    {{"c", ana}, {"m", mat}}),
              1);
    dialogs.answerYes();
    // With the panel hidden again, the first click only asks for the year, so nothing is added.
    w.btnInserirTodasClick();  // the panel is hidden again: the year is asked first
    EXPECT_EQ(count("cadhistorico", "codcli = :c", {{"c", ana}}), 2);

    year->setText("2016");
    dialogs.answerYes();
    // The correction sets 2016 on every one of ana's lines in the slot and leaves the other
    // student's line and the context year alone.
    w.btnCorrigirAnoClick();
    EXPECT_EQ(count("cadhistorico", "codcli = :c and anoletivo = 2016", {{"c", ana}}), 2);
    EXPECT_EQ(lineText(otherStudent, "anoletivo"), "2017");
    EXPECT_EQ(w.context().anoletivo, 2018);  // the correction leaves the context's year

    // An empty slot has nothing to correct.
    TfrmInclusaoDisciplina empty(slotSelection(9, 1, 0), &host);
    empty.yearEdit()->setText("2016");
    empty.yearPanel()->show();
    dialogs.answerYes();
    empty.btnCorrigirAnoClick();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não há disciplinas lançadas neste histórico."));
}

// ---------------------------------------------------------------------------------------------
// Owed disciplines

TEST_F(TranscriptEditingTest, OwedDisciplinesChecksGradesAndColours) {
    // The current line is from 2022, but the context year is 2020, so the owed row's year shows
    // which one is used.
    const int current = line(ana, 1, 2, port, 2022, velha);
    FakeTranscript host;
    TfrmCadastroDependencias w(slotSelection(1, 2, current), &host);
    ui::ScriptedDialogs dialogs;
    // The school field starts with the context's school and shows its name.
    EXPECT_EQ(w.schoolField()->description()->text(), "ESCOLA VELHA");
    w.schoolField()->edit()->setText("999");
    ASSERT_TRUE(w.pickDiscipline(mat));
    w.btnIncluirClick();
    // An unknown school code stops the include with a message.
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não existe colégio selecionado."));
    w.schoolField()->edit()->setText(QString::number(velha));

    const struct {
        const char* typed;
        const char* shown;  // after leaving
    } grades[] = {{"12", "10"}, {"", "0"}, {"5,5", "5,5"}, {"abc", "5,5"}, {"-1", "5,5"}};
    for (const auto& g : grades) {
        SCOPED_TRACE(g.typed);
        Leave(w.gradeEdit(), QString::fromLatin1(g.typed));
        EXPECT_EQ(w.gradeEdit()->text(), QString::fromLatin1(g.shown));
    }
    // A valid include raises no message.
    const int shown = dialogs.count();
    w.btnIncluirClick();
    EXPECT_EQ(dialogs.count(), shown);
    // The owed row takes the grade, the current line, the context year 2020 rather than the line's
    // 2022, and the school.
    EXPECT_EQ(db().scalar("select concat_ws('|', nota, codhistorico, anoletivo, codcolegio) from caddependencia")
                  .toString(),
              QStringLiteral("5.50|%1|2020|%2").arg(current).arg(velha));
    // The same discipline twice in one series is refused, and the count stays at 1.
    w.btnIncluirClick();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Já existe esta disciplina lançada nesta série!"));
    EXPECT_EQ(count("caddependencia"), 1);

    ASSERT_TRUE(w.pickDiscipline(port));
    // 6 equals mediabimestre, so this row is not coloured.
    Leave(w.gradeEdit(), "6");  // equal to the pass grade: not red
    w.btnIncluirClick();
    ASSERT_EQ(w.owedModel()->rowCount(), 2);
    EXPECT_EQ(w.owedModel()->value(0, "disciplinah").toString(), QString::fromUtf8("MATEMÁTICA"));
    // MATEMÁTICA's 5,5 is below 6 and is painted red; row 1 gets an invalid colour, meaning none.
    EXPECT_EQ(w.owedColour(0), QColor(Qt::red));
    EXPECT_FALSE(w.owedColour(1).isValid());

    // The same discipline in another slot, from an empty slot: line 0 and the calendar year.
    FakeTranscript other;
    TranscriptSelection empty = slotSelection(2, 2, 0);
    // An empty slot has no line year, so the clock's year is used.
    empty.anoletivo = Clock::today().year();
    TfrmCadastroDependencias w2(empty, &other);
    w2.pickDiscipline(mat);
    w2.btnIncluirClick();
    EXPECT_EQ(count("caddependencia", "seriehistorico = 2 and codhistorico = 0 and anoletivo = 2025"), 1);

    // Row 0 is MATEMÁTICA; Yes confirms deleting it, leaving PORTUGUÊS as the one owed row of
    // series 1.
    w.owedList()->setCurrentIndex(w.owedModel()->index(0, 1));
    dialogs.answerYes();
    w.excluirNotaClick();
    EXPECT_EQ(count("caddependencia", "seriehistorico = 1"), 1);
}

// ---------------------------------------------------------------------------------------------
// Remarks and report card

TEST_F(TranscriptEditingTest, RemarksKeepLineBreaksAndReportCardPointsFollowTheWeight) {
    FakeTranscript host;
    // The window reads the student from the host's selection, so codcli is set here.
    host.selection.codcli = ana;
    {
        TfrmObsHistorico w(ana, &host);
        w.memo()->setPlainText(QString::fromUtf8("Aluno transferido em 2019.\nCursou a 5ª série em Olinda.\n"));
        // Closing saves the memo into cadcliente with its line breaks, including the final one.
        w.reject();
    }
    EXPECT_EQ(db().scalar("select ObsHistorico from cadcliente where codcli = :c", {{"c", ana}}).toString(),
              QString::fromUtf8("Aluno transferido em 2019.\nCursou a 5ª série em Olinda.\n"));
    EXPECT_EQ(host.refreshed, 1);
    // A newly opened window loads the same text, with both line breaks.
    EXPECT_EQ(TfrmObsHistorico(ana, &host).memo()->toPlainText().count('\n'), 2);

    const int turma = db().exec("insert into cadturmas (turma, peso2) values ('5A', 'S')").lastInsertId().toInt();
    const int m = db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                            "values (:c, :t, 2025, 'Cursando', 3)",
                            {{"c", ana}, {"t", turma}})
                      .lastInsertId()
                      .toInt();
    // Report-card order counts down: PORT 2, MAT 1, ARTE 0.
    int order = 2;
    for (const char* name : {"PORT", "MAT", "ARTE"}) {
        const int d = db().exec("insert into caddisciplina (disciplina, ordemboletim) values (:n, :o)",
                                {{"n", QString::fromLatin1(name)}, {"o", order--}})
                          .lastInsertId()
                          .toInt();
        db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", turma}, {"d", d}});
        // ARTE has no grade row, so the card lists only MAT and PORT, with MAT first by its lower
        // order.
        if (QString::fromLatin1(name) != "ARTE")  // ARTE has no grade row this year
            db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, m3, m4, "
                      "media, situacao) values (:c, :d, :t, 2025, :m, 7, 8, 6.5, 9, 7.63, 'APROVADO')",
                      {{"c", ana}, {"d", d}, {"t", turma}, {"m", m}});
    }
    const struct {
        const char* peso2;
        const char* points;
    } weights[] = {{"S", "39,50"}, {"", "39,50"}, {"N", "30,50"}};
    for (const auto& c : weights) {
        SCOPED_TRACE(c.peso2);
        db().exec("update cadturmas set peso2 = :p", {{"p", QString::fromLatin1(c.peso2)}});
        TfrmConsultaBoletim card(ana, turma, 2025);
        ASSERT_EQ(card.grid()->rowCount(), 2);
        // Column 0 holds the discipline name and column 8 the points.
        EXPECT_EQ(card.grid()->item(0, 0)->text(), "MAT");  // report-card order
        EXPECT_EQ(card.grid()->item(0, 8)->text(), QString::fromLatin1(c.points));
        EXPECT_EQ(card.headerText("lblAluno"), "ANA PAULA");
        EXPECT_EQ(card.headerText("lblTurma"), "5A");
    }
}

// ---------------------------------------------------------------------------------------------
// Class discipline window

class ClassDisciplineTest : public TranscriptEditingTest {
protected:
    void SetUp() override {
        TranscriptEditingTest::SetUp();
        // The class period must exist for the window's class listing.
        db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'PERIODO LETIVO DE 2025')");
        // serie 44 is the value the include writes into the line's codprod.
        turma = db().exec("insert into cadturmas (turma, turno, serie, seriehistorico, grauhistorico, codperiodoletivo) "
                          "values ('6º ANO A', 'MANHA', 44, 6, 1, 2025)")
                    .lastInsertId()
                    .toInt();
        linked = classDiscipline("INGLÊS", port);
        // h = 0 is stored as NULL, so this class discipline has no transcript link.
        unlinked = classDiscipline("ROBÓTICA", 0);
        bruno = student("BRUNO");
        carla = student("CARLA");
        // Only ana and bruno are 'Cursando'; carla's transfer keeps her out of includes and
        // excludes.
        enrol(ana, "Cursando", 1);
        enrol(bruno, "Cursando", 2);
        enrol(carla, "Transferido", 3);
    }
    // Returns the caddisciplina id and attaches it to the fixture class for the morning shift.
    int classDiscipline(const char* name, int h) {
        const int d = db().exec("insert into caddisciplina (disciplina, coddisciplinah) values (:n, :h)",
                                {{"n", QString::fromUtf8(name)}, {"h", h ? QVariant(h) : QVariant()}})
                          .lastInsertId()
                          .toInt();
        db().exec("insert into disciplinas (codturma, coddisciplina, turno) values (:t, :d, 'MANHA')",
                  {{"t", turma}, {"d", d}});
        return d;
    }
    void enrol(int codcli, const char* status, int number) {
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) values "
                  "(:c, :t, 2025, :s, :n)",
                  {{"c", codcli}, {"t", turma}, {"s", QString::fromLatin1(status)}, {"n", number}});
    }
    int turma = 0, linked = 0, unlinked = 0, bruno = 0, carla = 0;
};

TEST_F(ClassDisciplineTest, IncludeAddsMissingRowsAndLinesOnce) {
    // bruno already has a PORTUGUÊS line for 2025 in series 5, so the include must not add another
    // for him.
    line(bruno, 5, 1, port, 2025);  // a line of that discipline and year in another slot: no second one
    TfrmIncluiExcluirDisciplinas w;
    ASSERT_TRUE(w.pickClass(turma));
    EXPECT_EQ(w.studentModel()->rowCount(), 2);  // 'Cursando' only
    ASSERT_EQ(w.disciplineModel()->rowCount(), 2);
    ui::ScriptedDialogs dialogs;
    ASSERT_TRUE(w.pickDiscipline(linked));
    // Running the include twice must leave the same counts, so it has to skip rows and lines that
    // exist.
    for (int round = 0; round < 2; ++round) {  // twice adds nothing more
        dialogs.answerYes();
        w.incluirDisciplinaClick();
        EXPECT_EQ(dialogs.last().text, "Disciplina inclusa com sucesso!!!");
        // A new grade row holds no grade (never a 0 that would count as one); absences start at 0.
        EXPECT_EQ(count("notas",
                        "coddisciplina = :d and codturma = :t and codperiodo = 2025 and m1 is null and "
                        "recuperacao is null and r1 is null and f1 = 0",
                        {{"d", linked}, {"t", turma}}),
                  2);
        EXPECT_EQ(count("notas", "codcli = :c", {{"c", carla}}), 0);
        // Two PORTUGUÊS lines for 2025: bruno's older one and ana's new one.
        EXPECT_EQ(count("cadhistorico", "coddisciplinah = :h and anoletivo = 2025", {{"h", port}}), 2);
    }
    // ana's new line carries the class, its series and grade, serie 44 as codprod, and school 0.
    EXPECT_EQ(count("cadhistorico", "codcli = :c and codturma = :t and seriehistorico = 6 and grauhistorico = 1 "
                                    "and codprod = 44 and codcolegio = 0",
                    {{"c", ana}, {"t", turma}}),
              1);
    // Every grade row points at a 'Cursando' enrolment of the same student.
    EXPECT_EQ(db().scalar("select count(*) from notas n join cadmatricula m on m.codmatricula = n.codmatricula "
                          "and m.codcli = n.codcli and m.status = 'Cursando'")
                  .toInt(),
              2);

    // A class discipline without a transcript link: its grade rows, no line.
    ASSERT_TRUE(w.pickDiscipline(unlinked));
    dialogs.answerYes();
    w.incluirDisciplinaClick();
    EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", unlinked}}), 2);
    // The unlinked discipline adds grade rows but no line.
    EXPECT_EQ(count("cadhistorico"), 2);
    // No to the exclude question removes nothing: 2 + 2 grade rows remain.
    dialogs.answerNo();
    w.pickDiscipline(linked);
    w.excluirDisciplinaClick();  // No: nothing
    EXPECT_EQ(count("notas"), 4);
}

TEST_F(ClassDisciplineTest, ExcludeWithAndWithoutCursandoStudents) {
    // Called directly, without the window, to set up rows for ana and bruno.
    IncludeClassDiscipline(db(), 2025, turma, linked);
    // carla's row is added by hand, since the include skips her.
    db().exec("insert into notas (codcli, coddisciplina, codturma, codperiodo) values (:c, :d, :t, 2025)",
              {{"c", carla}, {"d", linked}, {"t", turma}});
    TfrmIncluiExcluirDisciplinas w;
    w.pickClass(turma);
    ui::ScriptedDialogs dialogs;
    w.pickDiscipline(linked);
    dialogs.answerYes();
    w.excluirDisciplinaClick();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Disciplina excluída com sucesso!!!"));
    // Exclude removes only the 'Cursando' students' grade rows; carla's stays.
    EXPECT_EQ(count("notas", "coddisciplina = :d", {{"d", linked}}), 1);  // the transferred student keeps hers
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", turma}}), 1);
    EXPECT_EQ(w.disciplineModel()->rowCount(), 1);
    // The class link goes and the list shrinks, while transcript lines are kept.
    EXPECT_EQ(count("cadhistorico"), 2);  // transcript lines stay

    db().exec("update cadmatricula set status = 'Aprovado' where status = 'Cursando'");
    w.pickDiscipline(unlinked);
    dialogs.answerYes();
    // With no 'Cursando' student left, the discipline is still removed from the class.
    w.excluirDisciplinaClick();  // no 'Cursando' student: the discipline still leaves the class
    EXPECT_EQ(count("disciplinas", "codturma = :t", {{"t", turma}}), 0);
}

TEST_F(ClassDisciplineTest, TwoWorkstationsIncludingLeaveOneRowEach) {
    auto include = [&](db::Database& other) { IncludeClassDiscipline(other, 2025, turma, linked); };
    // Each workstation runs the include over its own connection to the shared database at the same
    // time.
    test::Workstation a("include_a", shared().name(), include), b("include_b", shared().name(), include);
    a.start();
    b.start();
    // Waits up to 30000 ms for each workstation.
    ASSERT_TRUE(a.finished(30000));
    ASSERT_TRUE(b.finished(30000));
    EXPECT_TRUE(a.error().isEmpty()) << a.error().toStdString();
    EXPECT_TRUE(b.error().isEmpty()) << b.error().toStdString();
    // Exactly one grade row and one line per 'Cursando' student: the concurrent runs made no
    // duplicates.
    EXPECT_EQ(count("notas"), 2);
    EXPECT_EQ(count("cadhistorico"), 2);
}

TEST_F(ClassDisciplineTest, FailureHalfwayWritesNothing) {
    // The trigger refuses every insert into cadhistorico, so the include fails after its grade
    // rows could have been written.
    db().exec("create trigger cadhistorico_falha before insert on cadhistorico for each row "
              "signal sqlstate '45000' set message_text = 'falha de teste'");
    TfrmIncluiExcluirDisciplinas w;
    w.pickClass(turma);
    w.pickDiscipline(linked);
    ui::ScriptedDialogs dialogs;
    dialogs.answerYes();
    w.incluirDisciplinaClick();
    // Dropped right after the click so the trigger does not outlive the test in the shared
    // database.
    db().exec("drop trigger cadhistorico_falha");
    // The trigger's refusal is the server's: shown by its number.
    EXPECT_TRUE(dialogs.last().text.contains("(erro 1644)")) << dialogs.last().text.toStdString();
    // No grade rows either: the include writes all or nothing.
    EXPECT_EQ(count("notas"), 0);
    EXPECT_EQ(count("cadhistorico"), 0);
}

// ---------------------------------------------------------------------------------------------
// Registries

TEST_F(TranscriptEditingTest, SchoolRegistryListWaitsForTypedText) {
    TfrmCadastroColegio w;
    w.show();
    // With no search text, the list stays empty even after showing.
    EXPECT_EQ(w.listModel()->rowCount(), 0);
    w.searchEdit()->setText("ESCOLA N");
    // "ESCOLA N" matches only ESCOLA NOVA.
    w.refreshList();
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "colegio").toString(), "ESCOLA NOVA");
}

TEST_F(TranscriptEditingTest, SlotCommandsOpenTheEditingWindows) {
    // Registers the windows with ActionRegistry; every listed name must then be found.
    RegisterTranscriptWindows();
    line(ana, 4, 1, port, 2020);
    TfrmHistoricoEscolar transcript(ana);
    for (const char* name : {"TfrmManutencaoNotasHistorico", "TfrmInclusaoDisciplina", "TfrmCadastroDependencias",
                             "TfrmObsHistorico", "TfrmConsultaBoletim", "TfrmIncluiExcluirDisciplinas",
                             "TfrmProcColegio", "TfrmProcuraColegio"})
        EXPECT_TRUE(ui::ActionRegistry::hasWindow(QString::fromLatin1(name))) << name;
    bool closed = false;
    // Queued so it runs inside the modal editor opened by editLine; it sets 200 hours and saves.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmManutencaoNotasHistorico*>(QApplication::activeModalWidget());
        if (!editor) return;
        editor->findChild<QLineEdit*>("edtCh")->setText("200");
        closed = editor->saveAndClose();
    });
    // editLine returns once the editor closes, so closed and the saved ch can be checked right
    // after.
    transcript.slotPage(4)->editLine();
    EXPECT_TRUE(closed);
    EXPECT_EQ(count("cadhistorico", "ch = 200"), 1);
}

}  // namespace
