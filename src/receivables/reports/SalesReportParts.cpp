/*
 * Supplies the building blocks of the sales and receivable report windows. PeriodReportWindow puts
 * a title, two date boxes from PeriodBox and a row of buttons into its top bar, and readPeriod
 * checks them through ReadPeriod before a search runs. ReportGrid shows a query model with a
 * SalesReportCellDelegate per column, and that delegate formats values through ShowValue. After
 * every model reset it hides the extra columns and resizes the rest. ListReport turns the same
 * kind of model into a paged printout, and the figure helpers (MoneyOf, ColumnTotal,
 * PercentHundredths) compute its totals and shares.
 */
#include "receivables/reports/SalesReportParts.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

namespace tessaly::receivables::reports {

namespace {

// Brazilian Portuguese gives "," as the decimal separator for the Decimal kinds.
QLocale salesReportLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

// Shows one column of a report grid in its format, numbers right-aligned.
class SalesReportCellDelegate : public QStyledItemDelegate {
public:
    SalesReportCellDelegate(Shown shown, QObject* parent) : QStyledItemDelegate(parent), shown_(shown) {}
    // The view's locale is ignored; every kind is formatted by ShowValue.
    QString displayText(const QVariant& value, const QLocale&) const override { return ShowValue(value, shown_); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Every numeric kind (Money, Currency, Decimal1, Decimal2, Number) is right-aligned; only
        // Text and Date keep the default.
        if (shown_ != Shown::Text && shown_ != Shown::Date)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    Shown shown_;
};

}  // namespace

QLineEdit* PeriodBox(QWidget* parent, const QString& objectName, const QDate& date) {
    // The mask object is built once and shared by every box.
    static const ui::EditMask mask(QStringLiteral("!99/99/0000;1;_"));
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setInputMask(mask.inputMask());
    box->setMaximumWidth(110);
    box->setText(BrDate(date));
    return box;
}

bool PeriodBoxBlank(const QLineEdit* box) {
    // Only a digit counts as typed, so a box holding just the mask's slashes, blanks or spaces is
    // blank.
    for (const QChar c : box->text())
        if (c.isDigit()) return false;
    return true;
}

bool ReadPeriod(QWidget* window, QLineEdit* first, QLineEdit* last, QDate* from, QDate* to) {
    // The first box is checked before the last; the first bad one stops the loop.
    for (QLineEdit* box : {first, last}) {
        bool ok = false;
        const QDate date = ParseBrDate(box->text(), &ok);
        if (PeriodBoxBlank(box) || !ok || !date.isValid()) {
            // A blank box is quoted as "Em branco" instead of showing its empty mask.
            const QString shown = PeriodBoxBlank(box) ? QStringLiteral("Em branco") : box->text();
            ui::Dialogs::error(QStringLiteral("\"%1\" não é uma data válida. Digite a data como dd/mm/aaaa.").arg(shown),
                               ui::Dialogs::attention(), window);
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
        (box == first ? *from : *to) = date;
    }
    return true;
}

PeriodReportWindow::PeriodReportWindow(QWidget* parent, const QString& objectName, const QString& caption, int width,
                                       int height)
    : ui::BaseWindow(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(width, height);
}

QList<QPushButton*> PeriodReportWindow::addPeriodBar(const QString& prompt, const QString& firstName,
                                                     const QString& lastName, int daysBack,
                                                     const QList<RowButton>& buttons, int stretchAt) {
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    // The window's caption is reused as the title shown in the top bar.
    addTitle(windowTitle());
    // With a `daysBack` of 90 the period opens as the last 90 days up to today.
    first_ = PeriodBox(topBar(), firstName, Clock::today().addDays(-daysBack));
    last_ = PeriodBox(topBar(), lastName, Clock::today());
    if (!prompt.isEmpty()) bar->addWidget(new QLabel(prompt, topBar()));
    bar->addWidget(first_);
    bar->addWidget(new QLabel(QStringLiteral("a"), topBar()));
    bar->addWidget(last_);
    return addButtonRow(bar, buttons, stretchAt);
}

QWidget* ReportKindGroup(QWidget* parent, const QString& first, const QString& second, QRadioButton** firstButton,
                         QRadioButton** secondButton) {
    auto* group = new QGroupBox(QStringLiteral("Tipo do Relatório"), parent);
    auto* row = new QHBoxLayout(group);
    *firstButton = new QRadioButton(first, group);
    *secondButton = new QRadioButton(second, group);
    (*firstButton)->setChecked(true);
    row->addWidget(*firstButton);
    row->addWidget(*secondButton);
    row->addStretch();
    return group;
}

QString ShowValue(const QVariant& value, Shown shown) {
    // A null value shows empty in every kind, not as zero or a blank date.
    if (value.isNull()) return {};
    switch (shown) {
        case Shown::Text:
            return value.toString();
        case Shown::Money:
            return Money::fromVariant(value).format();
        case Shown::Currency:
            return Money::fromVariant(value).formatCurrency();
        case Shown::Decimal1:
            return salesReportLocale().toString(value.toDouble(), 'f', 1);
        case Shown::Decimal2:
            return salesReportLocale().toString(value.toDouble(), 'f', 2);
        case Shown::Date:
            return BrDate(value.toDate());
        case Shown::Number: {
            QString text = value.toString();
            // Trailing zeros go only when there is a decimal point: "12.500" becomes "12,5",
            // "3.000" becomes "3", and "100" stays "100".
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0'))) text.chop(1);
                if (text.endsWith(QLatin1Char('.'))) text.chop(1);
            }
            return text.replace(QLatin1Char('.'), QLatin1Char(','));
        }
    }
    // Reached only by a value outside the enum, which is shown as plain text.
    return value.toString();
}

QTableView* ReportGrid(QWidget* parent, const QString& objectName, ui::QueryModel* model,
                       const QList<GridColumn>& columns) {
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    ui::SetupGrid(view);
    view->setModel(model);
    QStringList titles;
    for (const GridColumn& c : columns) titles << c.title;
    // Only the given columns get a title; any later statement column gets no title of its own.
    model->setHeaders(titles);
    for (int i = 0; i < columns.size(); ++i)
        view->setItemDelegateForColumn(i, new SalesReportCellDelegate(columns.at(i).shown, view));
    // The name column takes the room left; columns the statement reads for other uses stay hidden.
    int stretch = -1;
    // The first column named descricao, cliente or nome, in that column order, is the one that
    // stretches; -1 when there is none.
    for (int i = 0; i < columns.size(); ++i)
        if (stretch < 0 && (columns.at(i).field == QLatin1String("descricao") || columns.at(i).field == QLatin1String("cliente") ||
                            columns.at(i).field == QLatin1String("nome")))
            stretch = i;
    const int shownColumns = int(columns.size());
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model, stretch, shownColumns] {
        // A statement may return more columns than were described; those past the given count stay
        // hidden after every load.
        for (int c = 0; c < model->columnCount(); ++c) view->setColumnHidden(c, c >= shownColumns);
        // Sizing is deferred to the event loop so it runs after the view has taken in the reset
        // and can measure the new rows.
        QTimer::singleShot(0, view, [view, stretch] {
            view->resizeColumnsToContents();
            for (int c = 0; c < view->horizontalHeader()->count(); ++c)
                view->setColumnWidth(c, qBound(60, view->columnWidth(c), 360));
            if (stretch >= 0) {
                // The default stretch of the last section is turned off so only the name column
                // takes the spare room.
                view->horizontalHeader()->setStretchLastSection(false);
                view->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
            }
        });
    });
    return view;
}

