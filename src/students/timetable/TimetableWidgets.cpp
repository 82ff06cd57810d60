/*
 * Builds the widgets of the timetable windows: the eight-column grid, the weekday radio group, and
 * helpers that fill choice boxes from database rows while keeping the chosen key. NewTimetableGrid
 * attaches a DayColumns child to the table. ShowTimetable and ResizeWeekdayColumns find that child
 * again by its object name, so they act only on tables built by NewTimetableGrid. DayColumns
 * refits the weekday columns on every viewport resize and after every fill. Once resizeByHand has
 * run, it stops refitting for the rest of the table's life.
 */
#include "students/timetable/TimetableWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

namespace tessaly::students {

namespace {

// Starting widths in pixels, and also floors: fit never leaves the slot column under 90 or a
// shared weekday column under 140.
constexpr int kSlotColumnWidth = 90;
constexpr int kDayColumnWidth = 140;

// Keeps the columns of a timetable grid filling its width: "HORÁRIOS" as wide as its texts, a day
// without lessons as wide as its title, and the days with lessons sharing the rest, so that the
// names in them are not cut while empty days take the room. Once "+" or "-" has set the widths by
// hand they stay as set.
class DayColumns : public QObject {
public:
    // Parented to the table, so it is destroyed with it. The filter sits on the viewport because
    // the viewport's Resize events carry the width the columns must fill.
    explicit DayColumns(QTableWidget* view) : QObject(view), view_(view) {
        setObjectName(QStringLiteral("tessalyDayColumns"));
        view->viewport()->installEventFilter(this);
    }
    // Searches direct children only, by the fixed name set in the constructor. Returns null for a
    // table that was not built by NewTimetableGrid.
    static DayColumns* of(QTableWidget* view) {
        return view->findChild<DayColumns*>(QStringLiteral("tessalyDayColumns"), Qt::FindDirectChildrenOnly);
    }

    void fit() {
        if (byHand_) return;
        view_->resizeColumnToContents(0);
        if (view_->columnWidth(0) < kSlotColumnWidth) view_->setColumnWidth(0, kSlotColumnWidth);
        QList<int> busy;
        // Starts with the viewport width minus the slot column. Each day without lessons then
        // takes its header hint out of this room.
        int room = view_->viewport()->width() - view_->columnWidth(0);
        for (int c = 1; c < 8; ++c) {
            if (hasLessons(c)) {
                busy << c;
                continue;
            }
            view_->setColumnWidth(c, view_->horizontalHeader()->sectionSizeHint(c));
            room -= view_->columnWidth(c);
        }
        // The idle days were already set to their hints above; this branch overwrites them with an
        // equal share.
        if (busy.isEmpty()) {  // no lessons yet: the days share the width alike
            busy = {1, 2, 3, 4, 5, 6, 7};
            room = view_->viewport()->width() - view_->columnWidth(0);
        }
        // Example: viewport 1000, slot column 90, two idle days with hints of 60 each gives room
        // 790, so five busy days get 158 each. A room of 200 for five days would give 40, which is
        // raised to 140, and the grid then scrolls sideways.
        const int share = qMax(kDayColumnWidth, room / int(busy.size()));
        for (int c : busy) view_->setColumnWidth(c, share);
    }

