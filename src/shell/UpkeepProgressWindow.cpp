#include "shell/UpkeepProgressWindow.h"

#include "core/BusyEvents.h"
#include "ui/Dialogs.h"

#include <QAtomicInt>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace tessaly::shell {

namespace {

// How long a step tried again after a wait for its table lasts before the window shows it.
constexpr int kRetryShownAfterMs = 300;

// The window itself: Esc and a close asked through the window system ask to stop the wait it offers to
// stop (only those reach it, and only then: RunEventsDroppingInput drops the rest).
class WaitWindow : public QWidget {
public:
    explicit WaitWindow(std::function<void()> stop)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          stop_(std::move(stop)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) stop_();
        event->accept();
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        stop_();
    }

private:
    std::function<void()> stop_;
};

}  // namespace

UpkeepProgressWindow::UpkeepProgressWindow(bool offersStop) : offersStop_(offersStop) {}

UpkeepProgressWindow::~UpkeepProgressWindow() {
    if (!window_) return;
    offered_ = false;
    RunEventsDroppingInput();  // what was typed meanwhile goes with the window
    window_->hide();
}

QString UpkeepProgressWindow::StepText(const db::UpkeepProgress& p) {
    const QString waited = p.waitLimitSeconds > 0
                               ? QStringLiteral("%1 s de no máximo %2 s").arg(p.waitedSeconds).arg(p.waitLimitSeconds)
                               : QStringLiteral("%1 s").arg(p.waitedSeconds);
    if (p.waiting)
        return QStringLiteral("Aguardando a atualização que outra estação está fazendo no banco de dados (%1)...")
            .arg(waited);
    if (p.tableHeld)
        return QStringLiteral("Tabela %1 (%2 de %3): aguardando outra estação, que está usando a tabela (%4)...")
            .arg(p.table)
            .arg(p.tableNumber)
            .arg(p.tables)
            .arg(waited);
    return QStringLiteral("Tabela %1 (%2 de %3): %4...").arg(p.table).arg(p.tableNumber).arg(p.tables).arg(p.step);
}

QString StopWaitQuestion(const db::UpkeepProgress& p) {
    const QString what =
        p.tableHeld ? QStringLiteral("A tabela %1 continua em uso em outra estação. Deseja abrir o programa sem "
                                     "esperar por ela?")
                          .arg(p.table)
                    : QStringLiteral("Outra estação continua atualizando o banco de dados. Deseja abrir o programa "
                                     "sem esperar por ela?");
    return what + QStringLiteral(
                      "\r\rSim: o programa abre sem converter para InnoDB as tabelas que outras estações estão "
                      "usando e diz quais ficaram; nenhum valor financeiro é gravado nelas enquanto continuarem "
                      "sem transações, e cada nova conexão ao banco de dados tenta convertê-las de novo."
                      "\rNão: o programa é fechado.");
}

