#include "ui/OfferedText.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tessaly::ui {

namespace {

const char* const kWatched = "tessalyOfferWatched";
const char* const kFollowed = "tessalyOfferFollowed";

struct OfferState {
    // Each window's control the keyboard was last seen in (given the focus, or typed into while the
    // window was not yet the active one).
    QHash<const QObject*, QPointer<QWidget>> keyboardIn;
    // A box's text as the box lost the keyboard to another window or a pop-up.
    QHash<const QObject*, QString> leftWith;
    // The boxes whose text is offered: the next key typed into one replaces its text.
    QSet<const QObject*> offered;
};

OfferState& state() {
    static OfferState s;
    return s;
}

// Forgets a window or a box once it is gone.
void watch(QObject* o) {
    if (o->property(kWatched).toBool()) return;
    o->setProperty(kWatched, true);
    QObject::connect(o, &QObject::destroyed, [o] {
        OfferState& s = state();
        s.keyboardIn.remove(o);
        s.leftWith.remove(o);
        s.offered.remove(o);
    });
}

// A window of the program itself (Qt's own dialogs select what they offer their own way).
bool ofTheProgram(const QWidget* window) {
    return window && qstrncmp(window->metaObject()->className(), "tessaly::", 9) == 0;
}

// The box a control is, when it is one that offers its text: a one-line edit (not the edit inside a
// number box or a drop-down, whose owner is the box), a number box that is not a date box, an editable
// drop-down; typed in, in a window of the program.
QWidget* boxOf(QObject* control) {
    auto* w = qobject_cast<QWidget*>(control);
    if (!w || !ofTheProgram(w->window())) return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        QWidget* owner = line->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner)) return nullptr;
        return line->isReadOnly() ? nullptr : line;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return qobject_cast<QDateTimeEdit*>(spin) || spin->isReadOnly() ? nullptr : spin;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly() ? combo : nullptr;
    return nullptr;
}

// The edit that holds a box's text.
QLineEdit* lineOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

void selectWhole(QWidget* box) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (QLineEdit* line = lineOf(box))
        line->selectAll();
}

bool isOffered(const QWidget* box) { return state().offered.contains(box); }

void offer(QWidget* box) {
    QLineEdit* line = lineOf(box);
    if (!line) return;
    watch(box);
    state().offered.insert(box);
    selectWhole(box);
    // A value the program puts into the box while it is offered (a default set once the focus is there)
    // is offered as well: selected, as the user sees it.
    if (!box->property(kFollowed).toBool()) {
        box->setProperty(kFollowed, true);
        QObject::connect(line, &QLineEdit::textChanged, box, [box] {
            if (isOffered(box) && box->window()->focusWidget() == box) selectWhole(box);
        });
    }
}

// The box takes what is typed into it: the offered text goes, the first key replaces it.
void typedInto(QWidget* box) {
    if (!state().offered.remove(box)) return;
    selectWhole(box);
}

bool returningReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

void focusIn(QWidget* control, Qt::FocusReason reason) {
    QWidget* window = control->window();
    if (!ofTheProgram(window)) return;
    OfferState& s = state();
    watch(window);
    const QPointer<QWidget> before = s.keyboardIn.value(window);
    s.keyboardIn.insert(window, control);
    QWidget* box = boxOf(control);
    if (!box) return;
    if (reason == Qt::MouseFocusReason) {
        s.offered.remove(box);
        return;
    }
    if (returningReason(reason) && before == box) {
        // Back in the box it was typing in: offered again only when the program changed its text
        // meanwhile (a picker's choice written into it).
        const auto left = s.leftWith.constFind(box);
        if (left == s.leftWith.constEnd() || *left == lineOf(box)->text()) return;
    }
    offer(box);
    // A masked box puts its cursor on its first blank as Tab brings the focus (after this filter): the
    // text is selected again once that is done, unless a key came first.
    auto* line = qobject_cast<QLineEdit*>(box);
    if (line && !line->inputMask().isEmpty()) {
        const QPointer<QLineEdit> masked(line);
        QMetaObject::invokeMethod(
            line,
            [masked] {
                if (masked && isOffered(masked) && masked->window()->focusWidget() == masked) masked->selectAll();
            },
            Qt::QueuedConnection);
    }
}

void focusOut(QWidget* control, Qt::FocusReason reason) {
    QWidget* box = boxOf(control);
    if (!box) return;
    OfferState& s = state();
    if (returningReason(reason)) {
        watch(box);
        s.leftWith.insert(box, lineOf(box)->text());
    } else {
        s.leftWith.remove(box);
    }
}

// Keys that leave the box or run a command, and modifiers pressed on their own: the offer stands.
bool keepsTheOffer(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_unknown:
            return true;
        default:
            break;
    }
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) return true;
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

void keyPressed(QWidget* control, QKeyEvent* key) {
    QWidget* box = boxOf(control);
    if (!box || box->window()->focusWidget() != box) return;  // travelling up from a control that ignored it
    OfferState& s = state();
    QWidget* window = box->window();
    if (s.keyboardIn.value(window) != box) {
        // The keyboard reached the box unseen: the window put its focus there before it was active.
        watch(window);
        s.keyboardIn.insert(window, box);
        offer(box);
    }
    if (!isOffered(box)) return;
    const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool types = key->matches(QKeySequence::Paste) ||
                       (mods == Qt::NoModifier && ((!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                                                   key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete));
    if (types)
        typedInto(box);
    else if (!keepsTheOffer(key))
        s.offered.remove(box);  // an arrow, Home, End: the text is edited as it stands
}

}  // namespace

void OfferedText::see(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (auto* w = qobject_cast<QWidget*>(watched)) focusIn(w, static_cast<QFocusEvent*>(event)->reason());
            return;
        case QEvent::FocusOut:
            if (auto* w = qobject_cast<QWidget*>(watched)) focusOut(w, static_cast<QFocusEvent*>(event)->reason());
            return;
        case QEvent::KeyPress:
            if (auto* w = qobject_cast<QWidget*>(watched)) keyPressed(w, static_cast<QKeyEvent*>(event));
            return;
        case QEvent::InputMethod: {
            QWidget* box = boxOf(watched);
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (box && (!input->commitString().isEmpty() || !input->preeditString().isEmpty())) typedInto(box);
            return;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A click in the box (or in the edit inside it) places the cursor: nothing is offered.
            auto* w = qobject_cast<QWidget*>(watched);
            QWidget* box = boxOf(w);
            if (!box && w) box = boxOf(w->parentWidget());
            if (box) state().offered.remove(box);
            return;
        }
        default:
            return;
    }
}

}  // namespace tessaly::ui
