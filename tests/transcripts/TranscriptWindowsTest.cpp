/*
 * Drives the transcript windows against a shared database with the clock fixed and the school's
 * print parameters set. The tests cover the student picker, the slot pages of the transcript
 * window, the checks and page counts of its print, focus and messages around a wrongly typed
 * workload, and the hub editor that walks a student list. Child windows are caught through the
 * picker's runner or through ActionRegistry factories that return no window. A test can therefore
 * see the selection a child would receive without opening it.
 */
#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/WindowSystemInput.h"
#include "transcripts/TfrmHistorico.h"
#include "transcripts/TfrmHistoricoEscolar.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TranscriptWindows.h"
#include "ui/ActionRegistry.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::transcripts;

namespace {

class TranscriptWindowsTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadhistorico", "cadhistoricoaux", "caddisciplinahistorico", "cadcolegio",
                        "caddependencia", "caddisciplina", "cadmatricula"});
        // The fixed clock makes the print's validity checks and an empty slot's default year the
        // same on every run.
        Clock::setFixed(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        // QtDigNotas = 1 with Arrendondar = 'S' is why a stored 6.47 shows as 6,5 in the grid;
        // MolHistorico selects the print layout and is changed in the print test.
        db().exec("update cadparametos set diretor = 'DIRETORA', secretario = 'SECRETARIA', mantenedor = 'MANT', "
                  "parecer = '123/2010', validadeparecer = '2026-12-31', MolHistorico = 1, QtDigNotas = 1, "
                  "Arrendondar = 'S'");
        db().exec("update cadempresa set fantasia = 'ESCOLA DEMO', cidade = 'RECIFE', uf = 'PE'");
        ana = student("ANA PAULA");
        // A second student, so the picker lists two rows.
        student("BRUNO");
        port = db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values "
                         "('PORTUGUÊS', 'Base Nacional Comum', 1)")
                   .lastInsertId()
                   .toInt();
        school = db().exec("insert into cadcolegio (colegio, cidade, uf) values ('ESCOLA VELHA', 'OLINDA', 'PE')")
                     .lastInsertId()
                     .toInt();
    }
    void TearDown() override {
        Clock::reset();
        // Removes the factories the report-card test registers, whose lambdas hold references to
        // that test's locals.
        for (const char* w : {"TfrmConsultaBoletim", "TfrmManutencaoNotasHistorico"})
            ui::ActionRegistry::unregisterWindow(QString::fromLatin1(w));
    }
    int student(const QString& name) {
        return db().exec("insert into cadcliente (cliente) values (:n)", {{"n", name}}).lastInsertId().toInt();
    }
    int line(int codcli, int serie, int grau, int year, const char* result) {
        return db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, anoletivo, "
                         "resultadofinal, codcolegio, ch, frequencia) values (:c, :d, :s, :g, :a, :r, :k, 80, 95)",
                         {{"c", codcli}, {"d", port}, {"s", serie}, {"g", grau}, {"a", year}, {"r", result},
                          {"k", school}})
            .lastInsertId()
            .toInt();
    }
    // Reads a slot's status by the serie and grau that SlotAt gives for the slot number. A NULL
    // status comes back as the text NULL, so it can be told from an empty one.
    QString status(int slot) {
        const Slot s = SlotAt(slot);
        return db().scalar("select ifnull(status, 'NULL') from cadhistoricoaux where codcli = :c and "
                           "seriehistorico = :s and grauhistorico = :g",
                           {{"c", ana}, {"s", s.serie}, {"g", s.grau}})
            .toString();
    }
    int ana = 0, port = 0, school = 0;
};

