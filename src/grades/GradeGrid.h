#pragma once

#include "grades/GridRows.h"

#include <QSet>
#include <QTableWidget>

#include <functional>

namespace tessaly::grades {

// The class grade grid of three-note entry, average entry and the class view: one row per student,
// the columns of a column list, typed cells checked as they are finished (ParseTypedGrade,
// ParseTypedWord), a hook that recomputes the row, Enter walking the visible note cells, and the
// changed cells kept per row for the save. Read-only when told.
class GradeGrid : public QTableWidget {
    Q_OBJECT
public:
    GradeGrid(QList<GridColumn> columns, EntryMode mode, QWidget* parent = nullptr);

    const QList<GridColumn>& columns() const { return columns_; }
    int columnIndex(const QString& column) const;
    void setParameters(const GradeParameters& p) { parameters_ = p; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }

    // Replaces the rows; each row carries the columns of the column list (label columns as text).
    // Forgets every change.
    void setRows(const QList<db::Row>& rows);
    int studentCount() const { return rowCount(); }

    CellValue cell(int row, const QString& column) const;
    // Sets a cell as the program does (not a change of the user).
    void setCell(int row, const QString& column, const CellValue& value);
    QMap<QString, CellValue> rowCells(int row) const;
    // The row's cells as the grid loaded them.
    QMap<QString, CellValue> loadedCells(int row) const { return loaded_.value(row); }
    // The rows with their loaded and typed cells, every row of the grid (for the save).
    QList<GridRowEdit> edits() const;
    bool hasChanges() const;
    QSet<QString> handWords(int row) const;

    // Shown columns: a hidden column is never entered.
    void showColumn(const QString& column, bool shown);

    // Called after a typed cell was accepted, with its row and column.
    std::function<void(int row, const QString& column)> cellFinished;

    // Ends an open cell edit, keeping what was typed.
    void finishEditing();
    // The cursor on the first shown note cell of the first student, where the typing starts.
    void placeOnFirstNote();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void typedCell(QTableWidgetItem* item);
    // A cell's new value, kept as typed when it differs from the loaded one.
    void keep(int row, const QString& column, const CellValue& value);
    void moveAfterEnter(int row, int col);
    QString show(const CellValue& v, CellKind kind) const;
    int shownWidth(int column) const;

    QList<GridColumn> columns_;
    EntryMode mode_;
    GradeParameters parameters_;
    bool readOnly_ = false;
    bool settingCell_ = false;
    bool refused_ = false;  // the last typed cell was refused: Enter leaves the cursor on it
    QList<QMap<QString, CellValue>> values_;
    QList<QMap<QString, CellValue>> loaded_;
    QList<QMap<QString, CellValue>> typed_;
};

}  // namespace tessaly::grades
