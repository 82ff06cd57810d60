#pragma once

#include "db/Database.h"
#include "db/RowStatements.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tessaly::ui {

class CodeField;

// One item of a radio group or a fixed drop-down: what is shown and what is stored.
struct Choice {
    QString caption;
    QVariant value;
};

enum class FieldKind {
    Text,     // QLineEdit; stored as typed ("" when empty)
    Masked,   // QLineEdit with an edit mask; stored with its punctuation ("123.456.789-09"), "" when nothing typed
              // (never the mask's literals alone); a box neither empty nor complete is refused
    Integer,  // QLineEdit taking digits; NULL when empty
    Decimal,  // QLineEdit "1.234,5"; stored as decimal text with the field's places; NULL when empty
    Money,    // QLineEdit "1.234,56"; stored exactly as Money::toSql(); NULL when empty
    Date,     // QLineEdit masked "99/99/9999" or the field's mask (NULL when empty) or QDateEdit
    Check,    // QCheckBox; "S" checked, "N" not (or the values of checkValues())
    Radio,    // QGroupBox of radio buttons; the value of the checked one
    Combo,    // QComboBox of fixed choices; the value of the chosen one
    Lookup,   // QComboBox filled by a statement (first column stored, second shown)
    Memo,     // QPlainTextEdit
    Code,     // CodeField (code with its description); the code as typed
    Custom,   // any widget with a reader and a writer
};

// What a field is; built with the static functions and the chained setters of Field.
struct FieldDefinition {
    QString column;
    FieldKind kind = FieldKind::Text;
    QWidget* widget = nullptr;
    QString label;  // caption in the detail form and in messages
    bool required = false;
    bool upper = false;
    bool password = false;
    bool readOnly = false;  // shown, never written (codes, stamps)
    int maxLength = 0;
    int decimals = 2;
    QString mask;     // Masked, Date: in the old edit-mask notation (see Field::masked)
    QString picture;  // Integer display, e.g. "0000"
    QString hint;
    QString objectName;
    QVariant initial;  // value of a new row
    QString checkedValue = QStringLiteral("S");
    QString uncheckedValue = QStringLiteral("N");
    QList<Choice> choices;  // Radio, Combo
    QString lookupSql;      // Lookup: key first, text second
    db::Params lookupParams;
    std::function<QVariant()> reader;             // Custom
    std::function<void(const QVariant&)> writer;  // Custom
};

class Field {
public:
    // `widget` null: the binder creates a fitting widget (a registry window lays it out in its
    // detail form with the label).
    static Field text(const QString& column, QLineEdit* edit = nullptr);
    // Masks are written as the screens' designs write them, in the old edit-mask notation, where
    // "0" is a required digit and "9" an optional one ("000.000.000-00;1;_", "99.999-999",
    // "!\(99\)00000-0000;1;_", its backslashes doubled in C++ source), never in Qt's notation:
    // the binder translates them (EditMask.h).
    // A masked box that is neither empty nor complete is refused at save with a message naming the
    // field; an empty one stores "".
    static Field masked(const QString& column, const QString& mask, QLineEdit* edit = nullptr);
    static Field integer(const QString& column, QLineEdit* edit = nullptr);
    static Field decimal(const QString& column, int decimals, QLineEdit* edit = nullptr);
    static Field money(const QString& column, QLineEdit* edit = nullptr);
    static Field date(const QString& column, QWidget* edit = nullptr);  // QLineEdit or QDateEdit
    static Field check(const QString& column, QCheckBox* box = nullptr);
    static Field radio(const QString& column, const QList<Choice>& choices, QGroupBox* group = nullptr);
    static Field combo(const QString& column, const QList<Choice>& choices, QComboBox* box = nullptr);
    static Field lookup(const QString& column, const QString& sql, QComboBox* box = nullptr,
                        const db::Params& params = {});
    static Field memo(const QString& column, QPlainTextEdit* edit = nullptr);
    static Field code(const QString& column, CodeField* field);
    static Field custom(const QString& column, QWidget* widget, std::function<QVariant()> reader,
                        std::function<void(const QVariant&)> writer);

