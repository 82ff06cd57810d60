// Every picker of the program opened once with a search typed: none may fail to read its list. The
// pickers of the code boxes are reached through the windows of the menu that hold them; the others
// (opened by a button, a question or a window that no menu opens) by their definitions.
#include "ProgramWindowsFixture.h"
#include "app/ProgramWindows.h"
#include "cashdesk/TfrmRecebimentoAvulso.h"
#include "cashdesk/TfrmReciboAvulso.h"
#include "cashdesk/TfrmTrocaNumerarios.h"
#include "core/Paths.h"
#include "payables/TfrmBuscaContaGerencial.h"
#include "payables/TfrmBuscaFornec.h"
#include "payables/TfrmPesquisaContaGerencial.h"
#include "payables/TfrmPesquisaFornecedores.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "receivables/StudentPicker.h"
#include "receivables/TfrmProcuraAluno.h"
#include "receivables/sales/SalePickers.h"
#include "shell/Login.h"
#include "students/TfrmImportaDadosAlunos.h"
#include "students/TfrmProcAluno2.h"
#include "students/TfrmProcDisciplina.h"
#include "students/TfrmProcuraConta.h"
#include "students/TfrmProcuraPeriodo.h"
#include "students/TfrmProcuraSerie.h"
#include "students/library/TfrmProcAlunos.h"
#include "students/library/TfrmProcFornec.h"
#include "students/library/TfrmProcLivros.h"
#include "students/library/TfrmProcuraProfessor.h"
#include "students/timetable/TfrmCadCurricular.h"
#include "support/TestDatabase.h"
#include "transcripts/TranscriptEditing.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

class EveryPicker : public test::ProgramWindowsFixture {
protected:
    // What one picker did with a search typed: empty when it read its list, as it opened and as the
    // search was typed. `dialogs` answers the boxes since before the picker opened; `before` of them
    // were shown earlier.
    static QString tryPicker(ui::Picker* picker, const ui::ScriptedDialogs& dialogs, int before) {
        // Waiting until the picker is on screen matters, since keys sent to a picker not yet shown
        // prove nothing about its list; a picker that never appears is a fault at once.
        if (!QTest::qWaitForWindowExposed(picker)) return QStringLiteral("não apareceu");
        // One letter is enough to make the picker search again; the next line checks the edit took
        // it, so a list that fails to read is not confused with a key that never arrived.
        QTest::keyClick(picker->searchEdit(), Qt::Key_A);
        if (picker->searchEdit()->text() != QLatin1String("A")) return QStringLiteral("a busca não recebeu o texto");
        // A failed read shows as the picker's own flag or as a box shown after `before`;
        // mid(before) keeps only the newer texts, so with before 2 and three texts only the third
        // is reported.
        if (picker->unreadable() || dialogs.count() > before)
            return QStringLiteral("não leu a lista: ") + dialogs.texts().mid(before).join(QStringLiteral(" | "));
        // A list with rows but no columns is a fault, while an empty list that has columns passes.
        if (picker->model()->columnCount() == 0) return QStringLiteral("a lista não tem colunas");
        // The empty string is the pass value, which the callers compare against "".
        return {};
    }
};

