/*
 * Drives the commission window. The "Sintético" tab lists what each salesperson is due from
 * CommissionsDue, with a grand total. Two analytic tabs list commission by order and by product
 * for the employee chosen in either combo. reload reads all three lists again and keeps the
 * selected salesperson selected. btnGerarComissaoClick pays the selected row's shown total through
 * PayCommission, then reloads and reports whether the payment went through. "Imprimir" previews
 * the due list as last read.
 */
#include "payables/staff/TfrmFormularioComissao.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::payables {

// The column widths add up to 25 + 120 + 35 = 180, the width of the footer rule. The footer texts
// at x = 25 and x = 145 line up under the Funcionário and Valor columns. The generation date is
// written in Brazilian Portuguese long format.
print::PageReport CommissionReport(const QList<CommissionDue>& due, const QDate& generated) {
    print::PageReport report;
    report.setTitle(QStringLiteral("Relação de Comissão a Pagar"));
    const QString when = QStringLiteral("Gerado ") +
                         QLocale(QLocale::Portuguese, QLocale::Brazil).toString(generated, QLocale::LongFormat);
    report.setPageHeader(20, [when](print::Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Comissão a Pagar"), {14, print::Bold}, Qt::AlignCenter);
        b.text(0, 9, 120, 6, when, {9});
        b.pageCounter(b.width() - 50, 9, 50, 6, {9});
    });
    print::ReportTable table(report, {{QStringLiteral("Código"), 25},
                                      {QStringLiteral("Funcionário"), 120},
                                      {QStringLiteral("Valor"), 35, Qt::AlignRight}});
    table.header();
    for (const auto& d : due) table.row({QString::number(d.codfunc), d.nome, d.total.formatCurrency()});
    print::Band footer = report.band(9);
    footer.line(0, 1, 180, 1);
    footer.text(25, 2, 120, 6, QStringLiteral("Total:"), {10, print::Bold});
    footer.text(145, 2, 35, 6, CommissionsDueTotal(due).formatCurrency(), {10, print::Bold}, Qt::AlignRight);
    return report;
}

namespace {

// Every grid gets the common grid setup and its object name.
QTableView* commissionGrid(QWidget* parent, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    ui::SetupGrid(view);
    return view;
}

// Built once as function statics and reapplied to the query models after each load in reload.
const QList<ui::ListColumn>& byOrderColumns() {
    static const QList<ui::ListColumn> columns = {
        {"codfunc", QString(), ui::ColumnFormat::Text, QString(), true},
        {"nome", QStringLiteral("Funcionário")},
        {"dtpedido", QStringLiteral("Data"), ui::ColumnFormat::Date},
        {"numped", QStringLiteral("Pedido")},
        {"comanda", QStringLiteral("Comanda")},
        {"total", QStringLiteral("Total"), ui::ColumnFormat::Money},
    };
    return columns;
}

const QList<ui::ListColumn>& byProductColumns() {
    static const QList<ui::ListColumn> columns = {
        {"codfunc", QString(), ui::ColumnFormat::Text, QString(), true},
        {"nome", QStringLiteral("Funcionário")},
        {"codprod", QStringLiteral("Código")},
        {"descricao", QStringLiteral("Descrição")},
        {"qt", QStringLiteral("Qtde")},
        {"vlliq", QStringLiteral("Valor Comanda"), ui::ColumnFormat::Money},
        {"vlcomissao", QStringLiteral("Vl. Comissão"), ui::ColumnFormat::Money},
    };
    return columns;
}

}  // namespace

