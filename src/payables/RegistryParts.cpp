/*
 * Layout and text helpers for the payables registry windows: reading the typed characters of a
 * masked box, rearranging a form into several label/field column pairs with a matching Tab order,
 * refitting table columns after each model reset, and the messages that refuse a delete. The
 * functions share no state; SpreadFormRows uses tabStops to decide where Tab stops.
 */
#include "payables/RegistryParts.h"

#include "db/Database.h"
#include "ui/Dialogs.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace tessaly::payables {

// Letters and digits only: "12.345-6" gives "123456"; an empty box gives an empty string.
QString TypedCharacters(const QLineEdit* edit) {
    QString out;
    for (const QChar c : edit->text())
        if (c.isLetterOrNumber()) out += c;
    return out;
}

namespace {

// The controls Tab stops at for `w`: itself (a box with its code field moves as one), or those inside
// it (a group of radio buttons).
QList<QWidget*> tabStops(QWidget* w) {
    // A box whose focus goes to a proxy but that takes no focus itself is given StrongFocus, so
    // Tab stops on it once and Qt passes focus to the proxy; children with a proxy are skipped
    // below.
    if (w->focusProxy() && w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
    if (w->focusPolicy() != Qt::NoFocus) return {w};
    QList<QWidget*> stops;
    for (QWidget* inner : w->findChildren<QWidget*>())
        if (inner->focusPolicy() != Qt::NoFocus && !inner->focusProxy()) stops << inner;
    return stops;
}

}  // namespace

void SpreadFormRows(QFormLayout* form, int columns) {
    auto* grid = new QGridLayout;
    auto* boxes = new QHBoxLayout;  // rows without a label (check boxes, radio groups), side by side below
    QList<QWidget*> drawn;          // the fields as drawn: each column top to bottom, then the boxes
    QList<QWidget*> choices;
    QList<QLayoutItem*> labelled;
    // takeRow(0) empties the form row by row; deleting the taken layout items leaves the widgets,
    // which are wrapped in new items.
    while (form->rowCount() > 0) {
        const QFormLayout::TakeRowResult taken = form->takeRow(0);
        QWidget* field = taken.fieldItem ? taken.fieldItem->widget() : nullptr;
        QWidget* label = taken.labelItem ? taken.labelItem->widget() : nullptr;
        if (field && label) {
            labelled << new QWidgetItem(label) << new QWidgetItem(field);
            drawn << field;
        } else if (field || label) {
            boxes->addWidget(field ? field : label);
            choices << (field ? field : label);
        }
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    const int rows = int(labelled.size()) / 2;
    // Rows per column pair, rounded up: 7 rows in 2 pairs give 4, so rows 0 to 3 fill grid columns
    // 0 and 1 and rows 4 to 6 fill columns 2 and 3. columns must be at least 1.
    const int perColumn = (rows + columns - 1) / columns;
    for (int i = 0; i < rows; ++i) {
        const int r = i % perColumn;
        const int c = (i / perColumn) * 2;
        grid->addItem(labelled[2 * i], r, c);
        grid->addItem(labelled[2 * i + 1], r, c + 1);
    }
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c * 2 + 1, 1);
    boxes->addStretch();
    form->addRow(grid);
    form->addRow(boxes);
    QList<QWidget*> stops;
    for (QWidget* w : drawn + choices) stops << tabStops(w);
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

void FitColumnsOnLoad(QTableView* view) {
    QAbstractItemModel* model = view->model();
    if (!model) return;
    // Only a model reset refits, and only the model set now is watched; the zero-delay timer lets
    // the view take in the new rows first, and each width is then capped at 360.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] {
        QTimer::singleShot(0, view, [view] {
            view->resizeColumnsToContents();
            for (int c = 0; c < view->horizontalHeader()->count(); ++c)
                view->setColumnWidth(c, qMin(view->columnWidth(c), 360));
        });
    });
}

// Zero or a negative count gives an empty string, meaning the delete is not refused.
QString SupplierDeleteRefusal(qint64 payables) {
    if (payables <= 0) return {};
    return QStringLiteral("Este fornecedor não pode ser excluído: há %1 conta(s) a pagar em seu nome.").arg(payables);
}

QString AccountDeleteRefusal(const QString& usedIn) {
    if (usedIn.isEmpty()) return {};
    return QStringLiteral("Esta conta gerencial não pode ser excluída: ela é usada em %1.").arg(usedIn);
}

}  // namespace tessaly::payables
