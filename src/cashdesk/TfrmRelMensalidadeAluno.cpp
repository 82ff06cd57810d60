/*
 * Shows every receivable of one client under one order, with instalment, dates, the month of the
 * due date and net value, coloured by payment state. All the work happens in the constructor. It
 * loads the query once for the given client and order and hides every result column except the
 * listed ones. The header labels take the client name and shift from the first row, and a per-row
 * state drives the text and background colours.
 */
#include "cashdesk/TfrmRelMensalidadeAluno.h"

#include "cashdesk/PayoffWindowParts.h"
#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

TfrmRelMensalidadeAluno::TfrmRelMensalidadeAluno(qint64 codcli, qint64 numped, QWidget* parent)
    : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelMensalidadeAluno"));
    setWindowTitle(QStringLiteral("Relação de Mensalidades por Aluno"));
    resize(900, 520);
    QPushButton* exit = addExitButton();
    exit->setText(QStringLiteral("Sair"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    auto* body = new QVBoxLayout(workArea());
    auto* header = new QHBoxLayout;
    lblAluno_ = PayoffValue(QStringLiteral("lblAluno"));
    lblTurno_ = PayoffValue(QStringLiteral("lblTurno"));
    lblAluno_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(new QLabel(QStringLiteral("Aluno.:")));
    header->addWidget(lblAluno_, 1);
    header->addWidget(new QLabel(QStringLiteral("Turno.:")));
    header->addWidget(lblTurno_);
    body->addLayout(header);

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("grdMensalidades"));
    ui::SetupGrid(grid_);
    model_ = new ui::QueryModel(this);
    grid_->setModel(model_);
    body->addWidget(grid_, 1);

    try {
        // Only receivables whose original currency has tipo 'CN' are listed. The month column is
        // built in SQL: elt picks the Portuguese month name by month number, so a due date in
        // March gives "Março/" followed by its year.
        model_->load(QStringLiteral(
                         "select cadcliente.codcli, cadcliente.cliente, contasreceber.codrec, contasreceber.parcela, "
                         "contasreceber.dtfaturamento, contasreceber.dtquitacao, contasreceber.dtvencimento, "
                         "concat(elt(month(contasreceber.dtvencimento), 'Janeiro', 'Fevereiro', 'Março', 'Abril', "
                         "'Maio', 'Junho', 'Julho', 'Agosto', 'Setembro', 'Outubro', 'Novembro', 'Dezembro'), '/', "
                         "year(contasreceber.dtvencimento)) as mes, contasreceber.vlliq, contasreceber.numped, "
                         "cadprod.descricao, cadprod.turno "
                         "from contasreceber "
                         "inner join cadcliente on contasreceber.codcli = cadcliente.codcli "
                         "inner join cadmoeda on contasreceber.moedaorig = cadmoeda.codmoeda and cadmoeda.tipo = 'CN' "
                         "inner join pedidoitens on contasreceber.numped = pedidoitens.numped "
                         "inner join cadprod on pedidoitens.codcurso = cadprod.codprod "
                         "where contasreceber.codcli = :codcli and contasreceber.numped = :numped "
                         "order by contasreceber.dtvencimento, contasreceber.codrec"),
                     {{"codcli", codcli}, {"numped", numped}});
    } catch (const db::DbError& e) {
        // A failed load is reported and the window still opens, with whatever the model then
        // holds.
        ui::Dialogs::dbError(e, this);
    }
    // The query returns more columns than are shown, such as codcli, cliente and turno, which the
    // header reads. Hiding every column first and then revealing the listed ones keeps those out
    // of the grid.
    for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnHidden(c, true);
    const QList<ui::ListColumn> columns{{"codrec", QStringLiteral("Lançamento")},
                                        {"parcela", QStringLiteral("Parcela")},
                                        {"dtfaturamento", QStringLiteral("Faturamento"), ui::ColumnFormat::Date},
                                        {"dtquitacao", QStringLiteral("Quitação"), ui::ColumnFormat::Date},
                                        {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
                                        {"mes", QStringLiteral("Mês")},
                                        {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money}};
    ui::ApplyColumns(grid_, model_, columns);
    for (const ui::ListColumn& c : columns) grid_->setColumnHidden(model_->columnOf(c.field), false);
    // With no rows, the student and shift labels stay blank.
    if (model_->rowCount() > 0) {
        lblAluno_->setText(model_->value(0, QStringLiteral("cliente")).toString());
        lblTurno_->setText(model_->value(0, QStringLiteral("turno")).toString());
    }
    ui::RowColours colours;
    // Row state: 0 is paid (any valid quittance date, even a late one), 1 is due before today, 2
    // is due today, 3 is due later. An unpaid row due yesterday is 1 and shows red; a paid row is
    // blue whatever its due date.
    auto state = [this](const QModelIndex& index) {
        if (model_->value(index.row(), QStringLiteral("dtquitacao")).toDate().isValid()) return 0;  // paid
        const QDate due = model_->value(index.row(), QStringLiteral("dtvencimento")).toDate();
        const QDate today = Clock::today();
        return due < today ? 1 : due == today ? 2 : 3;
    };
    colours.foreground = [state](const QModelIndex& i) {
        switch (state(i)) {
            case 0: return QColor(Qt::blue);
            case 1: return QColor(Qt::red);
            default: return QColor(Qt::black);
        }
    };
    // Only rows due today get the yellow background; all others get a default-constructed QColor.
    colours.background = [state](const QModelIndex& i) { return state(i) == 2 ? QColor(Qt::yellow) : QColor(); };
    ui::SetRowColours(grid_, colours);
}

}  // namespace tessaly::cashdesk
