#include "shell/UpkeepProgressWindow.h"

#include "core/BusyEvents.h"
#include "ui/LongWork.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

namespace tessaly::shell {

UpkeepProgressWindow::UpkeepProgressWindow() = default;

UpkeepProgressWindow::~UpkeepProgressWindow() {
    if (!window_) return;
    work_->step();  // what was typed meanwhile goes with the window
    work_.reset();
    window_->hide();
}

QString UpkeepProgressWindow::StepText(const db::UpkeepProgress& p) {
    if (p.waiting)
        return QStringLiteral("Aguardando a atualização que outra estação está fazendo no banco de dados (%1 s)...")
            .arg(p.waitedSeconds);
    if (p.tableHeld)
        return QStringLiteral("Tabela %1 (%2 de %3): aguardando outra estação, que está usando a tabela (%4 s)...")
            .arg(p.table)
            .arg(p.tableNumber)
            .arg(p.tables)
            .arg(p.waitedSeconds);
    return QStringLiteral("Tabela %1 (%2 de %3): %4...").arg(p.table).arg(p.tableNumber).arg(p.tables).arg(p.step);
}

void UpkeepProgressWindow::build() {
    // No close button: the window goes when the upkeep ends.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setObjectName(QStringLiteral("frmAtualizandoBanco"));
    window_->setWindowTitle(QStringLiteral("Atualizando o banco de dados"));
    window_->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window_.get());
    auto* heading = new QLabel(QStringLiteral("Atualizando o banco de dados..."), window_.get());
    heading->setObjectName(QStringLiteral("lblAtualizando"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    step_ = new QLabel(window_.get());
    step_->setObjectName(QStringLiteral("lblEtapa"));
    step_->setWordWrap(true);
    step_->setMinimumHeight(2 * step_->fontMetrics().lineSpacing());
    bar_ = new QProgressBar(window_.get());
    bar_->setObjectName(QStringLiteral("pbAtualizacao"));
    bar_->setTextVisible(false);
    // Busy: it moves while a long statement runs, whatever it is.
    bar_->setRange(0, 0);
    layout->addWidget(heading);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    window_->setFixedWidth(480);
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    // Busy for as long as it lives: the program drops what reaches it.
    work_ = std::make_unique<ui::LongWork>(window_.get());
}

void UpkeepProgressWindow::tell(const db::UpkeepProgress& progress) {
    if (!window_) build();
    step_->setText(StepText(progress));
    if (!window_->isVisible()) {
        window_->show();
        // Drawn before the upkeep goes on: the window system maps a new window a moment later.
        QElapsedTimer waited;
        waited.start();
        while (window_->windowHandle() && !window_->windowHandle()->isExposed() && waited.elapsed() < 1000) {
            work_->step();
            QThread::msleep(5);
        }
    }
    work_->step();
    window_->repaint();
}

namespace {

// What the upkeep's thread tells the interface's: the step it is about to start, waiting until the
// window has drawn it; and that the upkeep has ended.
class Courier {
public:
    // The upkeep's thread.
    void tell(const db::UpkeepProgress& progress) {
        std::unique_lock<std::mutex> lock(mutex_);
        pending_ = progress;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_ || letGo_; });
    }
    void finish() {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // The interface's thread: waits at most `ms` for a step or the end; the step told, if any.
    std::optional<db::UpkeepProgress> wait(int ms, bool* finished) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return pending_ || finished_; });
        *finished = finished_ && !pending_;
        return pending_;
    }
    // The step told has been drawn: the upkeep goes on.
    void drawn() {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.reset();
        changed_.notify_all();
    }
    // The interface's thread stops listening (it is leaving by an exception): the upkeep never waits.
    void letGo() {
        const std::lock_guard<std::mutex> lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<db::UpkeepProgress> pending_;
    bool finished_ = false;
    bool letGo_ = false;
};

QAtomicInt g_upkeepConnections;

}  // namespace

db::UpkeepReport RunUpkeepWithWindow(db::Database& connected, int tableWaitSeconds) {
    UpkeepProgressWindow window;
    Courier courier;
    const db::ConnectionSettings settings = connected.settings();
    db::UpkeepReport report;
    std::exception_ptr failure;
    bool opened = false;
    std::unique_ptr<QThread> upkeep(QThread::create([&]() {
        try {
            db::Database own(QStringLiteral("tessaly_upkeep_%1").arg(g_upkeepConnections.fetchAndAddRelaxed(1)));
            // Run as the connection's own step: a statement that meets a dropped connection reports it
            // rather than connect again (the lock went with the connection).
            own.setAfterConnect([&](db::Database& d) {
                opened = true;
                db::UpkeepOptions options;
                options.tableWaitSeconds = tableWaitSeconds;
                options.progress = [&courier](const db::UpkeepProgress& p) { courier.tell(p); };
                report = db::RunSchemaUpkeep(d, db::ProgramSchema(), options);
            });
            own.open(settings);
        } catch (...) {
            failure = std::current_exception();
        }
        courier.finish();
    }));
    upkeep->start();
    struct LetGo {
        Courier& courier;
        QThread& thread;
        ~LetGo() {
            courier.letGo();
            thread.wait();
        }
    } letGo{courier, *upkeep};
    for (;;) {
        bool finished = false;
        if (const std::optional<db::UpkeepProgress> step = courier.wait(20, &finished)) {
            window.tell(*step);
            courier.drawn();
            continue;
        }
        if (finished) break;
        RunEventsDroppingInput();  // the busy bar moves; the user's keys and clicks go
    }
    upkeep->wait();
    if (failure) std::rethrow_exception(failure);
    if (opened) return report;
    // No second connection (the account's connections are limited, say): the upkeep runs here.
    db::UpkeepOptions options;
    options.tableWaitSeconds = tableWaitSeconds;
    options.progress = [&window](const db::UpkeepProgress& p) { window.tell(p); };
    return db::RunSchemaUpkeep(connected, db::ProgramSchema(), options);
}

}  // namespace tessaly::shell
