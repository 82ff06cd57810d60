#include "communication/AnnouncementSend.h"

#include "communication/CloudConnection.h"
#include "db/ManyRows.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace tessaly::communication {

namespace {

// What the cloud should take of its own for a part of the pull (its read and its reset, the link's round
// trips left out), in milliseconds: the parts follow the readings and the cloud, never the link's delay
// nor the school's load. The first part's readings, and the most a part holds (its rows in memory, twice
// over while the school writes one part and the cloud reads the next).
constexpr qint64 kPartMs = 1000;
constexpr int kFirstReadings = 2000;
constexpr int kMostReadings = 20000;

qint64 ElapsedUs(const QElapsedTimer& timer) { return std::max<qint64>(timer.nsecsElapsed() / 1000, 1); }

// The readings not pulled yet after the code `after`, at most `limit` of them, in the order of their codes:
// read along the cloud's key, stopping at the last one taken. With `counted`, each row also carries how
// many readings wait in all (`pendentes`), read in the same statement.
QList<db::Row> ReadingsAfter(db::Database& cloud, qint64 after, int limit, bool counted = false) {
    const QString count = counted ? QStringLiteral(", (select count(*) from cadcomunicado where dtlido is not null"
                                                   " and alterado = 'S') as pendentes")
                                  : QString();
    return cloud.rows(QStringLiteral("select codcomunicado, codcli, dtlido, hrlido, imeilido%1 from cadcomunicado"
                                     " where dtlido is not null and alterado = 'S' and codcomunicado > :depois"
                                     " order by codcomunicado limit :limite")
                          .arg(count),
                      {{QStringLiteral("depois"), after}, {QStringLiteral("limite"), limit}});
}

// The school's rows of `readings` written with them (inside the caller's transaction: locked in key
// order, written in as few statements as the packet takes); the readings taken, each with the values the
// cloud held, for its reset there.
QList<db::KeyedValues> TakeReadings(db::Database& local, const QList<db::Row>& readings) {
    QVariantList codes;
    for (const db::Row& r : readings) codes << r.value("codcomunicado").toInt();
    // The school's rows of those codes, locked in key order; a reading is ours when the code and the
    // student are.
    db::Params params;
    const QString in = db::BindList(codes, QStringLiteral("p"), params);
    QHash<int, QVariant> students;
    for (const db::Row& r : local.rows(QStringLiteral("select CodComunicado, CodCli from cadcomunicado"
                                                      " where CodComunicado in (%1) order by CodComunicado for update")
                                           .arg(in),
                                       params))
        students.insert(r.value("CodComunicado").toInt(), r.value("CodCli"));
    QList<db::KeyedValues> rows, taken;
    for (const db::Row& r : readings) {
        const int code = r.value("codcomunicado").toInt();
        const QVariant student = students.value(code);
        if (student.isNull() || student.toInt() != r.value("codcli").toInt()) continue;
        rows << db::KeyedValues(code, {{"DtLido", r.value("dtlido").toDate()},
                                       {"HrLido", r.value("hrlido")},
                                       {"IMEILido", r.value("imeilido")}});
        taken << db::KeyedValues(
            code, {{"dtlido", r.value("dtlido")}, {"hrlido", r.value("hrlido")}, {"imeilido", r.value("imeilido")}});
    }
    db::UpdateRowsFromJson(local, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
    return taken;
}

// Marked as taken only where the cloud still holds the reading taken: one the family's device wrote
// since it was read stays marked, and the next pull takes it.
void ResetTaken(db::Database& cloud, const QList<db::KeyedValues>& taken) {
    if (!taken.isEmpty())
        db::UpdateRowsStillHolding(cloud, QStringLiteral("cadcomunicado"), QStringLiteral("codcomunicado"),
                                   {{"alterado", QStringLiteral("N")}}, taken);
}

QAtomicInt g_schoolConnections;

// The school's side of a pull: its rows written in one transaction on a connection and a thread of
// their own, a part at a time, while the thread that hands them the parts goes on with the cloud (it
// reads the next part meanwhile) and the window's thread keeps drawing. Without a second connection (the
// account's connections are limited, say), the parts are written on the school's own connection as they
// are handed over (RunOnCaller), in a transaction of their own. Left without commit(), it rolls back.
class SchoolSide {
public:
    explicit SchoolSide(db::Database& local) : local_(local) {
        const db::ConnectionSettings settings = local.settings();
        thread_.reset(QThread::create([this, settings] { run(settings); }));
        thread_->start();
    }
    ~SchoolSide() {
        tell([this] { stopping_ = true; });
        thread_->wait();
    }
    SchoolSide(const SchoolSide&) = delete;
    SchoolSide& operator=(const SchoolSide&) = delete;

    // The school's rows of `readings` written, begun now; taken() gives what was taken.
    void write(const QList<db::Row>& readings) {
        if (alone()) {
            ownTaken_.clear();
            RunOnCaller([&] {
                if (!ownTransaction_) ownTransaction_.emplace(local_);
                ownTaken_ = TakeReadings(local_, readings);
            });
            return;
        }
        hand([this, readings](db::Database& own) { taken_ = TakeReadings(own, readings); });
    }
    // The readings the part handed last took, once the school has written it.
    QList<db::KeyedValues> taken() {
        if (alone()) return std::move(ownTaken_);
        waitForJob();
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::move(taken_);
    }
    void commit() {
        if (alone()) {
            RunOnCaller([this] {
                if (ownTransaction_) ownTransaction_->commit();
                ownTransaction_.reset();
            });
            return;
        }
        hand([this](db::Database&) {
            transaction_->commit();
            transaction_.reset();
        });
        waitForJob();
    }

private:
    void run(const db::ConnectionSettings& settings) {
        db::Database own(QStringLiteral("tessaly_pull_school_%1").arg(g_schoolConnections.fetchAndAddRelaxed(1)));
        if (!own.open(settings)) {
            tell([this] { noConnection_ = true; });
            return;
        }
        std::exception_ptr failure;
        try {
            transaction_.emplace(own);
        } catch (...) {
            failure = std::current_exception();
        }
        tell([&] {
            opened_ = true;
            failure_ = failure;
        });
        for (;;) {
            std::function<void(db::Database&)> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || job_; });
                if (!job_) break;
                job = std::move(job_);
                job_ = nullptr;
            }
            try {
                if (!failure) job(own);
            } catch (...) {
                failure = std::current_exception();
            }
            tell([&] {
                jobEnded_ = true;
                failure_ = failure;
            });
        }
        try {
            transaction_.reset();
        } catch (...) {
            // The rollback met a connection already gone: the server ends the transaction with it.
        }
        own.close();
    }

    // Whether the school's own connection writes (no second one could be opened); waits for the opening.
    bool alone() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return opened_ || noConnection_; });
        return noConnection_;
    }
    void hand(std::function<void(db::Database&)> job) {
        tell([&] {
            job_ = std::move(job);
            jobEnded_ = false;
        });
    }
    void waitForJob() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return jobEnded_ || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }
    template <typename Change>
    void tell(Change change) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    db::Database& local_;
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false, noConnection_ = false, stopping_ = false, jobEnded_ = true;
    std::function<void(db::Database&)> job_;
    std::exception_ptr failure_;
    std::optional<db::Transaction> transaction_;  // on the thread's connection
    QList<db::KeyedValues> taken_;
    // Without a second connection: the transaction on the school's own, and the part's readings taken.
    std::optional<db::Transaction> ownTransaction_;
    QList<db::KeyedValues> ownTaken_;
};

