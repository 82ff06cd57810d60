// The windows that fill their boxes by hand from a stored row show it as stored from the first paint:
// each window of the table (ShownByHand*.cpp) opened as a user opens it on a row with every box filled
// and on one with its boxes empty, each box compared with the text the window shows for the stored
// value, at the first paint after the key that shows the row and once the window has handled what it
// queued, and again after moving to another row and back; left with nothing edited, the rows shown stay
// byte for byte.
#include "ShownAsStored.h"

#include "grades/GradeGrid.h"
#include "support/FirstPaint.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tessaly::test {

namespace {

// What a line edit shows: its text, the mask's blanks left out; nothing when it holds no letter or digit.
QString ShownLine(const QLineEdit* edit) {
    QString text = edit->displayText();
    if (!edit->inputMask().isEmpty()) text.remove(QLatin1Char('_'));
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return text.trimmed();
    return {};
}

// The text a box shows: a line edit's as ShownLine() reads it, a label's, a memo's, a list box's item, a
// check box's "S" or "N".
QString ShownBoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return ShownLine(edit);
    if (const auto* label = qobject_cast<const QLabel*>(box)) return label->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->isEditable() ? ShownLine(combo->lineEdit()) : combo->currentText();
    if (const auto* check = qobject_cast<const QCheckBox*>(box))
        return check->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (const auto* code = qobject_cast<const ui::CodeField*>(box)) return ShownLine(code->edit());
    if (qobject_cast<const QGroupBox*>(box)) {
        // A group of choices: the one chosen.
        for (const QRadioButton* choice : box->findChildren<QRadioButton*>())
            if (choice->isChecked()) return choice->text();
        return {};
    }
    return QStringLiteral("(not a box)");
}

// The text of the cell of `grid` in row `row` and the column of header `caption`.
QString GridCell(const QTableView* grid, int row, const QString& caption) {
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && model->headerData(c, Qt::Horizontal).toString() == caption) {
            if (row >= model->rowCount()) return QStringLiteral("(no such row)");
            return model->index(row, c).data(Qt::DisplayRole).toString();
        }
    return QStringLiteral("(no such column shown)");
}

}  // namespace

void ClickListed(QTableView* view, const QString& column, const QVariant& key) {
    const auto* model = qobject_cast<const ui::QueryModel*>(view->model());
    ASSERT_NE(model, nullptr);
    int at = -1;
    for (int r = 0; r < model->rowCount() && at < 0; ++r)
        if (model->value(r, column).toString() == key.toString()) at = r;
    ASSERT_GE(at, 0) << column.toStdString() << " " << key.toString().toStdString() << " is not listed";
    ASSERT_NO_FATAL_FAILURE(ClickRow(view, at));
}

QString ShownOn(const QWidget* window, const QString& key) {
    const QStringList cell = key.split(QLatin1Char('/'));
    if (cell.size() == 3) {
        if (const auto* grid = window->findChild<grades::GradeGrid*>(cell.at(0))) {
            const int column = grid->columnIndex(cell.at(2));
            if (column < 0 || grid->isColumnHidden(column)) return QStringLiteral("(no such column shown)");
            const QTableWidgetItem* item = grid->item(cell.at(1).toInt(), column);
            return item ? item->text() : QString();
        }
        const auto* grid = window->findChild<QTableView*>(cell.at(0));
        return grid ? GridCell(grid, cell.at(1).toInt(), cell.at(2)) : QStringLiteral("(no such grid)");
    }
    if (key.startsWith(QLatin1String("desc:"))) {
        // The description a code box shows beside the code.
        const auto* edit = window->findChild<QLineEdit*>(key.mid(5));
        const auto* code = edit ? qobject_cast<const ui::CodeField*>(edit->parentWidget()) : nullptr;
        return code ? ShownLine(code->description()) : QStringLiteral("(no such code box)");
    }
    // Of boxes of one name (one on each page of a window's tabs), the one a user sees.
    const QList<QWidget*> named = window->findChildren<QWidget*>(key);
    for (const QWidget* box : named)
        if (box->isVisible()) return ShownBoxText(box);
    return named.isEmpty() ? QStringLiteral("(none)") : ShownBoxText(named.first());
}

void ShownByHand::secondStudent(int schoolYear) {
    db().exec("insert into cadcliente (codcli, cliente) values (:c, 'BRUNO LIMA')", {{"c", kSecond}});
    db().exec(
        "insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, turno, Colegio, numchamada, "
        "status, codusur, usuario) values (:m, :c, :t, :a, 'Matutino', 'S', 2, 'Cursando', 1, 'ADMIN')",
        {{"m", kSecond}, {"c", kSecond}, {"t", kClass}, {"a", schoolYear}});
}