    Field& label(const QString& caption);
    Field& required(bool on = true);
    Field& upper(bool on = true);     // typed text in upper case
    Field& password(bool on = true);  // characters masked
    Field& readOnly(bool on = true);
    Field& maxLength(int characters);
    Field& initial(const QVariant& value);   // value of a new row
    Field& picture(const QString& picture);  // "0000"
    Field& hint(const QString& text);
    Field& name(const QString& objectName);  // default: the column
    Field& checkValues(const QString& checked, const QString& unchecked);
    Field& mask(const QString& editMask);  // a date box's own mask, old notation ("!99/99/0000;1;_")

    const FieldDefinition& definition() const { return s_; }
    FieldDefinition& definition() { return s_; }
    QString column() const { return s_.column; }
    QWidget* widget() const { return s_.widget; }

private:
    FieldDefinition s_;
};

// Binds a row of a table to the widgets of a window: shows a row, reads the typed values back as
// the values to bind, knows the required fields.
class RecordBinder : public QObject {
    Q_OBJECT
public:
    explicit RecordBinder(QObject* parent = nullptr);
    ~RecordBinder() override;

    // Stores the field (its address stays valid) and prepares its widget.
    Field& add(const Field& field);
    int count() const { return int(fields_.size()); }
    const Field& at(int index) const { return *fields_[size_t(index)]; }
    Field* find(const QString& column) const;  // column names compare without letter case
    QWidget* widget(const QString& column) const;

    // Shows a row (column -> value); remembers it as original().
    void load(const db::Row& row);
    // Shows an empty row with the fields' initial values and `extra` over them.
    void loadNew(const db::Row& extra = {});
    void clear();
    const db::Row& original() const { return original_; }

    struct Problem {
        const Field* field = nullptr;
        QString message;
    };
    // The values to store, column -> value, of every field that is not read-only. A line edit the
    // user left as it was shown gives back the stored value unchanged. False when a value cannot
    // be read (a bad amount, number or date): `problem` then names the field and holds the message
    // to show.
    bool read(db::Row& values, Problem* problem = nullptr) const;
    // One field as it would be stored; invalid when it cannot be read.
    QVariant value(const QString& column) const;
    // Shows a value in one field (a copy from elsewhere); left alone, it is written back exactly.
    void setValue(const QString& column, const QVariant& value);

    // The values among `values` that differ from what the fields read right after the row was
    // shown: the columns the user (or a hook) changed. A column the shown row could not give is
    // counted as changed.
    db::Row changedValues(const db::Row& values) const;
    // Whether the value of `column` among `values` differs from what its field read right after the
    // row was shown: the user changed it. A hook that puts a value into its stored form (letter
    // case, a list, an empty code) does it to a changed value only, so a stored value nobody touched
    // is written back as it was. True for a column no field reads.
    bool changed(const db::Row& values, const QString& column) const;

    // Required fields that are empty, in the order of the fields.
    QList<const Field*> missingRequired() const;
    // Every required field, in the order of the fields.
    QList<const Field*> requiredFields() const;
    // Paints the fields (aqua) until clearMarks().
    void markMissing(const QList<const Field*>& fields, const QColor& colour = QColor(0, 255, 255));
    void clearMarks();

    // Data controls on or off (read-only fields stay read-only).
    void setEditable(bool on);
    bool isEditable() const { return editable_; }

    // Reads the lists of the lookup drop-downs again (rows added meanwhile appear).
    void refreshLookups();

signals:
    // A value was changed by the user.
    void edited(const QString& column);

private:
    void prepare(Field& f);
    void show(const Field& f, const QVariant& value);
    bool readOne(const Field& f, QVariant& out, QString* message) const;
    bool isEmpty(const Field& f) const;

    std::vector<std::unique_ptr<Field>> fields_;
    db::Row original_;
    db::Row shown_;  // the row as shown: the stored row with the values set since
    db::Row baseline_;  // what the fields read right after the row was shown
    QList<QWidget*> marked_;
    bool editable_ = true;
    bool lookupsLoaded_ = false;
};

// True when two values of a column are the same stored value (null and empty differ; numbers and
// decimals compare as their text; dates by their day; pictures byte by byte).
bool SameStoredValue(const QVariant& a, const QVariant& b);

// The value of a column of a row, the name compared without letter case ("CodCli" finds "codcli");
// invalid when the row has no such column.
QVariant RowValue(const db::Row& row, const QString& column);

// The statements of a row (db/RowStatements.h), as the toolkit's windows call them.
using db::DeleteRow;
using db::InsertRow;
using db::RowExists;
using db::UpdateFoundRow;
using db::UpdateRow;

}  // namespace tessaly::ui
