/*
 * Turns stored values into the program's display texts, and shows query results in read-only grids
 * with those texts. The Format functions do the text work; the small delegates call them and
 * right-align numbers; RowColourDelegate wraps whichever delegate a column already has, adds row
 * colours, and paints the plain-text delegates' cells itself by a shorter path than the style's.
 * QueryModel keeps the last statement, values and connection so reload() can repeat them.
 * SetRowColours must run after the column delegates are set, since it wraps only what it finds;
 * SetStretchColumn leaves a keeper object on the view that refits one column after loads and
 * resizes.
 */
#include "ui/Grid.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Money.h"
#include "db/Schema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTextLayout>

namespace tessaly::ui {

QString FormatMoney(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    // A blank text counts as no value instead of reaching the Money parser.
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
    bool ok = true;
    const Money m = Money::fromVariant(value, &ok);
    // A value Money cannot read is shown as its own text rather than hidden.
    if (!ok) return value.toString();
    return m.format();
}

QString FormatDate(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QDateTime) return BrDate(value.toDateTime().date());
    if (value.typeId() == QMetaType::QDate) return BrDate(value.toDate());
    const QString text = value.toString().trimmed();
    // The first ten characters are read as an ISO day, so a time after the day is ignored.
    // Otherwise eight compact digits in yyyyMMdd order are tried. A text that is neither is shown
    // trimmed, as it is.
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? BrDate(d) : text;
}

QString FormatDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    // The day and time as stored, also in an hour the local clock skipped.
    const db::StoredDateTime dt = db::StoredDateTimeOf(value);
    // A value without a readable day and time falls back to FormatDate, which shows the day or the
    // text.
    if (!dt.isValid()) return FormatDate(value);
    return BrDate(dt.date) + QLatin1Char(' ') + dt.time.toString(QStringLiteral("hh:mm:ss"));
}

QString FormatCode(const QVariant& value, const QString& picture) {
    if (value.isNull() || !value.isValid()) return {};
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok) return value.toString();
    // The width is the count of '0' characters in the picture. With "0000", -7 pads 7 to "0007"
    // and then adds the sign, giving "-0007": the sign stays outside the padding.
    const int width = int(picture.count(QLatin1Char('0')));
    const QString digits = QString::number(qAbs(n)).rightJustified(width, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

namespace {

// Decimal text ("-63.385800000000000", ".5") in the general number format: rounded half away from zero
// to 15 significant digits, without trailing zeros, with a comma. Empty when it is not such a text.
QString GeneralNumber(const QString& decimalText) {
    QString text = decimalText.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The digits are kept without the dot, and `point` tells where the dot falls. For ".5", digits
    // is "5" and point is 0.
    QString digits = dot < 0 ? text : text.left(dot) + text.mid(dot + 1);
    qsizetype point = dot < 0 ? text.size() : dot;  // digits before the decimal point
    if (digits.isEmpty()) return {};
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9') return {};
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0')) ++first;
    // An all-zero value, signed or not, is shown as "0".
    if (first == digits.size()) return QStringLiteral("0");
    constexpr int kSignificant = 15;
    if (digits.size() > first + kSignificant) {
        // Rounding is half away from zero on the magnitude, because the sign has already been
        // taken off. It looks at the first digit dropped.
        const bool up = digits.at(first + kSignificant) >= QLatin1Char('5');
        digits.truncate(first + kSignificant);
        // The carry runs leftwards through the nines. For "9.9999999999999999" all fifteen kept
        // nines turn to zeros, a '1' is prepended and point grows to 2. The result shows as "10".
        for (qsizetype i = digits.size() - 1; up; --i) {
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
                break;
            }
            if (digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                continue;
            }
            digits[i] = QChar(digits.at(i).unicode() + 1);
            break;
        }
    }
    while (digits.size() < point) digits.append(QLatin1Char('0'));
    QString whole = digits.left(point), fraction = digits.mid(point);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    const QString out = fraction.isEmpty() ? whole : whole + QLatin1Char(',') + fraction;
    return negative && out != QLatin1String("0") ? QLatin1Char('-') + out : out;
}

}  // namespace

