// What a window shows is what is stored, from the first paint. Every registry and single-row window of
// the menu, opened as the menu opens it, shows stored rows of every kind (every box filled, every box
// empty, mixed case, capitals, older forms, zero dates), each box as the window formats its column: amounts
// "12.345,67", dates dd/MM/yyyy, numbers with their places, a mask's text with the stored letters and
// digits, the choice or the list's item stored, a memo's lines, a text in the box's letter case, and the
// window's own widgets as each shows its column. Each row is looked at when it is first painted after the
// key that shows it, once the window has handled what it queued, and again after the other rows were
// shown. The boxes are the fields each window binds to its table's columns: a window that shows another
// text in one fails, whichever window and box it is. The windows that fill their boxes by hand have a
// table of their own (ShownByHand*.cpp).
#include "RegistryCases.h"
#include "ShownAsStored.h"
#include "shell/SingleRowWindow.h"
#include "support/FirstPaint.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/RecordBinder.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTime>
#include <QValidator>

#include <gtest/gtest.h>

using namespace tessaly;
using test::Stored;
using test::WindowCase;

namespace {

bool HasLetterOrDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

QString LettersAndDigits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber()) out += c;
    return out;
}

// A stored number as the school reads it: `places` decimals after a comma, thousands apart by dots.
QString Number(const QVariant& stored, int places) {
    bool ok = false;
    const double value = stored.toString().trimmed().toDouble(&ok);
    if (!ok) return stored.toString();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', places);
}

