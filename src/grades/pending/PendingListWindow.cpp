/*
 * Base window for the pending-grade lists. A subclass calls the protected constructor, then
 * addInfo for its labels, addButtons, and load with a ListStatement that fills the QueryModel
 * behind the grid. A double-click or Enter in the grid calls openCurrent, which passes the current
 * row to the virtual openRow. "Imprimir" calls the virtual printClick.
 */
#include "grades/pending/PendingListWindow.h"

#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::pending {

PendingListWindow::PendingListWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : ui::BaseWindow(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(720, 520);
    addTitle(caption);
    auto* layout = new QVBoxLayout(workArea());
    info_ = new QFormLayout;
    layout->addLayout(info_);
    model_ = new ui::QueryModel(this);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid_);
    grid_->setModel(model_);
    layout->addWidget(grid_, 1);
    // A double-click goes through openCurrent, so it acts on the grid's current row, and an empty
    // row opens nothing.
    connect(grid_, &QTableView::doubleClicked, this, [this] { openCurrent(); });
}

QLabel* PendingListWindow::addInfo(const QString& caption, const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, workArea());
    label->setObjectName(objectName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    info_->addRow(caption, label);
    return label;
}

void PendingListWindow::addButtons(bool printable) {
    QList<RowButton> buttons;
    if (printable) buttons << RowButton{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")};
    buttons << RowButton{QStringLiteral("Sair"), QStringLiteral("btnSair")};
    // The buttons come back in the order given: the last is always Sair, and the first is Imprimir
    // only when printable. The guard below keeps print from being connected to Sair when the row
    // holds only Sair.
    const auto made = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()), buttons);
    if (printable) connect(made.first(), &QPushButton::clicked, this, [this] { printClick(); });
    connect(made.last(), &QPushButton::clicked, this, &QDialog::close);
}

void PendingListWindow::load(const ListStatement& list, const QStringList& headers, const QStringList& hidden) {
    try {
        // Headers are set before the load. A database error closes the model, shows the error and
        // returns before any column setup.
        model_->setHeaders(headers);
        model_->load(list.sql, list.params);
    } catch (const db::DbError& e) {
        model_->close();
        ui::Dialogs::dbError(e, this);
        return;
    }
    // A hidden name missing from the result set is skipped.
    for (const QString& field : hidden) {
        const int c = model_->columnOf(field);
        if (c >= 0) grid_->setColumnHidden(c, true);
    }
    const int qtde = model_->columnOf(QStringLiteral("Qtde"));
    if (qtde >= 0) grid_->setItemDelegateForColumn(qtde, new ui::CodeDelegate(QStringLiteral("00"), grid_));
    grid_->resizeColumnsToContents();
    // The names take the room that is left; counts and notes keep their width.
    grid_->horizontalHeader()->setStretchLastSection(false);
    // Only the first of these names that the result has is stretched. For example, a list with
    // both "disciplina" and "turma" stretches "disciplina" only.
    for (const char* wide : {"cliente", "disciplina", "turma", "Bimestre"}) {
        const int c = model_->columnOf(QLatin1String(wide));
        if (c < 0) continue;
        grid_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
        break;
    }
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

QString PendingListWindow::infoText(const QString& objectName) const {
    // findChild searches all descendants by object name; an unknown name gives an empty string.
    auto* label = findChild<QLabel*>(objectName);
    return label ? label->text() : QString();
}

db::Row PendingListWindow::currentRow() const {
    const QModelIndex index = grid_->currentIndex();
    return index.isValid() ? model_->rowAt(index.row()) : db::Row{};
}

void PendingListWindow::openCurrent() {
    const db::Row row = currentRow();
    if (!row.isEmpty()) openRow(row);
}

bool PendingListWindow::handleKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid_->hasFocus()) {
        openCurrent();
        return true;
    }
    // Keys other than Enter in the grid go on to BaseWindow's handling.
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::grades::pending
