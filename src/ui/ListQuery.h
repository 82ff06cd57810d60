#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QTableView;

namespace tessaly::ui {

class QueryModel;
class PagedModel;

// Decimal: a number shown with a decimal comma, by the display format in `picture` ("##,##0.0000") or,
// without one, in the general number format (FormatDecimal()).
enum class ColumnFormat { Text, Money, Date, DateTime, Code, Decimal };

// One column of a list: the expression of the select list ("codusur", "cadturmas.turma"), its title
// and how it is shown. The grid finds it by the name after the last "." (or after " as ").
struct ListColumn {
    ListColumn(const QString& field = {}, const QString& title = {}, ColumnFormat format = ColumnFormat::Text,
               const QString& picture = {}, bool hidden = false)
        : field(field), title(title), format(format), picture(picture), hidden(hidden) {}
    QString field;
    QString title;
    ColumnFormat format = ColumnFormat::Text;
    QString picture;  // Code: "0000"; Decimal: "##,##0.0000"
    bool hidden = false;
    bool stretch = false;  // takes the spare width of the grid (NameColumn())
};

// A text column that takes the spare width of its grid, as a list's name column does.
inline ListColumn NameColumn(const QString& field, const QString& title) {
    ListColumn column(field, title);
    column.stretch = true;
    return column;
}

enum class SearchMatch { Contains, StartsWith };

// The statement of a searchable list (registry list tab, pickers): one bound statement per search
// text; the grid's model fetches its rows as the user scrolls, so no row is out of reach.
//
//   SELECT <columns> FROM <from> WHERE (<where>) AND (<c1> LIKE :busca0 OR <c2> LIKE :busca1 ...)
//   ORDER BY <orderBy> [LIMIT <limit>]
//
// An empty search text leaves out the LIKE part; "%" and "_" in it are matched literally.
// `build`, when set, replaces all of it.
struct ListQuery {
    QList<ListColumn> columns;
    QString from;
    QString where;
    db::Params params;
    QStringList searchColumns;
    SearchMatch match = SearchMatch::Contains;
    QString orderBy;
    int limit = 0;  // 0: no limit
    std::function<std::pair<QString, db::Params>(const QString& text)> build;

    std::pair<QString, db::Params> statement(const QString& text) const;
    // Whether there is anything to read: a table (`from`) or a statement of its own (`build`).
    bool hasSource() const { return bool(build) || !from.trimmed().isEmpty(); }
};

// Name of a list column in the result ("cadturmas.turma" -> "turma", "count(*) as n" -> "n").
QString ResultName(const QString& field);

// Titles, delegates, hidden columns and the column that stretches (SetStretchColumn()) of a list grid
// after its model is loaded.
void ApplyColumns(QTableView* view, QueryModel* model, const QList<ListColumn>& columns);
void ApplyColumns(QTableView* view, PagedModel* model, const QList<ListColumn>& columns);

}  // namespace tessaly::ui
