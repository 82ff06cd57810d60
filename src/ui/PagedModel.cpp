#include "ui/PagedModel.h"

#include "ui/Dialogs.h"
#include "ui/ListQuery.h"

#include <QEvent>
#include <QHeaderView>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>

namespace tessaly::ui {

PagedModel::PagedModel(QObject* parent, int pageRows, int heldPages)
    : QAbstractTableModel(parent), pageRows_(pageRows), heldPages_(std::max(heldPages, 2)) {}

namespace {

int keyColumn(const QStringList& fields, const QString& expression) {
    const QString name = ResultName(expression);
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    throw db::DbError(QStringLiteral("A lista não traz a coluna de ordem %1.").arg(expression), {}, {});
}

}  // namespace

PagedModel::Page PagedModel::read(const db::PagedQuery& query, const QVariantList& after) const {
    // One row more than the page tells whether another page follows.
    const auto [sql, params] = query.pageStatement(after, pageRows_ + 1);
    QSqlQuery q = (db_ ? *db_ : db::Database::main()).read(sql, params);
    Page page;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) page.fields << rec.fieldName(i);
    while (q.next() && page.rows.size() < pageRows_) {
        QVariantList row;
        row.reserve(page.fields.size());
        for (int i = 0; i < page.fields.size(); ++i) row << q.value(i);
        page.rows << row;
    }
    page.more = q.isValid();
    return page;
}

QVariantList PagedModel::keysOf(const QVariantList& row) const {
    QVariantList keys;
    for (int c : keyColumns_) keys << row.value(c);
    return keys;
}

void PagedModel::load(const db::PagedQuery& query, db::Database* database) {
    Page first;
    QList<int> keys;
    db::Database* const previous = db_;
    try {
        db_ = database;
        first = read(query, {});
        for (const db::PagedQuery::Key& k : query.order) keys << keyColumn(first.fields, k.expression);
    } catch (...) {
        db_ = previous;
        clear();
        throw;
    }
    beginResetModel();
    query_ = query;
    keyColumns_ = keys;
    fields_ = first.fields;
    rows_ = first.rows;
    before_ = false;
    after_ = first.more;
    failed_ = false;
    endResetModel();
}

void PagedModel::reload() { load(query_, db_); }

bool PagedModel::goToStart() {
    if (!before_) return true;
    Page first;
    try {
        first = read(query_, {});
    } catch (const db::DbError& e) {
        tell(e);
        return false;
    }
    beginResetModel();
    rows_ = first.rows;
    before_ = false;
    after_ = first.more;
    failed_ = false;
    endResetModel();
    return true;
}

bool PagedModel::goToEnd() {
    if (!after_ || fields_.isEmpty()) return true;
    Page last;
    try {
        // The list's last page is the first of its reversed order: one read, wherever the list ends.
        last = read(query_.reversed(), {});
    } catch (const db::DbError& e) {
        tell(e);
        return false;
    }
    std::reverse(last.rows.begin(), last.rows.end());
    beginResetModel();
    rows_ = last.rows;
    before_ = last.more;
    after_ = false;
    failed_ = false;
    endResetModel();
    return true;
}

int PagedModel::fetchBefore() {
    if (!before_ || failed_ || rows_.isEmpty()) return 0;
    Page page;
    try {
        page = read(query_.reversed(), keysOf(rows_.first()));
    } catch (const db::DbError& e) {
        failed_ = true;
        tell(e);
        return 0;
    }
    before_ = page.more;
    const int added = int(page.rows.size());
    if (added == 0) return 0;
    std::reverse(page.rows.begin(), page.rows.end());
    beginInsertRows({}, 0, added - 1);
    rows_ = page.rows + rows_;
    endInsertRows();
    letGoOfBottom();
    return added;
}

void PagedModel::letGoOfTop() {
    const int excess = int(rows_.size()) - heldRowsLimit();
    if (excess <= 0) return;
    emit aboutToLetGo(0, excess - 1);
    beginRemoveRows({}, 0, excess - 1);
    rows_.remove(0, excess);
    before_ = true;
    endRemoveRows();
}

void PagedModel::letGoOfBottom() {
    const int excess = int(rows_.size()) - heldRowsLimit();
    if (excess <= 0) return;
    const int from = int(rows_.size()) - excess;
    emit aboutToLetGo(from, int(rows_.size()) - 1);
    beginRemoveRows({}, from, int(rows_.size()) - 1);
    rows_.remove(from, excess);
    after_ = true;
    endRemoveRows();
}