// The pickers that no code box of a menu window opens.
TEST_F(EveryPicker, EachPickerOfItsOwnReadsItsList) {
    using Make = std::function<std::unique_ptr<ui::Picker>()>;
    // `of` turns a definition into a factory that holds its own copy of it, so the picker is built
    // only when its turn comes, inside that turn's trace and dialogs.
    auto of = [](const ui::PickerDefinition& definition) -> Make {
        return [definition] { return std::make_unique<ui::Picker>(definition); };
    };
    // Each entry pairs the name shown in the trace with a factory; classes built directly and
    // pickers built from a definition are run the same way.
    const QList<QPair<const char*, Make>> pickers = {
        {"TfrmProcAluno (matrícula)", of(receivables::StudentPickerDefinition(QStringLiteral("Procura de Aluno"),
                                                                              QStringLiteral("Digite o nome do Aluno:")))},
        {"TfrmProcAluno2", [] { return std::make_unique<students::TfrmProcAluno2>(); }},
        {"TfrmImportaDadosAlunos", [] { return std::make_unique<students::TfrmImportaDadosAlunos>(nullptr); }},
        {"TfrmProcuraPeriodo", [] { return std::make_unique<students::TfrmProcuraPeriodo>(); }},
        {"TfrmProcuraSerie", [] { return std::make_unique<students::TfrmProcuraSerie>(); }},
        {"TfrmProcuraConta", [] { return std::make_unique<students::TfrmProcuraConta>(); }},
        {"TfrmProcDisciplina", [] { return std::make_unique<students::TfrmProcDisciplina>(); }},
        {"TfrmProcHorario", of(students::TfrmProcHorario())},
        {"TfrmProcDisciplina2", of(students::TfrmProcDisciplina2())},
        {"TfrmProcProfessor", of(students::TfrmProcProfessor())},
        {"TfrmProcLivros", [] { return std::make_unique<students::TfrmProcLivros>(); }},
        {"TfrmProcuraProfessor", [] { return std::make_unique<students::TfrmProcuraProfessor>(); }},
        {"TfrmProcFornec", [] { return std::make_unique<students::TfrmProcFornec>(); }},
        {"TfrmProcAlunos", [] { return std::make_unique<students::TfrmProcAlunos>(); }},
        {"TfrmProcuraColegio", of(transcripts::SchoolPickerDefinition())},
        {"TfrmProcuraAluno (carnês)", [] { return std::make_unique<receivables::TfrmProcuraAluno>(); }},
        {"TfrmProcuraClientes", [] { return std::make_unique<receivables::sales::TfrmProcuraClientes>(); }},
        {"TfrmPesquisaProdutos", [] { return std::make_unique<receivables::sales::TfrmPesquisaProdutos>(); }},
        {"TfrmPesqFuncVend", [] { return std::make_unique<receivables::sales::TfrmPesqFuncVend>(); }},
        {"TfrmPesqProduto", [] { return std::make_unique<receivables::sales::TfrmPesqProduto>(); }},
        {"TfrmPesquisaDepartamento", [] { return std::make_unique<receivables::sales::TfrmPesquisaDepartamento>(); }},
        {"TfrmPesquisaFornecProdut", [] { return std::make_unique<receivables::sales::TfrmPesquisaFornecProdut>(); }},
        {"TfrmListaBancos", of(cashdesk::TfrmListaBancos())},
        {"TfrmProcuraAlunoLancamento", of(cashdesk::TfrmProcuraAlunoLancamento())},
        {"TfrmPesquisaClienteAvulso", of(cashdesk::TfrmPesquisaClienteAvulso())},
        {"TfrmBuscaFornec", [] { return std::make_unique<payables::TfrmBuscaFornec>(); }},
        {"TfrmBuscaContaGerencial", [] { return std::make_unique<payables::TfrmBuscaContaGerencial>(); }},
        {"TfrmPesquisaFornecedores", [] { return std::make_unique<payables::TfrmPesquisaFornecedores>(); }},
        {"TfrmPesquisaContaGerencial", [] { return std::make_unique<payables::TfrmPesquisaContaGerencial>(); }},
        {"TfrmProcFuncFolha", of(payables::ProcFuncFolhaPicker())},
        {"TfrmPesquisaFuncionarioVale", of(payables::PesquisaFuncionarioValePicker())},
    };
    for (const auto& [name, make] : pickers) {
        SCOPED_TRACE(name);
        // A fresh ScriptedDialogs for each picker starts its count at zero, which is why 0 is
        // passed as `before`.
        ui::ScriptedDialogs dialogs;
        // The picker is made after the dialogs exist, so a box it shows while being built counts
        // as a failed read.
        std::unique_ptr<ui::Picker> picker = make();
        // show() rather than exec(), so tryPicker runs on this stack without a modal loop.
        picker->show();
        EXPECT_EQ(tryPicker(picker.get(), dialogs, 0).toStdString(), "");
        picker->close();
    }
}