TEST_F(TranscriptWindowsTest, PickerSearchesAndOpensSeededTranscript) {
    TfrmHistorico picker;
    // Both students are listed although neither is enrolled.
    EXPECT_EQ(picker.rowCount(), 2);  // no enrolment needed
    picker.search("PAU");
    ASSERT_EQ(picker.rowCount(), 1);
    int opened = 0;
    // setRunner replaces how the picked window is run, here only counting and checking it. It
    // returns the previous runner so that runner can be put back.
    const auto old = TfrmHistorico::setRunner([&](QDialog& w) {
        ++opened;
        EXPECT_EQ(static_cast<TfrmHistoricoEscolar&>(w).studentName(), "ANA PAULA");
    });
    picker.pick();
    picker.pick();
    TfrmHistorico::setRunner(old);
    EXPECT_EQ(opened, 2);
    // Opening twice still leaves just twelve fresh slot rows, so the second opening seeded nothing
    // more.
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :c and status is null and cargahoraria = 0", {{"c", ana}}), 12);
    picker.search("NINGUEM");
    picker.pick();  // an empty list picks nobody
    EXPECT_EQ(opened, 2);
}

TEST_F(TranscriptWindowsTest, ResultWordsWorkloadAndDeletion) {
    line(ana, 1, 1, 2020, "6.47");
    {
        // The block destroys the window before the checks below, which see what it stored on
        // closing.
        TfrmHistoricoEscolar w(ana);
        TranscriptSlotPage* page = w.slotPage(1);
        EXPECT_EQ(page->findChild<QLabel*>("lblColegio")->text(), "ESCOLA VELHA");
        // Column 6 shows the line's result with one digit, rounded.
        EXPECT_EQ(page->findChild<QTableWidget*>("DBGrid1")->item(0, 6)->text(), "6,5");
        // The second radio button stores REPROVADO at once, with no save step.
        page->findChildren<QRadioButton*>().at(1)->click();  // "Reprovado"
        EXPECT_EQ(status(1), "REPROVADO");
        w.slotPage(2)->chooseResult("TRANSFERIDO");
        // An empty string clears the chosen result, which is stored as NULL.
        w.slotPage(2)->chooseResult(QString());  // "Nenhum"
        EXPECT_EQ(status(2), "NULL");

        ui::ScriptedDialogs dialogs;
        auto* workload = w.slotPage(3)->findChild<QLineEdit*>("edtCargaHoraria");
        // A decimal workload is refused with a message asking for a whole number.
        workload->setText("80,5");
        w.slotPage(3)->saveWorkload();
        EXPECT_TRUE(dialogs.last().text.contains("número inteiro"));
        // An empty workload is saved as 0, as the check for serie 3 below shows.
        workload->setText("");
        w.slotPage(3)->saveWorkload();
        w.slotPage(4)->findChild<QLineEdit*>("edtCargaHoraria")->setText("640");  // still being typed
        w.reject();                                                            // Esc
    }
    EXPECT_EQ(status(1), "REPROVADO");
    // The 640 still being typed in slot 4 was stored when the window was closed with Esc.
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :c and seriehistorico = 4 and cargahoraria = 640", {{"c", ana}}), 1);
    EXPECT_EQ(count("cadhistoricoaux", "codcli = :c and seriehistorico = 3 and grauhistorico = 1 and cargahoraria = 0", {{"c", ana}}), 1);

    TfrmHistoricoEscolar w(ana);
    ui::ScriptedDialogs dialogs;
    // Slot 2 has no lines, so deleting shows a message instead of asking.
    w.slotPage(2)->deleteLine();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não há disciplinas para ser excluída."));
    // The next question is answered yes, confirming the deletion of slot 1's only line.
    dialogs.answerYes();
    w.slotPage(1)->deleteLine();
    EXPECT_EQ(count("cadhistorico", "codcli = :c", {{"c", ana}}), 0);
    // With no lines left, the slot's school label is emptied.
    EXPECT_EQ(w.slotPage(1)->findChild<QLabel*>("lblColegio")->text(), "");
}

