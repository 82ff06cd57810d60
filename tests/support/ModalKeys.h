#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace tessaly::test {

// A key as the user presses it: to the control of `window` that has the focus (to the window itself
// when none has). The window is made the active one first when a box that closed left none active,
// as the window manager does. Where the focus is: `window->focusWidget()`.
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into the control of `window` that has the focus, ASCII or not.
void TypeKeys(QWidget* window, const QString& text);
// A key to the menu that is open (a context menu); a failure when none is.
void PressMenuKey(int key);
// The menu of `window`'s focused control (Shift+F10) and its command `caption` chosen with the arrows
// and Enter; a failure when no menu opens or it offers no such command. `atEnter` runs just before the
// Enter that chooses it.
void MenuCommand(QWidget* window, const QString& caption, const std::function<void()>& atEnter = {});

// Answers the windows and boxes that open modally (exec) while a key is being handled, with key
// events only, the way a user would.
//
//   ModalKeys modal;
//   modal.window<TfrmQuitarParcial>([](TfrmQuitarParcial* w) {
//       TypeKeys(w, "300,00");
//       PressKey(w, Qt::Key_Return);  // the question and the closing box below open from here
//   });
//   modal.box("Deseja processar esse recebimento?");   // Enter on its default button ("Sim")
//   modal.box("Operação concluída com sucesso!!!");
//   PressKey(desk, Qt::Key_Return);                    // opens the window
//   modal.expectDone();
//
// Steps run in their order, each once, on the modal widget that is active when its turn comes and
// that it matches. A modal widget no step takes within a few seconds is recorded as a failure and
// closed, so a test never hangs; a step that never ran fails the test (expectDone(), and the
// destructor for what is left). What a step asserts therefore cannot be skipped silently.
class ModalKeys {
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalKeys();
    ~ModalKeys();
    ModalKeys(const ModalKeys&) = delete;
    ModalKeys& operator=(const ModalKeys&) = delete;

    // A step for the next modal widget `matches` accepts; `what` names it in failures.
    ModalKeys& when(std::function<bool(QWidget*)> matches, Step step, const QString& what);
    // A message box, question or input box whose text is `text`: the keys go to its focused
    // control in order (Enter presses the default button: "Sim" on a question).
    ModalKeys& box(const QString& text, const QList<int>& keys = {Qt::Key_Return});
    // An input box whose prompt is `prompt`: `typed` is typed, then Enter.
    ModalKeys& input(const QString& prompt, const QString& typed);
    // A window of class W.
    template <class W>
    ModalKeys& window(std::function<void(W*)> step) {
        return when([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                    [step](QWidget* w) { step(qobject_cast<W*>(w)); }, QString::fromLatin1(W::staticMetaObject.className()));
    }

    // Every step ran (a failure names the first that did not).
    void expectDone();
    int pending() const { return int(steps_.size()); }
    // What the boxes showed, in order (their text), also the ones taken by steps.
    const QStringList& seen() const { return seen_; }

private:
    struct Entry {
        std::function<bool(QWidget*)> matches;
        Step step;
        QString what;
    };
    void poll();

    std::deque<Entry> steps_;
    QStringList seen_;
    QTimer timer_;
    QPointer<QWidget> waiting_;  // the modal widget no step has taken yet
    int waitedTicks_ = 0;
    QList<QPointer<QWidget>> taken_;
};

// The text a modal box shows (message boxes: their text; input boxes: their prompt; a question over a
// table: its whole text, ui::TableQuestion::plainText()); empty for other widgets.
QString BoxText(QWidget* modal);

}  // namespace tessaly::test
