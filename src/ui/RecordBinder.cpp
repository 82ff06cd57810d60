/*
 * Ties table columns to edit widgets. Each Field names a column, a kind and a widget (made here
 * when none is given), and the binder keeps the fields in the order they were added. load() shows
 * a row and marks what each line edit showed. readOne() turns a widget back into the value to
 * store, handing back the stored value when a line edit was not edited. read() collects every
 * writable field and stops at the first refusal. The baseline read right after a load lets
 * changedValues() and changed() tell what the user altered, compared through SameStoredValue.
 */
#include "ui/RecordBinder.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Money.h"
#include "ui/BaseWindow.h"
#include "ui/CodeField.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tessaly::ui {

namespace {

// A masked box holding only blanks and separators has no letter or digit, so it counts as empty.
bool hasLetterOrDigit(const QString& text) {
    for (QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

QList<QRadioButton*> radioButtons(QWidget* group) {
    return group ? group->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
}

// An auto-exclusive button that is checked cannot be unchecked, so exclusivity is turned off
// around setChecked(false) and each button's own setting is put back.
void uncheckAll(const QList<QRadioButton*>& buttons) {
    for (QRadioButton* b : buttons) {
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(exclusive);
    }
}

// Matches on the text of the item data, so a stored integer 1 finds an item whose data is "1"; a
// null or invalid value gives -1, which leaves no item current.
int comboIndexOf(QComboBox* box, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return -1;
    const QString wanted = value.toString();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString() == wanted) return i;
    return -1;
}

// A number typed "1.234,5" as units of `decimals` places.
bool parseTypedDecimal(const QString& text, int decimals, qint64* scaled) {
    // Comma for decimals and dot for thousands: "1.234,5" with 2 decimals gives 123450, and places
    // typed beyond `decimals` are rounded half away from zero.
    detail::DecimalSyntax syntax;
    syntax.decimalSep = QLatin1Char(',');
    syntax.groupSep = QLatin1Char('.');
    return detail::ParseScaled(text, syntax, decimals, Rounding::HalfAwayFromZero, scaled);
}

// Units of `decimals` places shown "1.234,500".
QString shownDecimal(qint64 scaled, int decimals) {
    // The least and the most places are both `decimals`, so 123450 with 2 decimals is shown
    // "1.234,50".
    return detail::FormatScaled(scaled, decimals, decimals, QLatin1Char(','), QLatin1Char('.'));
}

QString decimalText(const QVariant& value, int decimals) {
    const QString text = value.isNull() || !value.isValid() ? QString() : value.toString();
    qint64 scaled = 0;
    // A stored text that cannot be read as a number is shown just as stored; an empty or blank
    // text is shown as it is.
    if (text.trimmed().isEmpty() || !detail::SqlTextToScaled(text, decimals, Rounding::HalfAwayFromZero, &scaled))
        return text;
    return shownDecimal(scaled, decimals);
}

QString messageFor(const Field& f, const QString& what) {
    // The label is preferred over the column and a trailing colon is dropped: the label "Nome:"
    // with "Número inválido" gives Número inválido no campo "Nome".
    const QString name = f.definition().label.isEmpty() ? f.column() : f.definition().label;
    QString clean = name.trimmed();
    if (clean.endsWith(QLatin1Char(':'))) clean.chop(1);
    return what + QStringLiteral(" no campo \"") + clean + QStringLiteral("\".");
}

}  // namespace

// ---------------------------------------------------------------- Field

namespace {
Field makeField(const QString& column, FieldKind kind, QWidget* widget) {
    Field f;
    f.definition().column = column;
    f.definition().kind = kind;
    f.definition().widget = widget;
    return f;
}
}  // namespace

Field Field::text(const QString& column, QLineEdit* edit) { return makeField(column, FieldKind::Text, edit); }
Field Field::masked(const QString& column, const QString& mask, QLineEdit* edit) {
    Field f = makeField(column, FieldKind::Masked, edit);
    f.s_.mask = mask;
    return f;
}
Field Field::integer(const QString& column, QLineEdit* edit) { return makeField(column, FieldKind::Integer, edit); }
Field Field::decimal(const QString& column, int decimals, QLineEdit* edit) {
    Field f = makeField(column, FieldKind::Decimal, edit);
    // Places are held to 0..8, so 10 becomes 8 and -1 becomes 0.
    f.s_.decimals = qBound(0, decimals, 8);
    return f;
}
Field Field::money(const QString& column, QLineEdit* edit) { return makeField(column, FieldKind::Money, edit); }
Field Field::date(const QString& column, QWidget* edit) { return makeField(column, FieldKind::Date, edit); }
Field Field::check(const QString& column, QCheckBox* box) { return makeField(column, FieldKind::Check, box); }
Field Field::radio(const QString& column, const QList<Choice>& choices, QGroupBox* group) {
    // A group with no radio buttons of its own gets one per choice in prepare(); the nth button
    // stands for the nth choice.
    Field f = makeField(column, FieldKind::Radio, group);
    f.s_.choices = choices;
    return f;
}
Field Field::combo(const QString& column, const QList<Choice>& choices, QComboBox* box) {
    Field f = makeField(column, FieldKind::Combo, box);
    f.s_.choices = choices;
    return f;
}
Field Field::lookup(const QString& column, const QString& sql, QComboBox* box, const db::Params& params) {
    // The statement's first column is the value stored and its second the text shown; its rows are
    // read in refreshLookups().
    Field f = makeField(column, FieldKind::Lookup, box);
    f.s_.lookupSql = sql;
    f.s_.lookupParams = params;
    return f;
}
Field Field::memo(const QString& column, QPlainTextEdit* edit) { return makeField(column, FieldKind::Memo, edit); }
Field Field::code(const QString& column, CodeField* field) { return makeField(column, FieldKind::Code, field); }
Field Field::custom(const QString& column, QWidget* widget, std::function<QVariant()> reader,
                    std::function<void(const QVariant&)> writer) {
    // The reader and writer take the place of the widget: show() calls the writer, readOne() and
    // isEmpty() call the reader.
    Field f = makeField(column, FieldKind::Custom, widget);
    f.s_.reader = std::move(reader);
    f.s_.writer = std::move(writer);
    return f;
}

// Each setter returns the Field so calls chain. Those that prepare() uses (label, hint, upper,
// password, mask, maxLength) take effect on the widget only when set before add().
Field& Field::label(const QString& caption) {
    s_.label = caption;
    return *this;
}
Field& Field::required(bool on) {
    s_.required = on;
    return *this;
}
Field& Field::upper(bool on) {
    s_.upper = on;
    return *this;
}
Field& Field::password(bool on) {
    s_.password = on;
    return *this;
}
Field& Field::readOnly(bool on) {
    s_.readOnly = on;
    return *this;
}
Field& Field::maxLength(int characters) {
    s_.maxLength = characters;
    return *this;
}
Field& Field::initial(const QVariant& value) {
    s_.initial = value;
    return *this;
}
Field& Field::picture(const QString& picture) {
    s_.picture = picture;
    return *this;
}
Field& Field::hint(const QString& text) {
    s_.hint = text;
    return *this;
}
Field& Field::name(const QString& objectName) {
    s_.objectName = objectName;
    return *this;
}
Field& Field::mask(const QString& editMask) {
    s_.mask = editMask;
    return *this;
}
Field& Field::checkValues(const QString& checked, const QString& unchecked) {
    s_.checkedValue = checked;
    s_.uncheckedValue = unchecked;
    return *this;
}

// ---------------------------------------------------------------- binder

RecordBinder::RecordBinder(QObject* parent) : QObject(parent) {}
RecordBinder::~RecordBinder() = default;

Field& RecordBinder::add(const Field& field) {
    // Fields are held through unique_ptr, so the Field& returned here and the pointers handed out
    // by find(), missingRequired() and Problem stay valid as more fields are added.
    fields_.push_back(std::make_unique<Field>(field));
    Field& f = *fields_.back();
    prepare(f);
    return f;
}

Field* RecordBinder::find(const QString& column) const {
    // Columns match without regard to case; with two fields on one column the first added wins.
    for (const auto& f : fields_)
        if (f->column().compare(column, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

QWidget* RecordBinder::widget(const QString& column) const {
    Field* f = find(column);
    return f ? f->widget() : nullptr;
}

void RecordBinder::prepare(Field& f) {
    FieldDefinition& s = f.definition();
    // Widgets made here have no parent; the caller places them in a layout.
    const bool created = s.widget == nullptr;
    if (created) {
        switch (s.kind) {
            case FieldKind::Check:
                s.widget = new QCheckBox(s.label);
                break;
            case FieldKind::Radio: {
                auto* group = new QGroupBox(s.label);
                new QVBoxLayout(group);
                s.widget = group;
                break;
            }
            case FieldKind::Combo:
            case FieldKind::Lookup:
                s.widget = new QComboBox;
                break;
            case FieldKind::Memo:
                s.widget = new QPlainTextEdit;
                break;
            case FieldKind::Code:
            case FieldKind::Custom:
                // A blank QWidget has no edit signals, so none of the branches below connect
                // anything for it.
                s.widget = new QWidget;  // nothing to show without a widget of the caller
                break;
            case FieldKind::Date: {
                auto* edit = new QLineEdit;
                edit->setMaximumWidth(90);
                s.widget = edit;
                break;
            }
            default:
                s.widget = new QLineEdit;
                break;
        }
    }
    QWidget* w = s.widget;
    // A widget made here, or one the caller left unnamed, is named after objectName, or the column
    // when that is empty.
    if (created || w->objectName().isEmpty()) w->setObjectName(s.objectName.isEmpty() ? s.column : s.objectName);
    if (!s.hint.isEmpty()) w->setToolTip(s.hint);
    const QString column = s.column;

    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (s.password) edit->setEchoMode(QLineEdit::Password);
        // A mask is set only on a Masked field that has one; a text field given mask() keeps no
        // input mask.
        if (s.kind == FieldKind::Masked && !s.mask.isEmpty()) edit->setInputMask(EditMask(s.mask).inputMask());
        // A date box: its own mask, or day, month and year as digits.
        if (s.kind == FieldKind::Date && !s.readOnly && (!s.mask.isEmpty() || edit->inputMask().isEmpty()))
            edit->setInputMask(EditMask(s.mask.isEmpty() ? QStringLiteral("99/99/9999;1;_") : s.mask).inputMask());
        // At most 18 digits with an optional minus, so any accepted text fits a qlonglong; a lone
        // "-" still passes and is refused in readOne().
        if (s.kind == FieldKind::Integer)
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,18}")), edit));
        // The length counts characters, as the column does (over the box's own rule, set above); a
        // mask sets its own.
        if (s.maxLength > 0 && edit->inputMask().isEmpty()) LimitCharacters(edit, s.maxLength);
        if (s.kind == FieldKind::Money || s.kind == FieldKind::Decimal || s.kind == FieldKind::Integer)
            edit->setAlignment(Qt::AlignRight);
        if (s.readOnly) edit->setReadOnly(true);
        const bool upper = s.upper;
        // textEdited comes only from the user's typing, not from setText, so show() raises no
        // edited(). setText puts the cursor at the end, hence the position is saved and restored
        // around the upper-casing.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, upper, column](const QString& text) {
            if (upper && text != text.toUpper()) {
                const int pos = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(pos);
            }
            emit edited(column);
        });
        if (s.kind == FieldKind::Money || s.kind == FieldKind::Decimal) {
            const FieldKind kind = s.kind;
            const int decimals = s.decimals;
            // On leaving the box a readable amount is written back in the shown format; an
            // unreadable text stays as typed, for readOne() to refuse.
            connect(edit, &QLineEdit::editingFinished, this, [edit, kind, decimals] {
                const QString text = edit->text().trimmed();
                if (text.isEmpty()) return;
                if (kind == FieldKind::Money) {
                    bool ok = false;
                    const Money m = Money::parse(text, &ok);
                    if (ok) edit->setText(m.format());
                } else {
                    qint64 v = 0;
                    if (parseTypedDecimal(text, decimals, &v)) edit->setText(shownDecimal(v, decimals));
                }
            });
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (s.readOnly) memo->setReadOnly(true);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, column] {
            // textChanged also fires for setPlainText in show(); the focus test keeps a load from
            // counting as an edit.
            if (memo->hasFocus()) emit edited(column);
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        connect(box, &QCheckBox::clicked, this, [this, column] { emit edited(column); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A combo the caller filled keeps its own items; lookup combos are filled later by
        // refreshLookups().
        if (s.kind == FieldKind::Combo && combo->count() == 0)
            for (const Choice& c : s.choices) combo->addItem(c.caption, c.value);
        // activated comes only from the user's choice, not from setCurrentIndex in show().
        connect(combo, &QComboBox::activated, this, [this, column] { emit edited(column); });
    } else if (auto* dateEdit = qobject_cast<QDateEdit*>(w)) {
        dateEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(dateEdit, &QDateEdit::editingFinished, this, [this, column] { emit edited(column); });
    } else if (auto* code = qobject_cast<CodeField*>(w)) {
        connect(code->edit(), &QLineEdit::textEdited, this, [this, column] { emit edited(column); });
    }

    if (s.kind == FieldKind::Radio) {
        QList<QRadioButton*> buttons = radioButtons(w);
        // Buttons are made only when the group has none and has a layout to hold them.
        if (buttons.isEmpty() && w->layout()) {
            for (const Choice& c : s.choices) {
                auto* b = new QRadioButton(c.caption, w);
                w->layout()->addWidget(b);
            }
            buttons = radioButtons(w);
        }
        for (QRadioButton* b : buttons)
            connect(b, &QRadioButton::clicked, this, [this, column] { emit edited(column); });
    }
    // Line and text edits were made read-only above; other widgets have no such mode and are
    // disabled instead.
    if (s.readOnly && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) w->setEnabled(false);
    // A field added while the binder is not editable starts disabled; setEditable() changes that
    // later.
    if (!editable_ && !s.readOnly) w->setEnabled(false);
}

void RecordBinder::show(const Field& f, const QVariant& value) {
    const FieldDefinition& s = f.definition();
    QWidget* w = s.widget;
    // An invalid QVariant and a null one are both taken as no value.
    const bool null = value.isNull() || !value.isValid();
    switch (s.kind) {
        case FieldKind::Text:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(null ? QString() : value.toString());
            break;
        case FieldKind::Masked:
            // A stored text the mask cannot hold (an older phone, a CPF without its dots) is shown as stored.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                ShowMaskedText(edit, EditMask(s.mask), null ? QString() : value.toString());
            break;
        case FieldKind::Integer:
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setText(null ? QString() : s.picture.isEmpty() ? value.toString() : FormatCode(value, s.picture));
            break;
        case FieldKind::Decimal:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(decimalText(value, s.decimals));
            break;
        case FieldKind::Money:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(FormatMoney(value));
            break;
        case FieldKind::Date: {
            QDate d;
            // A date-time shows only its date; load() then hands back the stored date-time unless
            // the box is edited.
            if (!null) d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->setText(d.isValid() ? BrDate(d) : QString());
            } else if (auto* de = qobject_cast<QDateEdit*>(w)) {
                if (d.isValid()) {
                    de->setDate(d);
                } else {
                    // A QDateEdit cannot be empty, so no value is shown as the minimum date with a
                    // blank special-value text, which readOne() reads back as no value.
                    if (de->specialValueText().isEmpty()) de->setSpecialValueText(QStringLiteral(" "));
                    de->setDate(de->minimumDate());
                }
            }
            break;
        }
        case FieldKind::Check:
            // The box is checked only for the checked value's text; any other stored value, or
            // null, shows unchecked.
            if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(!null && value.toString() == s.checkedValue);
            break;
        case FieldKind::Radio: {
            const QList<QRadioButton*> buttons = radioButtons(w);
            uncheckAll(buttons);
            if (!null)
                for (int i = 0; i < s.choices.size() && i < buttons.size(); ++i)
                    if (s.choices.at(i).value.toString() == value.toString()) {
                        buttons.at(i)->setChecked(true);
                        break;
                    }
            break;
        }
        case FieldKind::Combo:
        case FieldKind::Lookup:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // Lookup lists are read on the first show that needs one, not when the field is
                // added.
                if (s.kind == FieldKind::Lookup && !lookupsLoaded_) refreshLookups();
                combo->setCurrentIndex(comboIndexOf(combo, value));
            }
            break;
        case FieldKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(null ? QString() : value.toString());
            break;
        case FieldKind::Code:
            if (auto* code = qobject_cast<CodeField*>(w)) {
                if (null)
                    code->clear();
                else
                    code->setCode(value, CodeField::Check::Quiet);
            }
            break;
        case FieldKind::Custom:
            if (s.writer) s.writer(value);
            break;
    }
}

void RecordBinder::load(const db::Row& row) {
    // original_ and shown_ both start as the row; shown_ is what readOne() hands back for a line
    // edit left unedited.
    original_ = row;
    shown_ = row;
    for (const auto& f : fields_) {
        show(*f, RowValue(row, f->column()));
        // What the box showed: a value the user leaves alone is written back exactly as it was
        // stored (a legacy text that does not fit the mask, lower case, the time of a date-time).
        if (auto* edit = qobject_cast<QLineEdit*>(f->widget())) MarkShown(edit);
    }
    baseline_.clear();
    // The baseline is the widgets read back at once, so a value that only changes form on its way
    // through a widget is not a change. When that read is refused the baseline is left empty and
    // every column counts as changed.
    if (!read(baseline_)) baseline_.clear();
}

void RecordBinder::loadNew(const db::Row& extra) {
    db::Row row;
    for (const auto& f : fields_)
        if (f->definition().initial.isValid()) row.insert(f->column(), f->definition().initial);
    // Values in `extra` replace the initial ones for the same column.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) row.insert(it.key(), it.value());
    load(row);
}

// An empty row shows every field as having no value.
void RecordBinder::clear() { load({}); }

bool RecordBinder::readOne(const Field& f, QVariant& out, QString* message) const {
    const FieldDefinition& s = f.definition();
    QWidget* w = s.widget;
    // Starts as an invalid QVariant, which is what a field with no value gives back.
    out = QVariant();
    // A custom field reads through its own reader (a write-only password box must never hand back the stored value).
    auto* edit = s.kind == FieldKind::Custom ? nullptr : qobject_cast<QLineEdit*>(w);
    if (edit) {
        const QVariant stored = RowValue(shown_, s.column);
        // A stored, non-null value the user has not edited since it was shown is returned
        // untouched, even when the widget would format it differently.
        if (!stored.isNull() && stored.isValid() && !EditedSinceShown(edit)) {
            out = stored;
            return true;
        }
    }
    switch (s.kind) {
        case FieldKind::Text:
            // Upper case is applied on reading as well, so text set from code is stored upper too.
            if (auto* edit = qobject_cast<QLineEdit*>(w)) out = s.upper ? edit->text().toUpper() : edit->text();
            return true;
        case FieldKind::Masked:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                const EditMask mask(s.mask);
                if (mask.isEmpty()) {
                    const QString text = edit->text();
                    // Without a mask, text holding no letter or digit is stored as an empty
                    // string, not as null.
                    out = hasLetterOrDigit(text) ? (s.upper ? text.toUpper() : text) : QString(QLatin1String(""));
                    return true;
                }
                // Half a CPF or a phone without its last digits is no value: refused, never stored.
                const std::optional<QString> text = MaskedTypedText(edit, mask);
                if (!text) {
                    if (message) *message = messageFor(f, QStringLiteral("Preenchimento incompleto"));
                    return false;
                }
                out = s.upper ? text->toUpper() : *text;
            }
            return true;
        case FieldKind::Integer: {
            auto* edit = qobject_cast<QLineEdit*>(w);
            const QString text = edit ? edit->text().trimmed() : QString();
            // An empty box gives no value, not zero.
            if (text.isEmpty()) return true;
            bool ok = false;
            const qlonglong n = text.toLongLong(&ok);
            if (!ok) {
                if (message) *message = messageFor(f, QStringLiteral("Número inválido"));
                return false;
            }
            out = n;
            return true;
        }
        case FieldKind::Decimal: {
            auto* edit = qobject_cast<QLineEdit*>(w);
            const QString text = edit ? edit->text().trimmed() : QString();
            if (text.isEmpty()) return true;
            qint64 v = 0;
            if (!parseTypedDecimal(text, s.decimals, &v)) {
                if (message) *message = messageFor(f, QStringLiteral("Número inválido"));
                return false;
            }
            // Stored with a dot for decimals and no grouping: "1.234,5" with 2 decimals is stored
            // "1234.50".
            out = detail::FormatScaled(v, s.decimals, s.decimals, QLatin1Char('.'), QChar());
            return true;
        }
        case FieldKind::Money: {
            auto* edit = qobject_cast<QLineEdit*>(w);
            const QString text = edit ? edit->text().trimmed() : QString();
            if (text.isEmpty()) return true;
            bool ok = false;
            const Money m = Money::parse(text, &ok);
            if (!ok) {
                if (message) *message = messageFor(f, QStringLiteral("Valor inválido"));
                return false;
            }
            out = m.toSql();
            return true;
        }
        case FieldKind::Date:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                const QString text = edit->text();
                if (!hasLetterOrDigit(text)) return true;
                // With a mask of its own, a date partly typed is refused before any attempt to
                // parse it.
                if (!s.mask.isEmpty() && EditMask(s.mask).fill(edit->displayText()) == EditMask::Fill::Partial) {
                    if (message) *message = messageFor(f, QStringLiteral("Preenchimento incompleto"));
                    return false;
                }
                bool ok = false;
                const QDate d = ParseBrDate(text, &ok);
                if (!ok || !d.isValid()) {
                    if (message) *message = messageFor(f, QStringLiteral("Data inválida"));
                    return false;
                }
                out = d;
            } else if (auto* de = qobject_cast<QDateEdit*>(w)) {
                // The minimum date with a special-value text set is the empty state show() leaves,
                // so it gives no value.
                if (!(de->date() == de->minimumDate() && !de->specialValueText().isEmpty())) out = de->date();
            }
            return true;
        case FieldKind::Check:
            // An unchecked box stores the unchecked value, so a check field never gives null from
            // its box.
            if (auto* box = qobject_cast<QCheckBox*>(w)) out = box->isChecked() ? s.checkedValue : s.uncheckedValue;
            return true;
        case FieldKind::Radio: {
            const QList<QRadioButton*> buttons = radioButtons(w);
            for (int i = 0; i < buttons.size() && i < s.choices.size(); ++i)
                if (buttons.at(i)->isChecked()) {
                    out = s.choices.at(i).value;
                    return true;
                }
            out = RowValue(shown_, s.column);  // nothing chosen: what was stored stays
            return true;
        }
        case FieldKind::Combo:
        case FieldKind::Lookup:
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // With no item current the stored value stays, so a value missing from the list is
                // not lost.
                if (combo->currentIndex() >= 0)
                    out = combo->currentData();
                else
                    out = RowValue(shown_, s.column);
            }
            return true;
        case FieldKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) out = memo->toPlainText();
            return true;
        case FieldKind::Code:
            if (auto* code = qobject_cast<CodeField*>(w)) {
                const QString text = code->code().trimmed();
                // A blank code gives no value.
                if (!text.isEmpty()) out = text;
            }
            return true;
        case FieldKind::Custom:
            if (s.reader) out = s.reader();
            return true;
    }
    // Reached only for a kind the switch does not list.
    return true;
}

