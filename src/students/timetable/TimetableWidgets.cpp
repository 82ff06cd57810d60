#include "students/timetable/TimetableWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

namespace tessaly::students {

QTableWidget* NewTimetableGrid(QWidget* parent, const std::function<void(int, int)>& deleteCell) {
    auto* view = new QTableWidget(0, 8, parent);
    view->setObjectName(QStringLiteral("grid"));
    view->setHorizontalHeaderLabels(TimetableHeaders());
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setToolTip(QStringLiteral("Dê um duplo clique para excluir o registro"));
    view->setColumnWidth(0, 90);
    for (int c = 1; c < 8; ++c) view->setColumnWidth(c, 140);
    QObject::connect(view, &QTableWidget::cellDoubleClicked, view, [deleteCell](int row, int column) {
        deleteCell(row, column);
    });
    return view;
}

void ShowTimetable(QTableWidget* view, const TimetableGrid& grid) {
    view->setRowCount(int(grid.cells.size()));
    for (int r = 0; r < grid.cells.size(); ++r)
        for (int c = 0; c < 8; ++c) view->setItem(r, c, new QTableWidgetItem(grid.cell(r, c)));
    view->resizeColumnToContents(0);
    if (view->columnWidth(0) < 90) view->setColumnWidth(0, 90);
}

void ResizeWeekdayColumns(QTableWidget* view, int delta) {
    const int width = qMax(20, view->columnWidth(1) + delta);
    for (int c = 1; c < 8; ++c) view->setColumnWidth(c, width);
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
    const QVariant chosen = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& [text, key] : entries) box->addItem(text, key);
    const int kept = chosen.isValid() ? box->findData(chosen) : -1;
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
            return false;
        }

    private:
        std::function<void()> reread_;
    };
    box->installEventFilter(new Filter(box, std::move(reread)));
}

int ChosenKey(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

}  // namespace tessaly::students
