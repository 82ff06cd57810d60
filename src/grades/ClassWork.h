#pragma once

#include "db/Database.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace tessaly::grades {

// The locks of one piece of work on a class's grades, always taken in one order, so that two workstations
// working on one class never wait for each other crosswise (a deadlock, which the server settles by giving
// one of them up): the class row first (as the work begins), then its grade rows by key, ascending, then
// its transcript lines by key, ascending. Every writer of a class's grade rows (`notas`) and transcript
// lines (`cadhistorico`) takes them through here (RunClassWork, RunLineWork): the grade rows and lines are
// locked only through this object, which exists only once the class row is held, and grade rows asked for
// once the lines are held are refused (a program error, std::logic_error).
class ClassLocks {
public:
    ClassLocks(const ClassLocks&) = delete;
    ClassLocks& operator=(const ClassLocks&) = delete;

    db::Database& db() const { return db_; }
    // The classes held (those that exist), by key.
    const QList<int>& classes() const { return classes_; }
    bool holds(int codturma) const { return classes_.contains(codturma); }

    // The grade rows `codnotas` as stored now (every column of `notas`), locked until the work ends;
    // by `codnota`. A row that no longer exists is missing from the map.
    QMap<int, db::Row> gradeRows(const QList<int>& codnotas);
    std::optional<db::Row> gradeRow(int codnota);
    // The transcript lines `codhistoricos`, locked until the work ends; returns those that exist.
    QList<qint64> lines(const QList<qint64>& codhistoricos);
    // One line, locked, as stored now (every column of `cadhistorico`); nothing when it no longer exists.
    std::optional<db::Row> line(qint64 codhistorico);

    // Ends the work: what it wrote is recorded. Without it nothing is (the transaction rolls back).
    void commit() { tx_.commit(); }

private:
    friend std::unique_ptr<ClassLocks> BeginClassWork(db::Database& db, const QList<int>& codturmas);
    ClassLocks(db::Database& db, QList<int> codturmas);

    db::Database& db_;
    db::Transaction tx_;
    QList<int> classes_;
    bool linesHeld_ = false;
};

// The class a transcript line was built from (its `codturma`), as the line stands now; none when the line
// has no class or no longer exists.
QList<int> LineClasses(db::Database& db, qint64 codhistorico);

// The transaction of a class's work, begun by locking the class rows `codturmas`: RunClassWork's first step.
std::unique_ptr<ClassLocks> BeginClassWork(db::Database& db, const QList<int>& codturmas);

// Runs `work(ClassLocks&)` as one transaction that begins by locking the class rows `codturmas` (by key,
// ascending; a class that does not exist is not held): the one road of every writer of a class's grade
// rows and transcript lines. `work` commits through ClassLocks::commit(). A transaction the server gives
// up on a lock conflict runs again from the start (db::RetryOnLockConflict), reading the rows anew, before
// anything is said; inside a caller's transaction it joins that one, and the caller's work runs again.
template <typename Work>
auto RunClassWork(db::Database& db, const QList<int>& codturmas, Work&& work) {
    return db::RetryOnLockConflict(db, [&] {
        const std::unique_ptr<ClassLocks> locks = BeginClassWork(db, codturmas);
        return work(*locks);
    });
}
template <typename Work>
auto RunClassWork(db::Database& db, int codturma, Work&& work) {
    return RunClassWork(db, QList<int>{codturma}, std::forward<Work>(work));
}

// Runs `work(ClassLocks&, const std::optional<db::Row>& line)` on one transcript line, with its locks
// taken in the same order: the class the line was built from (its `codturma`, when it has one) first, then
// the line, read as stored once locked (every column of `cadhistorico`; nothing when it no longer exists).
// `work` commits through ClassLocks::commit().
template <typename Work>
auto RunLineWork(db::Database& db, qint64 codhistorico, Work&& work) {
    return db::RetryOnLockConflict(db, [&] {
        const std::unique_ptr<ClassLocks> locks = BeginClassWork(db, LineClasses(db, codhistorico));
        const std::optional<db::Row> line = locks->line(codhistorico);
        return work(*locks, line);
    });
}

}  // namespace tessaly::grades