bool RecordBinder::read(db::Row& values, Problem* problem) const {
    for (const auto& f : fields_) {
        // Read-only fields are skipped, so their columns never appear in `values`.
        if (f->definition().readOnly) continue;
        QVariant v;
        QString message;
        if (!readOne(*f, v, &message)) {
            if (problem) {
                problem->field = f.get();
                problem->message = message;
            }
            // `values` keeps the columns read before the refused field.
            return false;
        }
        values.insert(f->column(), v);
    }
    return true;
}

db::Row RecordBinder::changedValues(const db::Row& values) const {
    db::Row out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto before = baseline_.constFind(it.key());
        // A column not in the baseline counts as changed, so after a refused baseline read every
        // column is returned.
        if (before == baseline_.constEnd() || !SameStoredValue(it.value(), before.value()))
            out.insert(it.key(), it.value());
    }
    return out;
}

bool RecordBinder::changed(const db::Row& values, const QString& column) const {
    const Field* f = find(column);
    // An unknown column is treated as changed.
    if (!f) return true;
    const auto before = baseline_.constFind(f->column());
    return before == baseline_.constEnd() || !SameStoredValue(RowValue(values, column), before.value());
}

QVariant RecordBinder::value(const QString& column) const {
    Field* f = find(column);
    if (!f) return {};
    QVariant v;
    // A refused value reads as no value here; the message is not kept.
    if (!readOne(*f, v, nullptr)) return {};
    return v;
}

