#pragma once

#include "db/Database.h"
#include "students/lists/StudentLists.h"

#include <QComboBox>
#include <QList>
#include <QString>

class QHBoxLayout;
class QSpinBox;
class QTableView;
class QWidget;

namespace tessaly::print {
class Spreadsheet;
}
namespace tessaly::ui {
class BaseWindow;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::students {

// The class box the student and family lists share: the classes of one year in the order and with
// the filter of its kind (ClassRows), nothing chosen after a load. `chosen` is emitted when the user
// picks a class (or a test calls choose()).
class ClassChooser : public QComboBox {
    Q_OBJECT
public:
    explicit ClassChooser(ClassListKind kind, QWidget* parent = nullptr);

    // Loads the classes of `year`; a failed statement is shown and leaves the box empty.
    void load(int year);
    const QList<db::Row>& classes() const { return classes_; }

    int codturma() const;  // 0 when none is chosen
    QString turma() const;
    QString turno() const;
    db::Row current() const;  // empty when none is chosen

    // Chooses the class as the user would; false when the box does not hold it.
    bool choose(int codturma);

signals:
    void chosen();

private:
    ClassListKind kind_;
    QList<db::Row> classes_;
};

// The layout of the window's top bar, for its buttons.
QHBoxLayout* TopBarLayout(ui::BaseWindow* window);

// A year box from 1 to 3000 ("Ano Letivo:").
QSpinBox* NewYearBox(QWidget* parent, int year, const QString& objectName);

// Shows only the first `count` columns of the grid's statement, also after every reload.
void ShowFirstColumns(QTableView* view, int count);

// Fetches the rows of the grid's statement not fetched yet; the number of rows.
int FetchAll(ui::QueryModel* model);

// Every row of the grid's statement, in the grid's order (rows not fetched yet for the screen are
// fetched first, so a print never stops at what was scrolled into view).
QList<db::Row> ModelRows(ui::QueryModel* model);

// Loads `statement` into the grid's model and goes to its first row; a failed statement is shown
// (the grid is then empty). False on failure.
bool LoadGrid(QTableView* view, ui::QueryModel* model, const Statement& statement, QWidget* parent);

// Writes the spreadsheet into the work folder's "planilhas" as `baseName` with the moment, and opens it;
// a file that cannot be written is reported. The path written, or empty.
QString SaveAndOpenSheet(const print::Spreadsheet& book, const QString& baseName, QWidget* parent);

}  // namespace tessaly::students
