// Keys typed as a window opens: sent with the key that opens it, before the program has run a single
// event, they wait for the window and land in its focused box, each once, in order; what was typed
// for a window that did not open goes to nobody; a window at its long work takes none of them.
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "support/TypedAhead.h"
#include "ui/BaseWindow.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"
#include "ui/Picker.h"
#include "ui/TypeAhead.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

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

using test::Arrival;
using test::F3Opener;

void openActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// F3 (the opening command) in the opener's box, then `typed`, all given before the program runs its
// events.
void typeAhead(F3Opener& opener, Arrival arrival, const QString& typed) {
    opener.box->setFocus();
    test::GiveKeys(opener.box, arrival, Qt::Key_F3, typed);
    test::TakeQueuedInput();
}

// The X window of `window` (the offscreen platform numbers its windows as X does).
quint32 WindowId(const QWindow* window) { return quint32(window->handle()->winId()); }

// A key as an X server reports it, pressed and released, on the window `id`: the program's native
// filters see it first, then Qt hands it to the window of the program with that id, or drops it when the
// program has no such window (a window it has closed).
void ReportXKey(quint32 id, int key, const QString& text) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        xcb_key_press_event_t event{};
        event.response_type = type == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.event = id;
        qintptr result = 0;
        if (QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &event,
                                                                    &result))
            continue;
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle() && WindowId(window) == event.event)
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
                                                                                                     Qt::NoModifier, text);
    }
}

}  // namespace typeahead

using namespace typeahead;

// The letters typed with the key that opens a window land in its search box, every one once, whether
// they reach the program as controls' keys or from the window system; nothing lands in the opener.
TEST(TypeAhead, KeysTypedAsAWindowOpensLandInItsFocusedBox) {
    for (const auto& a : test::kArrivals) {
        SCOPED_TRACE(a.name);
        F3Opener opener;
        openActive(&opener);
        QString landed;
        opener.command = [&] {
            TfrmBusca w(&opener);
            test::WhenSettled<BaseWindow> look([&](BaseWindow*) { landed = w.box->text(); });
            w.exec();
        };
        typeAhead(opener, a.arrival, QStringLiteral("ANA R"));
        EXPECT_EQ(landed, QStringLiteral("ANA R"));
        EXPECT_EQ(opener.box->text(), QString());
        opener.close();
    }
}