void AlternateRowColours(QTableView* view) {
    const ui::RowColours colours{
        [](const QModelIndex& index) { return index.row() % 2 == 0 ? QColor(Qt::gray) : QColor(Qt::white); },
        [](const QModelIndex& index) { return index.row() % 2 == 0 ? QColor(Qt::white) : QColor(Qt::black); }};
    // The grid's columns are known once a statement ran: wrapped then (a wrapped one is left alone).
    ui::SetRowColours(view, colours);
    // The view's model must already be set: this connects to the model present now, and a model
    // set later is not followed.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view,
                     [view, colours] { ui::SetRowColours(view, colours); });
}

Money MoneyOf(db::Database& db, const QString& sql, const db::Params& params) {
    return Money::fromVariant(db.scalar(sql, params));
}

Money ColumnTotal(ui::QueryModel* model, const QString& field) {
    // Fetching first makes rowCount cover every row, not just those loaded so far.
    model->fetchAll();
    Money total;
    for (int r = 0; r < model->rowCount(); ++r) total += Money::fromVariant(model->value(r, field));
    return total;
}

qint64 PercentHundredths(Money part, Money whole) {
    // A zero whole gives 0 instead of dividing by zero.
    if (whole.isZero()) return 0;
    // Hundredths of a percent: part × 10000 / whole, rounded half away from zero once, here.
    const qint64 numerator = part.cents() * 10000;
    const qint64 divisor = whole.cents();
    qint64 q = numerator / divisor;
    const qint64 r = numerator % divisor;
    // Half away from zero: 1 of 8 centavos gives 1250 exactly; 1 of 3 gives 3333 remainder 1,
    // which stays 3333.
    if (2 * qAbs(r) >= qAbs(divisor)) q += ((numerator < 0) != (divisor < 0)) ? -1 : 1;
    return q;
}

