#include "ui/BaseWindow.h"

#include "core/BusyEvents.h"
#include "core/UserPrompts.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/LongWork.h"
#include "ui/OfferedText.h"
#include "ui/TypeAhead.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tessaly::ui {

namespace {

const char* const kOwnPalette = "tessalyOwnPalette";
const char* const kMark = "tessalyMark";
const char* const kFocused = "tessalyFocused";
const char* const kFitPending = "tessalyFitPending";
const char* const kFrameSeen = "tessalyFrameSeen";
const char* const kKeeping = "tessalyKeeping";

QColor focusYellow() { return QColor(Qt::yellow); }

// Hints come up after 100 ms.
class HintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 100;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isColouredEdit(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w)) {
        QWidget* p = w->parentWidget();
        return !(qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p));
    }
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return true;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
    return false;
}

void applyEditColour(QWidget* w) {
    if (!w->property(kOwnPalette).isValid()) w->setProperty(kOwnPalette, QVariant::fromValue(w->palette()));
    QPalette p = w->property(kOwnPalette).value<QPalette>();
    const QColor mark = w->property(kMark).value<QColor>();
    if (w->property(kFocused).toBool())
        p.setColor(QPalette::Base, focusYellow());
    else if (mark.isValid())
        p.setColor(QPalette::Base, mark);
    w->setPalette(p);
}

// A window of its own (not a pop-up, tool tip or child widget).
bool isFittedWindow(QWidget* w) {
    return w && w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window);
}

// Fits the window once the events in hand are handled (it may still be sized or placed by them); a
// fit made while the window manager's frame is known marks it, so later moves are left to the user.
void scheduleFit(QWidget* w) {
    if (w->property(kFitPending).toBool()) return;
    w->setProperty(kFitPending, true);
    QTimer::singleShot(0, w, [w] {
        w->setProperty(kFitPending, false);
        if (!w->isVisible()) return;
        FitOnScreen(w);
        if (w->frameGeometry() != w->geometry()) w->setProperty(kFrameSeen, true);
    });
}

BaseWindow* baseWindowOf(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    return qobject_cast<BaseWindow*>(w->window());
}

// Tab and Shift+Tab leave every field of the program, as Enter does. A date box would walk its day,
// month and year with them first (Left and Right do that; Up and Down change the part the cursor is
// in), and a multi-line box would type them: both are left instead.
void tabLeavesTheField(QObject* watched, const QKeyEvent* key) {
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    if (auto* date = qobject_cast<QDateTimeEdit*>(watched)) {
        // A date box hands Tab on only from its last part (Shift+Tab from its first).
        if (date->sectionCount() > 0) date->setCurrentSectionIndex(back ? 0 : date->sectionCount() - 1);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
        plain->setTabChangesFocus(true);
    } else if (auto* rich = qobject_cast<QTextEdit*>(watched)) {
        rich->setTabChangesFocus(true);
    }
}