void RecordBinder::setValue(const QString& column, const QVariant& value) {
    Field* f = find(column);
    if (!f) return;
    show(*f, value);
    // shown_ is updated and the box marked, so readOne() hands back exactly this value until the
    // user edits it.
    shown_.insert(f->column(), value);
    if (auto* edit = qobject_cast<QLineEdit*>(f->widget())) MarkShown(edit);
}

bool RecordBinder::isEmpty(const Field& f) const {
    const FieldDefinition& s = f.definition();
    QWidget* w = s.widget;
    switch (s.kind) {
        case FieldKind::Text:
        case FieldKind::Integer:
        case FieldKind::Decimal:
        case FieldKind::Money:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().trimmed().isEmpty();
            return true;
        case FieldKind::Masked:
            if (auto* edit = qobject_cast<QLineEdit*>(w)) return !hasLetterOrDigit(edit->text());
            return true;
        case FieldKind::Date: {
            if (auto* edit = qobject_cast<QLineEdit*>(w)) return !hasLetterOrDigit(edit->text());
            QVariant v;
            readOne(f, v, nullptr);
            return v.isNull();
        }
        case FieldKind::Check:
            // A check box always holds one of its two values, so a required check is never
            // missing.
            return false;
        case FieldKind::Radio: {
            for (QRadioButton* b : radioButtons(w))
                if (b->isChecked()) return false;
            return true;
        }
        case FieldKind::Combo:
        case FieldKind::Lookup:
            if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex() < 0;
            return true;
        case FieldKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText().trimmed().isEmpty();
            return true;
        case FieldKind::Code:
            if (auto* code = qobject_cast<CodeField*>(w)) {
                const QString text = code->code().trimmed();
                // A code of "0" counts as empty.
                return text.isEmpty() || text == QLatin1String("0");
            }
            return true;
        case FieldKind::Custom: {
            const QVariant v = s.reader ? s.reader() : QVariant();
            // A reader's value counts as empty when null, invalid or blank as text.
            return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
        }
    }
    return false;
}

