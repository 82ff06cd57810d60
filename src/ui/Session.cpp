/*
 * Builds case-insensitive named rows from queries or db::Row values, and keeps the session values
 * and login row in function-local statics that every Session call reads and writes. Parameters
 * reads the parameters row anew on each call and returns an empty NamedRow whenever it cannot read
 * one.
 */
#include "ui/Session.h"

#include <QSqlRecord>

namespace tessaly::ui {

NamedRow NamedRow::fromQuery(const QSqlQuery& query) {
    NamedRow row;
    const QSqlRecord rec = query.record();
    // The query must already sit on a row (after next()); values are taken in record order,
    // keeping duplicate column names.
    for (int i = 0; i < rec.count(); ++i) row.fields_.append({rec.fieldName(i), query.value(i)});
    return row;
}

NamedRow NamedRow::fromRow(const db::Row& values) {
    NamedRow row;
    for (auto it = values.cbegin(); it != values.cend(); ++it) row.fields_.append({it.key(), it.value()});
    return row;
}

// A linear scan, so with two `perfil` columns the first one's index is returned.
int NamedRow::indexOf(const QString& column) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].first.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool NamedRow::has(const QString& column) const { return indexOf(column) >= 0; }

QVariant NamedRow::value(const QString& column) const {
    const int i = indexOf(column);
    return i < 0 ? QVariant() : fields_[i].second;
}

QString NamedRow::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

QStringList NamedRow::columns() const {
    QStringList out;
    for (const auto& f : fields_) out << f.first;
    return out;
}

namespace {
// Built on first use, so no static initialization order matters.
SessionValues& sessionValues() {
    static SessionValues values;
    return values;
}
NamedRow& loginRow() {
    static NamedRow row;
    return row;
}
}  // namespace

const SessionValues& Session::values() { return sessionValues(); }
const NamedRow& Session::QueryLogin() { return loginRow(); }
SessionValues& Session::write() { return sessionValues(); }
void Session::setLoginRow(const NamedRow& row) { loginRow() = row; }
void Session::closeLoginRow() { loginRow() = NamedRow(); }

void Session::reset() {
    sessionValues() = SessionValues();
    loginRow() = NamedRow();
}

NamedRow Parameters::read(db::Database& db) {
    try {
        // A table with no row also falls through to the empty result.
        QSqlQuery q = db.read("select * from cadparametos limit 1");
        if (q.next()) return NamedRow::fromQuery(q);
    } catch (const db::DbError&) {
        // No parameters table: every test on the parameters fails, as for an empty row.
    }
    return {};
}

NamedRow Parameters::read() {
    // With no main connection it returns empty instead of calling main().
    if (!db::Database::hasMain()) return {};
    return read(db::Database::main());
}

}  // namespace tessaly::ui
