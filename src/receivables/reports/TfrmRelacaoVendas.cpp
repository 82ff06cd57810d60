/*
 * Lists billed sales of a date period three ways: per product, per student and per salesperson.
 * Each grouping gets its own tab with a grid, a total label and a print button. salesFrom gives
 * the shared from/where clause for each grouping, and SalesListSql and SalesTotalSql wrap it in a
 * grouped select and a plain sum, so each total covers the same joined rows as its list.
 * btnPesquisarClick reads the period from the PeriodReportWindow bar and reloads all three models
 * and totals. print() builds its layout from a tab's model and the text of its total label, so a
 * print shows the last search.
 */
#include "receivables/reports/TfrmRelacaoVendas.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

namespace {

// The rows a list of the sales report reads: billed items of the period and what the list names.
QString salesFrom(SalesBy by) {
    // Only orders with a billing date inside :d1..:d2, both ends included, count toward any list
    // or total.
    static const QString billed = QStringLiteral(
        "where pedido.dtfatura is not null and pedido.dtfatura between :d1 and :d2 ");
    switch (by) {
        case SalesBy::Product:
            return QStringLiteral("from pedido join pedidoitens on pedido.numped = pedidoitens.numped "
                                  "join cadprod on pedidoitens.codprod = cadprod.codprod ") +
                   billed;
        // Because these are inner joins, an order whose codcli has no cadcliente row drops out of
        // the student list and its total.
        case SalesBy::Student:
            return QStringLiteral("from pedido join cadcliente on pedido.codcli = cadcliente.codcli "
                                  "join pedidoitens on pedido.numped = pedidoitens.numped ") +
                   billed;
        // Starts from the items because the salesperson belongs to each item
        // (pedidoitens.codfunc). Items whose codfunc has no cadfunc row fall out of this inner
        // join, so they are missing only from the salesperson list and total.
        case SalesBy::Salesperson:
            return QStringLiteral("from pedidoitens join cadfunc on pedidoitens.codfunc = cadfunc.codfunc "
                                  "join pedido on pedido.numped = pedidoitens.numped "
                                  "join cadprod on pedidoitens.codprod = cadprod.codprod ") +
                   billed;
    }
    return {};
}

}  // namespace

// Each list groups by code and name and sums the net value vlliq. Only the product list also sums
// the quantity.
QString SalesListSql(SalesBy by) {
    switch (by) {
        case SalesBy::Product:
            return QStringLiteral("select cadprod.codprod, cadprod.descricao, sum(pedidoitens.qt) as qt, "
                                  "sum(pedidoitens.vlliq) as valor ") +
                   salesFrom(by) +
                   QStringLiteral("group by cadprod.codprod, cadprod.descricao order by cadprod.descricao, cadprod.codprod");
        case SalesBy::Student:
            return QStringLiteral("select cadcliente.codcli, cadcliente.cliente, sum(pedidoitens.vlliq) as valor ") +
                   salesFrom(by) +
                   QStringLiteral("group by cadcliente.codcli, cadcliente.cliente order by cadcliente.cliente, cadcliente.codcli");
        case SalesBy::Salesperson:
            return QStringLiteral("select cadfunc.codfunc, cadfunc.nome, sum(pedidoitens.vlliq) as valor ") +
                   salesFrom(by) +
                   QStringLiteral("group by cadfunc.codfunc, cadfunc.nome order by cadfunc.nome, cadfunc.codfunc");
    }
    return {};
}

// Sums vlliq over exactly the from/where of the matching list, so the total equals the sum of that
// list's valor column.
QString SalesTotalSql(SalesBy by) { return QStringLiteral("select sum(pedidoitens.vlliq) ") + salesFrom(by); }