QString FormatDecimal(const QVariant& value, const QString& picture) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return {};
    if (picture.isEmpty()) {
        const bool floating = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
        // A double is written with fifteen fixed decimals so that GeneralNumber rounds it like any
        // decimal text. Other values are read from their own text. A text GeneralNumber rejects,
        // such as one with an exponent, is shown as it is.
        const QString shown = GeneralNumber(floating ? QString::number(value.toDouble(), 'f', 15) : value.toString());
        return shown.isEmpty() ? value.toString() : shown;
    }
    const qsizetype dot = picture.indexOf(QLatin1Char('.'));
    // The places are the characters after the picture's dot: "##,##0.00" gives 2, and a picture
    // without a dot gives 0.
    const int places = dot < 0 ? 0 : int(picture.size() - dot - 1);
    qint64 scaled = 0;
    // detail::VariantToScaled yields the value as a whole count of units of that many places. When
    // it fails, the raw text is shown.
    if (!detail::VariantToScaled(value, places, &scaled)) return value.toString();
    return detail::FormatScaled(scaled, places, places, QLatin1Char(','),
                                picture.contains(QLatin1Char(',')) ? QLatin1Char('.') : QChar());
}

// ---------------------------------------------------------------- model

QueryModel::QueryModel(QObject* parent) : QSqlQueryModel(parent) {}

void QueryModel::load(const QString& sql, const db::Params& params, db::Database* database) {
    // The statement, values and connection are stored before running, so reload() repeats them
    // even after a failed load.
    sql_ = sql;
    params_ = params;
    db_ = database;
    db::Database& target = database ? *database : db::Database::main();
    try {
        QSqlQuery q = target.read(sql, params);
        setQuery(std::move(q));
    } catch (...) {
        // A failed read leaves the model empty rather than showing the previous rows, and the
        // error still reaches the caller.
        clear();
        throw;
    }
    // Titles are applied only to columns the statement has; extra titles are ignored.
    for (int i = 0; i < headers_.size() && i < columnCount(); ++i) setHeaderData(i, Qt::Horizontal, headers_.at(i));
}

void QueryModel::fetchAll() {
    while (canFetchMore()) fetchMore();
}

void QueryModel::reload() {
    // Before any load there is no statement, and nothing runs. A null db_ again means the main
    // connection.
    if (!sql_.isEmpty()) load(sql_, params_, db_);
}

void QueryModel::close() { clear(); }

void QueryModel::setHeaders(const QStringList& headers) {
    headers_ = headers;
    for (int i = 0; i < headers_.size() && i < columnCount(); ++i) setHeaderData(i, Qt::Horizontal, headers_.at(i));
}

