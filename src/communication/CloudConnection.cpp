/*
 * Builds connection settings from named tessaly.ini sections and runs database work on a thread of
 * its own, while the calling thread waits. The two threads share one Thread record, guarded by a
 * single mutex and condition variable. It holds a job slot, filled by runThere and emptied by
 * loop, and a task slot, filled by RunOnCaller and run by runThere on the waiting thread. The
 * thread_local t_working lets RunOnCaller, ShowProgressNow and StopPoint find the record from
 * inside the work; outside it they run here or do nothing. SchoolTransaction sends its begin,
 * commit and rollback through RunOnCaller.
 */
#include "communication/CloudConnection.h"

#include "communication/WorkBar.h"
#include "core/Paths.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace tessaly::communication {

std::optional<db::ConnectionSettings> NamedConnectionSettings(const QString& section, QString* missing) {
    const QString p = section + QLatin1Char('/');
    db::ConnectionSettings s;
    s.host = Settings::text(p + QStringLiteral("host")).trimmed();
    s.database = Settings::text(p + QStringLiteral("database")).trimmed();
    s.user = Settings::text(p + QStringLiteral("user")).trimmed();
    s.password = Settings::text(p + QStringLiteral("password"));
    s.socket = Settings::text(p + QStringLiteral("socket")).trimmed();
    bool ok = false;
    s.port = Settings::value(p + QStringLiteral("port"), 3306).toInt(&ok);
    // A port that is not a number or falls outside 1..65535, such as "70000" or "abc", becomes
    // 3306.
    if (!ok || s.port < 1 || s.port > 65535) s.port = 3306;
    s.connectTimeoutSeconds = 5;
    s.readTimeoutSeconds = 30;
    // These databases sit across the internet: what goes there and back travels compressed.
    s.compress = true;
    // Host, database and user are checked after trimming, so a value of spaces alone counts as
    // missing.
    if (s.host.isEmpty() || s.database.isEmpty() || s.user.isEmpty()) {
        if (missing)
            *missing = QStringLiteral("A conexão \"%1\" não está configurada: informe host, database e user na seção "
                                      "[%1] do tessaly.ini.")
                           .arg(section);
        return std::nullopt;
    }
    return s;
}

bool OpenNamedConnection(db::Database& db, const QString& section, QString* error, QString* details) {
    QString message;
    const auto settings = NamedConnectionSettings(section, &message);
    if (!settings) {
        if (error) *error = message;
        return false;
    }
    QString reason;
    if (!db.open(*settings, &reason, details)) {
        // The server's reason follows a carriage return, on a line of its own under the section
        // and host.
        if (error)
            *error = QStringLiteral("Não foi possível conectar ao banco \"%1\" (%2).\r%3")
                         .arg(section, settings->host, reason);
        return false;
    }
    return true;
}

// Both sides block on `changed` and are woken by it for every change to the slots and flags below,
// each made under `mutex`.
struct CloudThread::Thread {
    QString name;
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> waiting;
    // The work handed to the thread, and whether it ended and how.
    std::function<void(db::Database&)> job;
    bool jobEnded = false;
    std::exception_ptr jobFailure;
    // What the work hands the waiting thread, and whether it ended and how.
    std::function<void()> task;
    bool taskEnded = false;
    std::exception_ptr taskFailure;
    bool stopping = false;
    bool poked = false;  // ShowProgressNow()
    std::atomic<bool> stopAsked{false};    // CloudThread::stop()
    std::atomic<bool> stopRefused{false};  // asked where the work could not undo what it wrote
    std::unique_ptr<QThread> thread;

    void loop();
};

namespace {
// The CloudThread whose work runs on this thread.
thread_local CloudThread::Thread* t_working = nullptr;
}  // namespace

// The connection is created, used and closed on this thread only; t_working is set for the whole
// loop so helpers called by a job find this record.
void CloudThread::Thread::loop() {
    db::Database cloud(name);
    t_working = this;
    for (;;) {
        std::function<void(db::Database&)> next;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return stopping || job; });
            // With `stopping` set while a job is still queued, the job runs first; the loop ends
            // only once the slot is empty.
            if (!job) break;
            next = std::move(job);
            job = nullptr;
        }
        std::exception_ptr failed;
        // A job's exception is caught here and stored in jobFailure, so the waiting thread
        // rethrows it instead of this thread ending.
        try {
            next(cloud);
        } catch (...) {
            failed = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            jobEnded = true;
            jobFailure = failed;
        }
        changed.notify_all();
    }
    t_working = nullptr;
    cloud.close();
}

CloudThread::CloudThread(const QString& connectionName) : d_(std::make_unique<Thread>()) {
    d_->name = connectionName;
    Thread* t = d_.get();
    // The raw pointer stays valid because the destructor waits for the thread before d_ is freed.
    d_->thread.reset(QThread::create([t] { t->loop(); }));
    d_->thread->start();
}

