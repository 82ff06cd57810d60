/*
 * Builds the widgets that the payoff windows share and runs their two actions. PayoffGroup and
 * PayoffValue are the building blocks: PayoffTitleGroup and AddPaymentDraftTotals stack them into
 * the caller's layout, and PayoffProcessRows adds its rows to the form that PayoffTitleGroup
 * returns. PaymentDraftsGrid connects its pop-up menu to a callback of the window.
 * RemoveChosenDraft and RunPayoff wrap a write of the caller's with the question, warning and
 * database-error dialogs, and their bool tells whether the step went through.
 */
#include "cashdesk/PayoffWindowParts.h"

#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace tessaly::cashdesk {

QGroupBox* PayoffGroup(const QString& title, QFormLayout** form) {
    auto* group = new QGroupBox(title);
    *form = new QFormLayout(group);
    (*form)->setLabelAlignment(Qt::AlignRight);
    return group;
}

QLabel* PayoffValue(const QString& objectName, const QString& text) {
    // The label has no parent here and belongs to whatever form or layout the caller adds it to.
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setMinimumWidth(140);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QTableWidget* PaymentDraftsGrid(QWidget* window, const QString& objectName, const QStringList& headers,
                                const std::function<void()>& remove) {
    // The grid starts with no rows, takes its column count from `headers`, and is owned by
    // `window`.
    auto* grid = new QTableWidget(0, int(headers.size()), window);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(headers);
    // Drafts cannot be edited in the grid, so its rows change only through the caller.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row can be chosen at a time, and that is the row RemoveChosenDraft reads through
    // currentRow.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The menu is parented to the window, not to the grid, and it holds the single remove action.
    auto* menu = new QMenu(window);
    QAction* removeAction = menu->addAction(QStringLiteral("Excluir Lançamento"));
    removeAction->setObjectName(QStringLiteral("ExcluirLancamento"));
    // With `window` as the context, the connection ends when the window is destroyed. `remove`
    // receives no row, so it has to find the chosen draft itself.
    QObject::connect(removeAction, &QAction::triggered, window, remove);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table, customContextMenuRequested reports the point in viewport coordinates. It is
    // therefore mapped from the viewport, not from the grid, so the menu opens under the pointer.
    QObject::connect(grid, &QWidget::customContextMenuRequested, window,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return grid;
}

PaymentDraftTotals AddPaymentDraftTotals(QBoxLayout* body) {
    // The three labels start empty, and the caller fills them through the returned struct.
    PaymentDraftTotals t{PayoffValue(QStringLiteral("lblValorParcelas")), PayoffValue(QStringLiteral("lblQtdeParcelas")),
                         PayoffValue(QStringLiteral("lblSaldo"))};
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Valor das Parcelas:")));
    totals->addWidget(t.sum);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Qtde de Parcelas.:")));
    totals->addWidget(t.count);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Saldo a Parcelar:")));
    totals->addWidget(t.balance);
    totals->addStretch(1);
    body->addLayout(totals);
    return t;
}

bool RemoveChosenDraft(QWidget* window, QTableWidget* grid, qsizetype drafts, const std::function<void(int row)>& remove) {
    if (drafts == 0) {
        ui::Dialogs::warn(QStringLiteral("Não há registros a serem excluídos."), ui::Dialogs::attention(), window);
        return false;
    }
    // When no row is current, currentRow gives -1 and the first row, 0, is passed instead.
    const int row = grid->currentRow() >= 0 ? grid->currentRow() : 0;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir este lançamento?"), ui::Dialogs::attention(), window))
        return false;
    // The result is true for any confirmed removal, both when `remove` succeeds and when it throws
    // a DbError that is then shown.
    try {
        remove(row);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
    }
    return true;
}

QFormLayout* PayoffTitleGroup(QBoxLayout* body, const DeskTitle& title) {
    // The form stays null until PayoffGroup fills it in, so it is used only after that call.
    QFormLayout* form = nullptr;
    body->addWidget(PayoffGroup(QStringLiteral("Dados do Título a Ser Baixado:"), &form));
    form->addRow(QStringLiteral("Cliente:"), PayoffValue(QStringLiteral("lblCliente"), title.cliente));
    form->addRow(QStringLiteral("Vencimento:"),
                 PayoffValue(QStringLiteral("lblVencimento"), title.dtvencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // The amount shown is whatever the title's shownValue gives.
    form->addRow(QStringLiteral("Valor:"), PayoffValue(QStringLiteral("lblValor"), title.shownValue()));
    form->addRow(QStringLiteral("Moeda:"), PayoffValue(QStringLiteral("lblMoeda"), title.moeda));
    return form;
}

QPushButton* PayoffProcessRows(QFormLayout* form, const DeskTitle& title) {
    form->addRow(QStringLiteral("Data de Vencimento:"),
                 PayoffValue(QStringLiteral("lblDataVencimento"), title.dtvencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    auto* process = new QPushButton(QStringLiteral("Processar Recebimento"));
    process->setObjectName(QStringLiteral("btnProcessar"));
    // The button is not auto-default, so taking focus does not make it the window's default
    // button.
    process->setAutoDefault(false);
    // The empty label puts the button in the field column, below the values.
    form->addRow(QString(), process);
    return process;
}

bool RunPayoff(QWidget* window, QPushButton* process, const DeskRefresh& refreshDesk,
               const std::function<Payoff()>& write) {
    Payoff outcome = Payoff::Settled;
    try {
        // A DbError leaves the button as it was and does not refresh the desk.
        outcome = write();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
        return false;
    }
    if (outcome == Payoff::Settled) return true;
    // On any refusal the button is disabled first, so the same title cannot be sent again from
    // this window. The desk list is then read again when a refresh is given, and only after that
    // is the reason shown.
    process->setEnabled(false);
    if (refreshDesk) refreshDesk();
    ui::Dialogs::warn(PayoffMessage(outcome), ui::Dialogs::attention(), window);
    return false;
}

}  // namespace tessaly::cashdesk
