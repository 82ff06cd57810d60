// What a window shows is what is stored, from the first paint. Every registry and single-row window of
// the menu, opened as the menu opens it, shows stored rows of every kind (every box filled, every box
// empty, mixed case, capitals, older forms, zero dates), each box as the window formats its column: amounts
// "12.345,67", dates dd/MM/yyyy, numbers with their places, a mask's text with the stored letters and
// digits, the choice or the list's item stored, a memo's lines, a text in the box's letter case. Each row
// is looked at when it is first painted after the key that shows it, once the window has handled what it
// queued, and again after the other rows were shown. The boxes are the fields each window binds to its
// table's columns: a window that shows another text in one fails, whichever window and box it is. The
// windows that fill their boxes by hand (the per-student grade entry, the enrolment's student, the student
// registry's occurrences) have a table of their own: the rows each shows and the text of each box.
#include "RegistryCases.h"
#include "UntouchedEditors.h"
#include "grades/GradeGrid.h"
#include "grades/GradeGridWindow.h"
#include "grades/GradeStore.h"
#include "grades/TfrmManutencaoNotas.h"
#include "grades/TfrmNotas.h"
#include "grades/TfrmRelDisciplinas.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "shell/SingleRowWindow.h"
#include "students/TfrmCadastroClientes.h"
#include "students/enrolment/TfrmMatricula.h"
#include "students/enrolment/TfrmMatriculaFields.h"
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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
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
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // The item that holds the stored value; none when the list offers no such value.
                int offered = -1;
                for (int i = 0; i < combo->count() && offered < 0 && !null; ++i)
                    if (combo->itemData(i).toString() == text) offered = i;
                return differs(combo->currentText(), offered < 0 ? QString() : combo->itemText(offered));
            }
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
            return {};  // the window's own widget: a test of that window looks at it
    }
    return {};
}

