#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tessaly::shell {

// The small window a start shows while its upkeep changes the database or waits for another
// workstation's: "Atualizando o banco de dados...", the table being changed with its place among the
// tables to change and what is being done to it (and, while it waits for a table another workstation is
// using or for another start's upkeep, how long it has waited and the most it waits), over a busy bar (how
// many statements a table's changes take is known only as they go). It appears at the first step it is
// told of (a database that is up to date shows nothing) and goes when the object dies. While it tells a
// wait, it offers to stop it: its button "Parar de esperar [Esc]", Esc and its closing (Alt+F4, the title
// bar) ask for that (takeStopRequest). Otherwise it takes no keys or clicks and does not close: the keys
// typed meanwhile are dropped, never kept for the windows that come after it.
class UpkeepProgressWindow {
public:
    // `offersStop` false: the window never offers the stop (a wait too short to want one).
    explicit UpkeepProgressWindow(bool offersStop = true);
    ~UpkeepProgressWindow();
    UpkeepProgressWindow(const UpkeepProgressWindow&) = delete;
    UpkeepProgressWindow& operator=(const UpkeepProgressWindow&) = delete;

    // Shows `progress` and draws it at once (the first time, once the window system has put the window
    // on the screen, a moment at most); a step tried again after a wait for its table (`again`) only once
    // the try has lasted a moment.
    void tell(const db::UpkeepProgress& progress);
    // Lets the window repaint and its bar move; what the user does meanwhile is dropped, but the stop of
    // a wait the window offers now.
    void step();
    // True once after the user asked to stop the wait the window tells.
    bool takeStopRequest();
    // The stop is decided: the window offers it no more, and says that the start stops waiting.
    void stopDecided();
    QWidget* widget() const { return window_.get(); }

    // The text under the heading for `progress`.
    static QString StepText(const db::UpkeepProgress& progress);

private:
    void build();
    void offerStop(bool offered);

    std::unique_ptr<QWidget> window_;
    QLabel* step_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* stop_ = nullptr;
    const bool offersStop_;
    bool offered_ = false;
    bool asked_ = false;
    bool decided_ = false;
    db::UpkeepProgress last_;
    // A step tried again after a wait, not shown yet, and since when.
    std::optional<db::UpkeepProgress> retry_;
    QElapsedTimer retrySince_;
};

// What the person starting the program chose when he stopped the start's wait.
enum class WaitStop {
    NotStopped,
    OpenWithoutConverting,  // the program opens; what was still held is left as at the deadline
    Close,                  // the program closes once the upkeep has done what needs no wait
};

// The question asked when the wait of `progress` is stopped: open the program without converting the
// tables (Sim) or close it (Não, what Enter and Esc answer).
QString StopWaitQuestion(const db::UpkeepProgress& progress);

// The upkeep of the first connect of a run, run where it cannot hold the window still: on a connection
// of its own to the database of `connected` (a connection belongs to the thread that made it), made on a
// thread of its own, which holds the upkeep's named lock. Meanwhile this thread, the interface's, keeps
// the window drawn and moving and drops the user's input but the stop of a wait (RunEventsDroppingInput);
// each step is drawn before its first statement goes to the server. A failure of the upkeep that is no
// refusal of a change is raised here, as RunSchemaUpkeep raises it. When the server refuses a second
// connection, the upkeep runs on `connected` itself, the window told between its statements and during
// its waits. The tables without transactions other workstations are using are waited for
// `tableWaitSeconds` at most in all (UpkeepOptions::tableWaitSeconds). A stopped wait is asked about
// through ui::Dialogs (StopWaitQuestion), and the answer given in `stop`: either way the upkeep waits for
// nothing more and does the rest. Without `stop`, the window offers no stop.
db::UpkeepReport RunUpkeepWithWindow(db::Database& connected,
                                     int tableWaitSeconds = db::kUpkeepWaitForOtherStartSeconds,
                                     WaitStop* stop = nullptr);

}  // namespace tessaly::shell
