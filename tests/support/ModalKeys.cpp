#include "support/ModalKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly::test {

namespace {

constexpr int kPollMs = 10;
constexpr int kUnansweredMs = 5000;

QWidget* keyTarget(QWidget* window) {
    QWidget* top = window->window();
    // Once a box has closed, the window manager gives the window under it the activation back; the
    // offscreen platform does not, so the keys would reach no control. Not while a menu is open.
    if (QApplication::activeWindow() != top && !QApplication::activePopupWidget() &&
        (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == top))
        QApplication::setActiveWindow(top);
    QWidget* focus = top->focusWidget();
    return focus ? focus : top;
}

QString describe(QWidget* modal) {
    const QString text = BoxText(modal);
    return QStringLiteral("%1 \"%2\"%3")
        .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(),
             text.isEmpty() ? QString() : QStringLiteral(": ") + text);
}

}  // namespace

void PressMenuKey(int key) {
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr) << "no menu is open";
    QTest::keyClick(menu, Qt::Key(key));
}

void MenuCommand(QWidget* window, const QString& caption, const std::function<void()>& atEnter) {
    // The menu runs a loop of its own: its keys go from a timer once it is open.
    bool chosen = false;
    QTimer keys;
    keys.setInterval(10);
    int waitedForActivation = 0;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // The offscreen platform activates the menu's window in an event of its own. Delivered after
        // the menu has closed, that event makes the closed menu the active window, and the window
        // the command ran in loses its focus (its box's leaving step runs) as no user ever sees:
        // the keys wait for it (a few ticks at most, for a platform that never sends it).
        if (QGuiApplication::focusWindow() != menu->windowHandle() && ++waitedForActivation < 100) return;
        keys.stop();
        for (int i = 0; i < 20 && !(menu->activeAction() && menu->activeAction()->text() == caption); ++i)
            PressMenuKey(Qt::Key_Down);
        if (menu->activeAction() && menu->activeAction()->text() == caption) {
            chosen = true;
            if (atEnter) atEnter();
            PressMenuKey(Qt::Key_Return);
        } else {
            PressMenuKey(Qt::Key_Escape);
        }
    });
    keys.start();
    PressKey(window, Qt::Key_F10, Qt::ShiftModifier);
    for (int i = 0; i < 200 && keys.isActive(); ++i) QTest::qWait(10);
    keys.stop();
    ASSERT_TRUE(chosen) << "the menu offered no \"" << caption.toStdString() << "\"";
}

void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(keyTarget(window), Qt::Key(key), modifiers);
}

void TypeKeys(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        QWidget* target = keyTarget(window);
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    }
}

QString BoxText(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) return input->labelText();
    return modal->property("dialogText").toString();  // a question over a table (Dialogs::ask)
}

ModalKeys::ModalKeys() {
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalKeys::~ModalKeys() {
    timer_.stop();
    for (const Entry& e : steps_) ADD_FAILURE() << "a modal window that never opened: " << e.what.toStdString();
}

ModalKeys& ModalKeys::when(std::function<bool(QWidget*)> matches, Step step, const QString& what) {
    steps_.push_back(Entry{std::move(matches), std::move(step), what});
    return *this;
}

ModalKeys& ModalKeys::box(const QString& text, const QList<int>& keys) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return when([shown](QWidget* w) { return BoxText(w) == shown; },
                [keys](QWidget* w) {
                    for (int key : keys) PressKey(w, key);
                },
                QStringLiteral("the box \"%1\"").arg(text));
}

ModalKeys& ModalKeys::input(const QString& prompt, const QString& typed) {
    return when([prompt](QWidget* w) { return qobject_cast<QInputDialog*>(w) && BoxText(w) == prompt; },
                [typed](QWidget* w) {
                    TypeKeys(w, typed);
                    PressKey(w, Qt::Key_Return);
                },
                QStringLiteral("the input box \"%1\"").arg(prompt));
}

void ModalKeys::expectDone() {
    if (!steps_.empty()) ADD_FAILURE() << "a modal window that never opened: " << steps_.front().what.toStdString();
    steps_.clear();
}

void ModalKeys::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        waiting_ = nullptr;
        return;
    }
    for (const QPointer<QWidget>& busy : taken_)
        if (busy == modal) return;  // its step is still running (waiting for something of its own)
    if (!steps_.empty() && steps_.front().matches(modal)) {
        Entry entry = steps_.front();
        steps_.pop_front();
        if (!BoxText(modal).isEmpty()) seen_ << BoxText(modal);
        waiting_ = nullptr;
        QPointer<QWidget> target(modal);
        taken_ << target;
        // In a timer of its own: a step that opens another modal window blocks in it, and this poll
        // must go on meanwhile.
        QTimer::singleShot(0, &timer_, [this, entry, target] {
            if (target) entry.step(target);
            taken_.removeOne(target);
            taken_.removeAll(QPointer<QWidget>());
        });
        return;
    }
    if (waiting_ != modal) {
        waiting_ = modal;
        waitedTicks_ = 0;
        return;
    }
    if (++waitedTicks_ * kPollMs < kUnansweredMs) return;
    ADD_FAILURE() << "a modal window no step answered: " << describe(modal).toStdString()
                  << (steps_.empty() ? std::string() : " (next step: " + steps_.front().what.toStdString() + ")");
    if (!BoxText(modal).isEmpty()) seen_ << BoxText(modal);
    waiting_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    if (modal->isVisible()) modal->hide();  // a window that refuses to close still ends its exec()
}

}  // namespace tessaly::test