// The pull once, from its first read.
int PullOnce(db::Database& local, db::Database& cloud, const std::function<void(int, int)>& progress, WorkBar* bar) {
    // The user's stop ends the pull before its next statement, the school's and the cloud's: their
    // transactions undo what it wrote.
    StopPoint stop(cloud, QStringLiteral("cadcomunicado"), bar);
    stop.check();
    // The school's connection opens while the cloud reads.
    SchoolSide school(local);
    db::ServerTime time(cloud);
    int limit = kFirstReadings;
    // From below the least code the cloud's integer column holds; the readings waiting counted with them.
    QElapsedTimer took;
    took.start();
    QList<db::Row> part = ReadingsAfter(cloud, std::numeric_limits<qint32>::min() - qint64(1), limit, true);
    const qint64 firstUs = ElapsedUs(took);
    if (part.isEmpty()) return 0;
    const int total = std::max(int(part.size()), part.constFirst().value("pendentes").toInt());
    // More than one part: the cloud's resets held in a transaction until the school's rows are committed,
    // so that a pull stopped anywhere leaves every reading to the next.
    const bool parts = total > part.size();
    int done = 0;
    int taken = 0;
    const QString text = QStringLiteral("Buscando as leituras dos comunicados… %p%");
    const auto tell = [&] {
        if (progress) progress(done, std::max(total, done));
        if (bar) bar->reached(done, std::max(total, done), text);
    };
    tell();
    std::optional<db::Transaction> cloudTx;
    // The cloud's own time for a reading: of its read and of its reset, in microseconds.
    double readUs = 0, resetUs = 0;
    if (parts) {
        // Beginning asks the cloud nothing: its time is the link's.
        took.start();
        cloudTx.emplace(cloud);
        time.pinged(ElapsedUs(took));
        readUs = double(time.serverUs(firstUs)) / double(part.size());
    }
    QList<db::KeyedValues> alone;  // the one part's readings taken, reset after the school's commit
    // The readings a part took, reset in the cloud (inside its transaction, the cloud's time measured), or
    // kept for the reset after the school's commit.
    const auto reset = [&](const QList<db::KeyedValues>& written) {
        taken += int(written.size());
        if (!cloudTx) {
            alone = written;
            return;
        }
        stop.check();
        took.start();
        ResetTaken(cloud, written);
        stop.wrote();
        if (!written.isEmpty()) resetUs = double(time.serverUs(ElapsedUs(took))) / double(written.size());
    };
    for (;;) {
        // The school writes this part while the cloud reads the next; before the cloud's time for a reset is
        // known, the part's reset goes first, so that the next part is sized by all the cloud does for it.
        stop.check();
        school.write(part);
        const int at = done + int(part.size());
        const bool more = part.size() == limit && at < total;
        const bool resetFirst = cloudTx && resetUs <= 0;
        if (resetFirst) reset(school.taken());
        QList<db::Row> next;
        if (more) {
            const qint64 after = part.constLast().value("codcomunicado").toLongLong();
            // The next part sized to take the cloud the time asked at the rate of the parts before it; the
            // readings left taken whole when they are not many more.
            const double perReading = readUs + resetUs;
            limit = int(std::clamp<double>(double(kPartMs) * 1000.0 / std::max(perReading, 0.001), kFirstReadings / 4,
                                           kMostReadings));
            const int left = total - at;
            if (left <= kMostReadings && left <= limit + limit / 2) limit = left;
            if (bar) bar->going(limit, (time.lastRoundTripUs() * 2 + qint64(perReading * limit)) / 1000);
            stop.check();
            took.start();
            next = ReadingsAfter(cloud, after, limit);
            if (!next.isEmpty()) readUs = double(time.serverUs(ElapsedUs(took))) / double(next.size());
        }
        if (!resetFirst) reset(school.taken());
        done = at;
        tell();
        if (next.isEmpty()) break;
        part = std::move(next);
    }
    stop.check();
    school.commit();
    // A reset lost here only repeats the same local update at the next pull.
    ResetTaken(cloud, alone);
    if (cloudTx) cloudTx->commit();
    return taken;
}

}  // namespace

int PullAnnouncementReadings(db::Database& local, db::Database& cloud,
                             const std::function<void(int done, int total)>& progress, WorkBar* bar) {
    // A lock conflict on either side undoes both transactions: the pull runs again from its first read.
    return db::RetryOnLockConflict(local, [&] { return PullOnce(local, cloud, progress, bar); });
}

}  // namespace tessaly::communication
