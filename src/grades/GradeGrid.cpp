/*
 * A QTableWidget for entering a class's grades: one row per student, laid out from a GridColumn
 * list. Three parallel per-row maps track each row. values_ holds what is shown, loaded_ holds
 * what setRows brought in, and typed_ holds what the user changed. itemChanged drives typedCell,
 * which checks the text, refuses it or records it through keep, then calls cellFinished. Program
 * writes set settingCell_ so they skip that path. Because setRows reads readOnly_ and parameters_,
 * setParameters and setReadOnly must come before it.
 */
#include "grades/GradeGrid.h"

#include "ui/Dialogs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace tessaly::grades {

namespace {
// Cell editors take Enter themselves (the window would otherwise move the focus out of the grid):
// Enter finishes the cell and the grid places the cursor.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only an editor the base delegate actually created is marked; a null editor is passed
        // through unchanged.
        if (editor) editor->setProperty("tessalyEnterPasses", true);
        return editor;
    }
};
}  // namespace

GradeGrid::GradeGrid(QList<GridColumn> columns, EntryMode mode, QWidget* parent)
    : QTableWidget(parent), columns_(std::move(columns)), mode_(mode) {
    setColumnCount(columns_.size());
    QStringList titles;
    for (const GridColumn& c : columns_) titles << c.title;
    setHorizontalHeaderLabels(titles);
    for (int i = 0; i < columns_.size(); ++i) {
        setColumnWidth(i, shownWidth(i));
        // A column is hidden when its kind is Hidden or its width is 0.
        setColumnHidden(i, columns_.at(i).kind == CellKind::Hidden || columns_.at(i).width == 0);
    }
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CellDelegate(this));
    // Enter walks the cells; Tab leaves the grid for the buttons, as the keyboard user expects.
    setTabKeyNavigation(false);
    // itemChanged also fires for the program's own setText calls, which is why typedCell first
    // checks settingCell_.
    connect(this, &QTableWidget::itemChanged, this, &GradeGrid::typedCell);
}

int GradeGrid::columnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).column == column) return i;
    // Returns -1 for an unknown column, which setCell and showColumn treat as "do nothing".
    return -1;
}

void GradeGrid::setReadOnly(bool on) {
    readOnly_ = on;
    // Does not change the flags of items already created; setRows applies readOnly_ to the items
    // it creates.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
}

QString GradeGrid::show(const CellValue& v, CellKind kind) const {
    if (v.isNull()) return {};
    if (IsGradeCell(kind) && v.metaType() == QMetaType::fromType<Fixed4>()) {
        // The class view shows its averages "##,##0.00"; the entry grids use the display format.
        if (readOnly_ && mode_ == EntryMode::PerStudent) return v.value<Fixed4>().format(2);
        return FormatGrade(v.value<Fixed4>(), parameters_);
    }
    return v.toString();
}