// Closing a window leaves none of its boxes: whatever closes it (its own command, Esc, the title bar's
// button, Alt+F4, close() from the window system), the focus its box loses as the window goes is no
// leaving by the user (LeaveCheck.h, rule 1). A box still ends its own editing, but quietly: its signals
// (editingFinished, a value fixed up) and the filters the window put on it (a check on leaving) do not
// hear of it, so no box's leaving step or check runs, and nothing is written or refused for it. A
// command that needs what is being typed in a box runs the box's step itself, before it closes.
bool LeavesAClosingWindow(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QWidget*>(watched);
    // Hidden as it closes (shown before, then hidden): the window system may tell the box at once, or
    // once the window has gone.
    if (!box || box->isWindow()) return false;
    const QWidget* window = box->window();
    if (!window->isHidden() || !window->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    QList<QPointer<QObject>> quiet{box};
    for (QObject* part : box->findChildren<QObject*>()) quiet << part;  // a combo box's own line edit
    QList<bool> were;
    for (const QPointer<QObject>& o : quiet) were << o->blockSignals(true);
    static_cast<QObject*>(box)->event(event);
    for (qsizetype i = 0; i < quiet.size(); ++i)
        if (quiet.at(i)) quiet.at(i)->blockSignals(were.at(i));
    return true;
}

void openOnFirstBox(QDialog* window);

// Looks, once the events in hand are handled, whether the window's keyboard has a place.
void scheduleKeeping(BaseWindow* window) {
    if (window->property(kKeeping).toBool()) return;
    window->setProperty(kKeeping, true);
    QPointer<BaseWindow> w = window;
    QMetaObject::invokeMethod(
        window,
        [w] {
            if (!w) return;
            w->setProperty(kKeeping, false);
            w->keepTheKeyboard();
        },
        Qt::QueuedConnection);
}

// The key preview, the yellow focus and the hint timing of every window of the program.
class WindowEventFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window at its long work starts nothing else and stays open: whatever reaches it meanwhile,
        // from the user or from a timer, is dropped.
        if (IsUserInput(event->type()) && LongWork::holds(InputWindowOf(watched))) return true;
        if (event->type() == QEvent::Close && LongWork::holds(qobject_cast<QWidget*>(watched))) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::FocusOut && LeavesAClosingWindow(watched, event)) return true;
        // Keys typed while a window opens wait for it.
        if (TypeAhead::filter(watched, event)) return true;
        // A box the keyboard arrives at offers its text to be typed over.
        OfferedText::see(watched, event);
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonRelease:
            case QEvent::FocusOut:
            case QEvent::WindowActivate:
                if (BaseWindow* window = baseWindowOf(watched)) scheduleKeeping(window);
                break;
            default:
                break;
        }
        switch (event->type()) {
            case QEvent::KeyPress: {
                QWidget* focus = QApplication::focusWidget();
                if (watched == focus) tabLeavesTheField(watched, static_cast<QKeyEvent*>(event));
                BaseWindow* window = baseWindowOf(watched);
                if (!window) break;
                // Only the first delivery (to the focused control, or to the window itself);
                // a key a control ignores travels up to its parents and must not be seen twice.
                if (watched != focus && watched != window) break;
                if (watched == window && focus && focus->window() == window && focus != window) break;
                if (window->previewKey(static_cast<QKeyEvent*>(event))) return true;
                break;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                auto* w = qobject_cast<QWidget*>(watched);
                if (!w || !isColouredEdit(w) || !baseWindowOf(w)) break;
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (event->type() == QEvent::FocusOut &&
                    (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
                    break;  // a message box or a popup: the edit is still the one being typed in
                w->setProperty(kFocused, event->type() == QEvent::FocusIn);
                applyEditColour(w);
                break;
            }
            case QEvent::Show: {
                // A window shown modally (exec()): the keys typed from now on until it takes the keyboard
                // are its own.
                // Qt's own boxes and dialogs are boxes of the program's one road for them.
                if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow() && dialog->isModal() &&
                                                                    !Dialogs::takeQtDialog(dialog)) {
                    openOnFirstBox(dialog);
                    TypeAhead::opening(dialog, TypeAhead::Kind::Window);
                }
                auto* w = qobject_cast<QWidget*>(watched);
                // Once the window has its final size (a message box sizes itself as it is shown).
                if (!isFittedWindow(w)) break;
                w->setProperty(kFrameSeen, false);
                scheduleFit(w);
                break;
            }
            case QEvent::Move:
            case QEvent::Resize: {
                // The window manager adds its frame and places the window after it is shown, and a
                // window may grow once shown (rows loaded, a group revealed): fitted again then. Once
                // the frame is known a move is the user's, and only a new size is looked at.
                auto* w = qobject_cast<QWidget*>(watched);
                if (!isFittedWindow(w) || !w->isVisible()) break;
                if (event->type() == QEvent::Move && w->property(kFrameSeen).toBool()) break;
                scheduleFit(w);
                break;
            }
            case QEvent::ToolTip: {
                auto* w = qobject_cast<QWidget*>(watched);
                if (!w || w->toolTip().isEmpty() || !baseWindowOf(w)) break;
                auto* help = static_cast<QHelpEvent*>(event);
                QToolTip::showText(help->globalPos(), w->toolTip(), w, QRect(), 7000);
                return true;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void FitOnScreen(QWidget* window) {
    // A maximised window is the window manager's to place.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds: known once the window is shown, assumed before (a title bar
    // and borders of 40 pixels in all, as desktops draw them).
    QMargins frame(4, 32, 4, 4);
    const bool frameKnown = window->isVisible() && window->frameGeometry() != window->geometry();
    if (frameKnown) {
        const QRect f = window->frameGeometry();
        const QRect g = window->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height())
        size = size.boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
    // The frame's top left, kept inside the area; the window is placed by its inner rectangle, so
    // a frame the window manager has not added yet still ends up on the screen.
    QPoint at = frameKnown ? window->frameGeometry().topLeft()
                           : window->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const int width = size.width() + frame.left() + frame.right();
    const int height = size.height() + frame.top() + frame.bottom();
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width)));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - height)));
    const QRect inner(at + QPoint(frame.left(), frame.top()), size);
    if (inner != window->geometry()) window->setGeometry(inner);
}

