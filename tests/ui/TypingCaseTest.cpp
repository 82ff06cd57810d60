// Boxes typed in one letter case: a key changes the text once, already in its case, so whatever follows
// a change of the text (a search, its messages) runs once per key, as for a key typed in that case.
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/BaseWindow.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/Picker.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ShownValue.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

namespace {

void showCaseWindow(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A box of each case and one of codes that keeps its own rule (digits only).
class TfrmCaixas : public BaseWindow {
public:
    TfrmCaixas() {
        auto* layout = new QVBoxLayout(workArea());
        upper = new QLineEdit(workArea());
        lower = new QLineEdit(workArea());
        digits = new QLineEdit(workArea());
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), digits));
        TypeInUpperCase(upper);
        TypeInLowerCase(lower);
        TypeInUpperCase(digits);
        for (QLineEdit* e : {upper, lower, digits}) {
            layout->addWidget(e);
            connect(e, &QLineEdit::textChanged, this, [this, e](const QString& text) { changes[e] << text; });
            connect(e, &QLineEdit::textEdited, this, [this, e](const QString& text) { edits[e] << text; });
        }
    }
    QLineEdit* upper;
    QLineEdit* lower;
    QLineEdit* digits;
    QHash<QLineEdit*, QStringList> changes, edits;
};

// A registry list over a scratch table; its search box is typed in upper case.
class TfrmListaCaixa : public RegistryWindow {
public:
    TfrmListaCaixa() {
        setTable("teste_caixa", "codigo");
        setList({{"codigo", "Código"}, {"nome", "Nome"}}, {"nome"});
        setSearchCaption("Digite o nome desejado:");
        addField(Field::text("nome").label("Nome:").upper());
    }
};

}  // namespace