// The code boxes of every window of the menu: each one's picker, opened as its button opens it.
TEST_F(EveryPicker, TheCodeBoxesOfEveryWindowOpenPickersThatRead) {
    // Counts pickers judged across every window; the final check needs at least 20, so a run that
    // reaches no code box fails.
    int opened = 0;
    QStringList faults;
    for (const ui::ActionDef& def : ui::ActionRegistry::all()) {
        const QString key = def.windowClass.isEmpty() ? def.name : def.windowClass;
        if (!ui::ActionRegistry::hasWindow(key)) continue;
        ui::ScriptedDialogs dialogs;  // boxes the window shows are answered No / cancelled
        int shown = 0;                // of them, before the picker opened
        // Held as a QPointer so a picker that stays modal for a few more ticks is judged once, and
        // the pointer clears when it is destroyed.
        QPointer<ui::Picker> handled;
        // The picker a code box opens: a search typed, then closed. Any other window or box over the
        // window is closed.
        QTimer driver;
        // The driver ticks inside openWindow's modal loop, every 10 ms, and acts only on what is
        // modal over the window.
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QDialog* window = ui::ActionRegistry::currentInstance(key);
            QWidget* modal = QApplication::activeModalWidget();
            if (!window || !modal || modal == window || !modal->isVisible()) return;
            auto* picker = qobject_cast<ui::Picker*>(modal);
            if (!picker) {
                // Any other dialog over the window is rejected so it cannot block the walk through
                // the code boxes.
                if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
                return;
            }
            if (picker == handled) return;
            handled = picker;
            const QString fault = tryPicker(picker, dialogs, shown);
            if (!fault.isEmpty())
                faults << key + QStringLiteral(" / ") + picker->windowTitle() + QStringLiteral(": ") + fault;
            ++opened;
            // Rejecting ends the picker, so the code box's openPicker returns and the walk goes on
            // to the next field.
            picker->reject();
        });
        // Still false after openWindow returns when the window never became the modal window,
        // which the check at the end reports.
        bool walked = false;
        QTimer look;
        look.setInterval(10);
        // Single-shot, and walk restarts it itself until the window is visible and modal, so the
        // walk runs once.
        look.setSingleShot(true);
        std::function<void()> walk = [&] {
            // A QPointer because a code box's step can close the window; the loop stops once it is
            // gone.
            QPointer<QDialog> window = ui::ActionRegistry::currentInstance(key);
            if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) {
                look.start();
                return;
            }
            walked = true;
            for (ui::CodeField* field : window->findChildren<ui::CodeField*>()) {
                if (!window) break;
                // Taken before each field so that boxes raised by earlier fields are not charged
                // to this field's picker.
                shown = dialogs.count();
                // While the picker this opens is up, the driver, still ticking, judges it and
                // rejects it.
                if (field->hasPicker()) field->openPicker();
            }
            // The qualified call runs QDialog's own done, past any override in the window's class,
            // and ending the window lets openWindow return.
            if (window) window->QDialog::done(QDialog::Rejected);
        };
        QObject::connect(&look, &QTimer::timeout, walk);
        // Both timers start before openWindow because it does not return until the window ends;
        // they fire from its event loop.
        driver.start();
        look.start();
        ui::ActionRegistry::openWindow(key, nullptr);
        // Stopped here so no tick of this window's timers reaches the next window opened.
        driver.stop();
        look.stop();
        EXPECT_TRUE(walked) << key.toStdString() << ": the window was not shown";
    }
    // Faults are gathered over all windows so one run lists every picker that failed, with its
    // window and title.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(opened, 20) << "the code boxes' pickers were not reached";
    // The number of pickers reached is written to the test report.
    RecordProperty("pickers_opened", opened);
}

}  // namespace