QList<const Field*> RecordBinder::missingRequired() const {
    QList<const Field*> out;
    for (const auto& f : fields_)
        if (f->definition().required && isEmpty(*f)) out << f.get();
    return out;
}

QList<const Field*> RecordBinder::requiredFields() const {
    QList<const Field*> out;
    for (const auto& f : fields_)
        if (f->definition().required) out << f.get();
    return out;
}

void RecordBinder::markMissing(const QList<const Field*>& fields, const QColor& colour) {
    for (const Field* f : fields) {
        QWidget* w = f->widget();
        // A code field is painted on its inner line edit, and that edit is what clearMarks() later
        // resets.
        if (auto* code = qobject_cast<CodeField*>(w)) w = code->edit();
        BaseWindow::paintEdit(w, colour);
        // Each widget is listed once, so clearMarks() resets it once however often it was marked.
        if (!marked_.contains(w)) marked_ << w;
    }
}

void RecordBinder::clearMarks() {
    for (QWidget* w : marked_) BaseWindow::paintEdit(w, QColor());
    marked_.clear();
}

void RecordBinder::setEditable(bool on) {
    editable_ = on;
    for (const auto& f : fields_) {
        QWidget* w = f->widget();
        if (!w) continue;
        // Read-only fields keep their state; a code field is set read-only again rather than
        // enabled.
        if (f->definition().readOnly) {
            if (auto* code = qobject_cast<CodeField*>(w)) code->setReadOnly(true);
            continue;
        }
        w->setEnabled(on);
    }
}

