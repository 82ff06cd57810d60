/*
 * Fills the action registry with one factory per cash desk window, keyed by a class-name string,
 * and installs the opener that receivables code calls to show a sale's payment plan. Each factory
 * builds a new window under the owner it is given; nothing is created until the registry calls it.
 * The sale plan opener is the only entry here that shows its window itself instead of handing it
 * back.
 */
#include "cashdesk/CashDeskWindows.h"

#include "cashdesk/TfrmCadastroBanco.h"
#include "cashdesk/TfrmCadastroMoeda.h"
#include "cashdesk/TfrmControleCartoes.h"
#include "cashdesk/TfrmFaturamento.h"
#include "cashdesk/TfrmFluxoCaixaReal.h"
#include "cashdesk/TfrmLivroCaixa.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmReciboAvulso.h"
#include "cashdesk/TfrmRelacaoRecebimentoCaixa.h"
#include "cashdesk/TfrmSangria.h"
#include "cashdesk/TfrmParcelamentoCaixa.h"
#include "receivables/SalePlan.h"
#include "ui/ActionRegistry.h"

namespace tessaly::cashdesk {

void RegisterCashDeskWindows() {
    using ui::ActionRegistry;
    // Each lambda captures nothing and needs only the owner widget. The key is a literal kept
    // apart from the class, so renaming a class leaves lookups by its key unchanged.
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroMoeda"),
                                   [](QWidget* owner) { return new TfrmCadastroMoeda(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroBanco"),
                                   [](QWidget* owner) { return new TfrmCadastroBanco(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRecebimentoCaixa"),
                                   [](QWidget* owner) { return new TfrmRecebimentoCaixa(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmFaturamento"),
                                   [](QWidget* owner) { return new TfrmFaturamento(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmReciboAvulso"),
                                   [](QWidget* owner) { return new TfrmReciboAvulso(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmSangria"), [](QWidget* owner) { return new TfrmSangria(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmAbastecimento"),
                                   [](QWidget* owner) { return new TfrmAbastecimento(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmControleCartoes"),
                                   [](QWidget* owner) { return new TfrmControleCartoes(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmLivroCaixa"), [](QWidget* owner) { return new TfrmLivroCaixa(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmFluxoCaixaReal"),
                                   [](QWidget* owner) { return new TfrmFluxoCaixaReal(owner); });
    ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoRecebimentoCaixa"),
                                   [](QWidget* owner) { return new TfrmRelacaoRecebimentoCaixa(owner); });
    // The payment plan of a new sale (sales entry) or of a billed order (cash hub), opened modally.
    receivables::SetSalePlanOpener([](QWidget* parent, const receivables::SaleForPlan& sale) {
        // The plan window lives on this stack frame: exec blocks until it closes, the window is
        // destroyed when the lambda returns, and the opener hands nothing back to its caller.
        TfrmParcelamentoCaixa plan(sale, parent);
        plan.exec();
    });
}

}  // namespace tessaly::cashdesk
