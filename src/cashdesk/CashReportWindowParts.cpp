/*
 * Builds and reads the small widgets the card and cash report windows share: a masked date box
 * that starts on today, a grid bound to a new query model, bold total labels added to a row, and a
 * column fit that runs after a query has set the model's columns. AllRows then hands a report
 * every row the model's query returned.
 */
#include "cashdesk/CashReportWindowParts.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace tessaly::cashdesk {

QLineEdit* CashDateBox(const QString& objectName) {
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setInputMask(ui::EditMask(QStringLiteral("!99/99/0000;1;_")).inputMask());
    box->setMaximumWidth(110);
    box->setText(BrDate(Clock::today()));
    return box;
}

// Parses the text as a Brazilian date; on failure *date is left untouched, so the caller must stop
// when this returns false.
bool ReadCashDate(QLineEdit* box, QDate* date, QWidget* window) {
    bool ok = false;
    const QDate d = ParseBrDate(box->text(), &ok);
    if (!ok || !d.isValid()) {
        ui::Dialogs::error(QStringLiteral("\"%1\" não é uma data válida.").arg(box->text()), ui::Dialogs::attention(),
                           window);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    *date = d;
    return true;
}

// The model is parented to `owner`, while the view comes back without a parent for the caller's
// layout to take.
QTableView* CashReportGrid(const QString& objectName, ui::QueryModel** model, QObject* owner) {
    auto* view = new QTableView;
    view->setObjectName(objectName);
    ui::SetupGrid(view);
    *model = new ui::QueryModel(owner);
    view->setModel(*model);
    return view;
}

void FitCashColumns(QTableView* view, ui::QueryModel* model, const QString& stretched) {
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(false);
    const int wide = model->columnOf(stretched);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (c == wide) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            view->resizeColumnToContents(c);
            // The contents' width plus 12 pixels of room, never under 80: a 50-pixel column gets
            // 80, a 100-pixel one gets 112.
            view->setColumnWidth(c, qMax(view->columnWidth(c) + 12, 80));
        }
    }
}

QLabel* AddCashTotal(QHBoxLayout* row, const QString& caption, const QString& objectName) {
    row->addWidget(new QLabel(caption));
    auto* value = new QLabel(QStringLiteral("0,00"));
    value->setObjectName(objectName);
    value->setMinimumWidth(110);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = value->font();
    f.setBold(true);
    value->setFont(f);
    row->addWidget(value);
    row->addSpacing(24);
    return value;
}

QList<db::Row> AllRows(ui::QueryModel* model) {
    // Fetched first, so that rowCount below counts all the rows the query returns.
    model->fetchAll();
    QList<db::Row> rows;
    rows.reserve(model->rowCount());
    for (int i = 0; i < model->rowCount(); ++i) rows.append(model->rowAt(i));
    return rows;
}

}  // namespace tessaly::cashdesk
