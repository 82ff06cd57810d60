/*
 * Tests the record binder, which maps row columns to editor widgets, and the grid helpers that
 * paint table rows. Each binder test registers Field definitions with add and fills the widgets
 * with load or loadNew. It then changes widgets as a user would and calls read, checking the
 * values it returns or the Problem message it reports. The grid tests build a QTableView over a
 * QStandardItemModel and apply SetupGrid, the delegates and SetRowColours. They then compare
 * pixels grabbed from the viewport.
 */
#include "ui/Grid.h"
#include "ui/RecordBinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;

// Each kind of field: a stored value shown, then read back as the value to bind.
TEST(RecordBinder, ShowsAndReadsBackEveryKind) {
    // One binder serves every case below; each load passes only the column under test, and read
    // must still succeed for the whole binder.
    RecordBinder b;
    // The picture pads the shown code to four digits, so a stored 7 shows as "0007" and reads back
    // as qlonglong(7).
    b.add(Field::integer("codigo").picture("0000"));
    // Three decimal places: a stored "12.5" shows as "12,500" with a comma for decimals and dots
    // for grouping, and reads back as the stored text while untouched.
    b.add(Field::decimal("peso", 3));
    b.add(Field::money("valor"));
    b.add(Field::masked("cep", "00.000-000;1;_"));
    b.add(Field::date("dia"));
    // A date field given its own QDateEdit is not a line edit, so its rows in the table leave the
    // shown text empty.
    auto* dateEdit = new QDateEdit;
    b.add(Field::date("outro", dateEdit));
    // The two values are the stored texts for checked and unchecked; any other stored text shows
    // unchecked and reads back as the unchecked value.
    b.add(Field::check("flag").checkValues("X", ""));
    // Each pair is a caption and the value stored when that button is chosen.
    b.add(Field::radio("estado", {{"Casado", "C"}, {"Solteiro", "S"}}));
    b.add(Field::combo("tipo", {{"Dinheiro", "D"}, {"Cheque", "CH"}}));
    b.add(Field::text("nome").upper());
    b.add(Field::memo("obs"));

    // One stored value per case; the shown text is compared only when the widget is a QLineEdit.
    struct Case {
        const char* column;
        QVariant stored;
        QString shown;  // text of the line edit ("" when not a line edit)
        // read also carries null-ness, which is compared on its own so a null and an empty text
        // are told apart.
        QVariant read;
    } cases[] = {
        {"codigo", 7, "0007", qlonglong(7)},
        {"codigo", QVariant(), "", QVariant()},
        {"peso", QStringLiteral("12.5"), "12,500", QStringLiteral("12.5")},
        {"peso", QStringLiteral("-1234.0005"), "-1.234,001", QStringLiteral("-1234.0005")},
        {"valor", QStringLiteral("1234567.89"), "1.234.567,89", QStringLiteral("1234567.89")},
        {"valor", QStringLiteral("0.00"), "0,00", QStringLiteral("0.00")},
        {"valor", QVariant(), "", QVariant()},
        {"cep", QStringLiteral("29.100-000"), "29.100-000", QStringLiteral("29.100-000")},
        {"cep", QVariant(), ".-", QStringLiteral("")},  // the mask's punctuation alone: nothing typed
        {"dia", QDate(2024, 2, 29), "29/02/2024", QDate(2024, 2, 29)},
        {"dia", QVariant(), "//", QVariant()},
        {"outro", QDate(2020, 1, 2), "", QDate(2020, 1, 2)},
        {"outro", QVariant(), "", QVariant()},
        {"flag", QStringLiteral("X"), "", QStringLiteral("X")},
        {"flag", QStringLiteral("S"), "", QStringLiteral("")},  // only the exact value counts as checked
        {"estado", QStringLiteral("S"), "", QStringLiteral("S")},
        {"estado", QStringLiteral("V"), "", QStringLiteral("V")},  // unknown stored value is kept
        {"tipo", QStringLiteral("CH"), "", QStringLiteral("CH")},
        // Left as shown: written back exactly as stored, even where typing would change it.
        {"nome", QStringLiteral("São João"), "São João", QStringLiteral("São João")},
        // A stored text the mask cannot give back as it is (no punctuation) is shown as stored.
        {"cep", QStringLiteral("29100000"), "29100000", QStringLiteral("29100000")},
        {"dia", QDateTime(QDate(2023, 12, 31), QTime(10, 0)), "31/12/2023",
         QDateTime(QDate(2023, 12, 31), QTime(10, 0))},
        {"obs", QStringLiteral("linha 1\nlinha 2"), "", QStringLiteral("linha 1\nlinha 2")},
    };
    for (const Case& c : cases) {
        // The same column appears in several cases, so the trace names the column and stored value
        // of a failing one.
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        b.load({{c.column, c.stored}});
        // Only line-edit widgets have a text to compare; boxes, combos and date edits are checked
        // through read alone.
        if (auto* edit = qobject_cast<QLineEdit*>(b.widget(c.column))) {
            EXPECT_EQ(edit->text(), c.shown);
        }
        db::Row values;
        // ASSERT stops here, because a refused read leaves values that no later check can use.
        ASSERT_TRUE(b.read(values));
        EXPECT_EQ(values.value(c.column), c.read);
        EXPECT_EQ(values.value(c.column).isNull(), c.read.isNull());
    }

    // Typed values are read as typed.
    b.load({{"nome", QStringLiteral("São João")}, {"cep", QStringLiteral("29100000")}, {"dia", QDate(2024, 1, 1)}});
    // Typed text goes through each field's rules: the upper field turns "joão" into "JOÃO" and the
    // mask puts the punctuation back into "29100001".
    qobject_cast<QLineEdit*>(b.widget("nome"))->setText(QStringLiteral("joão"));
    qobject_cast<QLineEdit*>(b.widget("cep"))->setText(QStringLiteral("29100001"));
    // The date line edit is read as day/month/year, so "02/01/2024" is 2 January.
    qobject_cast<QLineEdit*>(b.widget("dia"))->setText(QStringLiteral("02/01/2024"));
    // With three places, "1.234,5678" is rounded to "1234.568" when read.
    qobject_cast<QLineEdit*>(b.widget("peso"))->setText(QStringLiteral("1.234,5678"));
    db::Row typed;
    ASSERT_TRUE(b.read(typed));
    EXPECT_EQ(typed.value("nome").toString(), QStringLiteral("JOÃO"));
    EXPECT_EQ(typed.value("cep").toString(), QStringLiteral("29.100-001"));
    EXPECT_EQ(typed.value("dia").toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(typed.value("peso").toString(), "1234.568");
}

// Covers read-only, required and initial values, and turning editing off and on.
TEST(RecordBinder, RequiredAndEditableAndDefaults) {
    RecordBinder b;
    // A read-only field stays read-only after setEditable(true) and is left out of what read
    // returns.
    b.add(Field::integer("codigo").readOnly());
    b.add(Field::text("nome").required().label("Nome:"));
    b.add(Field::masked("cpf", "000.000.000-00;1;_").required());
    b.add(Field::radio("turno", {{"M", "M"}, {"V", "V"}}).required());
    // initial is applied by loadNew, so the box comes up checked without a value in the given row.
    b.add(Field::check("ativo").initial("S"));

    // loadNew takes the given values on top of the initials, so turno is filled and not reported
    // missing.
    b.loadNew({{"turno", "V"}});
    EXPECT_TRUE(qobject_cast<QCheckBox*>(b.widget("ativo"))->isChecked());
    QStringList missing;
    // missingRequired lists the empty required fields in the order they were added: nome, then
    // cpf.
    for (const Field* f : b.missingRequired()) missing << f->column();
    EXPECT_EQ(missing, (QStringList{"nome", "cpf"}));

    db::Row values;
    ASSERT_TRUE(b.read(values));
    EXPECT_FALSE(values.contains("codigo"));  // read-only: never written
    EXPECT_EQ(values.value("turno").toString(), "V");

    // setEditable(false) disables the widgets; setting it back to true enables them again.
    b.setEditable(false);
    EXPECT_FALSE(b.widget("nome")->isEnabled());
    b.setEditable(true);
    EXPECT_TRUE(b.widget("nome")->isEnabled());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(b.widget("codigo"))->isReadOnly());

    // A text of spaces alone still counts as missing, so the count stays at nome and cpf.
    qobject_cast<QLineEdit*>(b.widget("nome"))->setText("   ");
    EXPECT_EQ(b.missingRequired().size(), 2);  // blanks only count as empty
}

