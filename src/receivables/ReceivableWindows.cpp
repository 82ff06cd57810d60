/*
 * Binds text names to window factories in the action registry, so the rest of the program can open
 * the receivables windows by name alone. Each registration pairs a key with a lambda that builds a
 * fresh window, constructed with the owner widget the registry hands it. Nothing here opens a
 * window: the registry calls a factory later, once per request. The only order needed is that
 * RegisterReceivableWindows runs before anything asks for one of these names. The windows cover
 * booklet and tuition upkeep, counter and staff sales, products and the report screens.
 */
#include "receivables/ReceivableWindows.h"

#include "receivables/TfrmDispensaMensalidade.h"
#include "receivables/TfrmEdicaoMensalidades.h"
#include "receivables/TfrmGeradorCarne.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "receivables/TfrmRecalssificacao.h"
#include "receivables/TfrmRelcalculoMensalidade.h"
#include "receivables/reports/TfrmResultadoEmpresa.h"
#include "receivables/reports/TfrmRelatorioVendasTipoPagamento.h"
#include "receivables/reports/TfrmRelEstoque.h"
#include "receivables/reports/TfrmRelHistoricoClientes.h"
#include "receivables/reports/TfrmRelacaoVendas.h"
#include "receivables/reports/TfrmRelacaoComissao.h"
#include "receivables/reports/TfrmRelacaoPrecos.h"
#include "receivables/reports/TfrmRelatorioClientesSemMovimentacao.h"
#include "receivables/reports/TfrmABCProdutos.h"
#include "receivables/reports/TfrmABCClientes.h"
#include "receivables/reports/TfrmAnalisePrevisaoMes.h"
#include "receivables/reports/TfrmCartaCobranca.h"
#include "receivables/reports/TfrmRelRecebimentoPeriodo.h"
#include "receivables/reports/TfrmRelTitulosAbertos.h"
#include "receivables/reports/TfrmRelTitulosTurma.h"
#include "receivables/reports/TfrmResultadoPorTurma.h"
#include "receivables/reports/TfrmTitulosEmAberto.h"
#include "receivables/reports/TfrmTitulosLiquidadosPeriodo.h"
#include "receivables/reports/TfrmRelacaoInadimplencia.h"
#include "receivables/sales/ProductRegistries.h"
#include "receivables/sales/TfrmCalculoDeCustos.h"
#include "receivables/sales/TfrmConsultaPedidos.h"
#include "receivables/sales/TfrmVendaFunc.h"
#include "receivables/sales/TfrmVendas.h"
#include "ui/ActionRegistry.h"

namespace tessaly::receivables {

// Every key is spelled exactly as the class it builds, odd spellings such as TfrmRecalssificacao
// and TfrmRelcalculoMensalidade included. Windows are asked for by this text, so a key changed
// here must change at every place that requests it.
void RegisterReceivableWindows() {
    // The lambdas capture nothing and call new on each use, so two requests give two independent
    // windows. Who later deletes a window is settled by the owner passed in and by the window's
    // own class, not here.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmGeradorCarne"),
                                       [](QWidget* owner) { return new TfrmGeradorCarne(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmEdicaoMensalidades"),
                                       [](QWidget* owner) { return new TfrmEdicaoMensalidades(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelcalculoMensalidade"),
                                       [](QWidget* owner) { return new TfrmRelcalculoMensalidade(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmDispensaMensalidade"),
                                       [](QWidget* owner) { return new TfrmDispensaMensalidade(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmManutencaoTitulos"),
                                       [](QWidget* owner) { return new TfrmManutencaoTitulos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRecalssificacao"),
                                       [](QWidget* owner) { return new TfrmRecalssificacao(owner); });
    // From here to the cost sheet the windows live in the sales namespace and need the sales::
    // qualifier. The counter-sale window is the one that hands a newly saved sale to the cash
    // desk's registered plan opener.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmVendas"),
                                       [](QWidget* owner) { return new sales::TfrmVendas(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmVendaFunc"),
                                       [](QWidget* owner) { return new sales::TfrmVendaFunc(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmConsultaPedidos"),
                                       [](QWidget* owner) { return new sales::TfrmConsultaPedidos(owner); });
    // TfrmCancelPedidos, TfrmCadastroProdutos and TfrmCadastroDepartamento must be declared by one
    // of the sales headers included above. Moving one of these classes means keeping an include
    // here that still declares it.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCancelPedidos"),
                                       [](QWidget* owner) { return new sales::TfrmCancelPedidos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroProdutos"),
                                       [](QWidget* owner) { return new sales::TfrmCadastroProdutos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCadastroDepartamento"),
                                       [](QWidget* owner) { return new sales::TfrmCadastroDepartamento(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCalculoDeCustos"),
                                       [](QWidget* owner) { return new sales::TfrmCalculoDeCustos(owner); });
    // From here to the ABC listing of customers, the report windows are named with the reports::
    // qualifier.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmResultadoEmpresa"),
                                       [](QWidget* owner) { return new reports::TfrmResultadoEmpresa(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelatorioVendasTipoPagamento"),
                                       [](QWidget* owner) { return new reports::TfrmRelatorioVendasTipoPagamento(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelEstoque"),
                                       [](QWidget* owner) { return new reports::TfrmRelEstoque(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelHistoricoClientes"),
                                       [](QWidget* owner) { return new reports::TfrmRelHistoricoClientes(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoVendas"),
                                       [](QWidget* owner) { return new reports::TfrmRelacaoVendas(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoComissao"),
                                       [](QWidget* owner) { return new reports::TfrmRelacaoComissao(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoPrecos"),
                                       [](QWidget* owner) { return new reports::TfrmRelacaoPrecos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelatorioClientesSemMovimentacao"),
                                       [](QWidget* owner) { return new reports::TfrmRelatorioClientesSemMovimentacao(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmABCProdutos"),
                                       [](QWidget* owner) { return new reports::TfrmABCProdutos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmABCClientes"),
                                       [](QWidget* owner) { return new reports::TfrmABCClientes(owner); });
    // These report windows are named without a namespace qualifier, so their names must resolve
    // from tessaly::receivables even though their headers sit under reports/.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelacaoInadimplencia"),
                                       [](QWidget* owner) { return new TfrmRelacaoInadimplencia(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelRecebimentoPeriodo"),
                                       [](QWidget* owner) { return new TfrmRelRecebimentoPeriodo(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelTitulosAbertos"),
                                       [](QWidget* owner) { return new TfrmRelTitulosAbertos(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmCartaCobranca"),
                                       [](QWidget* owner) { return new TfrmCartaCobranca(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmAnalisePrevisaoMes"),
                                       [](QWidget* owner) { return new TfrmAnalisePrevisaoMes(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmRelTitulosTurma"),
                                       [](QWidget* owner) { return new TfrmRelTitulosTurma(owner); });
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmResultadoPorTurma"),
                                       [](QWidget* owner) { return new TfrmResultadoPorTurma(owner); });
    // None of these factories depends on another, and no key repeats in this function, so the
    // order of the calls does not change what gets registered.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmTitulosLiquidadosPeriodo"),
                                       [](QWidget* owner) { return new TfrmTitulosLiquidadosPeriodo(owner); });
    // Opened by a click on the main window's pending-titles list.
    ui::ActionRegistry::registerWindow(QStringLiteral("TfrmTitulosEmAberto"),
                                       [](QWidget* owner) { return new TfrmTitulosEmAberto(owner); });
}

}  // namespace tessaly::receivables
