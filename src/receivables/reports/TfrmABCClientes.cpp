/*
 * Ranks students by their invoiced orders in a period, either by net value or by number of orders.
 * The window opens on the last 90 days and searches at once. Pesquisar reloads the grid from
 * StudentRankingSql with the checked kind, and Imprimir prints whatever the model holds now as a
 * ruled list.
 */
#include "receivables/reports/TfrmABCClientes.h"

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

QString StudentRankingSql(bool byVisits) {
    // Only orders with an invoice date inside the period count; each order adds one visit and its
    // net value to its student.
    return QStringLiteral(
               "select cadcliente.codcli, cadcliente.cliente, count(*) as visitas, sum(pedido.vlliquido) as valor "
               "from pedido join cadcliente on pedido.codcli = cadcliente.codcli "
               "where pedido.dtfatura is not null and pedido.dtfatura between :d1 and :d2 "
               "group by cadcliente.codcli, cadcliente.cliente order by %1 desc, cadcliente.codcli")
        .arg(byVisits ? QStringLiteral("count(*)") : QStringLiteral("sum(pedido.vlliquido)"));
}

TfrmABCClientes::TfrmABCClientes(QWidget* parent)
    : PeriodReportWindow(parent, QStringLiteral("frmABCClientes"), QStringLiteral("ABC de Alunos"), 820, 580) {
    // Pesquisar, Imprimir and Sair are used below by their position in this list; the stretch
    // comes before Sair, at index 2.
    const auto buttons = addPeriodBar(QStringLiteral("Digite um período:"), QStringLiteral("dt1"), QStringLiteral("dt2"), 90, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      2);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmABCClientes::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmABCClientes::btnImprimirClick);
    // Sair closes the window through reject.
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(ReportKindGroup(workArea(), QStringLiteral("Por Valor"), QStringLiteral("Por Visita"), &byValue_, &byVisits_));
    model_ = new ui::QueryModel(this);
    QTableView* view = ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                  {{"codcli", QStringLiteral("Código")},
                                   {"cliente", QStringLiteral("Aluno")},
                                   {"visitas", QStringLiteral("Visitas")},
                                   {"valor", QStringLiteral("Valor"), Shown::Currency}});
    AlternateRowColours(view);
    layout->addWidget(view);
    layout->addWidget(new QLabel(QStringLiteral("Valor real levando em consideração as tarifas de cartões"), workArea()));
    // The first search runs with the default period and "Por Valor" checked; changing the kind
    // later takes effect only on the next Pesquisar.
    btnPesquisarClick();
}

bool TfrmABCClientes::btnPesquisarClick() {
    QDate from, to;
    // On a bad period the grid keeps its previous rows.
    if (!readPeriod(&from, &to)) return false;
    try {
        // The dates are bound as :d1 and :d2, so the period never enters the statement text.
        model_->load(StudentRankingSql(byVisits_->isChecked()), {{"d1", from}, {"d2", to}});
    } catch (const db::DbError& e) {
        // A database error is shown and the grid keeps its previous rows.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmABCClientes::btnImprimirClick() {
    ListLayout layout;
    layout.title = QStringLiteral("Relatório de ABC de Clientes");
    layout.ruleOverRows = true;
    layout.columns = {{"codcli", QStringLiteral("Código"), 20},
                      {"cliente", QStringLiteral("Cliente"), 100},
                      {"visitas", QStringLiteral("Visitas"), 30, Qt::AlignRight},
                      {"valor", QStringLiteral("Valor"), 40, Qt::AlignRight, Shown::Money}};
    // Prints the model as last loaded, even when the most recent search failed.
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
