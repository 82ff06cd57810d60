// A box's step on finishing its typing (ui::OnEditingFinished) runs only when the user leaves the box inside
// its window: the program losing the activation (another program chosen) finishes nothing, and the typing
// goes on when the window is active again.
#include "ui/BaseWindow.h"
#include "ui/LeaveCheck.h"

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

class TfrmPasso : public ui::BaseWindow {
public:
    TfrmPasso() {
        auto* layout = new QVBoxLayout(workArea());
        grade = new QLineEdit(workArea());
        next = new QLineEdit(workArea());
        layout->addWidget(grade);
        layout->addWidget(next);
        ui::OnEditingFinished(grade, this, [this] { steps << grade->text(); });
    }
    QLineEdit* grade;
    QLineEdit* next;
    QStringList steps;  // the text each run of the step found
};

void Activate(QWidget* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window ? window->windowHandle() : nullptr, Qt::ActiveWindowFocusReason);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(WindowActivationStep, AnotherProgramChosenFinishesNothing) {
    for (const bool typesMore : {true, false}) {
        SCOPED_TRACE(typesMore ? "more typed when back" : "left as it was when back");
        TfrmPasso w;
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grade->setFocus();
        QTest::keyClick(w.grade, '1');
        Activate(nullptr);  // another program
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        EXPECT_TRUE(w.steps.isEmpty());
        Activate(&w);
        ASSERT_EQ(QApplication::focusWidget(), w.grade);
        if (typesMore) QTest::keyClick(w.grade, '2');
        QTest::keyClick(w.grade, Qt::Key_Tab);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.next);
        EXPECT_EQ(w.steps, QStringList{typesMore ? QStringLiteral("12") : QStringLiteral("1")});
    }
}

}  // namespace