void PagedModel::tell(const db::DbError& e) {
    const QString text = QStringLiteral(
                             "Não foi possível ler o restante desta lista. As linhas já mostradas continuam "
                             "na tela.\r\r") +
                         Dialogs::errorText(e);
    const QString details = db::ServerWords(e);
    // Told once the event that asked for the page is over: a message box opened from inside the
    // view's scrolling would run the view's events again before it is done.
    QPointer<QWidget> window = qobject_cast<QWidget*>(QObject::parent());
    QMetaObject::invokeMethod(
        this, [text, details, window] { Dialogs::warn(text, Dialogs::attention(), window.data(), details); },
        Qt::QueuedConnection);
}

void PagedModel::clear() {
    beginResetModel();
    rows_.clear();
    fields_.clear();
    keyColumns_.clear();
    before_ = after_ = failed_ = false;
    endResetModel();
}

int PagedModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int PagedModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant PagedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= fields_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return rows_.at(index.row()).value(index.column());
}

QVariant PagedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size())
        return headers_.value(section, fields_.at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole)) return false;
    // A title given again changes nothing: the header is not measured again for it.
    if (headers_.contains(section) && headers_.value(section) == value.toString()) return true;
    headers_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool PagedModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && after_ && !failed_; }

void PagedModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent) || rows_.isEmpty()) return;
    Page next;
    try {
        next = read(query_, keysOf(rows_.last()));
    } catch (const db::DbError& e) {
        // Called by the view as it scrolls: the error stays here, the rows held stay on the screen.
        failed_ = true;
        tell(e);
        return;
    }
    after_ = next.more;
    if (next.rows.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + next.rows.size()) - 1);
    rows_ += next.rows;
    endInsertRows();
    letGoOfTop();
}

int PagedModel::columnOf(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant PagedModel::value(int row, const QString& field) const {
    const int c = columnOf(field);
    if (c < 0 || row < 0 || row >= rows_.size()) return {};
    return rows_.at(row).value(c);
}

db::Row PagedModel::rowAt(int row) const {
    db::Row out;
    if (row < 0 || row >= rows_.size()) return out;
    for (int i = 0; i < fields_.size(); ++i) out.insert(fields_.at(i), rows_.at(row).value(i));
    return out;
}

QVariantList PagedModel::keysAt(int row) const {
    if (row < 0 || row >= rows_.size()) return {};
    return keysOf(rows_.at(row));
}

// ---------------------------------------------------------------- the grid

PagedGrid::PagedGrid(QTableView* grid, PagedModel* model) : QObject(grid), grid_(grid), model_(model) {
    setObjectName(QStringLiteral("tessalyPagedGrid"));
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) { noteTop(first); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        keepTop(first, last - first + 1);
        chooseAgain(first, last);
    });
    // Told before the grid's selection hears of the rows going.
    connect(model, &PagedModel::aboutToLetGo, this, [this](int first, int last) { noteRemoved(first, last); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int) { noteTop(first); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { keepTop(first, -(last - first + 1)); });
    // A list read anew starts with nothing chosen; a jump to one of its ends carries them over.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (jumping_) {
            jumped_ = true;
            return;
        }
        forgetChosenAside();
    });
    // The scroll bar pulled to its top reads the page before, as its bottom reads the next one.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == grid_->verticalScrollBar()->minimum() && model_->hasRowsBefore() && !moving_)
            model_->fetchBefore();
    });
}

QList<db::Row> PagedGrid::chosenRows() const {
    QList<db::Row> rows;
    for (const Chosen& c : chosenBefore_) rows << c.row;
    if (grid_->selectionModel())
        for (int r = 0; r < model_->rowCount(); ++r)
            if (grid_->selectionModel()->isRowSelected(r, {})) rows << model_->rowAt(r);
    for (const Chosen& c : chosenAfter_) rows << c.row;
    return rows;
}

bool PagedGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && choosesAnew(click->modifiers())) forgetChosenAside();
        return false;
    }
    if (watched != grid_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (choosesAnew(mods)) forgetChosenAside();
            break;
        default:
            break;
    }
    // Ctrl+End and Ctrl+Home: the list's end is read first, then the key moves the cursor on the rows
    // read as it does on any grid.
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_End) return !jump(true);
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_Home && model_->hasRowsBefore()) return !jump(false);
    // Moving up from the first rows held: the page before is read first, then the key moves on it.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp) && model_->hasRowsBefore()) {
        const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
        if (row <= grid_->viewport()->height() / rowHeight + 1) model_->fetchBefore();
    }
    return false;
}

namespace {
// The order keys of a row as one text, to find the row again among those read.
QString keyText(const QVariantList& keys) {
    QStringList parts;
    for (const QVariant& k : keys) parts << (k.isNull() ? QStringLiteral("\x01") : k.toString());
    return parts.join(QChar(0x1f));
}
}  // namespace