// The masks as the screens write them: full input stored exactly, partial refused naming the
// field, empty stored empty.
TEST(RecordBinder, MasksInTheirOldNotation) {
    // Each case types into an empty box and expects either the stored text or a refusal.
    struct Case {
        const char* mask;
        const char* typed;  // keys typed into the empty box
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"000.000.000-00;1;_", "12345678909", "123.456.789-09"},
        {"000.000.000-00;1;_", "12345", nullptr},
        {"000.000.000-00;1;_", "", ""},
        {"000.000.000-00;0;_", "12345678909", "12345678909"},
        {"00.000-000;1;_", "29100000", "29.100-000"},
        {"00.000-000;1;_", "123", nullptr},
        {"99.999-999", "29100000", "29.100-000"},  // optional digits only: complete when all are typed
        {"99.999-999", "123", nullptr},
        {"99.999.999/9999-99", "11222333000181", "11.222.333/0001-81"},
        {"99.999.999/9999-99", "1122233300018", nullptr},
        {">aa.aaa.aaa/aaaa-99;1;_", "12abc3450001x", nullptr},
        {">aa.aaa.aaa/aaaa-99;1;_", "12abc345000195", "12.ABC.345/0001-95"},
        {"(99)9999-9999", "2733334444", "(27)3333-4444"},
        {"(99)9999-9999", "1199", nullptr},
        {"!\\(99\\)00000-0000;1;_", "11987654321", "(11)98765-4321"},
        {"!\\(99\\)00000-0000;1;_", "1199", nullptr},
        {"!\\(99\\)00000-0000;1;_", "", ""},
        {"!99/99/0000;1;_", "29022012", "29/02/2012"},
        {"!99/99/0000;1;_", "2902", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
        // A fresh binder for each mask, so no text from an earlier case stays in the box.
        RecordBinder b;
        b.add(Field::masked("campo", QString::fromLatin1(c.mask)).label("Campo:"));
        // An empty row leaves the masked box showing only its punctuation.
        b.load({});
        auto* edit = qobject_cast<QLineEdit*>(b.widget("campo"));
        // Focus and home put the cursor at the first mask position, so keyClicks fill the box from
        // its start as a user would.
        edit->setFocus();
        edit->home(false);
        QTest::keyClicks(edit, c.typed);
        db::Row values;
        RecordBinder::Problem problem;
        // A partial entry makes read return false, and the message names the label without its
        // trailing colon: "Campo:" gives "Campo".
        if (!c.stored) {
            EXPECT_FALSE(b.read(values, &problem)) << edit->displayText().toStdString();
            EXPECT_EQ(problem.message, "Preenchimento incompleto no campo \"Campo\".");
        } else {
            ASSERT_TRUE(b.read(values, &problem)) << problem.message.toStdString();
            EXPECT_EQ(values.value("campo").toString(), QString::fromLatin1(c.stored));
            // An empty entry is stored as an empty text, not as null.
            EXPECT_FALSE(values.value("campo").isNull());
        }
    }

    // A date box with its own mask refuses half a date the same way.
    RecordBinder b;
    // The same mask on a date field: "0101" alone is refused, and adding "2027" completes it and
    // reads as 1 January 2027.
    b.add(Field::date("dia").mask("!99/99/0000;1;_").label("Início:"));
    b.load({});
    auto* edit = qobject_cast<QLineEdit*>(b.widget("dia"));
    edit->setFocus();
    edit->home(false);
    QTest::keyClicks(edit, "0101");
    db::Row values;
    RecordBinder::Problem problem;
    EXPECT_FALSE(b.read(values, &problem));
    EXPECT_EQ(problem.message, "Preenchimento incompleto no campo \"Início\".");
    QTest::keyClicks(edit, "2027");
    ASSERT_TRUE(b.read(values, &problem));
    EXPECT_EQ(values.value("dia").toDate(), QDate(2027, 1, 1));
}

