#include "ui/PagedModel.h"

#include "ui/ListQuery.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tessaly::ui {

PagedModel::PagedModel(QObject* parent, int pageRows) : QAbstractTableModel(parent), pageRows_(pageRows) {}

void PagedModel::load(const db::PagedQuery& query, db::Database* database) {
    beginResetModel();
    query_ = query;
    db_ = database;
    rows_.clear();
    fields_.clear();
    keyColumns_.clear();
    more_ = false;
    try {
        readPage(false);
    } catch (...) {
        rows_.clear();
        fields_.clear();
        more_ = false;
        endResetModel();
        throw;
    }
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

void PagedModel::readPage(bool announce) {
    QVariantList last;
    if (!rows_.isEmpty())
        for (int c : keyColumns_) last << rows_.last().value(c);
    // One row more than the page tells whether another page follows.
    const auto [sql, params] = query_.pageStatement(last, pageRows_ + 1);
    db::Database& target = db_ ? *db_ : db::Database::main();
    QSqlQuery q = target.exec(sql, params);
    if (fields_.isEmpty()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
        for (const db::PagedQuery::Key& k : query_.order) {
            const int c = columnOf(ResultName(k.expression));
            if (c < 0)
                throw db::DbError(QStringLiteral("A lista não traz a coluna de ordem %1.").arg(k.expression), {}, {});
            keyColumns_ << c;
        }
    }
    QList<QVariantList> page;
    while (q.next() && page.size() < pageRows_) {
        QVariantList row;
        row.reserve(fields_.size());
        for (int i = 0; i < fields_.size(); ++i) row << q.value(i);
        page << row;
    }
    more_ = q.isValid();
    if (page.isEmpty()) return;
    if (announce) beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ += page;
    if (announce) endInsertRows();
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
    if (parent.isValid() || !more_) return;
    readPage(true);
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