// Every box of `binder` a user sees that differs from the stored row `stored` (the table's columns); a
// binder with no box of the table's columns to compare is a fault of the check itself.
QStringList Mismatches(const ui::RecordBinder& binder, const db::Row& stored) {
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
            [&](QWidget*) { atPaint = Mismatches(registry->binder(), stored); });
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
            for (const QString& m : Mismatches(registry->binder(), stored)) faults << name + QStringLiteral(": ") + m;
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
                        atPaint = Mismatches(qobject_cast<shell::SingleRowWindow*>(w)->binder(), stored);
                    });
                const QStringList faults = test::OpenAsTheMenuDoes(c.window, [&](QDialog* window) {
                    QStringList out;
                    auto* single = qobject_cast<shell::SingleRowWindow*>(window);
                    if (!single) return QStringList{QStringLiteral("not a single-row window")};
                    settle();
                    for (const QString& m : atPaint) out << QStringLiteral("at its first paint: ") + m;
                    out << Mismatches(single->binder(), stored);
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

// ---- the windows that fill their boxes by hand

// The text a box shows: a line edit's as Shown() reads it, a label's, a memo's.
QString ShownBoxText(const QWidget* box) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return Shown(edit);
    if (const auto* label = qobject_cast<const QLabel*>(box)) return label->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    return QStringLiteral("(not a box)");
}

// The text `window` shows in the box named `key`, or in the cell "grid/row/column" of a grade grid.
QString ShownOn(const QWidget* window, const QString& key) {
    const QStringList cell = key.split(QLatin1Char('/'));
    if (cell.size() == 3) {
        const auto* grid = window->findChild<grades::GradeGrid*>(cell.at(0));
        const int column = grid ? grid->columnIndex(cell.at(2)) : -1;
        if (column < 0 || grid->isColumnHidden(column)) return QStringLiteral("(no such column shown)");
        const QTableWidgetItem* item = grid->item(cell.at(1).toInt(), column);
        return item ? item->text() : QString();
    }
    const QWidget* box = window->findChild<QWidget*>(key);
    return box ? ShownBoxText(box) : QStringLiteral("(none)");
}

// One window of the table: the rows it shows, one with every box filled (0) and one with its boxes empty
// (1), the way a user reaches them, and the text each box shows for each. A window that shows one row at a
// time shows the filled row, the empty one and the filled one again; a grid shows both at once (one map
// of its cells, "grid/row/column").
struct HandCase {
    QString window;  // the window's class
    std::function<void(db::Database&)> store;
    // Opens the windows as a user does and shows the rows: `arriving()` before the key that shows a row,
    // `arrived(window, row)` once it has.
    std::function<void(const std::function<void()>& arriving, const std::function<void(QWidget*, int)>& arrived)> reach;
    std::function<QList<QMap<QString, QString>>()> boxes;  // per row: box (objectName) -> text
    QString table = {}, key = {};  // a registry's table: its bound boxes are compared as the registries' are
};

// The grades of the class grids' first student: column -> (stored, shown with QtDigNotas' two decimals).
const QMap<QString, std::pair<QString, QString>>& GridGrades() {
    static const QMap<QString, std::pair<QString, QString>> grades{
        {"n1b4", {"6.00", "6,00"}},        {"n2b4", {"8.40", "8,40"}}, {"m1", {"7.30", "7,30"}},
        {"m2", {"7.20", "7,20"}},          {"m3", {"7.70", "7,70"}},   {"m4", {"6.55", "6,55"}},
        {"recuperacao", {"4.50", "4,50"}}, {"media", {"6.75", "6,75"}}};
    return grades;
}

class ShownByHand : public test::UntouchedEditors {
protected:
    static constexpr int kSecond = test::kStudent + 1;  // the second student, his enrolment and grade row

    // A second student of the class, enrolled after the first, with nothing but his name.
    void secondStudent(int schoolYear) {
        db().exec("insert into cadcliente (codcli, cliente) values (:c, 'BRUNO LIMA')", {{"c", kSecond}});
        db().exec(
            "insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, turno, Colegio, numchamada, "
            "status, codusur, usuario) values (:m, :c, :t, :a, 'Matutino', 'S', 2, 'Cursando', 1, 'ADMIN')",
            {{"m", kSecond}, {"c", kSecond}, {"t", test::kClass}, {"a", schoolYear}});
    }

    QList<HandCase> cases();

    // Runs the case: every row it reaches shows its boxes at its first paint and once the window has
    // handled what it queued. The faults, in words.
    QStringList run(const HandCase& c) {
        const QList<QMap<QString, QString>> boxes = c.boxes();
        QStringList faults;
        QMap<QString, QString> atPaint;
        bool painted = false;
        test::AtFirstPaint paint(
            [&](QWidget* w) { return QString::fromLatin1(w->metaObject()->className()).section(':', -1) == c.window; },
            [&](QWidget* w) {
                painted = true;
                for (const QMap<QString, QString>& row : boxes)
                    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                        atPaint.insert(it.key(), ShownOn(w, it.key()));
            });
        const auto compare = [&](const QString& when, int row, const std::function<QString(const QString&)>& shown) {
            for (auto it = boxes.at(row).constBegin(); it != boxes.at(row).constEnd(); ++it)
                if (const QString got = shown(it.key()); got != it.value())
                    faults << QStringLiteral("row %1, %2: %3 shows \"%4\" where \"%5\" is stored")
                                  .arg(row)
                                  .arg(when, it.key(), got, it.value());
        };
        QList<int> visits;
        c.reach(
            [&] {
                atPaint.clear();
                painted = false;
                paint.rearm();
            },
            [&](QWidget* window, int row) {
                visits << row;
                if (!QTest::qWaitFor([&] { return painted; }))
                    faults << QStringLiteral("row %1 was never painted").arg(row);
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                compare(QStringLiteral("at its first paint"), row,
                        [&](const QString& box) { return atPaint.value(box, "(none)"); });
                compare(QStringLiteral("shown"), row, [&](const QString& box) { return ShownOn(window, box); });
                if (auto* registry = qobject_cast<ui::RegistryWindow*>(window); registry && !c.table.isEmpty()) {
                    const db::Row stored = db().rows(QStringLiteral("select * from %1 where %2 = :k")
                                                         .arg(db::Identifier(c.table), db::Identifier(c.key)),
                                                     {{"k", registry->currentKey()}})
                                               .value(0);
                    for (const QString& m : Mismatches(registry->binder(), stored))
                        faults << QStringLiteral("row %1: ").arg(row) + m;
                }
            });
        const QList<int> wanted = boxes.size() == 1 ? QList<int>{0} : QList<int>{0, 1, 0};
        if (visits != wanted) faults << QStringLiteral("the rows were not all reached, each row again after another");
        return faults;
    }
};

QList<HandCase> ShownByHand::cases() {
    QList<HandCase> all;

    // ---- the per-student grade entry, from the hub through the discipline chooser; F3 and F2
    all << HandCase{
        "TfrmNotas",
        [this](db::Database& db) {
            gradeSchool();
            secondStudent(year());
            // Every bimester has begun: the window opens on the fourth.
            db.exec(
                "update cadparametos set UsaLancamentoPorAluno = 'S', QtDigNotas = 1, RecuperacaoSemestral = 'S', "
                "b1_inicio = :d, b2_inicio = :d, b3_inicio = :d, b4_inicio = :d",
                {{"d", QDate(year(), 1, 1)}});
            db::Row filled = gradeRow();
            const char* notes[4][3] = {{"7.50", "8.00", "6.50"},
                                       {"9.00", "5.50", "7.00"},
                                       {"4.50", "10.00", "8.50"},
                                       {"6.00", "8.40", "5.20"}};
            for (int k = 1; k <= 4; ++k) {
                for (int i = 1; i <= 3; ++i) filled.insert(QStringLiteral("n%1b%2").arg(i).arg(k), notes[k - 1][i - 1]);
                filled.insert(QStringLiteral("r%1").arg(k), QStringLiteral("%1.00").arg(k + 2));
            }
            filled.insert("m1", "7.30");
            filled.insert("m2", "7.20");
            filled.insert("m3", "7.70");
            filled.insert("m4", "6.50");
            filled.insert("recuperacao", "4.50");
            filled.insert("media", "6.75");
            test::StoreUnusualRow(db, "notas", Stored::NullOrEmpty, filled);
            db::Row empty = gradeRow();
            empty.insert("codnota", kSecond);
            empty.insert("codcli", kSecond);
            empty.insert("codmatricula", kSecond);
            test::StoreUnusualRow(db, "notas", Stored::NullOrEmpty, empty);
            for (const grades::StudentRef s :
                 {grades::StudentRef{test::kStudent, test::kEnrolment}, grades::StudentRef{kSecond, kSecond}}) {
                grades::EnsureStudentGradeRows(db, year(), test::kClass, s);
                grades::CheckTranscriptRows(db, year(), test::kClass, s.codcli);
            }
        },
        [](const auto& arriving, const auto& arrived) {
            auto hub = test::OpenWindow<grades::TfrmManutencaoNotas>();
            ASSERT_NO_FATAL_FAILURE(test::ClickRow(hub->studentView()));
            test::ModalKeys modal;
            modal.window<grades::TfrmRelDisciplinas>([&](grades::TfrmRelDisciplinas* chooser) {
                ASSERT_GT(chooser->lines()->rowCount(), 0) << "the chooser lists no discipline";
                arriving();
                test::PressKey(chooser, Qt::Key_Return);
                test::PressKey(chooser, Qt::Key_Escape);
            });
            modal.window<grades::TfrmNotas>([&](grades::TfrmNotas* w) {
                arrived(w, 0);
                arriving();
                test::PressKey(w, Qt::Key_F3);
                arrived(w, 1);
                arriving();
                test::PressKey(w, Qt::Key_F2);
                arrived(w, 0);
                test::PressKey(w, Qt::Key_Escape);
            });
            test::PressKey(hub.get(), Qt::Key_Return);
            modal.expectDone();
            test::PressKey(hub.get(), Qt::Key_Escape);
        },
        [] {
            // The notes of the fourth bimester with QtDigNotas' one decimal, the annual average with two.
            const QMap<QString, QString> filled{{"edtN1", "6,0"},         {"edtN2", "8,4"}, {"edtN3", "5,2"},
                                                {"edtR1", "3,0"},         {"edtR2", "4,0"}, {"edtR3", "5,0"},
                                                {"edtR4", "6,0"},         {"edtM1", "7,3"}, {"edtM2", "7,2"},
                                                {"edtM3", "7,7"},         {"edtM4", "6,5"}, {"edtRecuperacao", "4,5"},
                                                {"lblMediaAnual", "6,75"}};
            QMap<QString, QString> empty;
            for (auto it = filled.constBegin(); it != filled.constEnd(); ++it) empty.insert(it.key(), QString());
            return QList<QMap<QString, QString>>{filled, empty};
        }};

    // ---- the class grids, from the hub through the discipline chooser: both students at once. The three-note
    // grid shows the columns of the fourth bimester the class counts (two notes) and its average, the
    // average entry the four averages; both the recovery and the annual average. Each grade with QtDigNotas'
    // two decimals; the second student's row holds none.
    const struct {
        const char* window;
        const char* averages;  // UsaMediasBimestrais
        QStringList columns;
    } grids[] = {{"TfrmLancNotas2", "N", {"n1b4", "n2b4", "m4", "recuperacao", "media"}},
                 {"TfrmLancNotas", "S", {"m1", "m2", "m3", "m4", "recuperacao", "media"}}};
    for (const auto& g : grids) {
        const QString averages = QString::fromLatin1(g.averages);
        const QStringList columns = g.columns;
        all << HandCase{
            QString::fromLatin1(g.window),
            [this, averages](db::Database& db) {
                gradeSchool();
                secondStudent(year());
                db.exec(
                    "update cadparametos set UsaLancamentoPorAluno = 'N', UsaMediasBimestrais = :m, QtDigNotas = 2, "
                    "b1_inicio = :d, b2_inicio = :d, b3_inicio = :d, b4_inicio = :d",
                    {{"m", averages}, {"d", QDate(year(), 1, 1)}});
                db::Row filled = gradeRow();
                for (auto it = GridGrades().constBegin(); it != GridGrades().constEnd(); ++it)
                    filled.insert(it.key(), it.value().first);
                test::StoreUnusualRow(db, "notas", Stored::NullOrEmpty, filled);
                db::Row empty = gradeRow();
                empty.insert("codnota", kSecond);
                empty.insert("codcli", kSecond);
                empty.insert("codmatricula", kSecond);
                test::StoreUnusualRow(db, "notas", Stored::NullOrEmpty, empty);
                for (const grades::StudentRef s :
                     {grades::StudentRef{test::kStudent, test::kEnrolment}, grades::StudentRef{kSecond, kSecond}}) {
                    grades::EnsureStudentGradeRows(db, year(), test::kClass, s);
                    grades::CheckTranscriptRows(db, year(), test::kClass, s.codcli);
                }
            },
            [](const auto& arriving, const auto& arrived) {
                auto hub = test::OpenWindow<grades::TfrmManutencaoNotas>();
                ASSERT_NO_FATAL_FAILURE(test::ClickRow(hub->studentView()));
                test::ModalKeys modal;
                modal.window<grades::TfrmRelDisciplinas>([&](grades::TfrmRelDisciplinas* chooser) {
                    ASSERT_GT(chooser->lines()->rowCount(), 0) << "the chooser lists no discipline";
                    arriving();
                    test::PressKey(chooser, Qt::Key_Return);
                    test::PressKey(chooser, Qt::Key_Escape);
                });
                modal.window<grades::GradeGridWindow>([&](grades::GradeGridWindow* w) {
                    arrived(w, 0);
                    if (w->isVisible() && w->exitButton()->isEnabled()) test::Click(w->exitButton());
                    test::ForceClose(w);
                });
                test::PressKey(hub.get(), Qt::Key_Return);
                modal.expectDone();
                test::PressKey(hub.get(), Qt::Key_Escape);
            },
            [columns] {
                QMap<QString, QString> cells;
                for (const QString& column : columns) {
                    cells.insert(QStringLiteral("grdNotas/0/") + column, GridGrades().value(column).second);
                    cells.insert(QStringLiteral("grdNotas/1/") + column, QString());
                }
                return QList<QMap<QString, QString>>{cells};
            }};
    }

    // ---- the payroll's payslips: the one chosen in the list of the "Olerites" page; its bound boxes
    all << HandCase{"TfrmFolhaPgto",
                    [this](db::Database& db) {
                        plainSchool(year());
                        for (const auto& [key, kind] :
                             {std::pair{test::kRow, Stored::FullText}, std::pair{kSecond, Stored::NullOrEmpty}})
                            test::StoreUnusualRow(db, "contaspagar", kind,
                                                  {{"coddebito", key},
                                                   {"codfunc", test::kEmployee},
                                                   {"codfornec", QVariant(QMetaType(QMetaType::Int))},
                                                   {"olerite", "S"},
                                                   {"dtpagamento", QVariant(QMetaType(QMetaType::QDate))},
                                                   {"dtvencimento", Clock::today()}});
                    },
                    [](const auto& arriving, const auto& arrived) {
                        auto w = test::OpenWindow<payables::TfrmFolhaPgto>();
                        ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Olerites")));
                        ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnPesquisa"))));
                        const auto show = [&](int coddebito, int row) {
                            if (w->tabs()->currentWidget() != w->listPage())
                                ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Olerites")));
                            int at = -1;
                            for (int r = 0; r < w->listModel()->rowCount() && at < 0; ++r)
                                if (w->listModel()->value(r, "coddebito").toInt() == coddebito) at = r;
                            ASSERT_GE(at, 0) << "the payslip " << coddebito << " is not listed";
                            ASSERT_NO_FATAL_FAILURE(test::ClickRow(w->listView(), at));
                            arriving();
                            test::PressKey(w.get(), Qt::Key_Return);
                            ASSERT_TRUE(w->hasRow());
                            arrived(w.get(), row);
                        };
                        show(test::kRow, 0);
                        show(kSecond, 1);
                        show(test::kRow, 0);
                        test::PressKey(w.get(), Qt::Key_Escape);
                    },
                    [] {
                        return QList<QMap<QString, QString>>{{}, {}};
                    },
                    "contaspagar",
                    "coddebito"};

    // ---- the enrolment: the student's boxes, filled by the window from his row, and the enrolment's own
    all << HandCase{
        "TfrmMatricula",
        [this](db::Database& db) {
            plainSchool(enrolmentYear());
            secondStudent(enrolmentYear());
            db.exec("update cadparametos set dataultmatricula = '2999-12-31'");  // the regular period
            db.exec(
                "update cadcliente set cep = '50.000-000', tel1 = '(81)99999-4444', dtnascimento = '2015-03-09', "
                "email = 'ana.souza@escola.com.br', cpf = '529.982.247-25', rg = '123456', pai = 'JOSÉ SOUZA', "
                "cpfpai = '111.444.777-35', dtnascimentopai = '1980-01-31', mae = 'MARIA SOUZA', "
                "telmae = '(81)98888-7777' where codcli = :c",
                {{"c", test::kStudent}});
        },
        [](const auto& arriving, const auto& arrived) {
            auto w = test::OpenWindow<students::TfrmMatricula>();
            const auto show = [&](int codmatricula, int row) {
                ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Lista de Alunos Matriculados")));
                int at = -1;
                for (int r = 0; r < w->listModel()->rowCount() && at < 0; ++r)
                    if (w->listModel()->value(r, "codmatricula").toInt() == codmatricula) at = r;
                ASSERT_GE(at, 0) << "the enrolment " << codmatricula << " is not listed";
                ASSERT_NO_FATAL_FAILURE(test::ClickRow(w->listView(), at));
                arriving();
                test::PressKey(w.get(), Qt::Key_Return);
                ASSERT_TRUE(w->hasRow());
                arrived(w.get(), row);
            };
            show(test::kEnrolment, 0);
            show(kSecond, 1);
            show(test::kEnrolment, 0);
            test::PressKey(w.get(), Qt::Key_Escape);
        },
        [] {
            const QMap<QString, QString> filled{{"edt_cliente", "ANA SOUZA"},
                                                {"edt_endereco", "RUA DAS FLORES 10"},
                                                {"edt_cep", "50.000-000"},
                                                {"edt_tel1", "(81)99999-4444"},
                                                {"edt_dtnascimento", "09/03/2015"},
                                                {"edt_email", "ana.souza@escola.com.br"},
                                                {"edt_cpf", "529.982.247-25"},
                                                {"edt_rg", "123456"},
                                                {"edt_pai", "JOSÉ SOUZA"},
                                                {"edt_cpfpai", "111.444.777-35"},
                                                {"edt_dtnascimentopai", "31/01/1980"},
                                                {"edt_mae", "MARIA SOUZA"},
                                                {"edt_telmae", "(81)98888-7777"}};
            // The second student has his name only: every other box of the window's list is empty.
            QMap<QString, QString> empty;
            for (const students::EnrolmentStudentColumn& column : students::kEnrolmentStudentColumns)
                empty.insert(QStringLiteral("edt_") + QString::fromLatin1(column.column), QString());
            empty.insert("edt_cliente", "BRUNO LIMA");
            return QList<QMap<QString, QString>>{filled, empty};
        },
        "cadmatricula",
        "codmatricula"};

    // ---- the student registry's occurrences: the one chosen in the list, opened by Enter
    all << HandCase{
        "TfrmCadastroClientes",
        [this](db::Database& db) {
            plainSchool(year());
            db.exec(
                "insert into ocorrencias (CodOcor, CodCli, Data, Hora, Ocorrencia, Aplicacao, Avisou) values "
                "(:a, :c, '2024-03-05', '14:35:00', 'Chegou atrasado\r\nsem o uniforme', 'Advertência verbal', 'S'), "
                "(:b, :c, null, null, null, null, null)",
                {{"a", test::kRow}, {"b", kSecond}, {"c", test::kStudent}});
        },
        [this](const auto& arriving, const auto& arrived) {
            auto w = test::OpenWindow<students::TfrmCadastroClientes>();
            ASSERT_NO_FATAL_FAILURE(showStudent(*w));
            ASSERT_NO_FATAL_FAILURE(test::ClickTab(w->tabs(), QStringLiteral("Ocorrencias")));
            auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid2"));
            auto* model = qobject_cast<ui::QueryModel*>(grid->model());
            ASSERT_NE(model, nullptr);
            const auto show = [&](int codocor, int row) {
                if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr")); cancel->isEnabled())
                    ASSERT_NO_FATAL_FAILURE(test::Click(cancel));
                int at = -1;
                for (int r = 0; r < model->rowCount() && at < 0; ++r)
                    if (model->value(r, "CodOcor").toInt() == codocor) at = r;
                ASSERT_GE(at, 0) << "the occurrence " << codocor << " is not listed";
                ASSERT_NO_FATAL_FAILURE(test::ClickRow(grid, at));
                arriving();
                test::PressKey(w.get(), Qt::Key_Return);
                arrived(w.get(), row);
            };
            show(test::kRow, 0);
            show(kSecond, 1);
            show(test::kRow, 0);
            ASSERT_NO_FATAL_FAILURE(test::Click(w->findChild<QPushButton*>(QStringLiteral("btnCancelOcorr"))));
            cancelAndLeave(*w);
        },
        [] {
            return QList<QMap<QString, QString>>{
                {{"memOcorrencia", "Chegou atrasado\nsem o uniforme"},
                 {"memAplicacao", "Advertência verbal"},
                 {"edtDataOcorrencia", "05/03/2024"},
                 {"edtHoraOcorrencia", "14:35"}},
                {{"memOcorrencia", ""}, {"memAplicacao", ""}, {"edtDataOcorrencia", ""}, {"edtHoraOcorrencia", ""}}};
        }};
    return all;
}

TEST_F(ShownByHand, EachBoxShowsItsStoredValueFromTheFirstPaint) {
    for (const HandCase& c : cases()) {
        SCOPED_TRACE(c.window.toStdString());
        for (const char* table : test::kCaseTables)
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        c.store(db());
        dialogs_ = std::make_unique<ui::ScriptedDialogs>();
        const QStringList faults = run(c);
        const QStringList said = dialogs_->texts();
        dialogs_.reset();
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString()
                                      << "\nboxes shown: " << said.join(" | ").toStdString();
    }
}

}  // namespace