QString FormatHundredths(qint64 hundredths) {
    // The same picture as money: thousands with ".", two decimals after ",".
    return Money::fromCents(hundredths).format();
}

print::PageReport ListReport(const ListLayout& layout, ui::QueryModel* model) {
    print::PageReport report;
    report.setMargins(5);
    report.setTitle(layout.title);
    // Copied so the header lambda holds its own strings and no reference to `layout`.
    const QString family = layout.fontFamily;
    const QString title = layout.title;
    const QString left = layout.leftOfTitle;
    report.setPageHeader(16, [title, left, family](print::Band& b) {
        // The band is 16 high: a 12-point bold title centred on the first 8, then a line at 9 with
        // the left text and the page counter.
        b.text(0, 0, b.width(), 8, title, {12, print::Bold, family}, Qt::AlignCenter);
        if (!left.isEmpty()) b.text(0, 9, 110, 5, left, {8, print::Plain, family});
        b.pageCounter(b.width() - 50, 9, 50, 5, {8, print::Plain, family});
    });
    QList<print::ReportTable::Column> columns;
    for (const ListColumn& c : layout.columns) columns.append({c.title, c.width, c.align});
    print::ReportTable table(report, columns);
    table.setFont({layout.rowFont, print::Plain, family});
    table.setHeaderFont({10, print::Bold, family});
    table.setHeaderFill(QColor());
    // Rows below 10 points are 4.5 high, the rest 5.5.
    table.setRowHeight(layout.rowFont < 10 ? 4.5 : 5.5);
    table.setRuled(false);
    table.header();
    // A 1-high band under the column titles carries the rule that separates them from the rows.
    report.band(1).line(0, 0.5, table.width(), 0.5);
    // Read to its end so the printout holds every row, not only those the grid has loaded.
    model->fetchAll();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const ListColumn& c : layout.columns) cells << ShowValue(model->value(r, c.field), c.shown);
        // When asked, a thin band with a rule is laid before each row, so the rule sits over it.
        if (layout.ruleOverRows) report.band(0.6).line(0, 0.3, table.width(), 0.3);
        table.row(cells);
    }
    if (!layout.total.isEmpty()) {
        print::Band closing = report.band(9);
        closing.line(0, 1, closing.width(), 1);
        // "Total:" ends 60 units before the right edge, and the total fills the last 60, both
        // right-aligned.
        closing.text(closing.width() - 100, 2, 40, 6, QStringLiteral("Total:"), {10, print::Bold, family},
                     Qt::AlignRight | Qt::AlignVCenter);
        closing.text(closing.width() - 60, 2, 60, 6, layout.total, {10, print::Bold, family},
                     Qt::AlignRight | Qt::AlignVCenter);
    }
    return report;
}

QString PrintedAt() {
    const QDateTime now = Clock::now();
    // The clock's current time, as the date, " às " and the time with seconds.
    return now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") + now.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace tessaly::receivables::reports
