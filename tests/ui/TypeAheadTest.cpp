// Keys typed as a window opens: sent with the key that opens it, before the program has run a single
// event, they wait for the window and land in its focused box, each once, in order; what was typed
// for a window that did not open goes to nobody; a window at its long work takes none of them.
#include "support/ModalKeys.h"
#include "support/WindowSystemInput.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;

namespace typeahead {

// A search window: its box has the focus once it is shown.
class TfrmBusca : public BaseWindow {
public:
    explicit TfrmBusca(QWidget* parent) : BaseWindow(parent) {
        auto* layout = new QVBoxLayout(workArea());
        box = new QLineEdit(workArea());
        layout->addWidget(box);
        setSearchBox(box);
    }
    QLineEdit* box;
};

// A window with a box whose F3 runs the test's command (opens a window, shows a message...).
class TfrmAbridor : public BaseWindow {
public:
    TfrmAbridor() {
        auto* layout = new QVBoxLayout(workArea());
        box = new QLineEdit(workArea());
        layout->addWidget(box);
    }
    QLineEdit* box;
    std::function<void()> command;

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_F3) return false;
        if (command) command();
        return true;
    }
};

void openActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// How the keys typed with the opening key reach the program.
enum class Arrival { Posted, WindowSystem };
const struct {
    Arrival arrival;
    const char* name;
} kArrivals[] = {{Arrival::Posted, "posted to the focused control"},
                 {Arrival::WindowSystem, "queued by the window system to the active window"}};

int keyOf(QChar c) {
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    if (c == QLatin1Char('\r')) return Qt::Key_Return;
    return Qt::Key_A + (c.toUpper().unicode() - 'A');
}

// F3 (the opening command) in the opener's box, then `typed`, all given before the program runs its
// events.
void typeAhead(TfrmAbridor& opener, Arrival arrival, const QString& typed) {
    opener.box->setFocus();
    QList<std::pair<int, QString>> keys{{Qt::Key_F3, QString()}};
    for (const QChar c : typed) keys << std::pair<int, QString>{keyOf(c), QString(c)};
    for (const auto& [key, text] : keys) {
        if (arrival == Arrival::Posted) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(opener.box, new QKeyEvent(type, key, Qt::NoModifier, text));
        } else {
            test::QueueKey(opener.box, key, Qt::NoModifier, text);
        }
    }
    test::TakeQueuedInput();
}

// Runs `inside` once `window` has had the keyboard for a few event passes, then closes it.
void whenActive(std::function<QWidget*()> window, std::function<void()> inside) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    int active = 0;
    int waited = 0;
    QObject::connect(timer, &QTimer::timeout, [=]() mutable {
        QWidget* w = window();
        if (w && w->isActiveWindow()) ++active;
        if (active < 10 && ++waited < 2000) return;
        timer->stop();
        timer->deleteLater();
        if (!w || !w->isVisible()) return;
        inside();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    timer->start();
}

}  // namespace typeahead

using namespace typeahead;

// The letters typed with the key that opens a window land in its search box, every one once, whether
// they reach the program as controls' keys or from the window system; nothing lands in the opener.
TEST(TypeAhead, KeysTypedAsAWindowOpensLandInItsFocusedBox) {
    for (const auto& a : kArrivals) {
        SCOPED_TRACE(a.name);
        TfrmAbridor opener;
        openActive(&opener);
        QPointer<TfrmBusca> opened;
        QString landed;
        opener.command = [&] {
            TfrmBusca w(&opener);
            opened = &w;
            whenActive([&] { return opened.data(); }, [&] { landed = opened->box->text(); });
            w.exec();
        };
        typeAhead(opener, a.arrival, QStringLiteral("ANA R"));
        for (int i = 0; i < 200 && opened; ++i) QTest::qWait(5);
        EXPECT_EQ(landed, QStringLiteral("ANA R"));
        EXPECT_EQ(opener.box->text(), QString());
        opener.close();
    }
}

// A message in place of the window (a refusal): what was typed for the window goes to nobody. It
// does not answer the box (a typed space or Enter would press "OK"), nor reach the opener once the
// box is gone.
TEST(TypeAhead, KeysTypedForAWindowThatDidNotOpenGoToNobody) {
    for (const auto& a : kArrivals) {
        SCOPED_TRACE(a.name);
        TfrmAbridor opener;
        openActive(&opener);
        opener.command = [&] { Dialogs::warn(QStringLiteral("Não posso abrir esta janela."), Dialogs::attention(), &opener); };
        test::ModalKeys modal;
        modal.when([](QWidget* w) { return w->isActiveWindow(); },
                   [](QWidget* box) {
                       QTest::qWait(50);  // the keys typed ahead had their chance at it
                       test::PressKey(box, Qt::Key_Return);
                   },
                   QStringLiteral("the refusal"));
        typeAhead(opener, a.arrival, QStringLiteral("AB \rCD"));
        for (int i = 0; i < 100 && modal.pending() > 0; ++i) QTest::qWait(10);
        modal.expectDone();
        QTest::qWait(20);
        EXPECT_EQ(opener.box->text(), QString());
        EXPECT_EQ(modal.seen(), QStringList{QStringLiteral("Não posso abrir esta janela.")});
        opener.close();
    }
}

// A window at its long work as it opens (its rows read with a progress bar before it shows) takes none
// of the keys the program reads during the work, typed before it or meanwhile: they are dropped, as a
// long work drops what is done meanwhile, not held for the window and given to it when the work is over.
TEST(TypeAhead, KeysTypedDuringALongWorkAreNotKeptForTheWindowThatOpens) {
    class TfrmLenta : public TfrmBusca {
    public:
        using TfrmBusca::TfrmBusca;

    protected:
        void showEvent(QShowEvent* event) override {
            LongWork work(this);
            for (int i = 0; i < 5; ++i) {
                test::QueueTypedKey(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
                work.step();
            }
            TfrmBusca::showEvent(event);
        }
    };
    TfrmAbridor opener;
    openActive(&opener);
    QPointer<TfrmLenta> opened;
    QString landed;
    opener.command = [&] {
        TfrmLenta w(&opener);
        opened = &w;
        whenActive([&] { return opened.data(); }, [&] { landed = opened->box->text(); });
        w.exec();
    };
    typeAhead(opener, Arrival::WindowSystem, QStringLiteral("AB"));
    for (int i = 0; i < 200 && opened; ++i) QTest::qWait(5);
    EXPECT_EQ(landed, QString());
    EXPECT_EQ(opener.box->text(), QString());
}

// A question takes no answer from what is typed into it: a name typed ahead, its blank included, does
// not press its "Sim" (the button that has the keyboard); Esc (or Enter) answers it once read.
TEST(TypeAhead, WhatIsTypedIntoAQuestionDoesNotAnswerIt) {
    TfrmAbridor opener;
    openActive(&opener);
    test::ModalKeys modal;
    QString focused;
    modal.when([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
               [&](QWidget* box) {
                   QApplication::setActiveWindow(box);
                   ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                   QWidget* focus = QApplication::focusWidget();
                   ASSERT_NE(focus, nullptr);
                   focused = focus->metaObject()->className();
                   QTest::keyClicks(focus, QStringLiteral("HE R"));
                   if (box->isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
               },
               QStringLiteral("the question"));
    EXPECT_FALSE(Dialogs::ask(QStringLiteral("Deseja procurar em uma lista?"), Dialogs::attention(), &opener));
    modal.expectDone();
    EXPECT_EQ(focused, QStringLiteral("QPushButton"));
}