// The colour function paints row 1 red and gives an invalid colour, meaning no colour, for every
// other row.
TEST(Grid, RowColoursPaintTheRows) {
    QStandardItemModel model(2, 2);
    model.setItem(0, 0, new QStandardItem("a"));
    model.setItem(1, 0, new QStandardItem("b"));
    QTableView view;
    SetupGrid(&view);
    view.setModel(&model);
    view.setItemDelegateForColumn(1, new MoneyDelegate(&view));
    SetRowColours(&view, {[](const QModelIndex& i) { return i.row() == 1 ? QColor(Qt::red) : QColor(); }, {}});
    view.resize(300, 120);
    view.show();
    // Clearing the selection and the current index keeps the highlight from covering the row
    // colour.
    view.clearSelection();
    view.setCurrentIndex(QModelIndex());
    const QImage image = view.viewport()->grab().toImage();
    const QRect row0 = view.visualRect(model.index(0, 1));
    const QRect row1 = view.visualRect(model.index(1, 1));
    // The sample is 3 pixels in from the right edge of the money cell in each row.
    EXPECT_EQ(QColor(image.pixel(row1.center() + QPoint(row1.width() / 2 - 3, 0))), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(row0.center() + QPoint(row0.width() / 2 - 3, 0))), QColor(Qt::red));
}

