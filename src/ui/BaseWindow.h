#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QVBoxLayout;
class QWidget;

namespace tessaly::ui {

// The window every window of the program inherits.
//
// - Layout: `Panel1` (topBar(), 41 pixels high, title and buttons) over `Panel2` (workArea()).
// - Enter moves the focus to the next control (check boxes and radio buttons included); on a
//   push or tool button it presses the button; on the list under a search box it opens the row (below);
//   other lists, multi-line edits, an open drop-down and a widget whose property "tessalyEnterPasses" is
//   true get the Enter themselves.
// - Tab and Shift+Tab leave every field, in every window of the program: a date box (Left and Right
//   move between its day, month and year, Up and Down change the one the cursor is in) and a
//   multi-line box too.
// - Shift+F10 opens the context menu of the focused control (a grid's at its current row), as the
//   menu key does.
// - The focused edit turns yellow and gets its own colour back when left.
// - Hints: yellow, shown after 100 ms, hidden after 7 s. Dates are shown "dd/mm/yyyy".
// - F12 downloads (when needed), checks and starts the remote-support tool (RemoteSupport()).
// - Esc closes the window unless escapeCloses is turned off or handleKey() takes it.
// - Closing clears the window's own query models (QSqlQueryModel children) and asks canClose().
// - Closing leaves no box, whatever closes the window (its command, Esc, the title bar's button,
//   Alt+F4, the window system): the box with the focus runs no leaving step and no check for it, in
//   every window of the program (ApplyApplicationLook). A command that needs what is being typed runs
//   the box's step itself before it closes (RunEditingStep).
// - While a long work of the window runs (LongWork) the window is busy: it takes no keys, clicks or
//   menus and does not close.
// - A window opened for a search (setSearchBox()) has its search box focused when it is shown: the
//   keys typed from its first paint on go into the box. Down in the box goes to the list on its current
//   row (the first when it has none), where the first Enter opens that row. So does Down in any box over
//   a list: the first list Tab reaches from it, past the choices and buttons between them but not past
//   another box typed in.
// - Enter on the list under a search box (not edited in place) opens its current row, as a double click
//   on it does (unless the window's own keys take it first).
// - Ctrl+Tab and Ctrl+PgDn show the next page of the tabs the focus is in (Ctrl+Shift+Tab and Ctrl+PgUp
//   the previous one; the window's first tabs when the focus is in none), and the focus goes to the
//   page's first box.
// - The keyboard always has a place: when a command leaves the focus nowhere (its box disabled or
//   hidden), it goes where restingFocus() says, by default the window's first enabled box.
// - Keys typed while the window opens (from the command that opens it until it takes the keyboard) are
//   given to its focused box once it has the keyboard, in their order (TypeAhead, for every window the
//   program shows modally).
// - After a payment, a receipt or a save takes the row the keyboard was on out of a list, the keyboard
//   goes back to the list's search box (backToSearch()).
// - A window that closes gives the activation back to the window that opened it at once: the opener
//   takes the next key itself (Esc in the main window), without waiting for the window system.
// - The buttons of its command bar (the exit button, a registry's "Novo", "Salvar", "Cancelar"...) take
//   no focus when clicked (CommandButton()): a click is a command, as its key is, and leaves no box.
//
// A window is created by its opener, shown with exec() and destroyed by the opener afterwards.
class BaseWindow : public QDialog {
    Q_OBJECT
public:
    explicit BaseWindow(QWidget* parent = nullptr);
    ~BaseWindow() override;

    QWidget* topBar() const { return panel1_; }
    QWidget* workArea() const { return panel2_; }

    void setEscapeCloses(bool on) { escapeCloses_ = on; }
    bool escapeCloses() const { return escapeCloses_; }
    // True while a long work of the window runs (LongWork).
    bool busy() const;
    // Puts the focus where restingFocus() says when nothing of the window has it; the program's look
    // does this after the window's keys, clicks and focus changes.
    void keepTheKeyboard();

    // The key preview of the window: every key pressed in one of its controls comes here first.
    // Returns true when the key was used (it then goes no further).
    bool previewKey(QKeyEvent* event);

    // The same colour handling as the focus: paint an edit (e.g. aqua for a missing field) or give
    // it its own colour back (an invalid colour).
    static void paintEdit(QWidget* edit, const QColor& colour);