TEST_F(TranscriptWindowsTest, ReportCardAndSelectionHandedToChildren) {
    line(ana, 5, 1, 2024, "7.00");
    db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status) values (:c, 4, '2024', 'Aprovado')",
              {{"c", ana}});
    TranscriptSelection seen;
    int opened = 0;
    for (const char* w : {"TfrmConsultaBoletim", "TfrmManutencaoNotasHistorico"})
        ui::ActionRegistry::registerWindow(QString::fromLatin1(w), [&](QWidget* owner) -> QDialog* {
            seen = dynamic_cast<TranscriptHost*>(owner)->transcriptSelection();
            ++opened;
            return nullptr;
        });
    TfrmHistoricoEscolar w(ana);
    ui::ScriptedDialogs dialogs;
    // The only enrolment for the year of slot 5's line is 'Aprovado', so no report card opens and
    // a message says so.
    w.slotPage(5)->openReportCard();
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não há boletim para este aluno(a)."));
    EXPECT_EQ(opened, 0);
    db().exec("update cadmatricula set status = 'Cursando'");
    // Once the enrolment is 'Cursando', the report card opens with its class and the year of slot
    // 5's line.
    w.slotPage(5)->openReportCard();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.codturma, 4);
    EXPECT_EQ(seen.cardYear, 2024);
    w.slotPage(6)->editLine();  // empty slot: nothing happens
    EXPECT_EQ(opened, 1);
    // Editing a line hands the line editor the slot number, the line's discipline and the slot's
    // lines.
    w.slotPage(5)->editLine();
    EXPECT_EQ(seen.slot, 5);
    EXPECT_EQ(seen.disciplinah(), QString::fromUtf8("PORTUGUÊS"));
    EXPECT_EQ(seen.slotLines.size(), 1);
    // An empty slot's selection takes the fixed clock's year and no school.
    const TranscriptSelection empty = w.slotPage(6)->selection();
    EXPECT_EQ(empty.anoletivo, 2025);
    EXPECT_EQ(empty.codcolegio, 0);
}

TEST_F(TranscriptWindowsTest, PrintChecksInOrderThenPrints) {
    line(ana, 1, 1, 2020, "8.00");
    TfrmHistoricoEscolar w(ana);
    print::CapturePrintSink capture;
    ui::ScriptedDialogs dialogs;
    auto set = [&](const char* edit, const QString& text) { w.headerEdit(QString::fromLatin1(edit))->setText(text); };
    // The rows follow the order in which the print checks the header. Each row empties or spoils
    // one box while the earlier boxes are valid.
    struct Step {
        const char* edit;
        QString value;
        const char* message;  // start of the message shown
    } steps[] = {
        {"edtValidade", "", "A validade do parecer está em branco"},
        {"edtValidade", "31/02/2026", "A validade do parecer (31/02/2026) não é uma data válida."},
        {"edtValidade", "09/12/2025", "A validade do parecer está informada está vencida."},
        {"edtParecer", " ", "O parecer não está informado"},
        {"edtSecretario", "", "O nome do(a) sercretário(a)"},
        {"edtDiretor", "", "O nome do(a) diretor(a)"},
        {"edtMantenedor", "", "O nome do(a) mantenedor(a)"},
    };
    // Each check stops the print; fixing it shows the next one.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        // The box's text is kept so it can be put back after the check, letting the next row reach
        // its own check.
        const QString before = w.headerEdit(QString::fromLatin1(s.edit))->text();
        set(s.edit, s.value);
        w.btnMapNotasClick();
        EXPECT_TRUE(dialogs.last().text.startsWith(QString::fromUtf8(s.message))) << dialogs.last().text.toStdString();
        EXPECT_EQ(capture.count(), 0);
        set(s.edit, before);
    }
    set("edtValidade", "10/12/2025");  // valid today: no question
    dialogs.clear();
    w.btnMapNotasClick();
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.entries().last().document->pageCount(), 1);

    // MolHistorico 1 prints one page and 2 prints two; 3 prints nothing and shows no message.
    db().exec("update cadparametos set MolHistorico = 2");
    w.btnMapNotasClick();
    ASSERT_EQ(capture.count(), 2);
    EXPECT_EQ(capture.entries().last().document->pageCount(), 2);
    db().exec("update cadparametos set MolHistorico = 3");
    w.btnMapNotasClick();
    EXPECT_EQ(capture.count(), 2);  // nothing printed, nothing said
    EXPECT_TRUE(dialogs.empty());
}

