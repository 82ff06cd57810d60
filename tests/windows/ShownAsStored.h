#pragma once
// What the tests of a window's first paint share. The registries' bound boxes are compared with the
// stored row as each field formats its column (ShownAsStoredTest.cpp); the windows that fill their
// boxes by hand have a table of their own (ShownByHand*.cpp): the rows each shows, one with every box
// filled and one with its boxes empty (NULL), the way a user reaches them, and the text each box shows.
#include "UntouchedEditors.h"

#include "db/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tessaly::ui {
class RecordBinder;
}

namespace tessaly::test {

// Every box of `binder` a user sees that differs from the stored row `stored` (the table's columns); a
// binder with no box of the table's columns to compare is a fault of the check itself.
QStringList BoundMismatches(const ui::RecordBinder& binder, const db::Row& stored);

// The text `window` shows in the box named `key` (a line edit as a user reads it, a label, a memo, a list
// box's item, a check box's "S"/"N"), or in the cell "grid/row/column" of a grid (a grade grid by its
// columns' names, another grid by its header's caption).
QString ShownOn(const QWidget* window, const QString& key);

// The row of `view`'s list whose `column` holds `key`: clicked. A failure when none does.
void ClickListed(QTableView* view, const QString& column, const QVariant& key);

// One window of the table: the rows it shows, one with every box filled (0) and one with its boxes empty
// (1), the way a user reaches them, and the text each box shows for each. A window that shows one row at a
// time shows the filled row, the empty one and the filled one again; a grid shows both at once (one map
// of its cells, "grid/row/column").
struct HandCase {
    QString window;  // the window's class, and after ": " what of it the case looks at

    std::function<void(db::Database&)> store;
    // Opens the windows as a user does and shows the rows: `arriving()` before the key that shows a row,
    // `arrived(window, row)` once it has; then leaves them with nothing edited.
    std::function<void(const std::function<void()>& arriving, const std::function<void(QWidget*, int)>& arrived)> reach;
    std::function<QList<QMap<QString, QString>>()> boxes;  // per row: box (objectName) -> text
    // The tables of the rows shown: left with nothing edited, every byte stays (and every other table).
    QStringList untouched = {};
    // A window whose boxes are bound to the columns of `table` (a registry's, or `binder`'s): each bound
    // box is compared as the registries' are, with the row of the key `key` the binder shows.
    QString table = {}, key = {};
    std::function<ui::RecordBinder*(QWidget*)> binder = {};
    // What the way out of the window asks (answered Yes); nothing else is asked or refused.
    QStringList asked = {};
};

class ShownByHand : public UntouchedEditors {
protected:
    static constexpr int kSecond = kStudent + 1;  // the second student, his enrolment and grade row

    // A second student of the class, enrolled after the first, with nothing but his name.
    void secondStudent(int schoolYear);
    // Runs the case: every row it reaches shows its boxes at its first paint and once the window has
    // handled what it queued; the rows are stored as they were when it is done. The faults, in words.
    QStringList run(const HandCase& c);

    // The table: grades; transcripts; the student's office; money.
    QList<HandCase> gradeWindows();
    QList<HandCase> transcriptWindows();
    QList<HandCase> officeWindows();
    QList<HandCase> moneyWindows();
};

}  // namespace tessaly::test