// Each key, typed in either case, anywhere in the box: one change, carrying the box's case; text the
// program puts in is converted too; a box's own rule still refuses what it refused.
TEST(TypingCase, OneKeyChangesTheTextOnceInTheBoxsCase) {
    TfrmCaixas w;
    showCaseWindow(&w);
    const struct {
        const char* what;
        QLineEdit* box;
        QString typed, shown;
        QStringList changes;
    } cases[] = {
        {"upper", w.upper, "joão", "JOÃO", {"J", "JO", "JOÃ", "JOÃO"}},
        {"upper, typed in capitals", w.upper, "AB", "AB", {"A", "AB"}},
        {"lower", w.lower, "Ana@X", "ana@x", {"a", "an", "ana", "ana@", "ana@x"}},
        {"digits only", w.digits, "1a2", "12", {"1", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.box->clear();
        w.changes.clear();
        w.edits.clear();
        c.box->setFocus(Qt::OtherFocusReason);
        TypeKeys(&w, c.typed);
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(w.changes.value(c.box), c.changes);
        EXPECT_EQ(w.edits.value(c.box), c.changes);
    }
    // A letter typed in the middle stays where it was typed, and the cursor after it.
    w.upper->setText("AC");
    w.upper->setFocus(Qt::OtherFocusReason);
    PressKey(&w, Qt::Key_Home);
    PressKey(&w, Qt::Key_Right);
    w.changes.clear();
    TypeKeys(&w, "b");
    EXPECT_EQ(w.upper->text(), "ABC");
    EXPECT_EQ(w.upper->cursorPosition(), 2);
    EXPECT_EQ(w.changes.value(w.upper), QStringList{"ABC"});
    w.lower->setText("Maria@Escola.COM");
    EXPECT_EQ(w.lower->text(), "maria@escola.com");
}

// A picker's and a registry list's search run their statement once for a key typed in lower case, as
// for one typed in capitals.
TEST(TypingCase, ASearchRunsOncePerKeyWhateverItsCase) {
    test::TestDatabase t;
    t.db().exec("create table teste_caixa (codigo int primary key, nome varchar(60)) engine=InnoDB");
    t.db().exec("insert into teste_caixa values (1, 'ANA LIMA'), (2, 'BRUNO REIS')");
    ScriptedDialogs dialogs;
    PickerDefinition d;
    d.title = QStringLiteral("Procura");
    d.searchCaption = QStringLiteral("Digite o nome:");
    d.list.columns = {{"codigo", "Código"}, {"nome", "Nome"}};
    d.list.from = QStringLiteral("teste_caixa");
    d.list.searchColumns = {"nome"};
    d.list.match = SearchMatch::StartsWith;
    d.list.orderBy = QStringLiteral("nome");
    d.keyColumn = QStringLiteral("codigo");
    Picker picker(d);
    TfrmListaCaixa registry;
    const struct {
        const char* what;
        QWidget* window;
        QLineEdit* search;
    } windows[] = {{"picker", &picker, picker.searchEdit()}, {"registry list", &registry, registry.searchEdit()}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        showCaseWindow(w.window);
        w.search->setFocus(Qt::OtherFocusReason);
        qint64 before = t.db().statementCount();
        TypeKeys(w.window, "B");
        const qint64 capital = t.db().statementCount() - before;
        ASSERT_GE(capital, 1);
        before = t.db().statementCount();
        TypeKeys(w.window, "r");
        EXPECT_EQ(t.db().statementCount() - before, capital);
        EXPECT_EQ(w.search->text(), "BR");
        w.window->hide();
    }
    EXPECT_EQ(picker.model()->rowCount(), 1);
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
}

// A box the program fills with a stored value shows it in the box's case; left alone, it counts as not
// edited (the window writes the stored value back untouched) until the user's keys change its text.
TEST(TypingCase, AStoredValueLeftAloneCountsAsNotEdited) {
    TfrmCaixas w;
    showCaseWindow(&w);
    QLineEdit* box = w.lower;
    box->setFocus(Qt::OtherFocusReason);
    ShowText(box, "Ana.Souza@Escola.COM");
    EXPECT_EQ(box->text(), "ana.souza@escola.com");
    EXPECT_TRUE(box->hasAcceptableInput());  // the box checks its shown text again: nothing changes
    EXPECT_FALSE(EditedSinceShown(box));
    EXPECT_TRUE(EditedSinceShown(w.upper));  // a box the program never marked counts as typed

    // Keys that leave another text count; keys that end on the text shown leave the stored value.
    const struct {
        const char* what;
        std::function<void()> keys;
        QString text;
        bool edited;
    } edits[] = {
        {"a letter typed", [&w] { TypeKeys(&w, "x"); }, "ana.souza@escola.comx", true},
        {"a letter deleted", [&w] { PressKey(&w, Qt::Key_Backspace); }, "ana.souza@escola.co", true},
        {"typed and taken back",
         [&w] {
             TypeKeys(&w, "X");
             PressKey(&w, Qt::Key_Backspace);
         },
         "ana.souza@escola.com", false},
        {"undone",
         [&w] {
             TypeKeys(&w, "x");
             PressKey(&w, Qt::Key_Z, Qt::ControlModifier);
         },
         "ana.souza@escola.com", false},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        ShowText(box, "Ana.Souza@Escola.COM");
        PressKey(&w, Qt::Key_End);
        e.keys();
        EXPECT_EQ(box->text(), e.text);
        EXPECT_EQ(EditedSinceShown(box), e.edited);
    }

    // The program filling it again after the user's change: the new fill is what was shown, also when
    // the box already shows it (two students whose e-mails differ in case only).
    TypeKeys(&w, "x");
    ShowText(box, "Mae@Example.ORG");
    EXPECT_FALSE(EditedSinceShown(box));
    ShowText(box, "mae@example.org");
    EXPECT_FALSE(EditedSinceShown(box));
    // A stored value longer than the box takes.
    box->setMaxLength(8);
    ShowText(box, "Mae@Example.ORG");
    EXPECT_EQ(box->text(), "mae@exam");
    EXPECT_FALSE(EditedSinceShown(box));
}

namespace {

// One key typing `text` (one character, two UTF-16 units for an emoji) into the focused box.
void typeCharacter(QWidget* window, const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

}  // namespace

// A box limited to a number of characters counts them as a text column does: a character outside the
// 16-bit plane is one, a key that would pass the limit is not taken, in a box of its own case too; a
// longer text the program shows is shown whole.
TEST(CharacterLimit, CountsCharactersAsTheColumnDoes) {
    const QString house = QString::fromUcs4(U"\U0001F3E0");
    EXPECT_EQ(CharacterCount(house + QStringLiteral("ab") + house), 4);
    EXPECT_EQ(CharacterCount(QString(house.at(0))), 1);  // half a pair counts as one
    TfrmCaixas w;
    showCaseWindow(&w);
    QLineEdit* box = w.upper;
    LimitCharacters(box, 4);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), box);
    for (const QString& c : {house, house, house}) typeCharacter(&w, c);
    TypeKeys(&w, "a");
    EXPECT_EQ(box->text(), house + house + house + QStringLiteral("A")) << "typed in its case, up to four";
    TypeKeys(&w, "b");
    typeCharacter(&w, house);
    EXPECT_EQ(CharacterCount(box->text()), 4) << "a fifth character is not taken";
    const QString longer = house.repeated(6);
    box->setText(longer);
    EXPECT_EQ(box->text(), longer) << "a text the program shows is shown whole";
}
