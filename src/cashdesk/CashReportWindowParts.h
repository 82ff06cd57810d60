#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

// Pieces shared by the card and cash report windows.
namespace tessaly::cashdesk {

// A date box with the mask "!99/99/0000;1;_", holding today.
QLineEdit* CashDateBox(const QString& objectName);
// The box's date; an error box naming the text (and the focus on the box) when it is no date.
bool ReadCashDate(QLineEdit* box, QDate* date, QWidget* window);
// A read-only grid over a new query model owned by `owner`.
QTableView* CashReportGrid(const QString& objectName, ui::QueryModel** model, QObject* owner);
// After the columns are set: `stretched` takes the room left, the others fit their contents.
void FitCashColumns(QTableView* view, ui::QueryModel* model, const QString& stretched);
// A bold total "0,00" with its caption, added to `row`.
QLabel* AddCashTotal(QHBoxLayout* row, const QString& caption, const QString& objectName);
// Every row of the model (fetched now).
QList<db::Row> AllRows(ui::QueryModel* model);

}  // namespace tessaly::cashdesk