bool PagedGrid::jump(bool toEnd) {
    QItemSelectionModel* selection = grid_->selectionModel();
    // Every row chosen, in list order: those let go of at the top, the held ones, those at the bottom.
    // (A grid of one chosen row chooses the row the key moves to instead.)
    QList<Chosen> chosen;
    if (!choosesAnew(Qt::ControlModifier)) {
        chosen = chosenBefore_;
        if (selection)
            for (int r = 0; r < model_->rowCount(); ++r)
                if (selection->isRowSelected(r, {})) chosen << Chosen{model_->keysAt(r), model_->rowAt(r)};
        chosen += chosenAfter_;
    }
    jumping_ = true;
    jumped_ = false;
    moving_ = true;
    const bool read = toEnd ? model_->goToEnd() : model_->goToStart();
    jumping_ = false;
    if (jumped_) {
        // The rows read are laid out now, so that the key moves on them.
        grid_->doItemsLayout();
        chosenBefore_.clear();
        chosenAfter_.clear();
        // Those read again are chosen again; the others lie before the list's last page, or after its
        // first, in their order.
        QHash<QString, int> held;
        for (int r = 0; r < model_->rowCount(); ++r) held.insert(keyText(model_->keysAt(r)), r);
        QList<Chosen>& aside = toEnd ? chosenBefore_ : chosenAfter_;
        for (const Chosen& c : chosen) {
            const int r = held.value(keyText(c.keys), -1);
            if (r < 0)
                aside << c;
            else if (selection)
                selection->select(model_->index(r, shownColumn()),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The cursor starts from the other end of the rows read, so that the key moves it (and the
        // view) to the end it names; the rows chosen stay as they are.
        if (selection && model_->rowCount() > 0)
            selection->setCurrentIndex(model_->index(toEnd ? 0 : model_->rowCount() - 1, shownColumn()),
                                       QItemSelectionModel::NoUpdate);
    }
    moving_ = false;
    return read;
}

bool PagedGrid::choosesAnew(Qt::KeyboardModifiers modifiers) const {
    switch (grid_->selectionMode()) {
        case QAbstractItemView::ExtendedSelection:
            return !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
        case QAbstractItemView::MultiSelection:
            return false;
        default:
            return true;  // one chosen row at a time
    }
}

void PagedGrid::forgetChosenAside() {
    chosenBefore_.clear();
    chosenAfter_.clear();
}

// The column the cursor stands in: the current one, or the first the grid shows (a cursor in a hidden
// column has no place on the screen, and the keys could not move it by screenfuls).
int PagedGrid::shownColumn() const {
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid() && !grid_->isColumnHidden(current.column())) return current.column();
    const QHeaderView* header = grid_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (!grid_->isColumnHidden(header->logicalIndex(visual))) return header->logicalIndex(visual);
    return 0;
}

// Rows about to be let go of: those chosen are kept aside, by the keys that name them in the list.
void PagedGrid::noteRemoved(int first, int last) {
    QItemSelectionModel* selection = grid_->selectionModel();
    if (!selection) return;
    QList<Chosen> going;
    for (int r = first; r <= last; ++r)
        if (selection->isRowSelected(r, {})) going << Chosen{model_->keysAt(r), model_->rowAt(r)};
    if (first == 0)
        chosenBefore_ += going;
    else
        chosenAfter_ = going + chosenAfter_;
}

// Rows read in again: those chosen before they were let go of are chosen again.
void PagedGrid::chooseAgain(int first, int last) {
    QItemSelectionModel* selection = grid_->selectionModel();
    QList<Chosen>& aside = first == 0 ? chosenBefore_ : chosenAfter_;
    if (!selection || aside.isEmpty()) return;
    for (int r = first; r <= last; ++r) {
        const QVariantList keys = model_->keysAt(r);
        for (qsizetype i = 0; i < aside.size(); ++i)
            if (aside.at(i).keys == keys) {
                selection->select(model_->index(r, shownColumn()),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
                aside.removeAt(i);
                break;
            }
    }
}

void PagedGrid::noteTop(int first) { top_ = first == 0 ? grid_->rowAt(0) : -1; }

// Rows added or let go at the top: the rows that were in view stay in view.
void PagedGrid::keepTop(int first, int shift) {
    if (first != 0 || top_ < 0) return;
    const int row = std::clamp(top_ + shift, 0, std::max(0, model_->rowCount() - 1));
    top_ = -1;
    if (model_->rowCount() == 0) return;
    moving_ = true;
    // The view lays its rows out later by itself: now, so that the scroll bar reaches the new rows.
    grid_->doItemsLayout();
    grid_->scrollTo(model_->index(row, shownColumn()), QAbstractItemView::PositionAtTop);
    moving_ = false;
}

PagedGrid* ShowPagedModel(QTableView* grid, PagedModel* model) {
    grid->setModel(model);
    return new PagedGrid(grid, model);
}

}  // namespace tessaly::ui
