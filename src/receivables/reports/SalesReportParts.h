#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"
#include "ui/BaseWindow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// ---- period boxes

// A date box "!99/99/0000;1;_" holding `date` ("" for an invalid date).
QLineEdit* PeriodBox(QWidget* parent, const QString& objectName, const QDate& date);
// True when nothing was typed in the box (only its slashes and blanks).
bool PeriodBoxBlank(const QLineEdit* box);
// Reads both boxes of a period. A blank or invalid box shows "... não é uma data válida" in
// Portuguese, takes the focus and gives false: the caller leaves its lists as they were.
bool ReadPeriod(QWidget* window, QLineEdit* first, QLineEdit* last, QDate* from, QDate* to);

// A report window over a period: the title, a prompt, the two period boxes and the buttons in the
// top bar.
class PeriodReportWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    QLineEdit* firstBox() const { return first_; }
    QLineEdit* lastBox() const { return last_; }

protected:
    PeriodReportWindow(QWidget* parent, const QString& objectName, const QString& caption, int width, int height);
    // The boxes start at today minus `daysBack` and today; a stretch before the button at `stretchAt`.
    QList<QPushButton*> addPeriodBar(const QString& prompt, const QString& firstName, const QString& lastName,
                                     int daysBack, const QList<RowButton>& buttons, int stretchAt);
    bool readPeriod(QDate* from, QDate* to) { return ReadPeriod(this, first_, last_, from, to); }

private:
    QLineEdit* first_ = nullptr;
    QLineEdit* last_ = nullptr;
};

// "Tipo do Relatório" with two radio buttons, the first chosen.
QWidget* ReportKindGroup(QWidget* parent, const QString& first, const QString& second, QRadioButton** firstButton,
                         QRadioButton** secondButton);

// ---- grids

// How a column of a report grid or page is shown.
enum class Shown {
    Text,
    Money,     // "##,##0.00"
    Currency,  // "R$ ##,##0.00"
    Decimal1,  // "##,##0.0"
    Decimal2,  // "##,##0.00" of a quantity
    Date,      // "dd/mm/yyyy"
    Number,    // unformatted: as many decimals as it has, "," before them
};
QString ShowValue(const QVariant& value, Shown shown);

struct GridColumn {
    QString field;  // the column's name in the statement
    QString title;
    Shown shown = Shown::Text;
};

// A read-only grid over `model`, with the columns shown as given after every load.
QTableView* ReportGrid(QWidget* parent, const QString& objectName, ui::QueryModel* model,
                       const QList<GridColumn>& columns);
// Rows with odd numbers (the first, the third, ...) white on grey, the others black on white.
void AlternateRowColours(QTableView* view);

// ---- figures

// First column of a one-row statement as money; no row or null is zero.
Money MoneyOf(db::Database& db, const QString& sql, const db::Params& params);
// Sum of one money column of every row of the model (the model is read to its end).
Money ColumnTotal(ui::QueryModel* model, const QString& field);
// part × 100 / whole, from centavos, in hundredths of a percent rounded half away from zero;
// a zero whole gives 0.
qint64 PercentHundredths(Money part, Money whole);
// "25,00" from 2500 hundredths ("##,##0.00").
QString FormatHundredths(qint64 hundredths);

// ---- page reports

// A printed list: the bold centred title and "Página x de y" on every page, bold column titles
// over a line, one line per row, and (when `total` is not empty) a line with "Total:" and the total.
struct ListColumn {
    QString field;
    QString title;
    double width = 30;  // millimetres
    Qt::Alignment align = Qt::AlignLeft;
    Shown shown = Shown::Text;
};
struct ListLayout {
    QString title;
    QList<ListColumn> columns;
    double rowFont = 10;
    QString total;           // shown with "Total:" under the rows; empty: no closing band
    QString leftOfTitle;     // a text at the left of the title band ("Impresso em ...")
    QString fontFamily;      // empty: the report's default
    bool ruleOverRows = false;  // a line over every row
};
// The rows are the model's, in its order (read to its end).
print::PageReport ListReport(const ListLayout& layout, ui::QueryModel* model);

// The period texts of the boxes, for the titles of prints.
QString PrintedAt();  // "dd/mm/yyyy às hh:mm:ss" of the clock

}  // namespace tessaly::receivables::reports
