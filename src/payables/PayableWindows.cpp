#include "payables/PayableWindows.h"

#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "payables/TfrmCadastoGrupoContas.h"
#include "payables/TfrmCadastroContaGerencial.h"
#include "payables/TfrmCadastroContasAPagar.h"
#include "payables/TfrmCadastroFornecedores.h"
#include "payables/TfrmEdicaoContPagar.h"
#include "payables/TfrmParcelamentoCPagar.h"
#include "ui/ActionRegistry.h"

namespace tessaly::payables {

void RegisterPayableWindows() {
    using ui::ActionRegistry;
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
}

}  // namespace tessaly::payables
