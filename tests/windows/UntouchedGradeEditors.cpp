// The grade and transcript windows of the table of UntouchedEditorsTest.cpp: the grade hub and what it
// opens (the discipline chooser, the three grade entries, the concepts, the roll-call number, the
// quick transcript correction) and the transcript window's editors.
#include "UntouchedEditors.h"

#include "grades/GradeGridWindow.h"
#include "grades/GradeStore.h"
#include "grades/TFrmManutencaoNotacao.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "transcripts/TfrmHistoricoEscolar.h"
#include "transcripts/TfrmManutencaoHistorico.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/TfrmObsHistorico.h"
#include "transcripts/TranscriptStore.h"

#include <QPushButton>
#include <QTableWidget>

namespace tessaly::test {

namespace {

// What opening the student in the hub makes when it is missing (the grade rows of the class's
// disciplines and the student's transcript lines of them), made beforehand.
void madeByOpening(db::Database& db) {
    // The rows are made for the year of Clock::today(), the same current year that openHub's hub
    // is on.
    grades::EnsureStudentGradeRows(db, Clock::today().year(), kClass, grades::StudentRef{kStudent, kEnrolment});
    grades::CheckTranscriptRows(db, Clock::today().year(), kClass, kStudent);
}

// The hub on the current year with the class's student chosen (a click on the student).
std::unique_ptr<grades::TfrmManutencaoNotas> openHub(bool preschool = false) {
    auto hub = OpenWindow<grades::TfrmManutencaoNotas>();
    // The preschool box is ticked before the student is clicked, so the student is chosen from the
    // preschool listing that the concepts case needs.
    if (preschool) Click(hub->findChild<QCheckBox*>(QStringLiteral("chkInfantil")));
    // Enter in the hub acts on the chosen student, so throughTheChooser and the concepts case
    // depend on this click.
    ClickRow(hub->studentView());
    return hub;
}

// A click on row `row` of a table widget, then a double click on it.
void DoubleClickRow(QTableWidget* list, int row = 0) {
    // An ASSERT in a void helper returns only from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE when the test must stop there too.
    ASSERT_GT(list->rowCount(), row) << list->objectName().toStdString() << " lists no such row";
    // The row's first cell is the target, and its centre is used in viewport coordinates because
    // both mouse events are sent to the viewport.
    const QRect cell = list->visualItemRect(list->item(row, 0));
    // The single click first makes the row current, so the double click acts on that row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The hub's student opened (Enter), the chooser's first discipline opened (Enter), the entry window
// left by `leave`, the chooser closed (Esc); then the hub closed.
template <class Entry>
void throughTheChooser(const std::function<void(Entry*)>& leave) {
    auto hub = openHub();
    // The handlers are registered before the Enter below, because the chooser and the entry window
    // open modally from that key press and must be driven while it waits.
    ModalKeys modal;
    bool reached = false;
    // The chooser's Return opens the entry window, and the entry handler runs inside that press;
    // only after it returns does Esc close the chooser.
    modal.window<grades::TfrmRelDisciplinas>([](grades::TfrmRelDisciplinas* chooser) {
        ASSERT_GT(chooser->lines()->rowCount(), 0) << "the chooser lists no discipline";
        // The second grid must have focus so that Return opens its current discipline.
        ASSERT_TRUE(chooser->secondGrid()->hasFocus());
        PressKey(chooser, Qt::Key_Return);
        PressKey(chooser, Qt::Key_Escape);
    });
    modal.window<Entry>([&](Entry* entry) {
        // Set inside the handler and checked after expectDone, so an Entry window that never
        // opened is reported by its class name.
        reached = true;
        leave(entry);
    });
    // All the modal work, from the chooser through to the entry window, happens inside this key
    // press.
    PressKey(hub.get(), Qt::Key_Return);
    modal.expectDone();
    EXPECT_TRUE(reached) << Entry::staticMetaObject.className() << " was not opened";
    // Esc closes the hub once the modal windows are gone.
    PressKey(hub.get(), Qt::Key_Escape);
}

// The student's transcript, as the transcript picker opens it, with the first line of the first
// year chosen; `command` of the list's menu opens the editor of type Editor, which `leave` leaves.
template <class Editor>
void fromTheTranscript(const QString& command, const std::function<void(Editor*)>& leave) {
    auto transcript = OpenWindow<transcripts::TfrmHistoricoEscolar>(kStudent);
    // Page 1 is the first year's page, and DBGrid1 is its list of lines.
    auto* list = transcript->slotPage(1)->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->rowCount(), 0) << "the transcript shows no line";
    // The click makes the first line current, so the menu command acts on that line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
    ModalKeys modal;
    bool reached = false;
    modal.window<Editor>([&](Editor* editor) {
        reached = true;
        leave(editor);
    });
    // The editor opens modally from this command, and the handler above runs inside it; a command
    // that is not found stops the test here.
    ASSERT_NO_FATAL_FAILURE(MenuCommand(transcript.get(), command));
    modal.expectDone();
    EXPECT_TRUE(reached) << Editor::staticMetaObject.className() << " was not opened";
    PressKey(transcript.get(), Qt::Key_Escape);
}

}  // namespace

// Each case pairs a name and its table with a seeding step that takes the kind of stored value, a
// step that brings the window up and passes it to `out`, and the ways of leaving it.
QList<EditorCase> UntouchedEditors::gradeCases() {
    QList<EditorCase> all;

    // ---- grade entry, from the hub through the discipline chooser
    all << EditorCase{
        "TfrmNotas",
        {"notas"},
        [this](db::Database& db, Stored kind) {
            gradeSchool();
            // 'S' selects entry per student, which the chooser answers with TfrmNotas; the loop
            // below sets 'N' to get the grid windows instead.
            db.exec("update cadparametos set UsaLancamentoPorAluno = 'S'");
            // The unusual grade row is stored first, and then the remaining rows that the opening
            // would make are added around it.
            StoreUnusualRow(db, "notas", kind, gradeRow());
            madeByOpening(db);
        },
        [](const auto& out) {
            throughTheChooser<grades::TfrmNotas>([&](grades::TfrmNotas* w) {
                out(w);
                // Whatever state `out` left the window in, it is closed, so the chooser's Esc can
                // run next.
                ForceClose(w);
            });
        },
        {ClickOn(QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")), EscKey(), WindowSystemClose()}};
    // 'N' is expected to open TfrmLancNotas2 and 'S' to open TfrmLancNotas; both are driven
    // through the GradeGridWindow interface.
    for (const char* averages : {"N", "S"}) {
        const QString name = QLatin1String(averages) == QLatin1String("N") ? QStringLiteral("TfrmLancNotas2")
                                                                            : QStringLiteral("TfrmLancNotas");
        all << EditorCase{
            name,
            {"notas"},
            [this, averages](db::Database& db, Stored kind) {
                gradeSchool();
                db.exec("update cadparametos set UsaLancamentoPorAluno = 'N', UsaMediasBimestrais = :m",
                        {{"m", averages}});
                StoreUnusualRow(db, "notas", kind, gradeRow());
                madeByOpening(db);
            },
            [name](const auto& out) {
                throughTheChooser<grades::GradeGridWindow>([&](grades::GradeGridWindow* w) {
                    // section(':', -1) keeps only the text after the last colon, so
                    // "grades::TfrmLancNotas" is compared as "TfrmLancNotas".
                    EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()).section(':', -1), name);
                    ASSERT_GT(w->grid()->rowCount(), 0) << "the grid lists no student";
                    out(w);
                    // When the way out left the grid open with Sair enabled, as after a save, Sair
                    // is clicked; otherwise ForceClose shuts the window without writing.
                    if (w->isVisible() && w->exitButton()->isEnabled()) Click(w->exitButton());
                    ForceClose(w);
                });
            },
            // "Sair [ESC]" is offered once the grades are saved or cancelled; while they are edited Esc and
            // the window system's close leave the window open, and it is closed without writing.
            {{"SALVAR", [](QWidget* window) {
                  auto* w = qobject_cast<grades::GradeGridWindow*>(window);
                  ASSERT_NO_FATAL_FAILURE(Click(w->saveButton()));
                  // A disabled save button is taken as the sign that the save went through.
                  EXPECT_FALSE(w->saveButton()->isEnabled()) << "the grades were not saved";
              }},
             {"SALVAR, fechar pela janela", [](QWidget* window) {
                  auto* w = qobject_cast<grades::GradeGridWindow*>(window);
                  ASSERT_NO_FATAL_FAILURE(Click(w->saveButton()));
                  // The window-system close is tried only after the save, because while the grades
                  // are being edited it leaves the window open.
                  WindowSystemClose().leave(w);
                  EXPECT_FALSE(w->isVisible()) << "the saved grades' window did not close";
              }},
             {"CANCELAR", [this](QWidget* window) {
                  auto* w = qobject_cast<grades::GradeGridWindow*>(window);
                  // Yes is scripted before the click because the confirmation question appears
                  // during the click.
                  dialogs_->answerYes();  // "Deseja cancelar todas as alterações?"
                  ASSERT_NO_FATAL_FAILURE(Click(w->cancelButton()));
                  EXPECT_FALSE(w->isVisible()) << "CANCELAR did not close the window";
              }},
             EscKey(), WindowSystemClose()}};
    }

    // ---- the hub's own panels and the windows of its menu
    all << EditorCase{
        "TfrmManutencaoNotas: Mudar número da chamada",
        {"cadmatricula"},
        [this](db::Database& db, Stored kind) {
            gradeSchool();
            // The enrolment ties kStudent to kClass for the current year, so the hub lists this
            // student.
            StoreUnusualRow(db, "cadmatricula", kind,
                            {{"codmatricula", kEnrolment},
                             {"codcli", kStudent},
                             {"codturma", kClass},
                             {"periodoletivo", year()},
                             {"status", "Cursando"}});
        },
        [](const auto& out) {
            auto hub = openHub();
            // This command opens no window; it offers the edtNumChamada box inside the hub itself.
            ASSERT_NO_FATAL_FAILURE(MenuCommand(hub.get(), QStringLiteral("Mudar número da chamada")));
            auto* number = hub->findChild<QLineEdit*>(QStringLiteral("edtNumChamada"));
            ASSERT_TRUE(number->hasFocus()) << "the roll-call number was not offered";
            out(hub.get());
            // Esc is pressed at most twice, each time only while the hub is still visible, so a
            // way out that has already closed the hub gets no extra key.
            if (hub->isVisible()) PressKey(hub.get(), Qt::Key_Escape);
            if (hub->isVisible()) PressKey(hub.get(), Qt::Key_Escape);
        },
        {{"Enter", [](QWidget* w) { PressKey(w, Qt::Key_Return); }}, EscKey(), WindowSystemClose()}};
    all << EditorCase{
        "TfrmManutencaoHistorico",
        {"cadhistorico"},
        [this](db::Database& db, Stored kind) {
            gradeSchool();
            StoreUnusualRow(db, "cadhistorico", kind,
                            {{"codhistorico", kRow},
                             {"codcli", kStudent},
                             {"coddisciplinah", kRow},
                             {"anoletivo", year()},
                             {"seriehistorico", 5},
                             {"grauhistorico", 1}});
        },
        [](const auto& out) {
            auto hub = openHub();
            ModalKeys modal;
            modal.window<transcripts::TfrmManutencaoHistorico>([&](transcripts::TfrmManutencaoHistorico* w) {
                // The line is opened by its double click before `out`; the wrapper carries
                // DoubleClickRow's assertion failure out of the handler.
                ASSERT_NO_FATAL_FAILURE(DoubleClickRow(w->lineList()));
                out(w);
                ForceClose(w);
            });
            ASSERT_NO_FATAL_FAILURE(MenuCommand(hub.get(), QStringLiteral("Manutenção de Histórico")));
            modal.expectDone();
            PressKey(hub.get(), Qt::Key_Escape);
        },
        {{"&Salvar",
          [](QWidget* w) {
              auto* save = w->findChild<QPushButton*>(QStringLiteral("btnSalvar"));
              ASSERT_NO_FATAL_FAILURE(Click(save));
              // A hidden save button is taken as the sign that the line was saved.
              EXPECT_FALSE(save->isVisible()) << "the line was not saved";
          }},
         ClickOn("&Fechar", "btnFechar"), ClickOn("Sair", "btnSair"), EscKey(), WindowSystemClose()}};
    all << EditorCase{
        "TFrmManutencaoNotacao",
        {"notasconceito"},
        [this](db::Database& db, Stored kind) {
            // gradeSchool(true) pairs with openHub(true), because the concept rows are reached
            // through the preschool listing.
            gradeSchool(true);
            StoreUnusualRow(db, "notasconceito", kind,
                            {{"codmatricula", kEnrolment}, {"codcli", kStudent}, {"codperiodo", year()}});
            madeByOpening(db);
        },
        [](const auto& out) {
            auto hub = openHub(true);
            ModalKeys modal;
            bool reached = false;
            modal.window<grades::TFrmManutencaoNotacao>([&](grades::TFrmManutencaoNotacao* w) {
                reached = true;
                out(w);
                ForceClose(w);
            });
            // Here Enter on the hub opens the concepts window directly, with no discipline chooser
            // in between.
            PressKey(hub.get(), Qt::Key_Return);
            modal.expectDone();
            EXPECT_TRUE(reached) << "the concepts were not opened";
            PressKey(hub.get(), Qt::Key_Escape);
        },
        {{"Salvar [F5]",
          [](QWidget* w) {
              auto* save = w->findChild<QPushButton*>(QStringLiteral("btnSalvar"));
              // Save is clicked only when it is enabled; either way it must end up disabled.
              if (save->isEnabled()) {
                  ASSERT_NO_FATAL_FAILURE(Click(save));
              }
              EXPECT_FALSE(save->isEnabled());
          }},
         ClickOn("Sair [ESC]", "btnSair"), EscKey(), WindowSystemClose()}};

    // ---- the transcript window and its editors
    const auto transcriptLine = [this](db::Database& db, Stored kind) {
        // Seeds a plain school, a transcript discipline under kRow, the student's transcript
        // slots, and then the line in series 1, degree 1 holding the values of `kind`.
        plainSchool(year());
        db.exec("insert into caddisciplinahistorico (coddisciplinah, disciplinah) values (:h, 'MATEMÁTICA')", {{"h", kRow}});
        transcripts::SeedSlots(db, kStudent);
        StoreUnusualRow(db, "cadhistorico", kind,
                        {{"codhistorico", kRow},
                         {"codcli", kStudent},
                         {"coddisciplinah", kRow},
                         {"seriehistorico", 1},
                         {"grauhistorico", 1}});
    };
    all << EditorCase{
        "TfrmHistoricoEscolar: Carga Horária deixada",
        {"cadhistoricoaux"},
        [this, transcriptLine](db::Database& db, Stored kind) {
            // The transcript line always uses FullText here, so that only the slot row varies with
            // `kind`.
            transcriptLine(db, Stored::FullText);
            // The key is read back from the slot that SeedSlots made for series 1, degree 1, so
            // the unusual row takes that slot's key.
            const int slot = db.scalar("select codhistaux from cadhistoricoaux where codcli = :c and seriehistorico = 1 "
                                       "and grauhistorico = 1",
                                       {{"c", kStudent}})
                                 .toInt();
            StoreUnusualRow(db, "cadhistoricoaux", kind,
                            {{"codhistaux", slot}, {"codcli", kStudent}, {"seriehistorico", 1}, {"grauhistorico", 1}});
        },
        [](const auto& out) {
            auto transcript = OpenWindow<transcripts::TfrmHistoricoEscolar>(kStudent);
            auto* workload = transcript->slotPage(1)->findChild<QLineEdit*>(QStringLiteral("edtCargaHoraria"));
            // The click focuses the workload box, and Tab then leaves it with nothing typed, which
            // is the "deixada" of this case.
            QTest::mouseClick(workload, Qt::LeftButton);
            ASSERT_TRUE(workload->hasFocus());
            PressKey(transcript.get(), Qt::Key_Tab);
            out(transcript.get());
            // Every way out of this case must close the transcript window itself.
            EXPECT_FALSE(transcript->isVisible());
        },
        {ClickOn("Sair [ESC]", "btnSair"), EscKey(), WindowSystemClose()}};
    all << EditorCase{
        "TfrmManutencaoNotasHistorico",
        {"cadhistorico"},
        transcriptLine,
        [](const auto& out) {
            // "Editar" on the chosen first line opens the grades editor of that line.
            fromTheTranscript<transcripts::TfrmManutencaoNotasHistorico>(
                QStringLiteral("Editar"), [&](transcripts::TfrmManutencaoNotasHistorico* w) {
                    out(w);
                    ForceClose(w);
                });
        },
        {ClickOn("Sair [ESC]", "btnSair"), EscKey(), WindowSystemClose()}};
    all << EditorCase{
        "TfrmObsHistorico",
        {"cadcliente"},
        [this, transcriptLine](db::Database& db, Stored kind) {
            // The transcript line stays FullText, and only the student's cadcliente row, built by
            // student(kind), carries the kind under test.
            transcriptLine(db, Stored::FullText);
            StoreUnusualRow(db, "cadcliente", kind, student(kind));
        },
        [](const auto& out) {
            fromTheTranscript<transcripts::TfrmObsHistorico>(QStringLiteral("Observação Histórico"),
                                                             [&](transcripts::TfrmObsHistorico* w) {
                                                                 out(w);
                                                                 ForceClose(w);
                                                             });
        },
        {ClickOn("Sair [ESC]", "btnSair"), EscKey(), WindowSystemClose()}};
    return all;
}

}  // namespace tessaly::test