void GradeGrid::setRows(const QList<db::Row>& rows) {
    // Guarded so the setText calls below do not reach typedCell. values_ and loaded_ start
    // identical and typed_ starts empty, so no change survives a reload.
    settingCell_ = true;
    clearContents();
    setRowCount(rows.size());
    values_.clear();
    loaded_.clear();
    typed_.clear();
    for (int r = 0; r < rows.size(); ++r) {
        QMap<QString, CellValue> cells;
        for (int c = 0; c < columns_.size(); ++c) {
            const GridColumn& col = columns_.at(c);
            const CellValue v = col.kind == CellKind::Label ? CellValue(rows.at(r).value(col.column).toString())
                                                            : StoredCell(rows.at(r), col.column, col.kind);
            cells.insert(col.column, v);
            auto* item = new QTableWidgetItem(show(v, col.kind));
            // Label, Hidden and Computed cells never take typing; in read-only mode, no cell does.
            if (col.kind == CellKind::Label || col.kind == CellKind::Hidden || col.kind == CellKind::Computed ||
                readOnly_)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (IsGradeCell(col.kind)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(r, c, item);
        }
        values_ << cells;
        loaded_ << cells;
        typed_ << QMap<QString, CellValue>();
    }
    settingCell_ = false;
    // Names and words read whole: those columns grow to their contents.
    for (int c = 0; c < columns_.size(); ++c) {
        const CellKind kind = columns_.at(c).kind;
        if ((kind == CellKind::Label || kind == CellKind::Word) && !isColumnHidden(c)) {
            resizeColumnToContents(c);
            // Widens to the content plus 8 pixels, never below the title width, and caps at 360.
            // Example: content of 400 gives 360; content of 50 with a title width of 80 gives 80.
            setColumnWidth(c, std::min(360, std::max(columnWidth(c) + 8, shownWidth(c))));
        }
    }
}

// An out-of-range row or an unknown column yields a null CellValue.
CellValue GradeGrid::cell(int row, const QString& column) const { return values_.value(row).value(column); }

void GradeGrid::setCell(int row, const QString& column, const CellValue& value) {
    const int c = columnIndex(column);
    if (row < 0 || row >= values_.size() || c < 0) return;
    // It writes values_ only, not typed_, so a program write is not reported as a user change
    // unless it comes through keep.
    values_[row].insert(column, value);
    settingCell_ = true;
    item(row, c)->setText(show(value, columns_.at(c).kind));
    settingCell_ = false;
}

QMap<QString, CellValue> GradeGrid::rowCells(int row) const { return values_.value(row); }

QSet<QString> GradeGrid::handWords(int row) const {
    QSet<QString> out;
    const auto& typed = typed_.value(row);
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const int c = columnIndex(it.key());
        // A typed column is kept only when it still resolves to a Word column.
        if (c >= 0 && columns_.at(c).kind == CellKind::Word) out.insert(it.key());
    }
    return out;
}

QList<GridRowEdit> GradeGrid::edits() const {
    QList<GridRowEdit> out;
    for (int r = 0; r < values_.size(); ++r) {
        GridRowEdit e;
        // A row without codnota, codcli or aluno columns reports 0 or an empty name.
        e.codnota = values_.at(r).value(QStringLiteral("codnota")).toInt();
        e.codcli = values_.at(r).value(QStringLiteral("codcli")).toInt();
        e.student = values_.at(r).value(QStringLiteral("aluno")).toString();
        e.loaded = loaded_.at(r);
        e.typed = typed_.at(r);
        out << e;
    }
    return out;
}

bool GradeGrid::hasChanges() const {
    for (const auto& t : typed_)
        if (!t.isEmpty()) return true;
    return false;
}

void GradeGrid::showColumn(const QString& column, bool shown) {
    const int c = columnIndex(column);
    if (c < 0) return;
    setColumnHidden(c, !shown);
    if (shown) setColumnWidth(c, shownWidth(c));
}

int GradeGrid::shownWidth(int c) const {
    // The column's width, widened so its title reads whole.
    const int title = horizontalHeader()->fontMetrics().horizontalAdvance(columns_.at(c).title) + 14;
    return std::max(columns_.at(c).width, title);
}

void GradeGrid::finishEditing() {
    if (state() != QAbstractItemView::EditingState) return;
    // Committing through the delegate runs the same checks as Enter does.
    if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData pushes the editor's text into the item, which raises itemChanged and runs
        // typedCell's checks. NoHint then closes the editor without the Enter move in closeEditor.
        commitData(editor);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GradeGrid::placeOnFirstNote() {
    if (rowCount() == 0) return;
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).kind == CellKind::Note && !isColumnHidden(c)) {
            setCurrentCell(0, c);
            return;
        }
}

