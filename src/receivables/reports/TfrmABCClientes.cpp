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
    return QStringLiteral(
               "select cadcliente.codcli, cadcliente.cliente, count(*) as visitas, sum(pedido.vlliquido) as valor "
               "from pedido join cadcliente on pedido.codcli = cadcliente.codcli "
               "where pedido.dtfatura is not null and pedido.dtfatura between :d1 and :d2 "
               "group by cadcliente.codcli, cadcliente.cliente order by %1 desc")
        .arg(byVisits ? QStringLiteral("count(*)") : QStringLiteral("sum(pedido.vlliquido)"));
}

TfrmABCClientes::TfrmABCClientes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmABCClientes"));
    setWindowTitle(QStringLiteral("ABC de Alunos"));
    resize(820, 580);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    dt1_ = PeriodBox(topBar(), QStringLiteral("dt1"), Clock::today().addDays(-90));
    dt2_ = PeriodBox(topBar(), QStringLiteral("dt2"), Clock::today());
    bar->addWidget(new QLabel(QStringLiteral("Digite um período:"), topBar()));
    bar->addWidget(dt1_);
    bar->addWidget(new QLabel(QStringLiteral("a"), topBar()));
    bar->addWidget(dt2_);
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      2);
    connect(buttons[0], &QPushButton::clicked, this, &TfrmABCClientes::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmABCClientes::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    auto* group = new QGroupBox(QStringLiteral("Tipo do Relatório"), workArea());
    auto* row = new QHBoxLayout(group);
    byValue_ = new QRadioButton(QStringLiteral("Por Valor"), group);
    byVisits_ = new QRadioButton(QStringLiteral("Por Visita"), group);
    byValue_->setChecked(true);
    row->addWidget(byValue_);
    row->addWidget(byVisits_);
    row->addStretch();
    layout->addWidget(group);
    model_ = new ui::QueryModel(this);
    QTableView* view = ReportGrid(workArea(), QStringLiteral("DBGrid1"), model_,
                                  {{"codcli", QStringLiteral("Código")},
                                   {"cliente", QStringLiteral("Aluno")},
                                   {"visitas", QStringLiteral("Visitas")},
                                   {"valor", QStringLiteral("Valor"), Shown::Currency}});
    AlternateRowColours(view);
    layout->addWidget(view);
    layout->addWidget(new QLabel(QStringLiteral("Valor real levando em consideração as tarifas de cartões"), workArea()));
    btnPesquisarClick();
}

bool TfrmABCClientes::btnPesquisarClick() {
    QDate from, to;
    if (!ReadPeriod(this, dt1_, dt2_, &from, &to)) return false;
    try {
        model_->load(StudentRankingSql(byVisits_->isChecked()), {{"d1", from}, {"d2", to}});
    } catch (const db::DbError& e) {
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
    print::Preview(ListReport(layout, model_));
}

}  // namespace tessaly::receivables::reports
