// Leaving a field by keys, as every window of the program does it: Tab, Shift+Tab and Enter leave a
// date box and a multi-line box as they leave a line; a box whose check refuses it gets the focus
// back once, with one message, even when the box the user went to refuses too; a command's message box
// does not run a box's leaving step inside it.
#include "support/ModalKeys.h"
#include "support/WindowSystemInput.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

namespace {

void showLeavingWindow(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// What the keys do is done once the events they posted are handled.
void settleKeys() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A line, a date box, a memo and a line again.
class TfrmCampos : public BaseWindow {
public:
    TfrmCampos() {
        auto* layout = new QVBoxLayout(workArea());
        before = new QLineEdit(workArea());
        date = new QDateEdit(QDate(2026, 11, 15), workArea());
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        memo = new QPlainTextEdit(workArea());
        after = new QLineEdit(workArea());
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(after)})
            layout->addWidget(w);
    }
    QLineEdit* before;
    QDateEdit* date;
    QPlainTextEdit* memo;
    QLineEdit* after;
};

// Two boxes side by side that each refuse to be left empty, as the voucher entry's code and history.
class TfrmRecusa : public BaseWindow {
public:
    TfrmRecusa() {
        auto* layout = new QVBoxLayout(workArea());
        first = new QLineEdit(workArea());
        code = new QLineEdit(workArea());
        history = new QLineEdit(workArea());
        last = new QLineEdit(workArea());
        for (QLineEdit* e : {first, code, history, last}) layout->addWidget(e);
        for (QLineEdit* e : {code, history}) e->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && LeftByUser(event) && box->text().isEmpty()) {
            ++refusals;
            Dialogs::info(box == code ? QStringLiteral("Por favor, selecione um funcionário")
                                      : QStringLiteral("Por favor, digite um histórico"),
                          Dialogs::attention(), this);
            TakeFocusBack(box);
        }
        return BaseWindow::eventFilter(watched, event);
    }
    QLineEdit* first;
    QLineEdit* code;
    QLineEdit* history;
    QLineEdit* last;
    int refusals = 0;
};

}  // namespace

// Tab leaves the date box for the next field, where a Down leaves the date as it was; Shift+Tab and
// Enter leave it too. Inside it, Left and Right move between day, month and year, and Up and Down
// change the part the cursor is in.
TEST(LeavingFields, TabShiftTabAndEnterLeaveADateBox) {
    TfrmCampos w;
    showLeavingWindow(&w);
    const QDate shown(2026, 11, 15);
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QWidget* reached;
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, w.memo},
        {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, w.before},
        {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, w.before},
        {"Enter", Qt::Key_Return, Qt::NoModifier, w.memo},
    };
    for (const auto& c : cases) {
        for (const int part : {0, 1, 2}) {  // wherever the cursor is in the box
            SCOPED_TRACE(std::string(c.what) + " from part " + std::to_string(part));
            w.before->setFocus(Qt::OtherFocusReason);
            PressKey(&w, Qt::Key_Tab);
            ASSERT_EQ(w.focusWidget(), w.date);
            for (int i = 0; i < part; ++i) w.date->setCurrentSectionIndex(i + 1);
            PressKey(&w, c.key, c.modifiers);
            settleKeys();
            EXPECT_EQ(w.focusWidget(), c.reached);
            PressKey(&w, Qt::Key_Down);
            EXPECT_EQ(w.date->date(), shown);
        }
    }
    // Inside the box: Right moves on from the day to the month, Up and Down change the month; Left
    // goes back to the day.
    w.before->setFocus(Qt::OtherFocusReason);
    PressKey(&w, Qt::Key_Tab);
    ASSERT_EQ(w.date->currentSection(), QDateTimeEdit::DaySection);
    PressKey(&w, Qt::Key_Up);
    EXPECT_EQ(w.date->date(), QDate(2026, 11, 16));
    for (int i = 0; i < 3 && w.date->currentSection() == QDateTimeEdit::DaySection; ++i) PressKey(&w, Qt::Key_Right);
    ASSERT_EQ(w.date->currentSection(), QDateTimeEdit::MonthSection);
    PressKey(&w, Qt::Key_Down);
    EXPECT_EQ(w.date->date(), QDate(2026, 10, 16));
    for (int i = 0; i < 3 && w.date->currentSection() == QDateTimeEdit::MonthSection; ++i) PressKey(&w, Qt::Key_Left);
    EXPECT_EQ(w.date->currentSection(), QDateTimeEdit::DaySection);
    EXPECT_EQ(w.focusWidget(), w.date);
}