CloudThread::~CloudThread() {
    {
        const std::lock_guard<std::mutex> lock(d_->mutex);
        d_->stopping = true;
    }
    d_->changed.notify_all();
    // Blocks until loop has left and closed the connection.
    d_->thread->wait();
}

void CloudThread::setWaiting(std::function<void()> waiting) { d_->waiting = std::move(waiting); }

void CloudThread::stop() { d_->stopAsked = true; }

bool CloudThread::stopRefused() const { return d_->stopRefused; }

bool CloudThread::open(const QString& section, QString* error, QString* details) {
    return run([&](db::Database& cloud) { return OpenNamedConnection(cloud, section, error, details); });
}

// Only one job is in flight: the caller stays here until it ends, running handed tasks and
// `waiting` meanwhile.
void CloudThread::runThere(const std::function<void(db::Database&)>& job) {
    Thread& t = *d_;
    {
        const std::lock_guard<std::mutex> lock(t.mutex);
        t.job = job;
        t.jobEnded = false;
        t.jobFailure = nullptr;
    }
    t.changed.notify_all();
    QElapsedTimer sinceWaiting;
    sinceWaiting.start();
    std::unique_lock<std::mutex> lock(t.mutex);
    for (;;) {
        // About ten times a second, or as soon as the work asks (at most every 20 ms), `waiting` is called.
        const auto due = [&] { return t.waiting && sinceWaiting.elapsed() >= (t.poked ? 20 : 100); };
        t.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return t.jobEnded || t.task || due(); });
        // Tasks are handled before jobEnded is checked: the work is blocked in RunOnCaller until
        // taskEnded, so its job cannot end with a task pending.
        if (t.task) {
            const std::function<void()> task = std::move(t.task);
            t.task = nullptr;
            // The mutex is released while the task runs, so the task never runs holding it.
            lock.unlock();
            std::exception_ptr failed;
            try {
                task();
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            t.taskEnded = true;
            t.taskFailure = failed;
            t.changed.notify_all();
        }
        if (t.jobEnded) {
            if (t.jobFailure) std::rethrow_exception(t.jobFailure);
            return;
        }
        if (due()) {
            t.poked = false;
            lock.unlock();
            t.waiting();
            // The interval is measured from the end of the callback, so a slow `waiting` is never
            // called back to back.
            sinceWaiting.restart();
            lock.lock();
        }
    }
}

void RunOnCaller(const std::function<void()>& task) {
    CloudThread::Thread* t = t_working;
    if (!t) {
        task();
        return;
    }
    // The work thread blocks here until runThere on the waiting thread has run the task; the
    // single task slot is enough because the work is blocked meanwhile.
    std::unique_lock<std::mutex> lock(t->mutex);
    t->task = task;
    t->taskEnded = false;
    t->taskFailure = nullptr;
    t->changed.notify_all();
    t->changed.wait(lock, [t] { return t->taskEnded; });
    if (t->taskFailure) std::rethrow_exception(t->taskFailure);
}

void ShowProgressNow() {
    CloudThread::Thread* t = t_working;
    if (!t) return;
    {
        const std::lock_guard<std::mutex> lock(t->mutex);
        t->poked = true;
    }
    t->changed.notify_all();
}

StopPoint::StopPoint(db::Database& cloud, const QString& table, WorkBar* bar)
    : cloud_(cloud), table_(table), bar_(bar) {}

void StopPoint::check() {
    CloudThread::Thread* t = t_working;
    // stopRefused is never cleared, so after one refusal every later check returns at once.
    if (!t || !t->stopAsked || t->stopRefused) return;
    // The engine query runs at most once per StopPoint; its answer is kept in transactional_.
    if (wrote_ && !transactional_) {
        const QVariant has = cloud_.scalar(
            QStringLiteral("select e.transactions from information_schema.tables t join information_schema.engines e"
                           " on e.engine = t.engine where t.table_schema = database() and t.table_name = :tabela"),
            {{QStringLiteral("tabela"), table_}});
        // Only a literal "NO" means no transactions; any other answer, including an empty one when
        // no row is found, counts as transactional.
        transactional_ = has.toString().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    }
    if (!wrote_ || *transactional_) throw CloudWorkStopped();
    t->stopRefused = true;
    if (bar_)
        bar_->stopping(QStringLiteral("Não é possível parar: a nuvem não desfaz o que já foi gravado nela. "
                                      "Continuando até o fim… %p%"));
}

SchoolTransaction::SchoolTransaction(db::Database& school) {
    // The transaction is begun on the waiting thread, where the school's connection is used.
    RunOnCaller([&] { tx_.emplace(school); });
}

SchoolTransaction::~SchoolTransaction() {
    if (!tx_) return;
    try {
        // Resetting without commit rolls the transaction back.
        RunOnCaller([this] { tx_.reset(); });
    } catch (...) {
        // The rollback met a connection already gone: the server ends the transaction with it.
    }
}

void SchoolTransaction::commit() {
    RunOnCaller([this] {
        tx_->commit();
        // After the commit, the reset makes the destructor do nothing.
        tx_.reset();
    });
}

}  // namespace tessaly::communication