    // "Sair" at the right end of the top bar (its layout is made when it has none): never a default
    // button, not reached with Tab. The window connects what leaving does.
    QPushButton* addExitButton(const QString& caption = QStringLiteral("Sair [ESC]"));

    // The search box of a window opened for a search (a registry's list, a picker) and the list it
    // searches: the box has the focus whenever the window is shown while the box can be seen, and Down
    // in it goes to the list. A window with a search on each of its pages names each box with its list;
    // the first one named that can be seen gets the focus.
    void setSearchBox(QLineEdit* box, QAbstractItemView* list = nullptr);
    QLineEdit* searchBox() const;
    // The row the user was on has left `list` (paid, received, saved, read again without it): when the
    // window's keyboard is on the list, it goes to the list's search box (the box named with it, else
    // the box it lies under), its text selected, so that the next name typed searches. The list itself
    // would take the name as a jump to a row.
    void backToSearch(QAbstractItemView* list);

protected:
    // Keys of the derived window, seen before the focused control; true when used.
    virtual bool handleKey(QKeyEvent* event);
    // The context menu of `control` as the keyboard asks for it (Shift+F10). False when it has none.
    bool openContextMenu(QWidget* control);
    // False keeps the window open (a registry window while a row is being edited).
    virtual bool canClose() { return true; }
    // Where the focus goes when nothing of the window has it any more (its box disabled by a command,
    // its page hidden): the window's first enabled box (FirstBox()) by default.
    virtual QWidget* restingFocus();
    // As the window opens, from its showEvent: unless the keyboard is already on a box, it goes to
    // restingFocus(), never to a tab bar or a box that only shows its value (the key "Código" of a page
    // whose boxes are off while browsing), which Qt would give it first.
    void restAtOpening();
    // Closing steps of the derived window; the base clears the window's query models.
    virtual void closing();

    // The window's caption in bold at the left of the top bar (its layout is made when it has
    // none). Returns the label.
    QLabel* addTitle(const QString& caption);
    // A row of push buttons added to `layout`, in order, each with its caption and object name; a
    // stretch before the button at `stretchAt` pushes them to the right (0: all at the right). Enter
    // moves between controls in these windows, so none of them is a default button.
    struct RowButton {
        QString caption;
        QString objectName;
    };
    QList<QPushButton*> addButtonRow(QBoxLayout* layout, const QList<RowButton>& buttons, int stretchAt = 0);

    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the next (or previous) page of the tabs the focus is in; false when there is none to show.
    bool showNextPage(bool forward);
    // Down in `box`: its list, or the list that follows it in the Tab order.
    QAbstractItemView* listUnder(QLineEdit* box) const;

    struct SearchBox {
        QLineEdit* box;
        QAbstractItemView* list;
    };
    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    QList<SearchBox> searchBoxes_;
    bool escapeCloses_ = true;
};

// The first box of `area` that takes the keyboard, in the order Tab visits them: an enabled, shown box
// that takes letters or digits (an edit, a date or number box, a drop-down list); else its first list or
// choice (not a command button nor a tab bar); else, unless `boxesOnly`, its first command button, else
// its first control that takes the keyboard at all; nullptr when it has none.
QWidget* FirstBox(QWidget* area, bool boxesOnly = false);

// A button of a window's command bar: a click runs its command without taking the focus, as its key
// does, so the box being typed in is not left by it and its exit check does not run (a refused value is
// not refused a second time by the press of "Cancelar" or "Sair"). A command that needs what is typed
// in the box reads it or runs the box's step itself (RunEditingStep). Not reached with Tab.
void CommandButton(QAbstractButton* button);

// Puts the focus on a list on its current row, selected (the first row it shows when it has none), as
// Down from a search box does.
void FocusListOnItsRow(QAbstractItemView* list);

// Shrinks and moves a top-level window (its frame included) into the available area of its screen;
// until the window manager has framed the window a frame of 40 pixels in all is assumed. The
// program's look applies it to every window as it is shown, once its frame is known and whenever it
// is resized; a maximised window is left alone.
void FitOnScreen(QWidget* window);

// Applied once for the whole program (hint colour and timing, date format, the program's event filter,
// the boxes of the layers under the toolkit, UserPrompts): by the program's application object as it
// starts (GuardedApplication), else by the first window.
void ApplyApplicationLook();

}  // namespace tessaly::ui
