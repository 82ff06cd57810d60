/*
 * Builds the commission report: per salesperson, the sum of vlcomissao over order items whose
 * order has a billing date within the period, plus the grand total. CommissionSql and
 * CommissionTotalSql share one from and where clause, so the list and the total always cover the
 * same rows and take the same :d1 and :d2 parameters. The window comes from PeriodReportWindow
 * with its period bar; a search loads the model and the total label, and printing reads the model
 * and the text of that label, so it prints what the last search left on screen.
 */
#include "receivables/reports/TfrmRelacaoComissao.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

namespace {
// Built once and shared; it ends in a space so the group by or nothing can be appended directly,
// and BETWEEN includes both period ends.
const QString& commissionFrom() {
    static const QString from = QStringLiteral(
        "from pedidoitens join cadfunc on pedidoitens.codfunc = cadfunc.codfunc "
        "join pedido on pedido.numped = pedidoitens.numped "
        "where pedido.dtfatura is not null and pedido.dtfatura between :d1 and :d2 ");
    return from;
}
}  // namespace

QString CommissionSql() {
    // Grouping by code and name gives one row per salesperson, and ordering by name then code
    // keeps two people with the same name apart and in a stable order.
    return QStringLiteral("select cadfunc.codfunc, cadfunc.nome, sum(pedidoitens.vlcomissao) as valor ") +
           commissionFrom() +
           QStringLiteral("group by cadfunc.codfunc, cadfunc.nome order by cadfunc.nome, cadfunc.codfunc");
}

// Without a group by this returns a single row with the sum over every matching item.
QString CommissionTotalSql() { return QStringLiteral("select sum(pedidoitens.vlcomissao) ") + commissionFrom(); }

TfrmRelacaoComissao::TfrmRelacaoComissao(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmRelacaoComissao"), QStringLiteral("Relatório de Comissão"), 780, 560) {
    const auto buttons = addPeriodBar(QStringLiteral("Digite um período:"), QStringLiteral("dt1"), QStringLiteral("dt2"), 90, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      2);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelacaoComissao::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelacaoComissao::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    model_ = new ui::QueryModel(this);
    layout->addWidget(ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                 {{"codfunc", QStringLiteral("Código")},
                                  {"nome", QStringLiteral("Funcionário")},
                                  {"valor", QStringLiteral("Valor"), Shown::Money}}));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Lembre-se: Esse relatório mostra as comissões pagas e não pagas."),
                                 workArea()));
    bottom->addStretch();
    total_ = new QLabel(workArea());
    total_->setObjectName(QStringLiteral("lblTotal"));
    bottom->addWidget(new QLabel(QStringLiteral("Total:"), workArea()));
    bottom->addWidget(total_);
    layout->addLayout(bottom);
    // Runs the first search as soon as the window is built.
    btnPesquisarClick();
}

bool TfrmRelacaoComissao::btnPesquisarClick() {
    QDate from, to;
    // An unreadable period returns false before any query runs.
    if (!readPeriod(&from, &to)) return false;
    // The same parameters are bound to both the list and the total statement.
    const db::Params period{{"d1", from}, {"d2", to}};
    try {
        model_->load(CommissionSql(), period);
        total_->setText(MoneyOf(db::Database::main(), CommissionTotalSql(), period).formatCurrency());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoComissao::btnImprimirClick() {
    ListLayout layout;
    layout.title = QStringLiteral("Relação de Comissão");
    layout.columns = {{"codfunc", QStringLiteral("Código"), 20},
                      {"nome", QStringLiteral("Funcionário"), 130},
                      {"valor", QStringLiteral("Valor"), 40, Qt::AlignRight, Shown::Money}};
    // The total is taken as text from the label, so the printout shows the total of the last
    // search even if the period boxes changed since.
    layout.total = total_->text();
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