TfrmFormularioComissao::TfrmFormularioComissao(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmFormularioComissao"));
    setWindowTitle(QStringLiteral("Formulário de Comissão a Pagar"));
    resize(900, 560);

    auto* bar = new QHBoxLayout(topBar());
    auto* gerar = new QPushButton(QStringLiteral("Gerar"), topBar());
    gerar->setObjectName(QStringLiteral("btnGerarComissao"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), topBar());
    bar->addWidget(gerar);
    bar->addWidget(sair);
    bar->addStretch();
    connect(gerar, &QPushButton::clicked, this, &TfrmFormularioComissao::btnGerarComissaoClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    work->addWidget(tabs_);

    auto* synthPage = new QWidget(tabs_);
    auto* synthLayout = new QVBoxLayout(synthPage);
    synthetic_ = commissionGrid(synthPage, "DBGrid1");
    syntheticModel_ = new QStandardItemModel(0, 3, this);
    syntheticModel_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Funcionário"), QStringLiteral("Total")});
    synthetic_->setModel(syntheticModel_);
    auto* gerarMenu = new QAction(QStringLiteral("Gerar"), synthetic_);
    connect(gerarMenu, &QAction::triggered, this, &TfrmFormularioComissao::btnGerarComissaoClick);
    synthetic_->addAction(gerarMenu);
    synthetic_->setContextMenuPolicy(Qt::ActionsContextMenu);
    synthLayout->addWidget(synthetic_);
    auto* totals = new QHBoxLayout;
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), synthPage);
    imprimir->setObjectName(QStringLiteral("SpeedButton3"));
    connect(imprimir, &QPushButton::clicked, this, &TfrmFormularioComissao::SpeedButton3Click);
    total_ = new QLabel(synthPage);
    total_->setObjectName(QStringLiteral("lblTotal"));
    totals->addWidget(imprimir);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total:"), synthPage));
    totals->addWidget(total_);
    synthLayout->addLayout(totals);
    tabs_->addTab(synthPage, QStringLiteral("Sintético"));

    // Receives pointers to the member pointers so that the lambda can create the combo and grid
    // into the members. The activated handler captures that pointer, which points into this window
    // and lives as long as it. Only a user choice emits activated, and it passes the item's
    // codfunc data to chooseEmployee.
    const auto analyticPage = [this](const QString& caption, QComboBox** box, QTableView** view, const char* name) {
        auto* page = new QWidget(tabs_);
        auto* layout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        *box = new QComboBox(page);
        (*box)->setMinimumWidth(320);
        row->addWidget(new QLabel(QStringLiteral("Funcionário:"), page));
        row->addWidget(*box);
        row->addStretch();
        layout->addLayout(row);
        *view = commissionGrid(page, name);
        layout->addWidget(*view);
        tabs_->addTab(page, caption);
        connect(*box, &QComboBox::activated, this, [this, box](int index) {
            chooseEmployee((*box)->itemData(index).toLongLong());
        });
    };
    analyticPage(QStringLiteral("Analítico por Comanda"), &orderEmployee_, &orderView_, "DBGrid2");
    analyticPage(QStringLiteral("Analítico por Produto"), &productEmployee_, &productView_, "DBGrid3");
    byOrder_ = new ui::QueryModel(this);
    byProduct_ = new ui::QueryModel(this);
    orderView_->setModel(byOrder_);
    productView_->setModel(byProduct_);
    FitColumnsOnLoad(orderView_);
    FitColumnsOnLoad(productView_);

    try {
        const auto staff = db::Database::main().rows(QStringLiteral("select codfunc, nome from cadfunc order by nome, codfunc"));
        for (QComboBox* box : {orderEmployee_, productEmployee_}) {
            box->addItem(QStringLiteral("(Todos)"), 0);
            for (const auto& s : staff)
                box->addItem(s.value(QStringLiteral("nome")).toString(), s.value(QStringLiteral("codfunc")));
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reload();
}

void TfrmFormularioComissao::chooseEmployee(qint64 codfunc) {
    chosen_ = codfunc;
    for (QComboBox* box : {orderEmployee_, productEmployee_}) box->setCurrentIndex(qMax(0, box->findData(codfunc)));
    reload();
}

void TfrmFormularioComissao::reload() {
    try {
        // The selected row and its codfunc are taken before due_ is replaced; no selection gives
        // row -1 and salesperson 0, which means none.
        const int keep = synthetic_->currentIndex().row();
        const qint64 keptSalesperson = keep >= 0 && keep < due_.size() ? due_.at(keep).codfunc : 0;
        due_ = CommissionsDue(db::Database::main());
        syntheticModel_->removeRows(0, syntheticModel_->rowCount());
        for (const auto& d : due_) {
            auto* value = new QStandardItem(d.total.format());
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            syntheticModel_->appendRow({new QStandardItem(QString::number(d.codfunc)), new QStandardItem(d.nome), value});
        }
        // The salesperson chosen stays chosen while listed (a list read again after a refusal must not
        // move "Gerar" onto a neighbour); otherwise the row at the same place.
        int select = qBound(0, keep, int(due_.size()) - 1);
        for (int r = 0; r < due_.size(); ++r)
            if (keptSalesperson != 0 && due_.at(r).codfunc == keptSalesperson) select = r;
        if (!due_.isEmpty()) synthetic_->selectRow(select);
        synthetic_->resizeColumnsToContents();
        total_->setText(CommissionsDueTotal(due_).format());
        const auto order = CommissionByOrderQuery(chosen_);
        byOrder_->load(order.first, order.second);
        ui::ApplyColumns(orderView_, byOrder_, byOrderColumns());
        const auto product = CommissionByProductQuery(chosen_);
        byProduct_->load(product.first, product.second);
        ui::ApplyColumns(productView_, byProduct_, byProductColumns());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmFormularioComissao::btnGerarComissaoClick() {
    const int row = synthetic_->currentIndex().row();
    // With no valid selection there is nothing to pay, and the function reports that and returns
    // without asking.
    if (row < 0 || row >= due_.size()) {
        ui::Dialogs::info(QStringLiteral("Não há comissão a pagar."), ui::Dialogs::attention(), this);
        return false;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer pagar a comissão hoje?"), ui::Dialogs::attention(), this)) {
        ui::Dialogs::info(QStringLiteral("Operação abortada com sucesso."), ui::Dialogs::attention(), this);
        return false;
    }
    // The sum the list shows is the one paid: items billed or reversed elsewhere since the list was
    // read make another sum, and the payment is refused rather than pay an amount nobody saw.
    const CommissionDue shown = due_.at(row);
    CommissionPayment payment;
    try {
        payment = PayCommission(db::Database::main(), shown.codfunc, shown.total, ui::Session::CurrentUserCode(),
                                ui::Session::CurrentLogin());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    reload();
    // Changed and every other non-paid result show different texts; the function returns true only
    // when the commission was paid.
    if (payment.result != CommissionResult::Paid) {
        ui::Dialogs::warn(payment.result == CommissionResult::Changed ? CommissionChangedText() : CommissionGoneText(),
                          ui::Dialogs::attention(), this);
        return false;
    }
    ui::Dialogs::info(QStringLiteral("Comissão lançada com sucesso."), ui::Dialogs::attention(), this);
    return true;
}

// Prints due_ as it was last read, not re-queried, dated today.
void TfrmFormularioComissao::SpeedButton3Click() { print::Preview(CommissionReport(due_, Clock::today())); }

}  // namespace tessaly::payables
