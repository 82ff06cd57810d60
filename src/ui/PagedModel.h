#pragma once

#include "db/Database.h"
#include "db/PagedQuery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QTableView;

namespace tessaly::ui {

// A read-only grid model over a PagedQuery, for lists that grow with the school. It holds a stretch
// of the list, a few pages long, never the whole list, and keeps no statement open between pages:
// load() reads the first page; the view asks for the next (canFetchMore/fetchMore) as it is scrolled
// down, fetchBefore() reads the page before the first row held, loadLast() jumps to the list's end.
// Past `heldPages` pages the rows at the other end are let go (and read again when scrolled back to).
//
// Reading on from the rows held never throws: when a page cannot be read (the database is out of
// reach), the rows held stay, reading on stops until the list is loaded again, and the user is told
// in a message box over the model's parent window.
class PagedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows of a page: a few screenfuls of a grid.
    static constexpr int kPageRows = 256;
    // Pages held at most.
    static constexpr int kHeldPages = 4;
    explicit PagedModel(QObject* parent = nullptr, int pageRows = kPageRows, int heldPages = kHeldPages);

    // Reads the first page on `db` (default: the main connection). Throws db::DbError (also for a
    // query without order keys); the model is then empty.
    void load(const db::PagedQuery& query, db::Database* database = nullptr);
    // Reads the list again from its first page. Throws db::DbError.
    void reload();
    // The list's first page (when it is not held already) or its last one, in one read. False when the
    // page could not be read: the rows held stay and the user was told.
    bool goToStart();
    bool goToEnd();
    // Reads the page before the first row held; rows at the end are let go past the held pages. The
    // rows added (0 at the list's start, or when the page could not be read: then the user was told).
    int fetchBefore();
    bool hasRowsBefore() const { return before_; }
    bool hasRowsAfter() const { return after_; }
    void clear();
    const db::PagedQuery& query() const { return query_; }
    int pageRows() const { return pageRows_; }
    int heldRowsLimit() const { return pageRows_ * heldPages_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    int columnOf(const QString& field) const;  // -1 when the statement has no such column
    QVariant value(int row, const QString& field) const;
    db::Row rowAt(int row) const;
    // The values of the list's order keys in a row held: they name the row in the list.
    QVariantList keysAt(int row) const;

signals:
    // Rows `first` to `last` are about to be let go of (scrolled away from), before any view hears of it.
    void aboutToLetGo(int first, int last);

private:
    struct Page {
        QStringList fields;
        QList<QVariantList> rows;
        bool more = false;
    };
    // The page of `query` after the row whose order keys are `after` (empty: the first page).
    Page read(const db::PagedQuery& query, const QVariantList& after) const;
    QVariantList keysOf(const QVariantList& row) const;
    // Shows the list's read that failed, once the event that asked for it is over.
    void tell(const db::DbError& e);
    void letGoOfTop();
    void letGoOfBottom();

    db::PagedQuery query_;
    db::Database* db_ = nullptr;
    int pageRows_;
    int heldPages_;
    QStringList fields_;
    QList<int> keyColumns_;  // columns of the result holding the order keys
    QList<QVariantList> rows_;
    QMap<int, QString> headers_;
    bool before_ = false;  // the list has rows before the first held
    bool after_ = false;   // ... and after the last held
    bool failed_ = false;  // a page could not be read: no more reading on until the next load
};

// A grid showing a PagedModel with the keys of a long list: Ctrl+End shows the list's last row at
// once and Ctrl+Home its first, Up and PageUp on the first rows held (and the scroll bar at its top)
// read the page before, and the rows in view stay in place when rows are let go of or read at the
// top. The rows chosen are those a grid holding the whole list would have chosen: they stay chosen
// when they are let go of as the user scrolls or jumps away (and are chosen again when read back),
// and a move that chooses anew (a key or click without Ctrl or Shift, or any on a grid of one chosen
// row) lets go of those out of sight as well. It lives on the grid.
class PagedGrid : public QObject {
public:
    PagedGrid(QTableView* grid, PagedModel* model);
    // The rows chosen, also those let go of since: those before the rows held, the held ones, those after.
    QList<db::Row> chosenRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Chosen {
        QVariantList keys;
        db::Row row;
    };
    // Ctrl+End (toEnd) or Ctrl+Home: the list's other end read in place of the rows held, the rows
    // chosen carried over. False when it could not be read (the user was told).
    bool jump(bool toEnd);
    // Whether a key or a click replaces the rows chosen, as the grid's selection mode has it.
    bool choosesAnew(Qt::KeyboardModifiers modifiers) const;
    void forgetChosenAside();
    int shownColumn() const;
    void noteRemoved(int first, int last);
    void noteTop(int first);
    void keepTop(int first, int shift);
    void chooseAgain(int first, int last);

    QTableView* grid_;
    PagedModel* model_;
    int top_ = -1;
    bool moving_ = false;
    bool jumping_ = false;  // the model's reset is a jump: the rows chosen are carried over
    bool jumped_ = false;   // ... and the rows held were replaced
    QList<Chosen> chosenBefore_, chosenAfter_;  // let go of at the top, at the bottom, in list order
};

// Makes `grid` show `model` through a PagedGrid (returned; owned by the grid).
PagedGrid* ShowPagedModel(QTableView* grid, PagedModel* model);

}  // namespace tessaly::ui