// The year printed for a slot is that of the line the user stands on in the slot's list.
TEST_F(TranscriptWindowsTest, PrintTakesEachSlotsYearFromItsCurrentLine) {
    // Two lines sit in slot 1 with different years: Portuguese of 2019 is row 0, and mathematics
    // of 2020, with ordem 2, is row 1.
    line(ana, 1, 1, 2019, "8.00");
    const int mat = db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values "
                              "('MATEMÁTICA', 'Base Nacional Comum', 2)")
                        .lastInsertId()
                        .toInt();
    db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, anoletivo, "
              "resultadofinal, codcolegio, ch, frequencia) values (:c, :d, 1, 1, 2020, 7, :k, 80, 95)",
              {{"c", ana}, {"d", mat}, {"k", school}});
    TfrmHistoricoEscolar w(ana);
    print::CapturePrintSink capture;
    ui::ScriptedDialogs dialogs;
    // Row 1 is printed first and row 0 second, so each print must show only the year of the
    // current row, never the other.
    for (int row : {1, 0}) {
        w.slotPage(1)->setCurrentRow(row);
        const int year = w.slotPage(1)->selection().anoletivo;
        EXPECT_EQ(year, row == 0 ? 2019 : 2020);
        w.btnMapNotasClick();
        ASSERT_EQ(capture.count(), row == 1 ? 1 : 2);
        const QString dump = capture.lastText();
        EXPECT_TRUE(dump.contains(QStringLiteral("1ª Série - %1").arg(year))) << dump.toStdString();
        EXPECT_FALSE(dump.contains(QStringLiteral("1ª Série - %1").arg(year == 2019 ? 2020 : 2019)));
    }
}

// Shift+Tab from the first button, through the slot's list (which lets it go), to the workload; a
// workload typed wrong and F3 at once, with real message boxes answered by Enter: the print saves the
// workloads first and says once that this one was not saved; the box, which the warning takes the focus
// from, does not say it again. The print goes on with the saved workload. So it goes whether the warning
// takes the focus at once (offscreen) or is answered before the window system moves the focus (a clerk
// typing ahead on a desktop without a window manager: the box's focus change comes once the warning
// is answered, with no window over the box).
TEST_F(TranscriptWindowsTest, F3WithAWrongWorkloadWarnsOnce) {
    // The exact message for "1m"; the test expects it to be shown exactly once in either pass.
    const QString refusal =
        QStringLiteral("A carga horária deve ser um número inteiro de horas (0 a 99999); \"1m\" não foi gravada.");
    line(ana, 1, 1, 2020, "8.00");
    for (const bool typedAhead : {false, true}) {
        SCOPED_TRACE(typedAhead ? "answered before the focus moves" : "the focus moves at once");
        TfrmHistoricoEscolar w(ana);
        print::CapturePrintSink capture;
        w.headerEdit("edtValidade")->setText("10/12/2025");  // valid today: no question
        w.show();
        // The window must be active for the key presses to move the real focus.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* workload = w.slotPage(1)->findChild<QLineEdit*>("edtCargaHoraria");
        // The print button holds the first focus, so two Shift+Tabs reach the workload through the
        // grid.
        ASSERT_EQ(w.focusWidget()->objectName(), "btnMapNotas");
        test::PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(w.focusWidget(), w.slotPage(1)->findChild<QTableWidget*>("DBGrid1"));
        test::PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(w.focusWidget(), workload);
        test::TypeKeys(&w, "1m");
        ASSERT_EQ(workload->text(), "1m");

        QStringList boxes;
        if (typedAhead) {
            // In this pass the boxes are answered as typed ahead, before the window system moves
            // the focus; the answers record the texts shown.
            test::TypedAheadAnswers answers;
            test::PressKey(&w, Qt::Key_F3);
            // A few event loop passes let the queued focus changes and boxes run before the
            // checks.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            boxes = answers.answered();
        } else {
            test::ModalKeys modal;
            // The refusal box is expected and answered with Enter.
            modal.box(refusal);
            test::PressKey(&w, Qt::Key_F3);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            modal.expectDone();
            boxes = modal.seen();
        }
        EXPECT_EQ(boxes.join(" | ").toStdString(), refusal.toStdString());
        EXPECT_EQ(capture.count(), 1);
        // The refused workload is reset to 0 in the box and stored as 0, and the print still ran
        // once.
        EXPECT_EQ(workload->text(), "0");
        EXPECT_EQ(count("cadhistoricoaux",
                        "codcli = :c and seriehistorico = 1 and grauhistorico = 1 and cargahoraria = 0", {{"c", ana}}),
                  1);

        // Back in the window, the box left with nothing typed since says nothing more.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.focusWidget(), workload);
        // No box is expected: leaving the workload with nothing typed since must stay silent.
        test::ModalKeys none;
        test::PressKey(&w, Qt::Key_Tab);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(none.seen().isEmpty()) << none.seen().join(" | ").toStdString();
    }
}