TfrmRelacaoVendas::TfrmRelacaoVendas(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmRelacaoVendas"), QStringLiteral("Relação de Vendas"), 860, 600) {
    // The returned buttons come back in the order given: buttons[0] is Pesquisar and buttons[1] is
    // Sair.
    const auto buttons = addPeriodBar(QString(), QStringLiteral("dt1"), QStringLiteral("dt2"), 90, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelacaoVendas::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_);
    // Column sets are indexed by tab, in SalesBy order: product, student, salesperson.
    const QList<QList<GridColumn>> columns = {
        {{"codprod", QStringLiteral("Código")},
         {"descricao", QStringLiteral("Descrição")},
         {"qt", QStringLiteral("Qtde"), Shown::Decimal2},
         {"valor", QStringLiteral("Valor"), Shown::Money}},
        {{"codcli", QStringLiteral("Código")}, {"cliente", QStringLiteral("Aluno")}, {"valor", QStringLiteral("Valor"), Shown::Money}},
        {{"codfunc", QStringLiteral("Código")},
         {"nome", QStringLiteral("Funcionário")},
         {"valor", QStringLiteral("Total"), Shown::Money}}};
    const QStringList tabTitles = {QStringLiteral("Produto"), QStringLiteral("Alunos"), QStringLiteral("Funcionários")};
    // t is both the tab index and the SalesBy value, so models_[t], totals_[t] and
    // print(SalesBy(t)) line up with the enum. Object names count from 1 (DBGrid1, btnImprimir1,
    // lblTotal1).
    for (int t = 0; t < 3; ++t) {
        auto* page = new QWidget(tabs_);
        auto* pageLayout = new QVBoxLayout(page);
        models_[t] = new ui::QueryModel(this);
        pageLayout->addWidget(ReportGrid(page, QStringLiteral("DBGrid%1").arg(t + 1), models_[t], columns.at(t)));
        auto* bottom = new QHBoxLayout;
        auto* print = new QPushButton(QStringLiteral("Imprimir"), page);
        print->setObjectName(QStringLiteral("btnImprimir%1").arg(t + 1));
        // t is captured by value, so each tab's button prints its own grouping.
        connect(print, &QPushButton::clicked, this, [this, t] { this->print(SalesBy(t)); });
        totals_[t] = new QLabel(page);
        totals_[t]->setObjectName(QStringLiteral("lblTotal%1").arg(t + 1));
        bottom->addWidget(print);
        bottom->addStretch();
        bottom->addWidget(new QLabel(QStringLiteral("Total:"), page));
        bottom->addWidget(totals_[t]);
        pageLayout->addLayout(bottom);
        tabs_->addTab(page, tabTitles.at(t));
    }
    // Searches once at construction, using the period the bar starts with.
    btnPesquisarClick();
}

bool TfrmRelacaoVendas::btnPesquisarClick() {
    QDate from, to;
    // An invalid period returns false before any model is touched, so all three lists and totals
    // stay as they were.
    if (!readPeriod(&from, &to)) return false;
    const db::Params period{{"d1", from}, {"d2", to}};
    try {
        // The loop order differs from the tab order, but each kind writes only to its own slot. If
        // a query throws, the kinds earlier in this loop have already been reloaded.
        for (SalesBy by : {SalesBy::Student, SalesBy::Salesperson, SalesBy::Product}) {
            models_[int(by)]->load(SalesListSql(by), period);
            // MoneyOf runs the total query on the main database with the same period. The
            // formatted text becomes the label that print() later copies.
            totals_[int(by)]->setText(MoneyOf(db::Database::main(), SalesTotalSql(by), period).formatCurrency());
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoVendas::print(SalesBy by) {
    ListLayout layout;
    // The printed total is the label's text, that is, the total from the last successful search.
    layout.total = totals_[int(by)]->text();
    // The value column appended after the product and student layouts.
    const QList<ListColumn> value = {{"valor", QStringLiteral("Valor"), 40, Qt::AlignRight, Shown::Money}};
    switch (by) {
        case SalesBy::Product:
            layout.title = QStringLiteral("Relação de Vendas por Produtos");
            layout.columns = {{"codprod", QStringLiteral("Código"), 20},
                              {"descricao", QStringLiteral("Produto"), 100},
                              {"qt", QStringLiteral("Qtde"), 30, Qt::AlignRight, Shown::Decimal2}};
            layout.columns += value;
            break;
        case SalesBy::Student:
            layout.title = QStringLiteral("Relatório de Vendas por Clientes");
            layout.columns = {{"codcli", QStringLiteral("Código"), 20}, {"cliente", QStringLiteral("Cliente"), 130}};
            layout.columns += value;
            break;
        case SalesBy::Salesperson:
            layout.title = QStringLiteral("Relatório de Vendas por Funcionário");
            // The salesperson layout writes its own value column with Shown::Currency instead of
            // appending the shared Money one.
            layout.columns = {{"codfunc", QStringLiteral("Código"), 20},
                              {"nome", QStringLiteral("Funcionário"), 130},
                              {"valor", QStringLiteral("Valor"), 40, Qt::AlignRight, Shown::Currency}};
            break;
    }
    print::Preview(ListReport(layout, models_[int(by)]));
}

}  // namespace tessaly::receivables::reports
