#pragma once

#include "db/Database.h"
#include "db/PagedQuery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tessaly::ui {

// A read-only grid model over a PagedQuery: load() reads the first page only; the view asks for the
// next (canFetchMore/fetchMore) as it is scrolled to the end, as the toolkit's own lazy lists do.
// It holds the rows read, never the whole list, and keeps no statement open between pages.
class PagedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows of a page: a few screenfuls of a grid.
    static constexpr int kPageRows = 256;
    explicit PagedModel(QObject* parent = nullptr, int pageRows = kPageRows);

    // Reads the first page on `db` (default: the main connection). Throws db::DbError; the model
    // is then empty.
    void load(const db::PagedQuery& query, db::Database* database = nullptr);
    // Reads the list again from its first page.
    void reload();
    // Reads every remaining page now.
    void fetchAll();
    void clear();
    const db::PagedQuery& query() const { return query_; }
    int pageRows() const { return pageRows_; }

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

private:
    struct Page {
        QStringList fields;
        QList<QVariantList> rows;
        bool more = false;
    };
    // The page of `query` after the row whose order keys are `after` (empty: the first page).
    Page read(const db::PagedQuery& query, db::Database* database, const QVariantList& after) const;

    db::PagedQuery query_;
    db::Database* db_ = nullptr;
    int pageRows_;
    QStringList fields_;
    QList<int> keyColumns_;  // columns of the result holding the order keys
    QList<QVariantList> rows_;
    QMap<int, QString> headers_;
    bool more_ = false;
};

}  // namespace tessaly::ui