QStringList ShownByHand::run(const HandCase& c) {
    const QList<QMap<QString, QString>> boxes = c.boxes();
    QStringList faults;
    QMap<QString, QString> atPaint;
    bool painted = false;
    AtFirstPaint paint(
        [&](QWidget* w) {
            return QString::fromLatin1(w->metaObject()->className()).section(':', -1) ==
                   c.window.section(QLatin1Char(':'), 0, 0);
        },
        [&](QWidget* w) {
            painted = true;
            for (const QMap<QString, QString>& row : boxes)
                for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                    atPaint.insert(it.key(), ShownOn(w, it.key()));
        });
    const auto compare = [&](const QString& when, int row, const std::function<QString(const QString&)>& shown) {
        for (auto it = boxes.at(row).constBegin(); it != boxes.at(row).constEnd(); ++it)
            if (const QString got = shown(it.key()); got != it.value())
                faults << QStringLiteral("row %1, %2: %3 shows \"%4\" where \"%5\" is stored")
                              .arg(row)
                              .arg(when, it.key(), got, it.value());
    };
    const auto snapshot = [&] {
        QMap<QString, QString> rows;
        for (const QString& table : c.untouched) {
            const auto bytes = RowBytes(db(), table, QStringLiteral("1 = 1"));
            for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) rows.insert(table + '.' + it.key(), it.value());
        }
        return rows;
    };
    const auto rowsBefore = snapshot();
    const auto sumsBefore = TableChecksums(db(), c.untouched);
    QList<int> visits;
    c.reach(
        [&] {
            atPaint.clear();
            painted = false;
            paint.rearm();
        },
        [&](QWidget* window, int row) {
            visits << row;
            if (!QTest::qWaitFor([&] { return painted; }))
                faults << QStringLiteral("row %1 was never painted").arg(row);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            compare(QStringLiteral("at its first paint"), row,
                    [&](const QString& box) { return atPaint.value(box, "(none)"); });
            compare(QStringLiteral("shown"), row, [&](const QString& box) { return ShownOn(window, box); });
            if (c.table.isEmpty()) return;
            ui::RecordBinder* binder = nullptr;
            if (c.binder)
                binder = c.binder(window);
            else if (auto* registry = qobject_cast<ui::RegistryWindow*>(window))
                binder = &registry->binder();
            if (!binder) {
                faults << QStringLiteral("row %1: no boxes bound to the row").arg(row);
                return;
            }
            const db::Row stored = db().rows(QStringLiteral("select * from %1 where %2 = :k")
                                                 .arg(db::Identifier(c.table), db::Identifier(c.key)),
                                             {{"k", ui::RowValue(binder->original(), c.key)}})
                                       .value(0);
            for (const QString& m : BoundMismatches(*binder, stored)) faults << QStringLiteral("row %1: ").arg(row) + m;
        });
    const QList<int> wanted = boxes.size() == 1 ? QList<int>{0} : QList<int>{0, 1, 0};
    if (visits != wanted) faults << QStringLiteral("the rows were not all reached, each row again after another");
    for (const QString& m : ChangedBytes(rowsBefore, snapshot()))
        faults << QStringLiteral("rewritten although nobody edited it: ") + m;
    for (const QString& m : ChangedBytes(sumsBefore, TableChecksums(db(), c.untouched)))
        faults << QStringLiteral("another table changed: ") + m;
    return faults;
}

namespace {

TEST_F(ShownByHand, EachBoxShowsItsStoredValueFromTheFirstPaint) {
    for (const HandCase& c : gradeWindows() + transcriptWindows() + officeWindows() + moneyWindows()) {
        SCOPED_TRACE(c.window.toStdString());
        for (const char* table : kCaseTables) db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        c.store(db());
        dialogs_ = std::make_unique<ui::ScriptedDialogs>();
        for (int i = 0; i < c.asked.size(); ++i) dialogs_->answerYes();
        const QStringList faults = run(c);
        const QStringList said = dialogs_->texts();
        dialogs_.reset();
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString()
                                      << "\nboxes shown: " << said.join(" | ").toStdString();
        // Shown and left with nothing edited, a row asks and refuses nothing.
        EXPECT_TRUE(said == c.asked) << "boxes shown: " << said.join(" | ").toStdString();
    }
}

}  // namespace

}  // namespace tessaly::test