void ApplyApplicationLook() {
    static bool applied = false;
    if (applied || !qApp) return;
    applied = true;
    qApp->installEventFilter(new WindowEventFilter(qApp));
    TypeAhead::listen();
    qApp->setStyle(new HintTimingStyle(QApplication::style()->name()));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(Qt::yellow));
    tips.setColor(QPalette::ToolTipText, QColor(Qt::black));
    QToolTip::setPalette(tips);
    // Short dates "dd/MM/yyyy" and the decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The questions, messages, file choices and print dialogs of the layers under the toolkit (a print's
    // paper question, the preview's PDF file, its printer) take the program's one road for boxes.
    InstallUserPrompts({[](const QString& question, QObject* over) {
                            return Dialogs::ask(question, Dialogs::question(), qobject_cast<QWidget*>(over), false);
                        },
                        [](const QString& message, QObject* over) {
                            Dialogs::warn(message, Dialogs::attention(), qobject_cast<QWidget*>(over));
                        },
                        [](const QString& caption, const QString& proposed, const QString& filter,
                           const QString& suffix, QObject* over) {
                            return Dialogs::saveFile(caption, proposed, filter, suffix, qobject_cast<QWidget*>(over))
                                .value_or(QString());
                        },
                        [](QPrinter& printer, int firstPage, int lastPage, QObject* over) {
                            return Dialogs::choosePrinter(printer, firstPage, lastPage, qobject_cast<QWidget*>(over));
                        }});
}

BaseWindow::BaseWindow(QWidget* parent) : QDialog(parent) {
    ApplyApplicationLook();
    // Title only: no system menu, no minimise or maximise box; closed through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(false);
    resize(566, 425);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setMinimumHeight(41);
    static_cast<QFrame*>(panel1_)->setFrameShape(QFrame::StyledPanel);
    panel2_ = new QFrame(this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(panel1_);
    layout->addWidget(panel2_, 1);
}

BaseWindow::~BaseWindow() = default;

void CommandButton(QAbstractButton* button) { button->setFocusPolicy(Qt::NoFocus); }

namespace {

bool takesKeyboard(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(w->window());
}

// An edit, a list or a choice: what the user types or picks in, not a command button, a tab bar nor a
// box that only shows its value.
bool isBox(const QWidget* w) {
    if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QScrollArea*>(w)) return false;
    if (qobject_cast<const QAbstractButton*>(w))
        return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    return true;
}

// A box that takes letters or digits and shows them (an edit, a date or number box, a drop-down list):
// not a list, whose letters only move its row, nor a check box or a radio button.
bool takesTyping(const QWidget* w) {
    return isBox(w) && !qobject_cast<const QAbstractItemView*>(w) && !qobject_cast<const QAbstractButton*>(w);
}

// A list whose rows are chosen whole (not a part of another control, such as a calendar's days).
bool isRowList(const QAbstractItemView* view) { return !qobject_cast<const QCalendarWidget*>(view->parentWidget()); }

// The list under a box: the first list Tab reaches from it, past the choices and buttons that filter or
// print it (not past another box typed in).
QAbstractItemView* listAfter(QLineEdit* box) {
    QWidget* parent = box->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) || box->completer()) return nullptr;
    for (QWidget* w = box->nextInFocusChain(); w != box; w = w->nextInFocusChain()) {
        if (!takesKeyboard(w) || !w->isVisible()) continue;
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) return isRowList(list) ? list : nullptr;
        auto* combo = qobject_cast<QComboBox*>(w);
        const bool typedIn = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                             (combo && combo->isEditable());
        if (typedIn || w->window() != box->window()) return nullptr;
    }
    return nullptr;
}

