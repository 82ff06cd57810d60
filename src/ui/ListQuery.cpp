/*
 * Builds the SQL text and bound values of a searchable list from a ListQuery, and fits a table
 * view's columns to its ListColumn entries once the model is loaded. ResultName links the two
 * halves: it turns each select expression into the field name the result carries, and
 * applyColumnsTo looks that name up through the model's columnOf(). One template serves both
 * QueryModel and PagedModel.
 */
#include "ui/ListQuery.h"

#include "core/Text.h"
#include "ui/Grid.h"
#include "ui/PagedModel.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

namespace tessaly::ui {

QString ResultName(const QString& field) {
    // Catches a trailing alias, with or without backticks and in any case, anchored at the end:
    // "count(*) as n" gives "n".
    static const QRegularExpression alias(QStringLiteral("\\s+as\\s+`?(\\w+)`?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = alias.match(field);
    if (m.hasMatch()) return m.captured(1);
    QString name = field.trimmed();
    // Without an alias, the part after the last dot is the name: "cadturmas.turma" has its dot at
    // 9, and mid(10) gives "turma".
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0) name = name.mid(dot + 1);
    name.remove(QLatin1Char('`'));
    return name;
}

std::pair<QString, db::Params> ListQuery::statement(const QString& text) const {
    // A custom builder takes the search text alone; the columns, table, search columns and params
    // below are not used then.
    if (build) return build(text);
    QStringList select;
    for (const ListColumn& c : columns) select << c.field;
    // An empty column list selects "*".
    QString sql = QStringLiteral("SELECT ") +
                  (select.isEmpty() ? QStringLiteral("*") : select.join(QStringLiteral(", "))) +
                  QStringLiteral(" FROM ") + from;
    QStringList conditions;
    // The parentheses keep an OR inside `where` from joining the search condition added after it
    // with AND.
    if (!where.trimmed().isEmpty()) conditions << QLatin1Char('(') + where + QLatin1Char(')');
    // The search values go into a copy, so the query's own params stay unchanged from one search
    // text to the next.
    db::Params values = params;
    // For "ab", Contains gives the pattern "%ab%" and StartsWith gives "ab%".
    if (!text.isEmpty() && !searchColumns.isEmpty()) {
        // What the user types is matched as typed: a "%" or "_" in it is no wildcard.
        const QString pattern = (match == SearchMatch::Contains ? QStringLiteral("%") : QString()) + LikeLiteral(text) +
                                QStringLiteral("%");
        QStringList likes;
        for (int i = 0; i < searchColumns.size(); ++i) {
            // Each search column gets its own parameter, all bound to the same pattern: two
            // columns give "(a LIKE :busca0 OR b LIKE :busca1)".
            const QString name = QStringLiteral("busca%1").arg(i);
            likes << searchColumns.at(i) + QStringLiteral(" LIKE :") + name;
            values.insert(name, pattern);
        }
        conditions << QLatin1Char('(') + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!orderBy.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    // A limit of zero or less adds no LIMIT clause.
    if (limit > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return {sql, values};
}

namespace {

template <class Model>
void applyColumnsTo(QTableView* view, Model* model, const QList<ListColumn>& columns) {
    for (const ListColumn& c : columns) {
        const int index = model->columnOf(ResultName(c.field));
        // A column the result does not carry is skipped.
        if (index < 0) continue;
        model->setHeaderData(index, Qt::Horizontal, c.title);
        view->setColumnHidden(index, c.hidden);
        QAbstractItemDelegate* current = view->itemDelegateForColumn(index);
        // Row colouring wraps a column's delegate, so the inner one decides whether the wanted
        // delegate is already there; a repeated call then creates no new delegate.
        if (auto* coloured = qobject_cast<RowColourDelegate*>(current)) current = coloured->inner();
        switch (c.format) {
            case ColumnFormat::Money:
                if (!qobject_cast<MoneyDelegate*>(current))
                    view->setItemDelegateForColumn(index, new MoneyDelegate(view));
                break;
            case ColumnFormat::Date:
            case ColumnFormat::DateTime:
                if (!qobject_cast<DateDelegate*>(current))
                    view->setItemDelegateForColumn(index, new DateDelegate(view, c.format == ColumnFormat::DateTime));
                break;
            case ColumnFormat::Code:
                if (!qobject_cast<CodeDelegate*>(current))
                    view->setItemDelegateForColumn(index, new CodeDelegate(c.picture, view));
                break;
            case ColumnFormat::Decimal: {
                auto* decimal = qobject_cast<DecimalDelegate*>(current);
                // A decimal delegate is also replaced when its display format differs from the
                // column's picture.
                if (!decimal || decimal->picture() != c.picture)
                    view->setItemDelegateForColumn(index, new DecimalDelegate(c.picture, view));
                break;
            }
            case ColumnFormat::Text:
                break;
        }
        if (c.stretch) SetStretchColumn(view, index);
    }
    // A list drawn in row colours keeps them in the columns given a delegate here.
    if (auto* coloured = qobject_cast<RowColourDelegate*>(view->itemDelegate()))
        SetRowColours(view, coloured->colours());
}

}  // namespace

void ApplyColumns(QTableView* view, QueryModel* model, const QList<ListColumn>& columns) {
    applyColumnsTo(view, model, columns);
}

void ApplyColumns(QTableView* view, PagedModel* model, const QList<ListColumn>& columns) {
    applyColumnsTo(view, model, columns);
}

}  // namespace tessaly::ui
