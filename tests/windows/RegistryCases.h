#pragma once
// The registries and single-row windows of the program as the tests of their stored rows reach them:
// for each window the table it edits, what lists a row of it and what the row links to, and how a user
// finds the row (its search box, the list, Enter). Rows full of the values windows tend to rewrite are
// stored for a case (support/StoredBytes.h); the fixture keeps the rows the cases link to and gives the
// single-row tables back as they were.
#include "ProgramWindowsFixture.h"
#include "support/StoredBytes.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tessaly::ui {
class RegistryWindow;
}

namespace tessaly::test {

// The key of the stored row of each case (further rows: the next keys, up to kRegistryRow + 9), and of
// the rows it links to (a supplier, an account...).
constexpr int kRegistryRow = 9001;
constexpr int kRegistryLink = 9101;

// One window and how a user reaches its row.
struct WindowCase {
    QString window;  // the class the menu opens
    QString table;
    QString key;                // the key column; empty: the table holds one row without a key
    db::Row fixed = {};         // on every kind of row: what lists the row and what it links to
    db::Row filled = {};        // where a kind leaves the column empty: what the search or a save needs
    QString searchColumn = {};  // whose first letters are typed in the search box
    QString searchText = {};    // or this text
    std::function<void(QDialog*)> prepare = {};  // before the search (a filter chosen)
};

// The registries and single-row windows of the program. The enrolment and the payroll, registries
// too, are reached by tests of their own with their side windows, and by the table of the windows that
// show their rows by hand (RegistryCasesLeftOut()).
QList<WindowCase> RegistryCases();
// The registry windows of the menu that the cases leave to tests of their own.
QStringList RegistryCasesLeftOut();

// The text a user types in a search box to find a stored text: its first letters, up to four, ASCII only.
QString FirstLetters(const QString& text);

// Opens `window` as the menu does (ui::ActionRegistry::openWindow) and runs `use` in it once it is shown
// and active; closes it afterwards if `use` left it open. The faults met: `use`'s, and a window opened
// over it (a message, a question), which is closed.
QStringList OpenAsTheMenuDoes(const QString& window, const std::function<QStringList(QDialog*)>& use);

class RegistryCasesFixture : public ProgramWindowsFixture {
protected:
    static db::Database& db() { return database_->db(); }

    // "key = :k" (or "<> :k" when not `self`) for the case's table; a table without a key: every row.
    static QString where(const WindowCase& c, bool self);
    // The key of the case's row: kRegistryRow (plus `next`), the company's own for its single-row window.
    static QVariant keyOf(const WindowCase& c, int next = 0);
    // The row of `kind` stored for the case (the table's one row replaced for a single-row window).
    static db::Row store(const WindowCase& c, Stored kind, const QVariant& key);
    // The case's row found as a user finds it: the list's tab, the first letters of the row typed in the
    // search box, a click on the row and Enter. What went wrong, in words; empty when the row is shown.
    static QString chooseRow(ui::RegistryWindow* registry, const WindowCase& c, const db::Row& written,
                             const QVariant& key);

    // Rows the cases link to, the single-row tables as they were, and the cases' rows removed afterwards.
    void SetUp() override;
    void TearDown() override;

private:
    QMap<QString, QList<db::Row>> kept_;
};

}  // namespace tessaly::test
