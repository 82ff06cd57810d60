/*
 * Lists the open card titles in two grids, one summed per means and one title by title, and
 * settles them by period or one at a time. loadLists fills both models with the SQL and parameters
 * chosen by inPeriod_, from_ and to_. Only a successful "Pesquisar" sets these; until then no
 * period applies. Both settle actions ask for confirmation first, then settle through the card
 * settlement calls with a cashier built from the session. They report their outcome and reload the
 * lists, even after a database error.
 */
#include "cashdesk/TfrmControleCartoes.h"

#include "cashdesk/CardSettlement.h"
#include "cashdesk/CashReportWindowParts.h"
#include "core/Clock.h"
#include "core/Dates.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// The desk, user code and login come from the current session.
Cashier cardCashier() {
    return {ui::Session::CurrentCashDesk().toInt(), ui::Session::CurrentUserCode().toInt(),
            ui::Session::CurrentLogin(), 1};
}

}  // namespace

TfrmControleCartoes::TfrmControleCartoes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmControleCartoes"));
    setWindowTitle(QStringLiteral("Controle de Cartões"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Quitar"), QStringLiteral("btnQuitar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    // The row's buttons come back in the order given: Quitar, then Sair.
    connect(buttons[0], &QPushButton::clicked, this, &TfrmControleCartoes::btnQuitarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget;
    auto* summaryPage = new QWidget;
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Período:")));
    edtDataIni_ = CashDateBox(QStringLiteral("edtDataIni"));
    edtDataFim_ = CashDateBox(QStringLiteral("edtDataFim"));
    period->addWidget(edtDataIni_);
    period->addWidget(new QLabel(QStringLiteral("a")));
    period->addWidget(edtDataFim_);
    auto* search = new QPushButton(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("btnPesquisar"));
    connect(search, &QPushButton::clicked, this, &TfrmControleCartoes::btnPesquisarClick);
    period->addWidget(search);
    period->addStretch();
    summaryLayout->addLayout(period);
    grdResumo_ = CashReportGrid(QStringLiteral("grdCartoes"), &summary_, this);
    summaryLayout->addWidget(grdResumo_, 1);
    tabs_->addTab(summaryPage, QStringLiteral("Lista de Cartões"));

    auto* detailPage = new QWidget;
    auto* detailLayout = new QVBoxLayout(detailPage);
    grdDetalhe_ = CashReportGrid(QStringLiteral("grdDebitos"), &detail_, this);
    detailLayout->addWidget(grdDetalhe_, 1);
    auto* settleOne = new QPushButton(QStringLiteral("Quitar Lançamento Selecionado"));
    settleOne->setObjectName(QStringLiteral("btnQuitarSelecionado"));
    connect(settleOne, &QPushButton::clicked, this, &TfrmControleCartoes::btnQuitarSelecionadoClick);
    auto* settleRow = new QHBoxLayout;
    settleRow->addStretch();
    settleRow->addWidget(settleOne);
    detailLayout->addLayout(settleRow);
    tabs_->addTab(detailPage, QStringLiteral("Lista de Débitos a Receber"));
    layout->addWidget(tabs_, 1);
    resize(900, 560);
    // At opening every open card title shows, whatever its due date.
    loadLists();
}

bool TfrmControleCartoes::readPeriod(QDate* from, QDate* to) {
    const ui::EditMask mask(QStringLiteral("!99/99/0000;1;_"));
    // Only both boxes blank stop here; with one filled, ReadCashDate judges each box in turn.
    if (mask.fill(edtDataIni_->displayText()) == ui::EditMask::Fill::Empty &&
        mask.fill(edtDataFim_->displayText()) == ui::EditMask::Fill::Empty) {
        ui::Dialogs::error(QStringLiteral("Por favor, digite um valor válido para as datas"), ui::Dialogs::attention(),
                           this);
        // Both boxes are painted and the cursor goes to the start date to show what is missing.
        paintEdit(edtDataIni_, Qt::cyan);
        paintEdit(edtDataFim_, Qt::cyan);
        edtDataIni_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The end date is not read when the start date fails.
    return ReadCashDate(edtDataIni_, from, this) && ReadCashDate(edtDataFim_, to, this);
}

void TfrmControleCartoes::loadLists() {
    // d1 and d2 are bound only for the period query; the query for every open title takes none.
    const db::Params params =
        inPeriod_ ? db::Params{{"d1", from_}, {"d2", to_}} : db::Params{};
    try {
        summary_->load(CardSummarySql(inPeriod_), params);
        ui::ApplyColumns(grdResumo_, summary_,
                         {{"moeda", QStringLiteral("Moeda")},
                          {"txadministrativa", QStringLiteral("Taxa"), ui::ColumnFormat::Money},
                          {"vlliq", QStringLiteral("Vl Liquido"), ui::ColumnFormat::Money},
                          {"total", QStringLiteral("Vl Receber"), ui::ColumnFormat::Money}});
        FitCashColumns(grdResumo_, summary_, QStringLiteral("moeda"));
        detail_->load(CardDetailSql(inPeriod_), params);
        ui::ApplyColumns(grdDetalhe_, detail_,
                         {{"codrec", QStringLiteral("Lançamento")},
                          {"moeda", QStringLiteral("Moeda")},
                          {"dtfaturamento", QStringLiteral("Faturamento"), ui::ColumnFormat::Date},
                          {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
                          {"txadministrativa", QStringLiteral("Taxa"), ui::ColumnFormat::Money},
                          {"vlliq", QStringLiteral("Vl Liquido"), ui::ColumnFormat::Money},
                          {"total", QStringLiteral("Vl Receber"), ui::ColumnFormat::Money}});
        FitCashColumns(grdDetalhe_, detail_, QStringLiteral("moeda"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmControleCartoes::btnPesquisarClick() {
    QDate from, to;
    if (!readPeriod(&from, &to)) return;
    // The filter changes only after both dates are read, so a bad date keeps the previous one.
    inPeriod_ = true;
    from_ = from;
    to_ = to;
    loadLists();
}

void TfrmControleCartoes::btnQuitarClick() {
    QDate from, to;
    // The period to settle comes from the boxes, not from the stored filter, so the reload
    // afterwards still shows the last searched period.
    if (!readPeriod(&from, &to)) return;
    if (!ui::Dialogs::ask(QStringLiteral("Atenção essa operação irá baixar todos os cartões de créditos selecionados"),
                          ui::Dialogs::attention(), this)) {
        // Declining settles nothing and leaves the lists as they are.
        ui::Dialogs::info(QStringLiteral("Operação cancelada com sucesso."), ui::Dialogs::information(), this);
        return;
    }
    try {
        const CardSettlementOutcome out = SettleCardPeriod(db::Database::main(), from, to, cardCashier());
        // Settling nothing is reported; a count above zero passes silently.
        if (out.settled == 0)
            ui::Dialogs::info(QStringLiteral("Nenhum título de cartão vence nesse período."),
                              ui::Dialogs::information(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Reloaded after a success or a database error alike, so the grids show what the database now
    // holds.
    loadLists();
}

void TfrmControleCartoes::btnQuitarSelecionadoClick() {
    const QModelIndex current = grdDetalhe_->currentIndex();
    // With no current row in the detail grid the button does nothing.
    if (!current.isValid()) return;
    // The title's codrec is read from the detail model by name, whatever the columns shown.
    const qint64 codrec = detail_->value(current.row(), QStringLiteral("codrec")).toLongLong();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja relamente baixar esse lançamento?"), ui::Dialogs::attention(),
                          this)) {
        ui::Dialogs::info(QStringLiteral("Operação cancelada com sucesso."), ui::Dialogs::information(), this);
        return;
    }
    try {
        const CardSettlementOutcome out = SettleCardTitle(db::Database::main(), codrec, cardCashier());
        // An empty message means there is nothing to report; any text is shown as a warning.
        if (!out.message.isEmpty()) ui::Dialogs::warn(out.message, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    loadLists();
}

}  // namespace tessaly::cashdesk
