#pragma once

#include "db/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace tessaly::grades::prints {

// Rows built in code: one list of values per row, in the order of `fields`.
struct RowTable {
    QStringList fields;
    QList<QVariantList> rows;

    QVariant value(qsizetype row, const QString& field) const;
    QList<db::Row> toRows() const;
    static RowTable fromRows(const QList<db::Row>& rows, const QStringList& fields);
};

// A read-only table over rows built in code: the columns are the named fields, in order, under
// their headers.
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    RowsModel(RowTable table, QStringList headers, QObject* parent = nullptr);

    void setTable(RowTable table, QStringList headers);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int columnOf(const QString& field) const { return int(table_.fields.indexOf(field)); }  // -1 when absent
    QString fieldAt(int column) const { return table_.fields.value(column); }
    QVariant value(int row, const QString& field) const { return table_.value(row, field); }
    const RowTable& table() const { return table_; }

private:
    RowTable table_;
    QStringList headers_;
};

}  // namespace tessaly::grades::prints