int QueryModel::columnOf(const QString& field) const {
    // record() holds the statement's columns. Names match without regard to case, and the first
    // match wins.
    const QSqlRecord rec = record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant QueryModel::value(int row, const QString& field) const {
    const int c = columnOf(field);
    // rowCount() counts only the rows fetched so far, so a row not yet fetched gives an invalid
    // value like an unknown field.
    if (c < 0 || row < 0 || row >= rowCount()) return {};
    return record(row).value(c);
}

db::Row QueryModel::rowAt(int row) const {
    db::Row out;
    if (row < 0 || row >= rowCount()) return out;
    const QSqlRecord rec = record(row);
    for (int i = 0; i < rec.count(); ++i) out.insert(rec.fieldName(i), rec.value(i));
    return out;
}

bool QueryModel::isNumericColumn(int column) const {
    // Judged by the field's type: only Double or Float count. A column out of range has an empty
    // field and gives false.
    const int id = record().field(column).metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// ---------------------------------------------------------------- delegates

QString MoneyDelegate::displayText(const QVariant& value, const QLocale&) const { return FormatMoney(value); }

void MoneyDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, so it overrides any alignment the model gives.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

DecimalDelegate::DecimalDelegate(const QString& picture, QObject* parent)
    : QStyledItemDelegate(parent), picture_(picture) {}

// The locale is ignored: the program's own formats hold whatever locale the view has.
QString DecimalDelegate::displayText(const QVariant& value, const QLocale&) const {
    return FormatDecimal(value, picture_);
}

void DecimalDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

DateDelegate::DateDelegate(QObject* parent, bool withTime) : QStyledItemDelegate(parent), withTime_(withTime) {}

QString DateDelegate::displayText(const QVariant& value, const QLocale&) const {
    return withTime_ ? FormatDateTime(value) : FormatDate(value);
}

CodeDelegate::CodeDelegate(const QString& picture, QObject* parent) : QStyledItemDelegate(parent), picture_(picture) {}

QString CodeDelegate::displayText(const QVariant& value, const QLocale&) const { return FormatCode(value, picture_); }

// inner is kept as a plain pointer and is not deleted here.
RowColourDelegate::RowColourDelegate(RowColours colours, QAbstractItemDelegate* inner, QObject* parent)
    : QStyledItemDelegate(parent), colours_(std::move(colours)), inner_(inner) {}

namespace {

// Reaches the protected QStyledItemDelegate::initStyleOption() of another delegate: a pointer to the
// base class's member, called on that delegate, runs its own override.
struct StyleOptionAccess : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// The delegates of this file that only choose a cell's text and alignment, and paint it as
// QStyledItemDelegate does.
bool PaintsPlainText(const QAbstractItemDelegate* delegate) {
    // Exact type match by meta-object. A class derived from these delegates, which may paint
    // differently, is not taken for them.
    const QMetaObject* type = delegate->metaObject();
    return type == &MoneyDelegate::staticMetaObject || type == &DecimalDelegate::staticMetaObject ||
           type == &DateDelegate::staticMetaObject || type == &CodeDelegate::staticMetaObject;
}

// A cell of one line of text, with no icon, check box or keyboard focus, painted as the style
// paints it (its panel, then its text laid out once, elided, within the style's margins, centred
// as the style centres it), without the style's general layout of an item, which lays the text out
// three times over. A grid paints dozens of such cells at every scroll; any other cell, and a text
// too wide for a grid that wraps, is left to the style.
bool PaintPlainTextCell(QPainter* painter, const QStyleOptionViewItem& opt) {
    // Icons, check boxes, focus, editing and multi-line texts are left to the style, and false
    // tells the caller to paint the usual way.
    constexpr auto kOther = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    if ((opt.features & kOther) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        opt.text.contains(QLatin1Char('\n')))
        return false;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The same horizontal text margin the common style derives from the focus frame metric.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    // Lays out a single line as wide as the text area at the origin. It is run again once the text
    // is elided.
    const auto layOut = [&] {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        return line;
    };
    QTextLine line = layOut();
    if (line.isValid() && line.naturalTextWidth() > textRect.width()) {
        // A wrapping view needs the style's multi-line layout, so the cell is handed back.
        if (opt.features & QStyleOptionViewItem::WrapText) return false;
        layout.setText(opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width()));
        line = layOut();
    }
    painter->save();
    painter->setClipRect(opt.rect);
    // The panel (selection and hover background) is drawn before the text so the text lies over
    // it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty() && line.isValid()) {
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        // Text is dimmed when disabled and uses the inactive colours when the window is not
        // active. Selected rows use HighlightedText, which RowColourDelegate may have replaced.
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const QSize size = layout.boundingRect().size().toSize();
        // Only vertical placement comes from the aligned rectangle. Horizontal alignment is
        // already applied by the text option inside the line's width, so drawing starts at the
        // text area's left edge.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
                                                 size, textRect);
        layout.draw(painter, QPointF(textRect.x(), placed.top()));
    }
    painter->restore();
    return true;
}

}  // namespace

void RowColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    const QColor back = colours_.background ? colours_.background(index) : QColor();
    const QColor fore = colours_.foreground ? colours_.foreground(index) : QColor();
    // Selected rows skip the fill, so the selection highlight drawn by the panel shows.
    if (back.isValid() && !(option.state & QStyle::State_Selected)) painter->fillRect(option.rect, back);
    if (fore.isValid()) {
        // Both roles get the colour, so the text keeps it on a selected row too.
        opt.palette.setColor(QPalette::Text, fore);
        opt.palette.setColor(QPalette::HighlightedText, fore);
    }
    if (!inner_ || PaintsPlainText(inner_)) {
        // PaintsPlainText has matched inner_ to one of the QStyledItemDelegate subclasses, so it
        // is cast to that base.
        const QStyledItemDelegate* styled = inner_ ? static_cast<const QStyledItemDelegate*>(inner_) : this;
        QStyleOptionViewItem cell(opt);
        (styled->*(&StyleOptionAccess::initStyleOption))(&cell, index);
        // When the fast path declines the cell, the cell falls through to the inner delegate's own
        // paint.
        if (PaintPlainTextCell(painter, cell)) return;
    }
    if (inner_)
        inner_->paint(painter, opt, index);
    else
        QStyledItemDelegate::paint(painter, opt, index);
}

QString RowColourDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // An inner delegate that is not a QStyledItemDelegate has no displayText() to ask, so the
    // default is used.
    if (auto* styled = qobject_cast<QStyledItemDelegate*>(inner_)) return styled->displayText(value, locale);
    return QStyledItemDelegate::displayText(value, locale);
}

QSize RowColourDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return inner_ ? inner_->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