// A multi-line box takes Enter as a new line, and is left by Tab and Shift+Tab.
TEST(LeavingFields, TabLeavesAMultiLineBox) {
    TfrmCampos w;
    showLeavingWindow(&w);
    w.memo->setFocus(Qt::OtherFocusReason);
    TypeKeys(&w, "linha");
    PressKey(&w, Qt::Key_Return);
    TypeKeys(&w, "outra");
    PressKey(&w, Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), w.after);
    EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("linha\noutra"));
    w.memo->setFocus(Qt::OtherFocusReason);
    PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(w.focusWidget(), w.date);
}

// Two neighbouring boxes that refuse to be left empty: the one the user leaves says why once and gets
// the focus back; the other, left by the window's own move, says nothing. By Tab, Shift+Tab and
// Enter, answered as a script and as real message boxes.
TEST(LeavingFields, ABoxRefusedGetsTheFocusBackWithOneMessage) {
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool fromCode;
    } cases[] = {
        {"Tab from the code", Qt::Key_Tab, Qt::NoModifier, true},
        {"Enter from the code", Qt::Key_Return, Qt::NoModifier, true},
        {"Shift+Tab from the history", Qt::Key_Tab, Qt::ShiftModifier, false},
        {"Tab from the history", Qt::Key_Tab, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmRecusa w;
        showLeavingWindow(&w);
        QLineEdit* box = c.fromCode ? w.code : w.history;
        const QString message =
            c.fromCode ? QStringLiteral("Por favor, selecione um funcionário") : QStringLiteral("Por favor, digite um histórico");
        {
            ScriptedDialogs dialogs;
            box->setFocus(Qt::OtherFocusReason);
            PressKey(&w, c.key, c.modifiers);
            settleKeys();
            EXPECT_EQ(dialogs.texts(), QStringList{message});
            EXPECT_EQ(w.focusWidget(), box);
        }
        {
            // The message as a real modal box, answered by Enter.
            ModalKeys modal;
            modal.box(message);
            PressKey(&w, c.key, c.modifiers);
            settleKeys();
            modal.expectDone();
            EXPECT_EQ(modal.seen(), QStringList{message});
            EXPECT_EQ(w.focusWidget(), box);
        }
        EXPECT_EQ(w.refusals, 2);
        EXPECT_TRUE(w.isVisible());
    }
}

namespace {

// A box whose leaving step refuses what is not a whole number (its message, the text put back), and
// F3, a command that runs the step itself and then says it printed; F4 says something of its own.
class TfrmCarga : public BaseWindow {
public:
    TfrmCarga() {
        auto* layout = new QVBoxLayout(workArea());
        first = new QLineEdit(workArea());
        hours = new QLineEdit(QStringLiteral("0"), workArea());
        last = new QLineEdit(workArea());
        for (QLineEdit* e : {first, hours, last}) layout->addWidget(e);
        OnEditingFinished(hours, this, [this] { saveHours(); });
    }
    void saveHours() {
        ++steps;
        bool ok = false;
        hours->text().toInt(&ok);
        if (!ok) {
            Dialogs::warn(QStringLiteral("A carga horária deve ser um número inteiro."), Dialogs::attention(), this);
            hours->setText(saved);
            return;
        }
        saved = hours->text();
    }
    bool handleKey(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F3) {
            RunEditingStep(hours, [this] { saveHours(); });
            Dialogs::info(QStringLiteral("Impresso."), Dialogs::information(), this);
            return true;
        }
        if (event->key() == Qt::Key_F4) {
            Dialogs::info(QStringLiteral("Nada a fazer."), Dialogs::information(), this);
            return true;
        }
        return false;
    }
    QLineEdit* first;
    QLineEdit* hours;
    QLineEdit* last;
    QString saved = QStringLiteral("0");
    int steps = 0;
};

}  // namespace

