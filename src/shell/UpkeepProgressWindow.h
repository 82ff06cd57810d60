#pragma once

#include "db/Schema.h"

#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace tessaly::ui {
class LongWork;
}

namespace tessaly::shell {

// The small window a start shows while its upkeep changes the database or waits for another
// workstation's: "Atualizando o banco de dados...", the table being changed with how far the upkeep has
// got, or the wait. It appears at the first step it is told of (a database that is up to date shows
// nothing) and goes when the object dies. It takes no keys or clicks and does not close: the keys typed
// meanwhile are dropped, never kept for the windows that come after it.
class UpkeepProgressWindow {
public:
    UpkeepProgressWindow();
    ~UpkeepProgressWindow();
    UpkeepProgressWindow(const UpkeepProgressWindow&) = delete;
    UpkeepProgressWindow& operator=(const UpkeepProgressWindow&) = delete;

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

}  // namespace tessaly::shell