// A coloured grid draws its text cells itself, without the style's general item layout: with no
// colour given, it must paint what the style paints, pixel for pixel, whether the text fits, is too
// wide for a grid that elides or too wide for one that wraps, in a selected row or not.
TEST(Grid, RowColoursPaintTextAsTheStyleDoes) {
    // Both wrap modes are tried, since text that is too wide is elided in one grid and wrapped in
    // the other.
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapping grid" : "eliding grid");
        QStandardItemModel model(4, 3);
        // One name fits the 120-pixel column, one is too wide for it, and one is empty.
        const QStringList names = {"ANA", "JOSÉ DA SILVA SANTOS DE ARAÚJO E OLIVEIRA", "", "MARIA"};
        for (int r = 0; r < names.size(); ++r) {
            model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
            model.setItem(r, 1, new QStandardItem(names.at(r)));
            model.setItem(r, 2, new QStandardItem(QString::number(1234.5 * (r + 1), 'f', 2)));
        }
        QImage drawn[2];
        // The grid is drawn once without SetRowColours and once with it and no colour; the two
        // images must be equal.
        for (const bool coloured : {false, true}) {
            QTableView view;
            SetupGrid(&view);
            view.setWordWrap(wrap);
            view.setModel(&model);
            view.setItemDelegateForColumn(0, new CodeDelegate("0000", &view));
            view.setItemDelegateForColumn(2, new MoneyDelegate(&view));
            view.setColumnWidth(1, 120);
            if (coloured) SetRowColours(&view, {});
            view.resize(420, 140);
            view.show();
            // Selecting row 3 and clearing focus gives both grabs the same selected row and the
            // same unfocused state.
            view.selectRow(3);
            view.clearFocus();
            drawn[coloured] = view.viewport()->grab().toImage();
        }
        // Two null images would also compare equal, so the grab must have produced an image.
        ASSERT_FALSE(drawn[0].isNull());
        EXPECT_TRUE(drawn[0] == drawn[1]);
    }
}
