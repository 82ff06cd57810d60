#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QString;
class QWidget;

namespace tessaly::ui {

// A search box whose list follows its text, not each key: a list read per character typed would cost
// a barcode reader's burst a statement per key, and hold every key after the first behind a read.
//
// - A change of the box's text reads the list at once when no key typed after it waits to be given
//   (TypeAhead::keysWaiting()): a key typed by hand is searched as it is typed.
// - While keys wait (a burst held as the window opened, or queued by the window system), the read waits
//   for the last of them and runs once, for the text the box holds then. It waits a second at most.
// - Whatever else the user does in the window while a read waits (another key, a click, the wheel)
//   finds the list read for the text first: an Enter that follows the burst chooses from the list of the
//   whole text.
// - A change while the read runs (a box over the window reading its events) is read once after it, for
//   the latest text; a read never runs inside another, so a result for an older text never replaces the
//   one for a newer.
// - The window closed, a read still waiting is dropped.
//
// Characters typed into such a box set nothing going but this read, so the keys held for it are given
// in one go (TypeAhead): a burst shows whole at once.
class FollowedSearch : public QObject {
public:
    // What the list follows: every change of the box's text, or only what the user types (a text the
    // program puts there reads nothing).
    enum class Changes { All, Typed };

    // Follows `box` (the object lives on it); `read` reads the list for the box's text as it stands.
    FollowedSearch(QLineEdit* box, std::function<void()> read, Changes changes = Changes::All);
    ~FollowedSearch() override;

    // Whether a read waits for the keys after it.
    bool due() const { return due_; }
    // Reads now when a read is due.
    void bringUpToDate();

    // Whether the list under `box` follows its text through a FollowedSearch.
    static bool follows(const QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void check();
    void run();
    void arm();
    void disarm();
    // An event that types a character into the box (it keeps the read waiting).
    bool typesIntoBox(QObject* watched, QEvent* event) const;

    QPointer<QLineEdit> box_;
    std::function<void()> read_;
    QTimer settle_;
    QElapsedTimer waiting_;
    bool due_ = false;
    bool running_ = false;
    bool again_ = false;
    bool filtering_ = false;
};

// Whether a key types a character as it stands: printable text, no Ctrl, Alt or Meta.
bool TypesText(Qt::KeyboardModifiers modifiers, const QString& text);
bool TypesText(const QKeyEvent* key);

// Makes the list under `box` follow its text: `read` runs as FollowedSearch says. Returned (owned by
// the box).
FollowedSearch* FollowText(QLineEdit* box, std::function<void()> read,
                           FollowedSearch::Changes changes = FollowedSearch::Changes::All);

}  // namespace tessaly::ui