// A command run by a key while a box is being typed in: its message boxes, taking the focus, do not run
// the box's leaving step inside them. F3 runs the step itself: one refusal, then its own message. F4
// leaves it alone: its message only, and the step runs when the user leaves the box.
TEST(LeavingFields, ACommandsMessageDoesNotRunTheBoxsStepAgain) {
    TfrmCarga w;
    showLeavingWindow(&w);
    w.hours->setFocus(Qt::OtherFocusReason);
    w.hours->selectAll();
    TypeKeys(&w, "1m");
    {
        ModalKeys modal;
        modal.box(QStringLiteral("A carga horária deve ser um número inteiro."));
        modal.box(QStringLiteral("Impresso."));
        PressKey(&w, Qt::Key_F3);
        settleKeys();
        modal.expectDone();
        EXPECT_EQ(modal.seen().size(), 2) << modal.seen().join(" | ").toStdString();
    }
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(w.hours->text(), "0");

    w.hours->setFocus(Qt::OtherFocusReason);
    w.hours->selectAll();
    TypeKeys(&w, "12");
    {
        ModalKeys modal;
        modal.box(QStringLiteral("Nada a fazer."));
        PressKey(&w, Qt::Key_F4);
        settleKeys();
        modal.expectDone();
        EXPECT_EQ(modal.seen().size(), 1) << modal.seen().join(" | ").toStdString();
    }
    EXPECT_EQ(w.steps, 1) << "the step ran inside F4's message";
    EXPECT_EQ(w.focusWidget(), w.hours);
    PressKey(&w, Qt::Key_Tab);
    settleKeys();
    EXPECT_EQ(w.steps, 2) << "leaving the box runs the step it owes";
    EXPECT_EQ(w.saved, "12");
    EXPECT_EQ(w.focusWidget(), w.last);
    PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
    PressKey(&w, Qt::Key_Tab);
    settleKeys();
    EXPECT_EQ(w.steps, 2) << "nothing typed since: nothing owed";
}

// F3 with its boxes answered ahead of the window system's focus changes, as a clerk typing ahead on a
// desktop without a window manager: the box's focus change reaches the program once its box is
// answered, with no window over it. The step F3 ran does not run again for that text, refused (one
// refusal) or saved; what is typed afterwards is a new editing, and runs the step when the box is left.
TEST(LeavingFields, ACommandsStepRunsOnceWhenTheFocusChangeComesLate) {
    struct Case {
        const char* typed;
        QStringList boxes;
        const char* saved;
    };
    const QList<Case> cases = {
        {"1m", {QStringLiteral("A carga horária deve ser um número inteiro."), QStringLiteral("Impresso.")}, "0"},
        {"12", {QStringLiteral("Impresso.")}, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmCarga w;
        showLeavingWindow(&w);
        w.hours->setFocus(Qt::OtherFocusReason);
        w.hours->selectAll();
        TypeKeys(&w, QString::fromLatin1(c.typed));
        {
            test::TypedAheadAnswers answers;
            PressKey(&w, Qt::Key_F3);
            settleKeys();
            EXPECT_EQ(answers.answered().join(" | ").toStdString(), c.boxes.join(" | ").toStdString());
        }
        EXPECT_EQ(w.steps, 1);
        EXPECT_EQ(w.saved, c.saved);
        EXPECT_EQ(w.hours->text(), c.saved);

        w.activateWindow();  // the window system gives the window the focus back
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.focusWidget(), w.hours);
        PressKey(&w, Qt::Key_Tab);
        settleKeys();
        EXPECT_EQ(w.steps, 1) << "nothing typed since F3";
        PressKey(&w, Qt::Key_Tab, Qt::ShiftModifier);
        w.hours->selectAll();
        TypeKeys(&w, "40");
        PressKey(&w, Qt::Key_Tab);
        settleKeys();
        EXPECT_EQ(w.steps, 2);
        EXPECT_EQ(w.saved, "40");
    }
}