// A menu holds the keyboard while open. Closed by the key that runs its command (a window opens), its
// window is gone at once, but an X server reports the next keys on it until it has taken the keyboard
// back: they are the keys typed for the window the command opens, and land in its box, none lost.
TEST(TypeAhead, KeysReportedOnAMenuJustClosedReachTheWindowItOpens) {
    F3Opener opener;
    openActive(&opener);
    QString landed;
    opener.command = [&] {
        TfrmBusca w(&opener);
        test::WhenSettled<BaseWindow> look([&](BaseWindow*) { landed = w.box->text(); });
        w.exec();
    };
    auto* menu = new QMenu(&opener);
    menu->addAction(QStringLiteral("Abrir"));
    menu->popup(opener.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
    const quint32 menuWindow = WindowId(menu->windowHandle());
    menu->close();
    delete menu;
    opener.box->setFocus();
    ReportXKey(WindowId(opener.windowHandle()), Qt::Key_F3, QString());
    for (const QChar c : QStringLiteral("ANA"))
        ReportXKey(menuWindow, Qt::Key_A + (c.unicode() - 'A'), QString(c));
    test::TakeQueuedInput();
    EXPECT_EQ(landed, QStringLiteral("ANA"));
    EXPECT_EQ(opener.box->text(), QString());
    opener.close();
}

// Each key typed ahead is given once what the key before it set going is done: a command whose step
// moves the keyboard to another box once the events in hand are handled (as a window's "Novo" puts it on
// its first field) has the keys after it typed there, and a Tab moves the keys after it on to the next
// box. Given all at once, they would land in the box the keyboard was in before. Each box offers what it
// held as the keyboard arrives, the window's opening and its step included (there the program selects
// it, not Qt): the keys typed ahead replace it.
TEST(TypeAhead, EachKeyTypedAheadWaitsForWhatTheKeyBeforeItSetGoing) {
    class TfrmDuasCaixas : public TfrmBusca {
    public:
        explicit TfrmDuasCaixas(QWidget* parent) : TfrmBusca(parent) {
            box->setText(QStringLiteral("1"));
            second = new QLineEdit(QStringLiteral("940,00"), workArea());
            third = new QLineEdit(QStringLiteral("X"), workArea());
            workArea()->layout()->addWidget(second);
            workArea()->layout()->addWidget(third);
        }
        QLineEdit* second;
        QLineEdit* third;

    protected:
        bool handleKey(QKeyEvent* event) override {
            if (event->key() != Qt::Key_F2) return false;
            QMetaObject::invokeMethod(
                this, [this] { second->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
            return true;
        }
    };
    for (const auto& a : test::kArrivals) {
        SCOPED_TRACE(a.name);
        F3Opener opener;
        openActive(&opener);
        QStringList landed;
        opener.command = [&] {
            TfrmDuasCaixas w(&opener);
            test::WhenSettled<BaseWindow> look(
                [&](BaseWindow*) { landed = QStringList{w.box->text(), w.second->text(), w.third->text()}; });
            w.exec();
        };
        opener.box->setFocus();
        test::GiveKeys(opener.box, a.arrival, Qt::Key_F3, QStringLiteral("AB"));
        test::GiveKeys(opener.box, a.arrival, Qt::Key_F2, QStringLiteral("CD"));
        test::GiveKeys(opener.box, a.arrival, Qt::Key_Tab, QStringLiteral("EF"));
        test::TakeQueuedInput();
        EXPECT_EQ(landed, (QStringList{"AB", "CD", "EF"}));
        EXPECT_EQ(opener.box->text(), QString());
        opener.close();
    }
}

// A message in place of the window (a refusal): what was typed for the window goes to nobody. It
// does not answer the box (a typed space or Enter would press "OK"), nor reach the opener once the
// box is gone.
TEST(TypeAhead, KeysTypedForAWindowThatDidNotOpenGoToNobody) {
    for (const auto& a : test::kArrivals) {
        SCOPED_TRACE(a.name);
        F3Opener opener;
        openActive(&opener);
        opener.command = [&] {
            Dialogs::warn(QStringLiteral("Não posso abrir esta janela."), Dialogs::attention(), &opener);
        };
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
    F3Opener opener;
    openActive(&opener);
    QString landed;
    opener.command = [&] {
        TfrmLenta w(&opener);
        test::WhenSettled<BaseWindow> look([&](BaseWindow*) { landed = w.box->text(); });
        w.exec();
    };
    typeAhead(opener, Arrival::WindowSystem, QStringLiteral("AB"));
    EXPECT_EQ(landed, QString());
    EXPECT_EQ(opener.box->text(), QString());
}

// A question takes no answer from what is typed into it: a name typed ahead, its blank included, does
// not press its "Sim" (the button that has the keyboard); Esc (or Enter) answers it once read.
TEST(TypeAhead, WhatIsTypedIntoAQuestionDoesNotAnswerIt) {
    F3Opener opener;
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

// A code box left empty asks whether to search a list. The Down and Return the clerk types with the Tab
// that leaves the box are meant for the list: they do not answer the question, whether they reach the
// program before it shows or the window system hands them to it once it has the keyboard (stamped
// before it showed). Answered once it is read, the question opens the picker.
TEST(TypeAhead, ACodeBoxsQuestionTakesNoKeyTypedForItsPicker) {
    test::TestDatabase t;
    t.db().exec("create table teste_fornec (codfornec int primary key, nome varchar(60)) engine=InnoDB");
    t.db().exec("insert into teste_fornec values (1, 'ALFA PAPELARIA'), (2, 'BETA LIVROS')");
    PickerDefinition suppliers;
    suppliers.title = QStringLiteral("Procura de Fornecedor");
    suppliers.searchCaption = QStringLiteral("Digite o nome do Fornecedor:");
    suppliers.list.columns = {{"codfornec", "Código"}, {"nome", "Nome"}};
    suppliers.list.from = QStringLiteral("teste_fornec");
    suppliers.list.searchColumns = {"nome"};
    suppliers.list.orderBy = "nome";
    suppliers.keyColumn = "codfornec";
    const QString question = QStringLiteral("Fornecedor não encontrado. Deseja procurar em uma lista?");
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over once the question has the keyboard" : "reaching the program first");
        F3Opener window;
        auto* code = new CodeField(window.workArea());
        window.workArea()->layout()->addWidget(code);
        code->setLookup(QStringLiteral("select codfornec, nome from teste_fornec where codfornec = :codigo"),
                        QStringLiteral("nome"));
        code->setNotFoundQuestion(question);
        code->setPicker(suppliers);
        openActive(&window);
        code->edit()->setFocus();
        const ulong typedAt = KeyTimes::now();
        test::QueueKey(code->edit(), Qt::Key_Tab);
        if (!handedOver)
            for (const int key : {Qt::Key_Down, Qt::Key_Return}) test::QueueKey(code->edit(), key);
        QTest::qSleep(2);  // the question shows a moment after the keys were pressed
        bool stillAsking = false;
        bool picked = false;
        test::ModalKeys modal;
        modal.when([&](QWidget* w) { return test::BoxText(w) == question; },
                   [&](QWidget* box) {
                       QApplication::setActiveWindow(box);
                       ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                       if (handedOver)
                           for (const int key : {Qt::Key_Down, Qt::Key_Return})
                               test::QueueKeyPressedAt(box, typedAt, key);
                       test::TakeQueuedInput();
                       QTest::qWait(20);
                       stillAsking = box->isVisible();
                       if (stillAsking) test::PressKey(box, Qt::Key_Return);  // "Sim", once read
                   },
                   QStringLiteral("the question"));
        modal.window<Picker>([&](Picker* picker) {
            picked = true;
            test::PressKey(picker, Qt::Key_Escape);
        });
        test::TakeQueuedInput();
        for (int i = 0; i < 200 && modal.pending() > 0; ++i) QTest::qWait(10);
        modal.expectDone();
        EXPECT_TRUE(stillAsking) << "the keys typed for the picker answered the question";
        EXPECT_TRUE(picked);
    }
}
