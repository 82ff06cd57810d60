/*
 * Converts between name-keyed db::Row lists and a positional RowTable whose values follow the
 * order of `fields`, and shows such a table read-only through RowsModel. Replacing or clearing the
 * table goes through a model reset, so attached views drop and re-read every row. The columns come
 * from the table's fields, and the headers fall back to those field names.
 */
#include "grades/prints/RowsModel.h"

namespace tessaly::grades::prints {

// Gives an invalid QVariant, rather than failing, for a row out of range or a field not listed; a
// field listed twice resolves to its first column.
QVariant RowTable::value(qsizetype row, const QString& field) const {
    const qsizetype c = fields.indexOf(field);
    if (row < 0 || row >= rows.size() || c < 0) return {};
    return rows.at(row).value(c);
}

QList<db::Row> RowTable::toRows() const {
    QList<db::Row> out;
    out.reserve(rows.size());
    for (const QVariantList& values : rows) {
        db::Row row;
        // A row with fewer values than fields yields invalid QVariants for the missing trailing
        // fields, because QList::value returns a default past the end.
        for (qsizetype c = 0; c < fields.size(); ++c) row.insert(fields.at(c), values.value(c));
        out << row;
    }
    return out;
}

RowTable RowTable::fromRows(const QList<db::Row>& rows, const QStringList& fields) {
    RowTable out{fields, {}};
    out.rows.reserve(rows.size());
    for (const db::Row& row : rows) {
        QVariantList values;
        values.reserve(fields.size());
        // Each row gets exactly one value per field, in field order, so a positional lookup
        // through `fields` finds it again.
        for (const QString& f : fields) values << row.value(f);
        out.rows << values;
    }
    return out;
}

RowsModel::RowsModel(RowTable table, QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)), headers_(std::move(headers)) {}

void RowsModel::setTable(RowTable table, QStringList headers) {
    beginResetModel();
    table_ = std::move(table);
    headers_ = std::move(headers);
    endResetModel();
}

void RowsModel::clear() {
    beginResetModel();
    // Only the rows are dropped: fields and headers stay, so the view keeps its columns and
    // captions while it shows no rows.
    table_.rows.clear();
    endResetModel();
}

// The table is flat, so a valid parent (a child level) has no rows or columns.
int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(table_.rows.size()); }

int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(table_.fields.size()); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return table_.rows.at(index.row()).value(index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section, table_.fields.value(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace tessaly::grades::prints