// A window that puts its focus nowhere itself (before it is shown) opens on its first box (a search, a
// date, a code), given as it is shown, so that keys typed before the window system makes it active reach
// the box too; not on what the window system would give it first when that is a tab bar or a command
// button: the keys typed as it opens are meant for a box, and an Enter would run the button's command.
// A window with no box (a message) keeps the focus the window system gives it.
void openOnFirstBox(QDialog* window) {
    if (window->focusWidget()) return;
    if (QWidget* box = FirstBox(window); box && isBox(box)) box->setFocus(Qt::OtherFocusReason);
}

}  // namespace

QWidget* FirstBox(QWidget* area, bool boxesOnly) {
    if (!area) return nullptr;
    QWidget* const start = area->window();
    QWidget* firstBox = nullptr;
    QWidget* firstCommand = nullptr;
    QWidget* anyControl = nullptr;
    QWidget* w = start;
    do {
        w = w->nextInFocusChain();
        if ((w == area || area->isAncestorOf(w)) && takesKeyboard(w)) {
            if (takesTyping(w)) return w;
            if (!firstBox && isBox(w)) firstBox = w;
            if (!firstCommand && qobject_cast<QPushButton*>(w)) firstCommand = w;
            if (!anyControl) anyControl = w;
        }
    } while (w != start);
    if (firstBox) return firstBox;
    if (boxesOnly) return nullptr;
    // No box: a command, where Enter acts, before a tab bar or a box that only shows its value.
    return firstCommand ? firstCommand : anyControl;
}

void FocusListOnItsRow(QAbstractItemView* list) {
    list->setFocus(Qt::OtherFocusReason);
    QAbstractItemModel* model = list->model();
    if (!model || model->rowCount() == 0 || !list->selectionModel()) return;
    QModelIndex current = list->currentIndex();
    if (!current.isValid()) {
        // The first column the list shows.
        int column = 0;
        auto* table = qobject_cast<QTableView*>(list);
        while (table && column < model->columnCount() - 1 && table->isColumnHidden(column)) ++column;
        current = model->index(0, column);
    }
    list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(current);
}

void BaseWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus the window is given when it becomes the active one: keys typed at once, before the
    // window system has made it active, reach it as well.
    for (const SearchBox& s : searchBoxes_) {
        if (!s.box->isVisibleTo(this) || !s.box->isEnabled()) continue;
        s.box->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void BaseWindow::restAtOpening() {
    QWidget* focus = focusWidget();
    if (focus && FirstBox(focus, true) == focus) return;
    if (QWidget* resting = restingFocus(); resting && resting != focus) resting->setFocus(Qt::OtherFocusReason);
}

void BaseWindow::setSearchBox(QLineEdit* box, QAbstractItemView* list) {
    for (SearchBox& s : searchBoxes_) {
        if (s.box != box) continue;
        s.list = list;
        return;
    }
    searchBoxes_.append(SearchBox{box, list});
}

QLineEdit* BaseWindow::searchBox() const { return searchBoxes_.isEmpty() ? nullptr : searchBoxes_.constFirst().box; }

void BaseWindow::backToSearch(QAbstractItemView* list) {
    if (!list || focusWidget() != list) return;
    QLineEdit* search = nullptr;
    for (const SearchBox& s : searchBoxes_)
        if (!search && s.list == list && takesKeyboard(s.box)) search = s.box;
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (!search && box->window() == this && takesKeyboard(box) && listAfter(box) == list) search = box;
    if (!search) return;
    search->setFocus(Qt::OtherFocusReason);
    search->selectAll();
}

QAbstractItemView* BaseWindow::listUnder(QLineEdit* box) const {
    for (const SearchBox& s : searchBoxes_)
        if (s.box == box) return s.list && s.list->isVisible() && s.list->isEnabled() ? s.list : nullptr;
    return listAfter(box);
}

bool BaseWindow::showNextPage(bool forward) {
    // The tabs the focus is in, the innermost first; the window's first tabs when it is in none.
    QList<QTabWidget*> tabs;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this)
        for (QWidget* w = focus->parentWidget(); w && w != this; w = w->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(w)) tabs << t;
    if (tabs.isEmpty())
        for (QTabWidget* t : findChildren<QTabWidget*>())
            if (t->isVisible()) {
                tabs << t;
                break;
            }
    for (QTabWidget* t : tabs) {
        if (!t->isVisible() || !t->isEnabled()) continue;
        const int n = t->count();
        for (int step = 1; step < n; ++step) {
            const int page = ((t->currentIndex() + (forward ? step : -step)) % n + n) % n;
            if (!t->isTabEnabled(page) || !t->isTabVisible(page)) continue;
            t->setCurrentIndex(page);
            // The page's search box, else its first box.
            QWidget* pageWidget = t->widget(page);
            QWidget* box = nullptr;
            for (const SearchBox& s : searchBoxes_)
                if (!box && pageWidget->isAncestorOf(s.box) && takesKeyboard(s.box)) box = s.box;
            if (!box) box = FirstBox(pageWidget);
            (box ? box : t->tabBar())->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget* BaseWindow::restingFocus() { return FirstBox(this); }

void BaseWindow::keepTheKeyboard() {
    if (!isVisible() || !isActiveWindow() || busy() || QApplication::activePopupWidget()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && focus->window() == this && focus->isVisible() && focus->isEnabled()) return;
    QWidget* resting = restingFocus();
    if (resting && resting != focus) resting->setFocus(Qt::OtherFocusReason);
}

bool BaseWindow::previewKey(QKeyEvent* event) {
    const int key = event->key();
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F12 && mods == Qt::NoModifier) {
        RemoteSupport(this);
        return true;
    }
    if (handleKey(event)) return true;
    if (key == Qt::Key_F10 && mods == Qt::ShiftModifier) return openContextMenu(QApplication::focusWidget());
    if (key == Qt::Key_Down && mods == Qt::NoModifier) {
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (QAbstractItemView* list = box && box->window() == this ? listUnder(box) : nullptr) {
            FocusListOnItsRow(list);
            return true;
        }
    }
    const bool nextPage =
        (key == Qt::Key_Tab && mods == Qt::ControlModifier) || (key == Qt::Key_PageDown && mods == Qt::ControlModifier);
    const bool previousPage = (key == Qt::Key_Backtab && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
                              (key == Qt::Key_Tab && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
                              (key == Qt::Key_PageUp && mods == Qt::ControlModifier);
    if ((nextPage || previousPage) && showNextPage(nextPage)) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == this) return false;
        if (focus->property("tessalyEnterPasses").toBool()) return false;
        // A button with the focus is pressed by Enter, whether or not it is a default button.
        if (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) {
            auto* button = static_cast<QAbstractButton*>(focus);
            if (button->isEnabled()) button->click();
            return true;
        }
        if (auto* list = qobject_cast<QAbstractItemView*>(focus)) {
            // A list under a search box opens its row (what a double click on it does), unless it is
            // edited in place.
            const QModelIndex row = list->currentIndex();
            const bool edited = list->editTriggers() != QAbstractItemView::NoEditTriggers && row.isValid() &&
                                (row.flags() & Qt::ItemIsEditable);
            bool searched = false;
            for (const SearchBox& s : searchBoxes_) searched = searched || s.list == list;
            for (QLineEdit* box : findChildren<QLineEdit*>())
                searched = searched || (box->window() == this && takesKeyboard(box) && listAfter(box) == list);
            if (edited || !searched) return false;
            if (row.isValid()) emit list->doubleClicked(row);
            return true;
        }
        if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) return false;
        if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->view() && combo->view()->isVisible())
            return false;
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (escapeCloses_) close();
        return true;
    }
    return false;
}

