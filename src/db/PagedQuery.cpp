/*
 * Builds the SQL text and bound parameters of a PagedQuery: the whole list, one page after a given
 * row, or the list in the opposite order. Each condition is wrapped in parentheses before Where
 * joins them, and the order keys become the order by clause. A page adds a keyset condition that
 * binds the last row's key values as pagekey0, pagekey1 and so on. With two or more parts, each
 * part is read as its own ordered, limited subselect, and their union is sorted by result column
 * names and limited again.
 */
#include "db/PagedQuery.h"

namespace tessaly::db {

namespace {

// The parentheses keep an "or" inside one condition from mixing with the conditions around it.
QString whereOf(const QStringList& conditions) {
    QStringList wrapped;
    for (const QString& c : conditions) wrapped << QLatin1Char('(') + c + QLatin1Char(')');
    return Where(wrapped);
}

// A key's column in a page read from parts: the name its expression's column has in the result.
QString resultName(const QString& expression) {
    // "m.codrec as cod" gives "cod"; "contasreceber.codrec" gives "codrec"; with no dot,
    // lastIndexOf gives -1, so the whole expression is kept.
    const qsizetype as = expression.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (as >= 0) return expression.mid(as + 4).trimmed();
    return expression.mid(expression.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

QString orderOf(const QList<PagedQuery::Key>& keys, bool byResultName = false) {
    QStringList parts;
    for (const PagedQuery::Key& k : keys)
        parts << (byResultName ? resultName(k.expression) : k.expression) +
                     (k.descending ? QStringLiteral(" desc") : QString());
    return parts.isEmpty() ? QString() : QStringLiteral("order by ") + parts.join(QStringLiteral(", "));
}

QString anyOf(const QStringList& parts) {
    QStringList wrapped;
    for (const QString& p : parts) wrapped << QLatin1Char('(') + p + QLatin1Char(')');
    return wrapped.join(QStringLiteral(" or "));
}

// The rows after `last` in the keys' order:
// (k1 > :v1) or (k1 = :v1 and k2 > :v2) or ... ("<" for a descending key).
QString afterCondition(const QList<PagedQuery::Key>& keys, const QVariantList& last, Params& params) {
    // Keys a ascending and b descending with last {5, 7} give "(a > :pagekey0) or (a = :pagekey0
    // and b < :pagekey1)", with pagekey0 = 5 and pagekey1 = 7.
    QStringList branches;
    for (int i = 0; i < keys.size(); ++i) {
        QStringList parts;
        for (int j = 0; j < i; ++j) parts << QStringLiteral("%1 = :pagekey%2").arg(keys.at(j).expression).arg(j);
        parts << QStringLiteral("%1 %2 :pagekey%3")
                     .arg(keys.at(i).expression, keys.at(i).descending ? QStringLiteral("<") : QStringLiteral(">"))
                     .arg(i);
        branches << QLatin1Char('(') + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
        params.insert(QStringLiteral("pagekey%1").arg(i), last.value(i));
    }
    return branches.join(QStringLiteral(" or "));
}

}  // namespace

std::pair<QString, Params> PagedQuery::wholeStatement() const {
    QStringList conditions = where;
    // The parts are joined by "or", so each row of any part is listed once.
    if (!parts.isEmpty()) conditions << anyOf(parts);
    return {options + QStringLiteral("select ") + select + QStringLiteral(" from ") + from + whereOf(conditions) +
                orderOf(order),
            params};
}

std::pair<QString, Params> PagedQuery::pageStatement(const QVariantList& last, int rows) const {
    // Without keys every page would start again from the first row.
    if (order.isEmpty())
        throw DbError(QStringLiteral("A lista não pode ser lida por páginas: ela não tem uma ordem."), select, {});
    Params values = params;
    QStringList conditions = where;
    if (!last.isEmpty()) conditions << afterCondition(order, last, values);
    const QString limit = QStringLiteral(" limit %1").arg(rows);
    // None or one part: that part is only one more condition.
    if (parts.size() <= 1) {
        conditions << parts;
        return {options + QStringLiteral("select ") + select + QStringLiteral(" from ") + from + whereOf(conditions) +
                    orderOf(order) + limit,
                values};
    }
    // Each branch reads at most `rows` rows along its own order; with 3 parts and 50 rows, up to
    // 150 rows come back and the outer limit keeps the first 50.
    QStringList branches;
    for (const QString& part : parts)
        branches << QStringLiteral("(select ") + select + QStringLiteral(" from ") + from +
                        whereOf(QStringList(conditions) << part) + orderOf(order) + limit + QLatin1Char(')');
    return {options + QStringLiteral("select * from (") + branches.join(QStringLiteral(" union all ")) +
                QStringLiteral(") page ") + orderOf(order, true) + limit,
            values};
}

// Flipping every key also flips afterCondition's comparisons, so a page after a row reads the rows
// before it.
PagedQuery PagedQuery::reversed() const {
    PagedQuery r = *this;
    for (Key& k : r.order) k.descending = !k.descending;
    return r;
}

}  // namespace tessaly::db