void RecordBinder::refreshLookups() {
    // Without a main connection nothing is read and lookupsLoaded_ stays false, so the next show()
    // tries again.
    if (!db::Database::hasMain()) return;
    lookupsLoaded_ = true;
    for (const auto& f : fields_) {
        if (f->definition().kind != FieldKind::Lookup) continue;
        auto* combo = qobject_cast<QComboBox*>(f->widget());
        if (!combo) continue;
        // The current value is kept by its data and chosen again after the list is read anew; it
        // stays unchosen when missing from the new rows.
        const QVariant current = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
        // The first column is stored, the second shown.
        QSqlQuery q = db::Database::main().read(f->definition().lookupSql, f->definition().lookupParams);
        // Signals are blocked so clearing and refilling the combo tells no listener of a change.
        combo->blockSignals(true);
        combo->clear();
        while (q.next()) combo->addItem(q.value(1).toString(), q.value(0));
        combo->setCurrentIndex(comboIndexOf(combo, current));
        combo->blockSignals(false);
    }
}

// ---------------------------------------------------------------- statements

bool SameStoredValue(const QVariant& a, const QVariant& b) {
    // Invalid and null count alike; a null value equals only another null one.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an && bn;
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    const bool aDate = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool bDate = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    // A date and a date-time are compared by their dates alone, so the time of a stored date-time
    // is never a change.
    if (aDate || bDate) return a.toDate() == b.toDate();
    // Other values compare as text: the integer 5 and "5" are equal, "5.0" and "5" are not.
    return a.toString() == b.toString();
}

QVariant RowValue(const db::Row& row, const QString& column) {
    // An exact key is tried first; otherwise the first key in map order that matches without
    // regard to case.
    auto it = row.constFind(column);
    if (it != row.constEnd()) return it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0) return i.value();
    return {};
}

}  // namespace tessaly::ui