    // Sets byHand_ first, so later resizes and ShowTimetable calls no longer undo the change.
    // Example: widest 150 with delta -10 sets all seven to 140; delta -200 is clamped to 20.
    void resizeByHand(int delta) {
        byHand_ = true;
        int widest = 0;
        for (int c = 1; c < 8; ++c) widest = qMax(widest, view_->columnWidth(c));
        const int width = qMax(20, widest + delta);
        for (int c = 1; c < 8; ++c) view_->setColumnWidth(c, width);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Passes the event on through the base class, so the viewport still handles its own
        // resize.
        if (watched == view_->viewport() && event->type() == QEvent::Resize) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // A column is busy when any row holds an item with non-blank text; text made only of spaces
    // counts as empty.
    bool hasLessons(int column) const {
        for (int r = 0; r < view_->rowCount(); ++r)
            if (const QTableWidgetItem* item = view_->item(r, column); item && !item->text().trimmed().isEmpty())
                return true;
        return false;
    }

    QTableWidget* view_;
    bool byHand_ = false;
};

}  // namespace

QTableWidget* NewTimetableGrid(QWidget* parent, const std::function<void(int, int)>& deleteCell) {
    auto* view = new QTableWidget(0, 8, parent);
    view->setObjectName(QStringLiteral("grid"));
    view->setHorizontalHeaderLabels(TimetableHeaders());
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setToolTip(QStringLiteral("Dê um duplo clique para excluir o registro"));
    view->setColumnWidth(0, kSlotColumnWidth);
    for (int c = 1; c < 8; ++c) view->setColumnWidth(c, kDayColumnWidth);
    new DayColumns(view);
    // deleteCell is captured by copy, so the caller's function object need not outlive the grid.
    // Using the view as context ends the connection when the view is destroyed.
    QObject::connect(view, &QTableWidget::cellDoubleClicked, view, [deleteCell](int row, int column) {
        deleteCell(row, column);
    });
    return view;
}

void ShowTimetable(QTableWidget* view, const TimetableGrid& grid) {
    // The row count follows grid.cells, and each of the eight columns gets a new item. The refit
    // comes last so that hasLessons sees the new texts.
    view->setRowCount(int(grid.cells.size()));
    for (int r = 0; r < grid.cells.size(); ++r)
        for (int c = 0; c < 8; ++c) view->setItem(r, c, new QTableWidgetItem(grid.cell(r, c)));
    if (DayColumns* columns = DayColumns::of(view)) columns->fit();
}

void ResizeWeekdayColumns(QTableWidget* view, int delta) {
    if (DayColumns* columns = DayColumns::of(view)) columns->resizeByHand(delta);
}

QButtonGroup* NewWeekdayGroup(QWidget* parent, QGroupBox** box, QHBoxLayout** row) {
    *box = new QGroupBox(QStringLiteral("Dia da semana"), parent);
    *row = new QHBoxLayout(*box);
    auto* group = new QButtonGroup(*box);
    for (const Weekday& d : Weekdays()) {
        auto* b = new QRadioButton(d.diasemana, *box);
        group->addButton(b, d.numdia);
        (*row)->addWidget(b);
    }
    // Checks the button whose id is 2, so the group starts with a choice already made.
    group->button(2)->setChecked(true);
    return group;
}

QList<db::Row> FillChoices(QComboBox* box, db::Database& db, const QString& sql, const db::Params& params,
                           const QString& keyColumn, const QString& textColumn) {
    const QList<db::Row> rows = db.rows(sql, params);
    QList<std::pair<QString, QVariant>> entries;
    entries.reserve(rows.size());
    for (const db::Row& r : rows) entries.append({r.value(textColumn).toString(), r.value(keyColumn)});
    RefillChoices(box, entries);
    return rows;
}

void RefillChoices(QComboBox* box, const QList<std::pair<QString, QVariant>>& entries) {
    // The key is read before clear() discards it. An index of -1 means nothing was chosen, which
    // leaves chosen invalid and makes the box fall back to the first entry.
    const QVariant chosen = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    // The blocker lasts to the end of the function, so the clear, the adds and the final
    // setCurrentIndex emit no change signals.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& [text, key] : entries) box->addItem(text, key);
    const int kept = chosen.isValid() ? box->findData(chosen) : -1;
    // Example: key 7 was chosen and the new keys are 3 and 7, so index 1 is chosen. If 7 is gone,
    // index 0 is chosen. With no entries, the index is -1.
    box->setCurrentIndex(kept >= 0 ? kept : (box->count() > 0 ? 0 : -1));
}

void RereadOnClick(QComboBox* box, std::function<void()> reread) {
    // The press reaches the filter before the box opens its list.
    class Filter : public QObject {
    public:
        Filter(QObject* parent, std::function<void()> f) : QObject(parent), reread_(std::move(f)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                reread_();
            // Returning false lets the press continue to the box, so its list still opens after
            // the reread.
            return false;
        }

    private:
        std::function<void()> reread_;
    };
    // The filter is parented to the box and is deleted along with it.
    box->installEventFilter(new Filter(box, std::move(reread)));
}

// Converts the key with toInt, so a key that is not numeric also yields 0.
int ChosenKey(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

}  // namespace tessaly::students