void GradeGrid::typedCell(QTableWidgetItem* item) {
    if (settingCell_ || !item) return;
    const int r = item->row(), c = item->column();
    const GridColumn& col = columns_.at(c);
    // The shown value before this edit, restored when the text is refused.
    const CellValue previous = values_.at(r).value(col.column);
    const QString text = item->text();
    CellValue accepted;
    if (col.kind == CellKind::Word) {
        const std::optional<QString> word = ParseTypedWord(text, mode_);
        if (!word) {
            ui::Dialogs::warn(QStringLiteral("\"%1\" não é uma situação válida. Use APROVADO, RECUPERAÇÃO, REPROVADO, "
                                             "AVALIAÇÃO FINAL, TRANSFERIDO, DESISTENTE, PASSOU POR PRÊMIO ou "
                                             "NÃO PASSOU POR PRÊMIO, ou deixe em branco.")
                                  .arg(text.trimmed()),
                              ui::Dialogs::attention(), this);
            // setCell raises the guard, so restoring the old value does not re-enter typedCell.
            setCell(r, col.column, previous);
            refused_ = true;
            return;
        }
        accepted = word->isEmpty() ? CellValue() : CellValue(*word);
    } else {
        const NoteKind kind = col.kind == CellKind::Recovery ? NoteKind::Recovery
                              : (mode_ == EntryMode::Averages ? NoteKind::Average : NoteKind::MainNote);
        const TypedGrade g = ParseTypedGrade(text, kind, mode_, parameters_);
        switch (g.outcome) {
            case TypedGrade::NotANumber:
            case TypedGrade::Negative:
                ui::Dialogs::warn(g.message, ui::Dialogs::attention(), this);
                setCell(r, col.column, previous);
                refused_ = true;
                return;
            case TypedGrade::AboveMaximum:
                ui::Dialogs::warn(g.message, ui::Dialogs::attention(), this);
                // A grade above the maximum is stored as a zero, marked as typed. Like a refusal,
                // it keeps the cursor on the cell, but cellFinished still runs.
                accepted = QVariant::fromValue(Fixed4());
                refused_ = true;
                break;
            case TypedGrade::Empty:
                accepted = CellValue();
                break;
            case TypedGrade::Accepted:
                accepted = QVariant::fromValue(g.value);
                break;
        }
    }
    // Only the typed cell was checked: a stored note above a maximum lowered since is kept, and counts.
    keep(r, col.column, accepted);
    if (cellFinished) cellFinished(r, col.column);
}

void GradeGrid::keep(int r, const QString& column, const CellValue& value) {
    setCell(r, column, value);
    // A cell leaves typed_ only when it matches the loaded value and both are null or both are not
    // null, so clearing a stored zero still counts as a change.
    if (SameCell(value, loaded_.at(r).value(column)) && (value.isNull() == loaded_.at(r).value(column).isNull()))
        typed_[r].remove(column);
    else
        typed_[r].insert(column, value);
}

void GradeGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex at = currentIndex();
    QTableWidget::closeEditor(editor, hint);
    // Enter in an editor closes it with SubmitModelCache. The cursor then moves unless the cell
    // was just refused, and the flag is cleared either way.
    if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid()) {
        if (!refused_) moveAfterEnter(at.row(), at.column());
        refused_ = false;
    }
}

void GradeGrid::keyPressEvent(QKeyEvent* event) {
    // Enter outside an editor moves the cursor itself. Any other key clears a pending refusal
    // before the table handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex at = currentIndex();
        if (at.isValid()) moveAfterEnter(at.row(), at.column());
        event->accept();
        return;
    }
    refused_ = false;
    QTableWidget::keyPressEvent(event);
}

void GradeGrid::moveAfterEnter(int row, int col) {
    const CellKind kind = columns_.at(col).kind;
    auto visibleNotes = [&]() {
        QList<int> out;
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_.at(c).kind == CellKind::Note && !isColumnHidden(c)) out << c;
        return out;
    };
    int toRow = row + 1, toCol = col;
    if (kind == CellKind::Note) {
        // The path runs left to right through the visible Note columns. Example: notes at columns
        // 3, 4 and 5. Enter on row 2, column 4 goes to row 2, column 5; on column 5 it goes to row
        // 3, column 3; on a non-note column 7 it goes to row 3, column 7.
        const QList<int> path = visibleNotes();
        const int at = path.indexOf(col);
        if (at >= 0 && at + 1 < path.size()) {
            toRow = row;
            toCol = path.at(at + 1);
        } else if (!path.isEmpty()) {
            toCol = path.first();
        }
    }
    if (toRow >= rowCount()) return;  // the last student: the cursor stays
    setCurrentCell(toRow, toCol);
}

}  // namespace tessaly::grades
