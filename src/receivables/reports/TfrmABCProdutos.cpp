/*
 * Ranks the products sold in billed orders of a chosen period, by quantity or by net value. The
 * constructor builds the period bar, the two kind radios and the grid, then runs one search.
 * btnPesquisaClick reads the period, picks the SQL from the radio and reloads model_.
 * btnImprimirClick prints model_ as it was last loaded, without searching again.
 */
#include "receivables/reports/TfrmABCProdutos.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

// Only orders with a billing date inside :d1..:d2 count, both ends included. The sort is the
// chosen sum descending, then codprod, so equal sums keep a fixed order. byValue true sorts on
// sum(vlliq), false on sum(qt).
QString ProductRankingSql(bool byValue) {
    return QStringLiteral(
               "select cadprod.codprod, cadprod.descricao, sum(pedidoitens.qt) as qt, sum(pedidoitens.vlliq) as valor "
               "from pedido join pedidoitens on pedido.numped = pedidoitens.numped "
               "join cadprod on pedidoitens.codprod = cadprod.codprod "
               "where pedido.dtfatura is not null and pedido.dtfatura between :d1 and :d2 "
               "group by cadprod.codprod, cadprod.descricao order by %1 desc, cadprod.codprod")
        .arg(byValue ? QStringLiteral("sum(pedidoitens.vlliq)") : QStringLiteral("sum(pedidoitens.qt)"));
}

TfrmABCProdutos::TfrmABCProdutos(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmABCProdutos"), QStringLiteral("ABC de Produtos"), 820, 580) {
    const auto buttons = addPeriodBar(QStringLiteral("Digite o período"), QStringLiteral("dt1"), QStringLiteral("dt2"), 90, {{QStringLiteral("Pesquisa"), QStringLiteral("btnPesquisa")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      2);
    // The buttons come back in the order given, so indices 0..2 are Pesquisa, Imprimir and Sair.
    connect(buttons[0], &QPushButton::clicked, this, &TfrmABCProdutos::btnPesquisaClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmABCProdutos::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    // ReportKindGroup sets byQuantity_ and byValue_ through the pointers. This must come before
    // the search at the end of the constructor, which reads byValue_.
    layout->addWidget(ReportKindGroup(workArea(), QStringLiteral("Por Quantidade"), QStringLiteral("Por Valor"), &byQuantity_, &byValue_));
    model_ = new ui::QueryModel(this);
    layout->addWidget(ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                 {{"codprod", QStringLiteral("Código")},
                                  {"descricao", QStringLiteral("Descrição")},
                                  {"qt", QStringLiteral("Qt Vendida"), Shown::Decimal1},
                                  {"valor", QStringLiteral("Valor"), Shown::Money}}));
    btnPesquisaClick();
}

bool TfrmABCProdutos::btnPesquisaClick() {
    QDate from, to;
    // A period that readPeriod rejects leaves the grid as it was and returns false.
    if (!readPeriod(&from, &to)) return false;
    try {
        model_->load(ProductRankingSql(byValue_->isChecked()), {{"d1", from}, {"d2", to}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmABCProdutos::btnImprimirClick() {
    // If the radio or the dates change without a new search, the older rows are printed.
    ListLayout layout;
    layout.title = QStringLiteral("Relatório de ABC de Produtos");
    layout.columns = {{"codprod", QStringLiteral("Código"), 20},
                      {"descricao", QStringLiteral("Descrição"), 100},
                      {"qt", QStringLiteral("Qtde"), 30, Qt::AlignRight, Shown::Decimal1},
                      {"valor", QStringLiteral("Valor"), 40, Qt::AlignRight, Shown::Money}};
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