void UpkeepProgressWindow::build() {
    // The window goes when the upkeep ends; while it tells a wait, its closing asks to stop the wait.
    window_ = std::make_unique<WaitWindow>([this] {
        if (offered_) asked_ = true;
    });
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
    // Clicked only: a key typed ahead for the login never presses it.
    stop_ = new QPushButton(QStringLiteral("Parar de esperar [Esc]"), window_.get());
    stop_->setObjectName(QStringLiteral("btnPararEspera"));
    stop_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(stop_, &QPushButton::clicked, [this] {
        if (offered_) asked_ = true;
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    layout->addWidget(heading);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // Its room is kept while it is hidden: the window keeps its size and place.
    QSizePolicy kept = stop_->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    stop_->setSizePolicy(kept);
    stop_->hide();
    window_->setFixedWidth(480);
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_->move(screen->availableGeometry().center() - window_->rect().center());
}

void UpkeepProgressWindow::offerStop(bool offered) {
    offered_ = offered;
    if (!offered) asked_ = false;
    stop_->setVisible(offered);
}

void UpkeepProgressWindow::tell(const db::UpkeepProgress& progress) {
    if (!window_) build();
    // A step tried again after a wait for its table mostly finds it held again at once: it is shown only
    // once the try lasts (the change itself has begun), and the wait's line stays meanwhile.
    if (progress.again && window_->isVisible()) {
        retry_ = progress;
        retrySince_.start();
        step();
        return;
    }
    retry_.reset();
    last_ = progress;
    step_->setText(StepText(progress));
    offerStop(offersStop_ && !decided_ && (progress.waiting || progress.tableHeld));
    if (!window_->isVisible()) {
        window_->show();
        // Drawn before the upkeep goes on: the window system maps a new window a moment later.
        QElapsedTimer waited;
        waited.start();
        while (window_->windowHandle() && !window_->windowHandle()->isExposed() && waited.elapsed() < 1000) {
            step();
            QThread::msleep(5);
        }
    }
    step();
    window_->repaint();
}

void UpkeepProgressWindow::step() {
    if (retry_ && retrySince_.elapsed() >= kRetryShownAfterMs) {
        const db::UpkeepProgress lasting = *retry_;
        retry_.reset();
        last_ = lasting;
        step_->setText(StepText(lasting));
        offerStop(false);
        window_->repaint();
    }
    QWidget* window = window_.get();
    RunEventsDroppingInput([this, window](QObject* receiver, QEvent* event) {
        if (!offered_ || !window) return false;
        // The window system's window of the upkeep's window, or one of its widgets.
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (!(widget ? widget->window() == window : receiver == window->windowHandle())) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    });
}

bool UpkeepProgressWindow::takeStopRequest() {
    const bool asked = offered_ && asked_;
    asked_ = false;
    return asked;
}

void UpkeepProgressWindow::stopDecided() {
    decided_ = true;
    if (!window_) return;
    offerStop(false);
    if (last_.tableHeld || last_.waiting)
        step_->setText(QStringLiteral("Deixando de esperar pelas outras estações..."));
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

// The user asked to stop the wait the window tells: asked what then, the answer goes to `stop` and the
// upkeep is told to wait for nothing more.
void decideStop(UpkeepProgressWindow& window, const db::UpkeepProgress& waiting, std::atomic<bool>& stopped,
                WaitStop* stop) {
    const bool open = ui::Dialogs::ask(StopWaitQuestion(waiting), ui::Dialogs::question(), window.widget(), false);
    if (stop) *stop = open ? WaitStop::OpenWithoutConverting : WaitStop::Close;
    stopped = true;
    window.stopDecided();
}

}  // namespace

db::UpkeepReport RunUpkeepWithWindow(db::Database& connected, int tableWaitSeconds, WaitStop* stop) {
    if (stop) *stop = WaitStop::NotStopped;
    UpkeepProgressWindow window(stop != nullptr);
    Courier courier;
    std::atomic<bool> stopped = false;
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
                options.stopWaiting = [&stopped] { return stopped.load(); };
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
    db::UpkeepProgress shown;
    for (;;) {
        bool finished = false;
        if (const std::optional<db::UpkeepProgress> step = courier.wait(20, &finished)) {
            shown = *step;
            window.tell(shown);
            courier.drawn();
        } else if (finished) {
            break;
        } else {
            window.step();  // the busy bar moves; the user's keys and clicks go, but a stop of the wait
        }
        // Asked here, between the upkeep's steps: the upkeep goes on meanwhile until its next step.
        if (window.takeStopRequest()) decideStop(window, shown, stopped, stop);
    }
    upkeep->wait();
    if (failure) std::rethrow_exception(failure);
    if (opened) return report;
    // No second connection (the account's connections are limited, say): the upkeep runs here, the window
    // told at its steps and looked at during its waits.
    db::UpkeepOptions options;
    options.tableWaitSeconds = tableWaitSeconds;
    options.progress = [&](const db::UpkeepProgress& p) {
        shown = p;
        window.tell(p);
    };
    options.stopWaiting = [&] {
        window.step();
        if (window.takeStopRequest()) decideStop(window, shown, stopped, stop);
        return stopped.load();
    };
    return db::RunSchemaUpkeep(connected, db::ProgramSchema(), options);
}

}  // namespace tessaly::shell