void SetupGrid(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are chosen: Tab leaves the grid for the next control (and Ctrl+Tab reaches the
    // tabs around it) instead of walking its cells.
    view->setTabKeyNavigation(false);
    view->setAlternatingRowColors(false);
    view->verticalHeader()->setVisible(false);
    // A fixed row height of 20 pixels while the vertical header is hidden.
    view->verticalHeader()->setDefaultSectionSize(20);
    // SetStretchColumn can later turn this off in favour of a marked column.
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
}

namespace {

// Keeps the marked column of one grid at the spare width (SetStretchColumn()). Fitting waits for the
// event loop, so a load that sets rows, titles and hidden columns in a row is fitted once, at the end.
class StretchColumnKeeper : public QObject {
public:
    explicit StretchColumnKeeper(QTableView* view) : QObject(view), view_(view) {
        // The object name and its parent let SetStretchColumn find this keeper again, so a view
        // has at most one keeper.
        setObjectName(QStringLiteral("tessalyStretchColumn"));
        view->viewport()->installEventFilter(this);
    }

    void setColumn(int column) {
        column_ = column;
        // Catches a model set on the view after the keeper was made.
        follow(view_->model());
        schedule();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_->viewport() && event->type() == QEvent::Resize) schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(QAbstractItemModel* model) {
        // model_ is a QPointer, so a deleted model reads as null and a new model is connected
        // again.
        if (model == model_) return;
        if (model_) disconnect(model_, nullptr, this, nullptr);
        model_ = model;
        if (!model) return;
        connect(model, &QAbstractItemModel::modelReset, this, &StretchColumnKeeper::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &StretchColumnKeeper::schedule);
        // rowsInserted also covers rows fetched as the view scrolls, which can widen the contents.
        connect(model, &QAbstractItemModel::rowsInserted, this, &StretchColumnKeeper::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &StretchColumnKeeper::schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &StretchColumnKeeper::schedule);
    }

    void schedule() {
        // Requests made before the queued fit runs share it. A reset followed by new titles fits
        // once.
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
    }

    void fit() {
        pending_ = false;
        // The view may have a new model since the last fit.
        follow(view_->model());
        QHeaderView* header = view_->horizontalHeader();
        if (column_ < 0) {
            header->setStretchLastSection(true);
            return;
        }
        header->setStretchLastSection(false);
        // With the marked column missing or hidden, nothing is sized, and the last section stays
        // unstretched.
        if (column_ >= header->count() || view_->isColumnHidden(column_)) return;
        int others = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (c == column_ || view_->isColumnHidden(c)) continue;
            // resizeColumnToContents() measures the heading and the rows in sight, not every row
            // of the model.
            view_->resizeColumnToContents(c);
            others += view_->columnWidth(c);
        }
        // The widest name in sight (QTableView hides the measure; its base class offers it).
        const int own = qMax(static_cast<QAbstractItemView*>(view_)->sizeHintForColumn(column_),
                             header->sectionSizeHint(column_));
        // Viewport 800 with others at 500 gives 300. If the others take 750 and own is 150, the
        // column gets 150 and the grid scrolls sideways.
        view_->setColumnWidth(column_, qMax(own, view_->viewport()->width() - others));
    }

    QTableView* view_;
    QPointer<QAbstractItemModel> model_;
    int column_ = -1;
    bool pending_ = false;
};

}  // namespace

void SetStretchColumn(QTableView* view, int column) {
    // Only direct children are searched, matching the keeper's parent.
    auto* keeper = view->findChild<StretchColumnKeeper*>(QStringLiteral("tessalyStretchColumn"),
                                                         Qt::FindDirectChildrenOnly);
    if (!keeper) keeper = new StretchColumnKeeper(view);
    keeper->setColumn(column);
}

void SetRowColours(QTableView* view, RowColours colours) {
    // Without a model no column is wrapped, only the view's own delegate.
    const int columns = view->model() ? view->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        QAbstractItemDelegate* inner = view->itemDelegateForColumn(c);
        // Columns without their own delegate use the view's delegate, which is wrapped below.
        if (!inner) continue;
        // A column already wrapped is left with its existing colours, so a second call does not
        // wrap it twice.
        if (qobject_cast<RowColourDelegate*>(inner)) continue;
        view->setItemDelegateForColumn(c, new RowColourDelegate(colours, inner, view));
    }
    if (!qobject_cast<RowColourDelegate*>(view->itemDelegate()))
        view->setItemDelegate(new RowColourDelegate(colours, nullptr, view));
}

}  // namespace tessaly::ui
