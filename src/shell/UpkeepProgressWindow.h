#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace tessaly::ui {
class LongWork;
}

namespace tessaly::shell {

// The small window a start shows while its upkeep changes the database or waits for another
// workstation's: "Atualizando o banco de dados...", the table being changed with its place among the
// tables to change and what is being done to it (and how long it has waited for a table another
// workstation is using), or the wait, over a busy bar (how many statements a
// table's changes take is known only as they go). It appears at the first step it is told of (a
// database that is up to date shows nothing) and goes when the object dies. It takes no keys or clicks
// and does not close: the keys typed meanwhile are dropped, never kept for the windows that come after it.
class UpkeepProgressWindow {
public:
    UpkeepProgressWindow();
    ~UpkeepProgressWindow();
    UpkeepProgressWindow(const UpkeepProgressWindow&) = delete;
    UpkeepProgressWindow& operator=(const UpkeepProgressWindow&) = delete;

    // Shows `progress` and draws it at once (the first time, once the window system has put the window
    // on the screen, a moment at most).
    void tell(const db::UpkeepProgress& progress);

    // The text under the heading for `progress`.
    static QString StepText(const db::UpkeepProgress& progress);

private:
    void build();

    std::unique_ptr<QWidget> window_;
    std::unique_ptr<ui::LongWork> work_;
    QLabel* step_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

// The upkeep of the first connect of a run, run where it cannot hold the window still: on a connection
// of its own to the database of `connected` (a connection belongs to the thread that made it), made on a
// thread of its own, which holds the upkeep's named lock. Meanwhile this thread, the interface's, keeps
// the window drawn and moving and drops the user's input (RunEventsDroppingInput); each step is drawn
// before its first statement goes to the server. A failure of the upkeep that is no refusal of a change
// is raised here, as RunSchemaUpkeep raises it. When the server refuses a second connection, the upkeep
// runs on `connected` itself, the window told between its statements. A table without transactions that
// another workstation is using is waited for `tableWaitSeconds` at most (UpkeepOptions::tableWaitSeconds).
db::UpkeepReport RunUpkeepWithWindow(db::Database& connected,
                                     int tableWaitSeconds = db::kUpkeepWaitForOtherStartSeconds);

}  // namespace tessaly::shell
