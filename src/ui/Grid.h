#pragma once

#include "db/Database.h"

#include <QColor>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

namespace tessaly::ui {

// Text of a value in the program's formats.
QString FormatMoney(const QVariant& value);     // ",0.00;-,0.00": "1.234,56", "-0,50"; null -> ""
QString FormatDate(const QVariant& value);      // "dd/mm/yyyy"; null or invalid -> ""
QString FormatDateTime(const QVariant& value);  // "dd/mm/yyyy hh:mm:ss"
// A whole number with a zero-padded picture: FormatCode(7, "0000") = "0007"; null -> "".
QString FormatCode(const QVariant& value, const QString& picture);
// A decimal with a comma. With a display format, its places and, when it has a ",", thousands dots:
// FormatDecimal("2.0000", "##,##0.00") = "2,00"; without one, the general number format: at most 15
// significant digits, no trailing zeros, no thousands dots: FormatDecimal("63.385800000000000") =
// "63,3858". Null -> ""; a text that is not a number is shown as it is.
QString FormatDecimal(const QVariant& value, const QString& picture = {});

// A read-only grid model over one bound statement.
//
//   QueryModel model;
//   model.setHeaders({"Código", "Login"});
//   model.load("select codusur, login from cadusuario where login like :t order by login limit 200",
//              {{"t", "%" + text + "%"}});
class QueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    // Runs the statement on `db` (default: the main connection); the rows are fetched as a view
    // scrolls to them (rowCount() grows), every one of them reachable. Throws db::DbError; the
    // model is then empty.
    void load(const QString& sql, const db::Params& params = {}, db::Database* database = nullptr);
    // Fetches every remaining row now (for code that walks all rows rather than a view).
    void fetchAll();
    // Runs the last statement again with the same values.
    void reload();
    // Empties the model (the query is closed).
    void close();

    // Column titles, in the order of the statement's columns; applied after every load.
    void setHeaders(const QStringList& headers);

    int columnOf(const QString& field) const;  // -1 when the statement has no such column
    QVariant value(int row, const QString& field) const;
    db::Row rowAt(int row) const;
    bool isNumericColumn(int column) const;  // float, double or decimal column
    QString lastSql() const { return sql_; }
    db::Params lastParams() const { return params_; }

private:
    QString sql_;
    db::Params params_;
    db::Database* db_ = nullptr;
    QStringList headers_;
};

// ",0.00;-,0.00", right-aligned.
class MoneyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// FormatDecimal(), right-aligned.
class DecimalDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DecimalDelegate(const QString& picture = {}, QObject* parent = nullptr);
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QString picture() const { return picture_; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QString picture_;
};

// "dd/mm/yyyy" (or "dd/mm/yyyy hh:mm:ss" with `withTime`).
class DateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DateDelegate(QObject* parent = nullptr, bool withTime = false);
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    bool withTime_;
};

// Whole numbers with a zero-padded picture ("0000", "00000").
class CodeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CodeDelegate(const QString& picture, QObject* parent = nullptr);
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    QString picture_;
};

// Colours of whole rows (or cells): the functions get the cell and return the background and text
// colours (an invalid colour keeps the default). Set on the view, it wraps the view's own delegate
// per column, so it combines with the delegates above when set last (SetRowColours()).
struct RowColours {
    std::function<QColor(const QModelIndex&)> background;
    std::function<QColor(const QModelIndex&)> foreground;
};
class RowColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RowColourDelegate(RowColours colours, QAbstractItemDelegate* inner, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text the wrapped delegate shows.
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    const RowColours& colours() const { return colours_; }
    QAbstractItemDelegate* inner() const { return inner_; }

private:
    RowColours colours_;
    QAbstractItemDelegate* inner_;
};

// Read-only grid look: whole rows selected, one at a time, no editing, last column stretched.
void SetupGrid(QTableView* view);
// Wraps the delegate of every column (and the view's own) with the row colours; call it after
// the column delegates are set (a list's columns set later by ApplyColumns() are wrapped too).
void SetRowColours(QTableView* view, RowColours colours);
// Marks `column` as the one that takes the spare width of the grid (a name column) in place of the
// last one: the other columns are as wide as their headings and the rows in sight, the marked one gets
// the rest of the view and never less than its own contents (the grid then scrolls sideways). Kept
// as rows are loaded and the view is resized; -1 gives the spare width back to the last column.
void SetStretchColumn(QTableView* view, int column);

}  // namespace tessaly::ui
