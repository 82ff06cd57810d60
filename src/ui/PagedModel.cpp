#include "ui/PagedModel.h"

#include "ui/ListQuery.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tessaly::ui {

PagedModel::PagedModel(QObject* parent, int pageRows) : QAbstractTableModel(parent), pageRows_(pageRows) {}

namespace {

int keyColumn(const QStringList& fields, const QString& expression) {
    const QString name = ResultName(expression);
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    throw db::DbError(QStringLiteral("A lista não traz a coluna de ordem %1.").arg(expression), {}, {});
}

}  // namespace

PagedModel::Page PagedModel::read(const db::PagedQuery& query, db::Database* database, const QVariantList& after) const {
    // One row more than the page tells whether another page follows.
    const auto [sql, params] = query.pageStatement(after, pageRows_ + 1);
    QSqlQuery q = (database ? *database : db::Database::main()).exec(sql, params);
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

void PagedModel::load(const db::PagedQuery& query, db::Database* database) {
    Page first;
    QList<int> keys;
    try {
        first = read(query, database, {});
        for (const db::PagedQuery::Key& k : query.order) keys << keyColumn(first.fields, k.expression);
    } catch (...) {
        clear();
        throw;
    }
    beginResetModel();
    query_ = query;
    db_ = database;
    keyColumns_ = keys;
    more_ = first.more;
    fields_ = first.fields;
    rows_ = first.rows;
    endResetModel();
}

void PagedModel::reload() { load(query_, db_); }

void PagedModel::fetchAll() {
    while (canFetchMore()) fetchMore();
}

void PagedModel::clear() {
    beginResetModel();
    rows_.clear();
    fields_.clear();
    keyColumns_.clear();
    more_ = false;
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
    headers_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool PagedModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_; }

void PagedModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !more_ || rows_.isEmpty()) return;
    QVariantList last;
    for (int c : keyColumns_) last << rows_.last().value(c);
    const Page next = read(query_, db_, last);
    more_ = next.more;
    if (next.rows.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + next.rows.size()) - 1);
    rows_ += next.rows;
    endInsertRows();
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

}  // namespace tessaly::ui