void BaseWindow::paintEdit(QWidget* edit, const QColor& colour) {
    if (!edit) return;
    edit->setProperty(kMark, colour.isValid() ? QVariant::fromValue(colour) : QVariant());
    applyEditColour(edit);
}

bool BaseWindow::handleKey(QKeyEvent*) { return false; }

bool BaseWindow::openContextMenu(QWidget* control) {
    if (!control || control->window() != this || control->contextMenuPolicy() == Qt::NoContextMenu) return false;
    // A scroll area (a grid) takes its menu on its viewport, at the current row when it has one.
    QWidget* target = control;
    QPoint at = control->rect().center();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        target = area->viewport();
        at = target->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->currentIndex().isValid()) {
            const QRect cell = view->visualRect(view->currentIndex());
            if (target->rect().intersects(cell)) at = cell.center();
        }
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
    return true;
}

void BaseWindow::closing() { CloseQueryModels(this); }

QLabel* BaseWindow::addTitle(const QString& caption) {
    auto* bar = qobject_cast<QBoxLayout*>(panel1_->layout());
    if (!bar) bar = new QHBoxLayout(panel1_);
    auto* title = new QLabel(caption, panel1_);
    title->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    bar->addWidget(title);
    return title;
}

QPushButton* BaseWindow::addExitButton(const QString& caption) {
    auto* bar = qobject_cast<QBoxLayout*>(panel1_->layout());
    if (!bar) bar = new QHBoxLayout(panel1_);
    bar->addStretch(1);
    auto* exit = new QPushButton(caption, panel1_);
    exit->setObjectName(QStringLiteral("btnSair"));
    exit->setAutoDefault(false);
    CommandButton(exit);
    bar->addWidget(exit);
    return exit;
}

QList<QPushButton*> BaseWindow::addButtonRow(QBoxLayout* layout, const QList<RowButton>& buttons, int stretchAt) {
    auto* row = new QHBoxLayout;
    QList<QPushButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == stretchAt) row->addStretch(1);
        auto* b = new QPushButton(buttons.at(i).caption, panel2_);
        b->setObjectName(buttons.at(i).objectName);
        b->setAutoDefault(false);
        row->addWidget(b);
        made << b;
    }
    if (stretchAt >= buttons.size()) row->addStretch(1);
    layout->addLayout(row);
    return made;
}

bool BaseWindow::busy() const { return LongWork::holds(this); }

void BaseWindow::done(int result) {
    if (busy() || !canClose()) return;
    closing();
    const bool active = isActiveWindow();
    QDialog::done(result);
    // The window system gives the opener the keyboard back in its own time, and a key pressed meanwhile
    // reaches no window: the opener asks for it at once (unless a window opened since has it).
    QWidget* opener = parentWidget();
    if (!active || !opener) return;
    QPointer<QWidget> target = opener->window();
    QMetaObject::invokeMethod(
        target,
        [target] {
            QWidget* modal = QApplication::activeModalWidget();
            if (target && target->isVisible() && (!modal || modal == target)) target->activateWindow();
        },
        Qt::QueuedConnection);
}

}  // namespace tessaly::ui
