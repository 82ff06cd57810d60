/*
 * Shows a table of items and prices from cadprod, filtered by the resale flag picked in a
 * three-button radio group, and prints it as a list report. PriceListSql turns the chosen kind
 * into a query. The constructor gives the radio buttons ids equal to the PriceListKind values, so
 * chosen() and choose() map buttons to kinds by id. btnListarClick reloads the grid model, and
 * btnImprimirClick prints whatever that model holds, so a new radio choice is printed only after
 * the list is rebuilt.
 */
#include "receivables/reports/TfrmRelacaoPrecos.h"

#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

// Services and products differ only in the revenda flag ('N' or 'S'). Ordering by description and
// then by code keeps rows with equal descriptions in a fixed order.
QString PriceListSql(PriceListKind kind) {
    switch (kind) {
        case PriceListKind::Services:
            return QStringLiteral("select codprod, descricao, punit from cadprod where revenda = 'N' order by descricao, codprod");
        case PriceListKind::Products:
            return QStringLiteral("select codprod, descricao, punit from cadprod where revenda = 'S' order by descricao, codprod");
        // All leaves the switch and falls through to the unfiltered query below, as does any value
        // outside the enum.
        case PriceListKind::All:
            break;
    }
    return QStringLiteral("select codprod, descricao, punit from cadprod order by descricao, codprod");
}

TfrmRelacaoPrecos::TfrmRelacaoPrecos(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoPrecos"));
    setWindowTitle(QStringLiteral("Tabela de Preços"));
    resize(760, 560);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Listar"), QStringLiteral("btnListar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    buttons[0]->setToolTip(QStringLiteral("Essa rotina mostra a relação de itens e seus preços."));
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelacaoPrecos::btnListarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelacaoPrecos::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    auto* group = new QGroupBox(QStringLiteral("Selecione o tipo de tabela de preços:"), workArea());
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* row = new QHBoxLayout(group);
    // Each button id is the loop index 0..2, which equals Services, Products and All in that
    // order. Reordering the captions would break the mapping used by chosen() and choose().
    kinds_ = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("Serviços"), QStringLiteral("Produtos"), QStringLiteral("Todos")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions.at(i), group);
        kinds_->addButton(radio, i);
        row->addWidget(radio);
    }
    // All is checked before the first listing, so the constructor's btnListarClick lists every
    // item.
    kinds_->button(int(PriceListKind::All))->setChecked(true);
    layout->addWidget(group);
    model_ = new ui::QueryModel(this);
    layout->addWidget(ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                 {{"codprod", QStringLiteral("Código")},
                                  {"descricao", QStringLiteral("Descrição")},
                                  {"punit", QStringLiteral("Preço"), Shown::Money}}));
    // Lists once at construction. A database error here only shows the error dialog.
    btnListarClick();
}

// checkedId() is -1 when no button is checked. qMax turns that into 0, which is Services.
PriceListKind TfrmRelacaoPrecos::chosen() const { return PriceListKind(qMax(0, kinds_->checkedId())); }

void TfrmRelacaoPrecos::choose(PriceListKind kind) { kinds_->button(int(kind))->setChecked(true); }

// Returns false after showing the database error dialog, and true once the model has loaded the
// query for the current radio choice.
bool TfrmRelacaoPrecos::btnListarClick() {
    try {
        model_->load(PriceListSql(chosen()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoPrecos::btnImprimirClick() {
    ListLayout layout;
    layout.title = QStringLiteral("Tabela de Preços");
    layout.fontFamily = QStringLiteral("Arial");
    layout.leftOfTitle = QStringLiteral("Impresso em ") + PrintedAt();
    // The price prints with Shown::Currency, while the on-screen grid uses Shown::Money.
    layout.columns = {{"codprod", QStringLiteral("Código"), 20, Qt::AlignRight},
                      {"descricao", QStringLiteral("Descrição"), 130},
                      {"punit", QStringLiteral("Preço"), 40, Qt::AlignRight, Shown::Currency}};
    // Prints the model's current rows, which are those of the last listing and not necessarily of
    // the radio button checked now.
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
