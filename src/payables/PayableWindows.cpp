/*
 * Registers, with ui::ActionRegistry, one factory per payables and staff window, keyed by a string
 * that repeats the window's class name. Each factory is a capture-free lambda that allocates the
 * window with the owner it is given as its Qt parent. No window is built at registration; a new
 * one is made each time the registry calls its factory. RegisterPayableWindows is the only
 * function here and keeps no state of its own.
 */
#include "payables/PayableWindows.h"

#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "payables/TfrmCadastoGrupoContas.h"
#include "payables/TfrmCadastroContaGerencial.h"
#include "payables/TfrmCadastroContasAPagar.h"
#include "payables/TfrmCadastroFornecedores.h"
#include "payables/TfrmEdicaoContPagar.h"
#include "payables/TfrmParcelamentoCPagar.h"
#include "payables/staff/TfrmAnaliseLiqContPagar.h"
#include "payables/staff/TfrmBaixaVales.h"
#include "payables/staff/TfrmCadastroDeFuncionarios.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "payables/staff/TfrmFormularioComissao.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "payables/staff/TfrmRelacaoContasAPagar.h"
#include "payables/staff/TfrmRelacaoContasPagas.h"
#include "ui/ActionRegistry.h"

namespace tessaly::payables {

// The keys are literal copies of the class names, spelling included ("TfrmCadastoGrupoContas" as
// written), so renaming a window class leaves its key unchanged until the string is edited too.
void RegisterPayableWindows() {
    using ui::ActionRegistry;
    // The owner becomes the window's Qt parent, so a window made with a non-null owner is deleted
    // along with that owner; with a null owner the window has no parent to delete it.
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroFornecedores"),
                                   [](QWidget* owner) { return new TfrmCadastroFornecedores(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroContaGerencial"),
                                   [](QWidget* owner) { return new TfrmCadastroContaGerencial(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastoGrupoContas"),
                                   [](QWidget* owner) { return new TfrmCadastoGrupoContas(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroContasAPagar"),
                                   [](QWidget* owner) { return new TfrmCadastroContasAPagar(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmBaixaDeTituloAPagar"),
                                   [](QWidget* owner) { return new TfrmBaixaDeTituloAPagar(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmParcelamentoCPagar"),
                                   [](QWidget* owner) { return new TfrmParcelamentoCPagar(owner); });
    // Opened by the title maintenance: the owner names the title (property "coddebito") and hears of the
    // change through its `payableEdited(qlonglong)`.
    ActionRegistry::registerWindow(QStringLiteral("TfrmEdicaoContPagar"),
                                   [](QWidget* owner) { return new TfrmEdicaoContPagar(owner); });
    // Staff, payroll, vouchers, commissions and the payables reports.
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroDeFuncionarios"),
                                   [](QWidget* owner) { return new TfrmCadastroDeFuncionarios(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmFolhaPgto"), [](QWidget* owner) { return new TfrmFolhaPgto(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmInclusaoVale"),
                                   [](QWidget* owner) { return new TfrmInclusaoVale(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmBaixaVales"), [](QWidget* owner) { return new TfrmBaixaVales(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmFormularioComissao"),
                                   [](QWidget* owner) { return new TfrmFormularioComissao(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoContasAPagar"),
                                   [](QWidget* owner) { return new TfrmRelacaoContasAPagar(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoContasPagas"),
                                   [](QWidget* owner) { return new TfrmRelacaoContasPagas(owner); });
    // A new window needs its include above and a line here whose key is its class name.
    ActionRegistry::registerWindow(QStringLiteral("TfrmAnaliseLiqContPagar"),
                                   [](QWidget* owner) { return new TfrmAnaliseLiqContPagar(owner); });
}

}  // namespace tessaly::payables