TEST_F(TranscriptWindowsTest, HubRowsListEditAndWalk) {
    const int bruno = db().scalar("select codcli from cadcliente where cliente = 'BRUNO'").toInt();
    db().exec("insert into caddisciplina (disciplina, coddisciplinah) values ('PORT', :d)", {{"d", port}});
    const int first = line(ana, 5, 1, 2025, "6.00");
    db().exec("update cadhistorico set m2 = 8 where codhistorico = :k", {{"k", first}});
    line(ana, 5, 1, 2025, "9.00");  // same name, folded
    line(bruno, 5, 1, 2025, "5.00");
    grades::HubSelection hub;
    // hub.student is the current student's row, and studentList is the query whose rows the walk
    // follows. It is ordered by name, so ANA PAULA comes before BRUNO.
    hub.year = 2025;
    hub.student = {{"codcli", ana}};
    hub.studentList = {"select codcli, cliente, 1 numchamada, '2025' periodoletivo from cadcliente "
                       "where codcli in (:a, :b) order by cliente",
                       {{"a", ana}, {"b", bruno}}};
    TfrmManutencaoHistorico w(hub);
    // The two lines of the same name fold into one, keyed by the first; BRUNO's line is not listed
    // for ANA PAULA.
    ASSERT_EQ(w.lines().size(), 1);
    EXPECT_EQ(w.lines()[0].codhistorico, first);

    ui::ScriptedDialogs dialogs;
    w.editLine(0);
    // While a line is being edited, the list is disabled.
    EXPECT_FALSE(w.lineList()->isEnabled());
    w.findChild<QLineEdit*>("edtResultadoFinal")->setText("abc");
    // A result that is not a number is refused with one message, and the editor stays open.
    w.btnSalvarClick();
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(w.editing());
    w.findChild<QLineEdit*>("edtResultadoFinal")->setText("11");
    w.findChild<QLineEdit*>("edtM2")->setText("");
    w.btnSalvarClick();
    EXPECT_FALSE(w.editing());
    // Stored as typed: no cap at 10, and a cleared grade is no grade.
    EXPECT_EQ(db().scalar("select concat(resultadofinal, '|', ifnull(m2, 'null')) from cadhistorico "
                          "where codhistorico = :k",
                          {{"k", first}})
                  .toString(),
              "11.00|null");
    // The boxes left as they were shown keep their stored values, NULL included.
    EXPECT_TRUE(db().scalar("select m1 from cadhistorico where codhistorico = :k", {{"k", first}}).isNull());

    auto* previous = w.findChild<QPushButton*>("btnAnterior");
    auto* next = w.findChild<QPushButton*>("btnProximo");
    // On the first student, Previous does nothing and stays disabled; at the end of the list, Next
    // stops on BRUNO and is disabled.
    w.previousClick();  // already on the first student
    EXPECT_FALSE(previous->isEnabled());
    w.nextClick();
    EXPECT_EQ(w.studentCode(), bruno);
    EXPECT_TRUE(next->isEnabled());
    w.nextClick();
    EXPECT_EQ(w.studentCode(), bruno);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
}

}  // namespace
