/*
 * Lists the items of one order (product code and description, quantity, unit price and net value),
 * sorted by product code. The constructor loads the query once with the order number and applies
 * column titles and formats. A database error is reported and the grid keeps whatever the model
 * then holds.
 */
#include "cashdesk/TfrmRelPedidoItens.h"

#include "cashdesk/PayoffWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

TfrmRelPedidoItens::TfrmRelPedidoItens(qint64 numped, QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelPedidoItens"));
    setWindowTitle(QStringLiteral("Relação de Itens do Pedido"));
    resize(800, 420);
    connect(addExitButton(), &QPushButton::clicked, this, &QDialog::close);
    auto* body = new QVBoxLayout(workArea());
    auto* grid = new QTableView;
    grid->setObjectName(QStringLiteral("grdItens"));
    ui::SetupGrid(grid);
    model_ = new ui::QueryModel(this);
    grid->setModel(model_);
    body->addWidget(grid, 1);
    try {
        model_->load(QStringLiteral("select pedidoitens.codprod, cadprod.descricao, pedidoitens.qt, pedidoitens.punit, "
                                    "pedidoitens.vlliq from pedidoitens "
                                    "inner join cadprod on pedidoitens.codprod = cadprod.codprod "
                                    "where pedidoitens.numped = :numped order by pedidoitens.codprod"),
                     {{"numped", numped}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    ui::ApplyColumns(grid, model_,
                     {{"codprod", QStringLiteral("CÓDIGO")},
                      {"descricao", QStringLiteral("DESCRIÇÃO")},
                      {"qt", QStringLiteral("QTDE")},
                      {"punit", QStringLiteral("PREÇO"), ui::ColumnFormat::Money},
                      {"vlliq", QStringLiteral("TOTAL"), ui::ColumnFormat::Money}});
    // Column 1 is the description, the second selected column; it is widened to fit long product
    // names.
    grid->setColumnWidth(1, 380);
}

}  // namespace tessaly::cashdesk
