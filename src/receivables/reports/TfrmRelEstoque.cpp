/*
 * Lists resale products with stock quantity, sale price and stock value, shows the summed value,
 * and prints the list. The constructor builds the grid and the total label and calls refresh,
 * which loads the list and the total in two queries. btnImprimirClick prints model_ and reuses the
 * label's text as the total, without reading the database.
 */
#include "receivables/reports/TfrmRelEstoque.h"

#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

// Only rows with revenda = 'S' are listed. vlestoque is punit times qtestoque; for example, 4
// units at 2.50 give 10.00. Rows are sorted by description, then by code for equal descriptions.
QString StockSql() {
    return QStringLiteral(
        "select cadprod.codprod, cadprod.descricao, cadprod.qtestoque, cadprod.punit, "
        "cadprod.punit * cadprod.qtestoque as vlestoque from cadprod where cadprod.revenda = 'S' "
        "order by cadprod.descricao, cadprod.codprod");
}

// It uses the same filter and the same product as StockSql, so the total equals the sum of the
// vlestoque column.
QString StockTotalSql() {
    return QStringLiteral("select sum(cadprod.punit * cadprod.qtestoque) from cadprod where cadprod.revenda = 'S'");
}

TfrmRelEstoque::TfrmRelEstoque(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelEstoque"));
    setWindowTitle(QStringLiteral("Relação de Estoque"));
    resize(820, 600);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelEstoque::btnImprimirClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    model_ = new ui::QueryModel(this);
    layout->addWidget(ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                 {{"codprod", QStringLiteral("Código")},
                                  {"descricao", QStringLiteral("Descrição")},
                                  {"qtestoque", QStringLiteral("Qtde"), Shown::Decimal2},
                                  {"punit", QStringLiteral("P. Venda"), Shown::Money},
                                  {"vlestoque", QStringLiteral("Vl. Estoque"), Shown::Money}}));
    auto* totals = new QHBoxLayout;
    total_ = new QLabel(workArea());
    total_->setObjectName(QStringLiteral("lblTotal"));
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total:"), workArea()));
    totals->addWidget(total_);
    layout->addLayout(totals);
    // The window opens already loaded. refresh returns false after a read error.
    refresh();
}

bool TfrmRelEstoque::refresh() {
    try {
        model_->load(StockSql());
        // If either query fails, the error is shown and the label keeps its former text.
        total_->setText(MoneyOf(db::Database::main(), StockTotalSql(), {}).formatCurrency());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelEstoque::btnImprimirClick() {
    ListLayout layout;
    layout.title = QStringLiteral("Relação de Estoque");
    layout.rowFont = 8;
    layout.columns = {{"codprod", QStringLiteral("Código"), 18},
                      {"descricao", QStringLiteral("Descrição"), 80},
                      {"qtestoque", QStringLiteral("Qtde"), 22, Qt::AlignRight, Shown::Decimal2},
                      {"punit", QStringLiteral("Pr. Unitário"), 38, Qt::AlignRight, Shown::Money},
                      {"vlestoque", QStringLiteral("Vl Estoque"), 40, Qt::AlignRight, Shown::Money}};
    // The printed total is whatever the label shows, so a failed first refresh prints an empty
    // total.
    layout.total = total_->text();
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