namespace {

// Boxes whose leaving runs a step in each of the ways windows of the program attach one: a plain
// connection to the end of the editing, OnEditingFinished, a filter of the window on the box's focus,
// and a date box's end of editing.
class TfrmFecha : public BaseWindow {
public:
    TfrmFecha() {
        auto* layout = new QVBoxLayout(workArea());
        plain = new QLineEdit(workArea());
        stepped = new QLineEdit(workArea());
        filtered = new QLineEdit(workArea());
        date = new QDateEdit(QDate(2026, 12, 16), workArea());
        for (QWidget* w : std::initializer_list<QWidget*>{plain, stepped, filtered, date}) layout->addWidget(w);
        connect(plain, &QLineEdit::editingFinished, this, [this] { ran << QStringLiteral("plain"); });
        OnEditingFinished(stepped, this, [this] { ran << QStringLiteral("stepped"); });
        filtered->installEventFilter(this);
        connect(date, &QDateEdit::editingFinished, this, [this] { ran << QStringLiteral("date"); });
        connect(date, &QDateEdit::dateChanged, this, [this] { ran << QStringLiteral("date changed"); });
        auto* exit = addExitButton();
        connect(exit, &QPushButton::clicked, this, &QWidget::close);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == filtered && event->type() == QEvent::FocusOut) ran << QStringLiteral("filtered");
        return BaseWindow::eventFilter(watched, event);
    }
    QLineEdit* plain;
    QLineEdit* stepped;
    QLineEdit* filtered;
    QDateEdit* date;
    QStringList ran;
};

}  // namespace

// Closing a window leaves none of its boxes: with a box typed in and holding the focus, the window
// closed by the window system (its title bar's button, Alt+F4), by Esc, or by its own code runs no
// box's leaving step, whichever way the step is attached, and the box keeps what was typed for
// nobody. Left by Tab, the same boxes run their steps.
TEST(LeavingFields, ClosingTheWindowRunsNoBoxsLeavingStep) {
    const struct {
        const char* what;
        std::function<void(TfrmFecha*)> close;
    } ways[] = {
        {"the window system's close (title bar, Alt+F4)",
         [](TfrmFecha* w) {
             test::QueueClose(w);
             test::TakeQueuedInput();
         }},
        {"Esc", [](TfrmFecha* w) { PressKey(w, Qt::Key_Escape); }},
        {"close() from code", [](TfrmFecha* w) { w->close(); }},
        {"reject() from code", [](TfrmFecha* w) { w->reject(); }},
        {"accept() from code", [](TfrmFecha* w) { w->accept(); }},
    };
    for (const auto& way : ways) {
        for (int box = 0; box < 4; ++box) {
            SCOPED_TRACE(std::string(way.what) + ", box " + std::to_string(box));
            TfrmFecha w;
            showLeavingWindow(&w);
            QWidget* boxes[] = {w.plain, w.stepped, w.filtered, w.date};
            boxes[box]->setFocus(Qt::TabFocusReason);
            if (box == 3) {
                w.date->setCurrentSection(QDateTimeEdit::DaySection);
                TypeKeys(&w, QStringLiteral("1"));  // the day being typed: "1" is fixed up on leaving
            } else {
                TypeKeys(&w, QStringLiteral("12"));
            }
            w.ran.clear();
            way.close(&w);
            settleKeys();
            test::TakeQueuedInput();
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.ran.join(QStringLiteral(", ")).toStdString(), "");
        }
    }
    // Left by the user, each runs its step.
    TfrmFecha w;
    showLeavingWindow(&w);
    w.plain->setFocus(Qt::TabFocusReason);
    for (QWidget* box : std::initializer_list<QWidget*>{w.plain, w.stepped, w.filtered}) {
        EXPECT_EQ(w.focusWidget(), box);
        TypeKeys(&w, QStringLiteral("12"));
        PressKey(&w, Qt::Key_Tab);
        settleKeys();
    }
    EXPECT_EQ(w.ran.join(QStringLiteral(", ")).toStdString(), "plain, stepped, filtered");
}