QDate DayOf(const QVariant& stored) {
    if (stored.isNull() || !stored.isValid()) return {};
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime().date();
    if (stored.typeId() == QMetaType::QDate) return stored.toDate();
    return QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// What a line edit shows: its text, the mask's blanks left out; nothing when it holds no letter or digit.
QString Shown(const QLineEdit* edit) {
    QString text = edit->displayText();
    if (!edit->inputMask().isEmpty()) text.remove(QLatin1Char('_'));
    return HasLetterOrDigit(text) ? text.trimmed() : QString();
}

// `text` in the letter case the box gives every text it holds (an e-mail box: lower case), as its own rule
// says when asked about a text of both cases; as it is for a box without one.
QString InTheBoxCase(const QLineEdit* edit, const QString& text) {
    if (!edit->validator()) return text;
    QString probe = QStringLiteral("aA");
    int at = 0;
    edit->validator()->validate(probe, at);
    return probe == QLatin1String("aa") ? text.toLower() : probe == QLatin1String("AA") ? text.toUpper() : text;
}

// Whether a user can see the widget on its window: not hidden, but for the pages of tabs not chosen.
bool Seen(const QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

// The item of a list box that holds the stored value; none when the list offers no such value.
QString ItemOf(const QComboBox* combo, const QVariant& stored) {
    if (stored.isNull() || !stored.isValid()) return {};
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == stored.toString()) return combo->itemText(i);
    return {};
}

// A decimal as the general number format writes it: a comma, no trailing zeros (up to fifteen significant
// digits; the stored values here hold fewer).
QString GeneralNumber(const QString& stored) {
    QString text = stored.trimmed();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// How a window's own widget bound to a column (Field::custom) differs from the stored value, by what the
// column holds: a password (never shown), a time (hours and minutes), a percentage (the general number
// format), a picture (shown by the window's picture box), a list's item, or a code as stored.
QString CustomMismatch(const ui::FieldDefinition& f, const QVariant& stored,
                       const std::function<QString(const QString&, const QString&)>& differs) {
    const bool null = stored.isNull() || !stored.isValid();
    const QString text = null ? QString() : stored.toString();
    const QString column = f.column.toLower();
    auto* edit = qobject_cast<QLineEdit*>(f.widget);
    if (column == QLatin1String("senha")) return edit ? differs(edit->text(), QString()) : QString();
    if (column == QLatin1String("horaultemprestimo")) {
        const QTime time = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
        return edit ? differs(edit->text(), time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString())
                    : QString();
    }
    if (column == QLatin1String("perlucro"))
        return edit ? differs(edit->text(), null ? QString() : GeneralNumber(text)) : QString();
    if (column == QLatin1String("fotoempresa")) {
        const auto* picture = f.widget->window()->findChild<QLabel*>(QStringLiteral("ImageEmpresa"));
        QImage image;
        const bool stores = !null && image.loadFromData(stored.toByteArray());
        const bool shows = picture && !picture->pixmap().isNull();
        return stores == shows ? QString()
                               : QStringLiteral("shows %1 picture where %2 is stored")
                                     .arg(shows ? QStringLiteral("a") : QStringLiteral("no"),
                                          stores ? QStringLiteral("one") : QStringLiteral("none"));
    }
    if (auto* combo = qobject_cast<QComboBox*>(f.widget)) return differs(combo->currentText(), ItemOf(combo, stored));
    if (edit) return differs(edit->text(), InTheBoxCase(edit, text));
    return QStringLiteral("is a widget of its own this check cannot read");
}

// How the box of `field` differs from `stored` (the column's value read from the table); empty when it
// shows it as the window formats it.
QString Mismatch(const ui::Field& field, const QVariant& stored) {
    const ui::FieldDefinition& f = field.definition();
    const bool null = stored.isNull() || !stored.isValid();
    const QString text = null ? QString() : stored.toString();
    const auto differs = [&](const QString& shown, const QString& wanted) {
        return shown == wanted
                   ? QString()
                   : QStringLiteral("shows \"%1\" where \"%2\" is stored (as \"%3\")").arg(shown, text, wanted);
    };
    QWidget* w = f.widget;
    auto* edit = qobject_cast<QLineEdit*>(w);
    switch (f.kind) {
        case ui::FieldKind::Text:
            return edit ? differs(edit->text(), InTheBoxCase(edit, text)) : QString();
        case ui::FieldKind::Masked: {
            // The mask's punctuation around the stored letters and digits, or the stored text as it is; a time
            // in the places the mask has for it (hours and minutes in four).
            QString wanted = text;
            const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
            if (time.isValid()) {
                const QString places = LettersAndDigits(f.mask.section(QLatin1Char(';'), 0, 0));
                wanted = time.toString(places.size() == 4 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            }
            return edit && LettersAndDigits(Shown(edit)) != LettersAndDigits(wanted) ? differs(Shown(edit), wanted)
                                                                                     : QString();
        }
        case ui::FieldKind::Integer:
            if (!edit) return {};
            return differs(edit->text(), null ? QString()
                                         : f.picture.isEmpty()
                                             ? text
                                             : text.rightJustified(f.picture.size(), QLatin1Char('0')));
        case ui::FieldKind::Decimal:
            return edit ? differs(edit->text(), null ? QString() : Number(stored, f.decimals)) : QString();
        case ui::FieldKind::Money:
            return edit ? differs(edit->text(), null ? QString() : Number(stored, 2)) : QString();
        case ui::FieldKind::Date: {
            const QDate day = DayOf(stored);
            const QString wanted = day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            if (edit) return differs(Shown(edit), wanted);
            if (auto* de = qobject_cast<QDateEdit*>(w)) {
                const bool empty = !de->specialValueText().isEmpty() && de->date() == de->minimumDate();
                return differs(empty ? QString() : de->date().toString(QStringLiteral("dd/MM/yyyy")), wanted);
            }
            return {};
        }
        case ui::FieldKind::Check:
            if (auto* box = qobject_cast<QCheckBox*>(w))
                return box->isChecked() == (!null && text == f.checkedValue)
                           ? QString()
                           : QStringLiteral("is %1 where \"%2\" is stored")
                                 .arg(box->isChecked() ? "checked" : "unchecked", text);
            return {};
        case ui::FieldKind::Radio: {
            QString chosen, wanted;
            const QList<QRadioButton*> buttons = w->findChildren<QRadioButton*>();
            for (int i = 0; i < buttons.size() && i < f.choices.size(); ++i) {
                if (buttons.at(i)->isChecked()) chosen = f.choices.at(i).caption;
                if (!null && f.choices.at(i).value.toString() == text) wanted = f.choices.at(i).caption;
            }
            return differs(chosen, wanted);
        }
        case ui::FieldKind::Combo:
        case ui::FieldKind::Lookup:
            if (auto* combo = qobject_cast<QComboBox*>(w)) return differs(combo->currentText(), ItemOf(combo, stored));
            return {};
        case ui::FieldKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                return differs(memo->toPlainText(), QString(text)
                                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                        .replace(QLatin1Char('\r'), QLatin1Char('\n')));
            return {};
        case ui::FieldKind::Code:
            if (auto* code = qobject_cast<ui::CodeField*>(w)) return differs(code->code(), text);
            return {};
        case ui::FieldKind::Custom:
            return CustomMismatch(f, stored, differs);
    }
    return {};
}

}  // namespace

namespace tessaly::test {

QStringList BoundMismatches(const ui::RecordBinder& binder, const db::Row& stored) {
    QStringList out;
    int compared = 0;
    for (int i = 0; i < binder.count(); ++i) {
        const ui::Field& field = binder.at(i);
        const QVariant value = ui::RowValue(stored, field.column());
        if (!value.isValid() || !field.widget() || !Seen(field.widget())) continue;  // not a column of the table
        if (field.definition().kind != ui::FieldKind::Custom) ++compared;
        if (const QString m = Mismatch(field, value); !m.isEmpty())
            out << QStringLiteral("%1 (%2): %3").arg(field.column(), field.widget()->objectName(), m);
    }
    if (compared == 0) out << QStringLiteral("no box shows a column of the row");
    return out;
}

}  // namespace tessaly::test

namespace {

class ShownAsStored : public test::RegistryCasesFixture {
protected:
    // The rows shown: every box filled (full-length texts), every box empty (NULL), then the other kinds of
    // stored rows: mixed case, capitals, older forms (texts without their mask's punctuation, boundary dates,
    // amounts of thousands), empty texts and zero dates.
    inline static const QList<Stored> kKinds = {Stored::FullText,  Stored::NullOrEmpty, Stored::MixedCase,
                                                Stored::UpperCase, Stored::OlderForms,  Stored::EmptyTexts};

    static db::Row storedRow(const WindowCase& c, const QVariant& key) {
        const QList<db::Row> rows = db().rows(
            QStringLiteral("select * from %1 where %2").arg(db::Identifier(c.table), where(c, true)), {{"k", key}});
        return rows.value(0);
    }
    // Lets the window handle what it has queued (steps, timers of no wait), as the event loop does while
    // the user reads.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // A registry: a row of each kind, then the first again, each chosen from the list.
    static QStringList registryShows(ui::RegistryWindow* registry, const WindowCase& c) {
        QStringList faults;
        QVariant target;
        QStringList atPaint;
        db::Row stored;
        test::AtFirstPaint paint(
            [&](QWidget* w) {
                return w == registry && registry->hasRow() && registry->currentKey().toString() == target.toString();
            },
            [&](QWidget*) { atPaint = test::BoundMismatches(registry->binder(), stored); });
        if (c.prepare) c.prepare(registry);
        QList<std::pair<QVariant, QString>> visits;
        for (int k = 0; k < kKinds.size(); ++k) visits.append({keyOf(c, k), test::StoredName(kKinds[k])});
        visits.append({keyOf(c), test::StoredName(kKinds[0]) + QStringLiteral(", chosen again after the others")});
        for (const auto& [key, name] : visits) {
            target = key;
            stored = storedRow(c, key);
            atPaint = {QStringLiteral("never painted")};
            paint.rearm();
            if (const QString f = chooseRow(registry, c, stored, key); !f.isEmpty())
                return faults << name + QStringLiteral(": ") + f;
            settle();
            for (const QString& m : atPaint) faults << name + QStringLiteral(", at its first paint: ") + m;
            for (const QString& m : test::BoundMismatches(registry->binder(), stored))
                faults << name + QStringLiteral(": ") + m;
        }
        return faults;
    }
};

// Every registry and single-row window of the menu has its case; each shows its rows as stored.
TEST_F(ShownAsStored, EveryRegistryAndSingleRowWindowShowsItsRowAsStoredFromTheFirstPaint) {
    // The menu's windows that edit a stored row through the toolkit, each needing its case.
    QStringList editors;
    for (const ui::ActionDef& def : ui::ActionRegistry::all()) {
        const QString key = def.windowClass.isEmpty() ? def.name : def.windowClass;
        if (!ui::ActionRegistry::hasWindow(key) || editors.contains(key)) continue;
        ui::ScriptedDialogs dialogs;
        test::OpenAsTheMenuDoes(key, [&](QDialog* window) {
            if (qobject_cast<ui::RegistryWindow*>(window) || qobject_cast<shell::SingleRowWindow*>(window))
                editors << key;
            return QStringList{};
        });
    }
    QStringList cased = test::RegistryCasesLeftOut();
    for (const WindowCase& c : test::RegistryCases()) cased << c.window;
    EXPECT_GE(editors.size(), test::RegistryCases().size()) << "the menu's registries were not all opened";
    for (const QString& window : editors) EXPECT_TRUE(cased.contains(window)) << window.toStdString() << " has no case";

    for (const WindowCase& c : test::RegistryCases()) {
        SCOPED_TRACE(c.window.toStdString());
        ui::ScriptedDialogs dialogs;  // a question gets No
        if (c.key.isEmpty() || c.table == QLatin1String("cadempresa")) {
            // A single-row window opens on its row: a row of each kind, the window opened again for each.
            for (const Stored kind : kKinds) {
                SCOPED_TRACE(test::StoredName(kind).toStdString());
                const QVariant key = keyOf(c);
                store(c, kind, key);
                const db::Row stored = storedRow(c, key);
                QStringList atPaint{QStringLiteral("never painted")};
                test::AtFirstPaint paint(
                    [&](QWidget* w) { return qobject_cast<shell::SingleRowWindow*>(w) != nullptr; },
                    [&](QWidget* w) {
                        atPaint = test::BoundMismatches(qobject_cast<shell::SingleRowWindow*>(w)->binder(), stored);
                    });
                const QStringList faults = test::OpenAsTheMenuDoes(c.window, [&](QDialog* window) {
                    QStringList out;
                    auto* single = qobject_cast<shell::SingleRowWindow*>(window);
                    if (!single) return QStringList{QStringLiteral("not a single-row window")};
                    settle();
                    for (const QString& m : atPaint) out << QStringLiteral("at its first paint: ") + m;
                    out << test::BoundMismatches(single->binder(), stored);
                    return out;
                });
                EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            }
            continue;
        }
        for (int k = 0; k < kKinds.size(); ++k) store(c, kKinds[k], keyOf(c, k));
        const QStringList faults = test::OpenAsTheMenuDoes(c.window, [&](QDialog* window) {
            auto* registry = qobject_cast<ui::RegistryWindow*>(window);
            return registry ? registryShows(registry, c) : QStringList{QStringLiteral("not a registry window")};
        });
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

}  // namespace
