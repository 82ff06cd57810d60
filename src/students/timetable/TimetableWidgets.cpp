#include "students/timetable/TimetableWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QHeaderView>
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

void FillChoices(QComboBox* box, db::Database& db, const QString& sql, const db::Params& params,
                 const QString& keyColumn, const QString& textColumn) {
    const QList<db::Row> rows = db.rows(sql, params);
    const QSignalBlocker block(box);
    box->clear();
    for (const db::Row& r : rows) box->addItem(r.value(textColumn).toString(), r.value(keyColumn));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

int ChosenKey(const QComboBox* box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

}  // namespace tessaly::students
