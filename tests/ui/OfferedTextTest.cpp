// A box the keyboard arrives at offers its text: what is typed next replaces it, whatever brought the
// keyboard there (Tab, Enter, a step of the window, a chooser that closed),
// also when the program put its value in after the keyboard arrived. A click, the arrows, and coming
// back to the box after the window lost the activation keep the text for editing as it stands.
#include "support/ModalKeys.h"
#include "ui/BaseWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

namespace offered {

void activeShown(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A chooser: Enter chooses, and the choice puts its value and the keyboard in the window's box while
// the chooser is still open (as a code box's picker does), then closes it.
class TfrmEscolha : public BaseWindow {
public:
    TfrmEscolha(QWidget* parent, std::function<void()> choose) : BaseWindow(parent), choose_(std::move(choose)) {
        auto* layout = new QVBoxLayout(workArea());
        layout->addWidget(new QLineEdit(workArea()));
    }

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return) return false;
        choose_();
        accept();
        return true;
    }

private:
    std::function<void()> choose_;
};

// A name, an amount, a date and a count; F3 runs `step`, F4 opens the chooser, whose choice runs
// `chosen`.
class TfrmOferta : public BaseWindow {
public:
    explicit TfrmOferta(QWidget* parent = nullptr) : BaseWindow(parent) {
        auto* layout = new QVBoxLayout(workArea());
        name = new QLineEdit(QStringLiteral("ANA"), workArea());
        amount = new QLineEdit(QStringLiteral("940,00"), workArea());
        date = new QLineEdit(workArea());
        date->setInputMask(QStringLiteral("99/99/9999;_"));
        date->setText(QStringLiteral("01/02/2026"));
        count = new QSpinBox(workArea());
        count->setRange(0, 999);
        count->setValue(12);
        for (QWidget* w : std::initializer_list<QWidget*>{name, amount, date, count}) layout->addWidget(w);
    }
    QLineEdit* name;
    QLineEdit* amount;
    QLineEdit* date;
    QSpinBox* count;
    std::function<void()> step;
    std::function<void()> chosen;

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F3 && step) {
            step();
            return true;
        }
        if (event->key() == Qt::Key_F4) {
            TfrmEscolha chooser(this, chosen);
            chooser.exec();
            return true;
        }
        return false;
    }
};

// What a box shows (a masked date with its blanks).
QString shown(QWidget* box) {
    if (auto* spin = qobject_cast<QSpinBox*>(box)) return spin->text();
    return static_cast<QLineEdit*>(box)->displayText();
}

void setValue(QWidget* box, const QString& value) {
    if (auto* spin = qobject_cast<QSpinBox*>(box))
        spin->setValue(value.toInt());
    else
        static_cast<QLineEdit*>(box)->setText(value);
}

}  // namespace offered

using namespace offered;

// Every way the keyboard arrives at an amount, a masked date and a number box: the keys typed next
// replace what the box held, a value the program put there included.
TEST(OfferedText, WhatIsTypedWhereTheKeyboardArrivesReplacesWhatTheBoxHeld) {
    const struct {
        const char* name;
        QString programValue;  // put in by the program as the keyboard arrives (none: what it held)
        QString typed;
        QString amount, date, count;  // what each box shows afterwards
    } values[] = {
        {"as it held", {}, "5", "5", "5_/__/____", "5"},
        {"a value the program put in", "1", "2", "2", "2_/__/____", "2"},
    };
    enum class Way { Tab, Enter, Step, StepThenValue, Chooser };
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::Tab, "Tab"},
                {Way::Enter, "Enter"},
                {Way::Step, "a step of the window"},
                {Way::StepThenValue, "a step that puts the value in after the focus"},
                {Way::Chooser, "a chooser's return"}};
    for (const auto& v : values) {
        for (const auto& way : ways) {
            TfrmOferta w;
            activeShown(&w);
            for (QWidget* box : std::initializer_list<QWidget*>{w.amount, w.date, w.count}) {
                SCOPED_TRACE(std::string(v.name) + ", " + way.name + ", " + box->metaObject()->className() + " " +
                             (box == w.date ? "date" : ""));
                ModalKeys modal;
                const QString value = v.programValue.isEmpty() ? shown(box) : v.programValue;
                QWidget* before = box == w.amount ? static_cast<QWidget*>(w.name)
                                  : box == w.date ? static_cast<QWidget*>(w.amount)
                                                  : static_cast<QWidget*>(w.date);
                w.step = [&] {
                    if (way.way == Way::StepThenValue) {
                        box->setFocus(Qt::OtherFocusReason);
                        setValue(box, value);
                    } else {
                        setValue(box, value);
                        box->setFocus(Qt::OtherFocusReason);
                    }
                };
                w.chosen = w.step;
                before->setFocus(Qt::OtherFocusReason);
                switch (way.way) {
                    case Way::Tab:
                    case Way::Enter:
                        setValue(box, value);
                        PressKey(&w, way.way == Way::Tab ? Qt::Key_Tab : Qt::Key_Return);
                        break;
                    case Way::Step:
                    case Way::StepThenValue:
                        PressKey(&w, Qt::Key_F3);
                        break;
                    case Way::Chooser:
                        modal.when([](QWidget* c) { return dynamic_cast<TfrmEscolha*>(c) != nullptr; },
                                   [](QWidget* c) { PressKey(c, Qt::Key_Return); }, QStringLiteral("the chooser"));
                        PressKey(&w, Qt::Key_F4);
                        modal.expectDone();
                        break;
                }
                ASSERT_EQ(w.focusWidget(), box);
                TypeKeys(&w, v.typed);
                EXPECT_EQ(shown(box).toStdString(),
                          (box == w.amount ? v.amount : box == w.date ? v.date : v.count).toStdString());
            }
        }
    }
}

// What keeps the text as it stands: a click in the box, an arrow or End before the keys, and the window
// losing the activation while the user types (another program, a message) and getting it back.
TEST(OfferedText, AClickTheArrowsAndComingBackKeepTheTextForEditing) {
    TfrmOferta w;
    activeShown(&w);
    // A click where the text ends.
    QTest::mouseClick(w.amount, Qt::LeftButton, {}, QPoint(w.amount->width() - 4, w.amount->height() / 2));
    TypeKeys(&w, QStringLiteral("5"));
    EXPECT_EQ(w.amount->text().toStdString(), "940,005");
    // End after the arrival by Tab.
    w.name->setFocus();
    PressKey(&w, Qt::Key_Tab);
    PressKey(&w, Qt::Key_End);
    TypeKeys(&w, QStringLiteral("1"));
    EXPECT_EQ(w.amount->text().toStdString(), "940,0051");
    // Typing, the window deactivated, typing again.
    w.name->setFocus();
    PressKey(&w, Qt::Key_Tab);
    TypeKeys(&w, QStringLiteral("95"));
    QWidget other;
    activeShown(&other);
    activeShown(&w);
    ASSERT_EQ(w.focusWidget(), w.amount);
    TypeKeys(&w, QStringLiteral("0"));
    EXPECT_EQ(w.amount->text().toStdString(), "950");
}
