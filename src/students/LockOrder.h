#pragma once

#include "db/Database.h"
#include "db/ManyRows.h"
#include "db/OrderedWrites.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tessaly::students {

// The one order in which every writer of the students' grade rows (`notas`) and transcript lines
// (`cadhistorico`) takes its locks, whatever its layer (the enrolment's status and the duplicate merge
// here, the grades, the transcripts), so that two workstations never wait for each other crosswise (a
// deadlock, which the server settles by giving one of them up):
//
//   1. the students (`cadcliente`), by key, ascending: a writer of one student's records (the duplicate
//      merge, the transcript's slot editors), as the enrolment's save takes its student before its class, and
//      a work that adds a student's transcript line (holdStudents);
//   2. the classes (`cadturmas`), by key, ascending;
//   3. the enrolments (`cadmatricula`), by key, ascending; a statement that adds grade rows for listed
//      enrolments reads them here, after the class;
//   4. the grade rows (`notas`), by key, ascending;
//   5. the transcript lines (`cadhistorico`), by key, ascending.
//
// A writer may leave a step out, never come back to an earlier one: the students and classes are taken as
// the work begins (RunClassWork, RunStudentWork, RunEnrolmentWork, RunLineWork), the rest only through
// ClassLocks, which refuses a step asked for after a later one (a program error, std::logic_error). While
// the work is open its connection may write grade rows and lines (db::OrderedWork); a connection guarded
// by GuardLockOrder refuses, as a program error, a statement that writes them outside one. A transaction
// the server gives up on a lock conflict runs again from the start, reading its rows anew.
class ClassLocks {
public:
    ClassLocks(const ClassLocks&) = delete;
    ClassLocks& operator=(const ClassLocks&) = delete;

    db::Database& db() const { return db_; }
    // The students held (those that exist), by key.
    const QList<qint64>& students() const { return students_; }
    // A work that adds a student's transcript line holds the student's row: a line is the student's whatever
    // class it comes from, and two classes' works (a student moved between two classes of one series) would
    // otherwise both find it missing. Returns when the work began with every one of `codclis`; otherwise
    // throws detail::StudentsMissing, and the work begins again holding them, first (the runners below).
    void holdStudents(const QList<qint64>& codclis) const;
    // The classes held (those that exist), by key.
    const QList<int>& classes() const { return classes_; }
    bool holds(int codturma) const { return classes_.contains(codturma); }

    // The enrolments `codmatriculas`, locked until the work ends; returns those that exist.
    QList<int> enrolments(const QList<int>& codmatriculas);
    // The grade rows `codnotas` as stored now (every column of `notas`), locked until the work ends;
    // by `codnota`. A row that no longer exists is missing from the map.
    QMap<int, db::Row> gradeRows(const QList<int>& codnotas);
    std::optional<db::Row> gradeRow(int codnota);
    // gradeRows(), each row with two values of other tables read beside it in the same statement, without
    // locks (a student's row comes before the classes in the order of the locks; a discipline is no writer's
    // to lock): its student's name as stored now (`kStudentName`; NULL when the student is gone) and its
    // discipline's transcript discipline (`kTranscriptDiscipline`; NULL when it has none).
    QMap<int, db::Row> gradeRowsWithStudents(const QList<int>& codnotas);
    static const QString kStudentName, kTranscriptDiscipline;
    // The transcript lines `codhistoricos`, locked until the work ends; returns those that exist.
    QList<qint64> lines(const QList<qint64>& codhistoricos);
    // Writes the transcript lines `rows` (key -> columns) in as few statements as the packet allows
    // (db::UpdateRowsFromJson; `joins`, `where` and `params` as there): the statement reaches them by key,
    // in ascending order, and locks each as it reaches it, as every writer locks them. Lines locked before
    // (lines()) are not locked again. Returns the lines found.
    int writeLines(const QList<db::KeyedValues>& rows, const QString& joins = {}, const QString& where = {},
                   const db::Params& params = {});
    // One line, locked, as stored now (every column of `cadhistorico`); nothing when it no longer exists.
    std::optional<db::Row> line(qint64 codhistorico);

    // Ends the work: what it wrote is recorded. Without it nothing is (the transaction rolls back).
    void commit() { tx_.commit(); }

private:
    friend std::unique_ptr<ClassLocks> BeginStudentWork(db::Database& db, const QList<qint64>& codclis,
                                                        const QList<int>& codturmas);
    ClassLocks(db::Database& db, QList<qint64> codclis, QList<int> codturmas);
    enum class Step { Classes, Enrolments, GradeRows, Lines };
    // Moves the work on to `step`; throws std::logic_error when a later step was taken already.
    void reach(Step step);
    // The rows `codnotas` locked as gradeRows() locks them, with `beside` (a fixed text of this class's
    // own: values read without locks, each named) after every column of `notas`.
    QMap<int, db::Row> lockGradeRows(const QList<int>& codnotas, const QString& beside);

    db::Database& db_;
    db::Transaction tx_;
    db::OrderedWork ordered_;
    QList<qint64> students_;
    QList<qint64> askedStudents_;  // the students the work began with, held or not
    QList<int> asked_;             // the classes the work began with, held or not
    QList<int> classes_;
    Step step_ = Step::Classes;

    friend void RequireClasses(const ClassLocks& locks, const QList<int>& codturmas);
};

// The tables whose rows are written only in the lock order: `notas` and `cadhistorico`.
const QStringList& OrderedTables();
// The connection refuses, as a program error, a statement that writes a grade row or a transcript line
// outside the lock order (db::Database::guardOrderedWrites). The program guards its connection to the
// school's database.
void GuardLockOrder(db::Database& db);

// The classes the students' records refer to: those of their enrolments, grade rows and transcript lines.
QList<int> StudentClasses(db::Database& db, const QList<qint64>& codclis);
// The classes of an enrolment: its own and those of its grade rows.
QList<int> EnrolmentClasses(db::Database& db, int codmatricula);
// The classes a writer of one transcript line takes: the class the line was built from (its `codturma`) and
// every class of its student's records (StudentClasses), whose works read the student's lines; none when the
// line no longer exists.
QList<int> LineClasses(db::Database& db, qint64 codhistorico);

// The transaction of a piece of work, begun by locking the students' rows `codclis` and then the class
// rows `codturmas` (each by key, ascending; one that does not exist is not held).
std::unique_ptr<ClassLocks> BeginStudentWork(db::Database& db, const QList<qint64>& codclis,
                                             const QList<int>& codturmas);
inline std::unique_ptr<ClassLocks> BeginClassWork(db::Database& db, const QList<int>& codturmas) {
    return BeginStudentWork(db, {}, codturmas);
}

namespace detail {
// Raised inside a work whose records, read under its locks, refer to classes it did not begin with.
struct ClassesMissing {
    QList<int> classes;  // those it began with and those it lacked
};
// Raised inside a work that must hold students it did not begin with (ClassLocks::holdStudents).
struct StudentsMissing {
    QList<qint64> students;  // those it began with and those it lacked
};
// Runs `once()` (a whole work, in its own transaction) until it needs no student it did not hold: each time it
// does, its transaction is undone and `students` grows by them, so the next run holds them first. Inside a
// caller's transaction the need goes up to the caller's work, which begins again instead.
template <typename Once>
auto HoldingTheStudents(db::Database& db, QList<qint64>& students, Once&& once) {
    for (;;) {
        try {
            return once();
        } catch (const StudentsMissing& missing) {
            if (db.inTransaction()) throw;
            for (qint64 c : missing.students)
                if (!students.contains(c)) students << c;
        }
    }
}
}  // namespace detail
// Throws detail::ClassesMissing when `codturmas` holds a class the work did not begin with.
void RequireClasses(const ClassLocks& locks, const QList<int>& codturmas);

// Runs `work(ClassLocks&)` as one transaction that begins by locking the class rows `codturmas` (by key,
// ascending; a class that does not exist is not held), after the students' rows `codclis` when given: the road
// of every writer of a class's grade rows and transcript lines. `work` commits through ClassLocks::commit(). A transaction the server gives up on
// a lock conflict runs again from the start (db::RetryOnLockConflict), reading the rows anew, before
// anything is said; inside a caller's transaction it joins that one, and the caller's work runs again.
template <typename Work>
auto RunClassWork(db::Database& db, const QList<qint64>& codclis, const QList<int>& codturmas, Work&& work) {
    QList<qint64> students = codclis;
    return detail::HoldingTheStudents(db, students, [&] {
        return db::RetryOnLockConflict(db, [&] {
            const std::unique_ptr<ClassLocks> locks = BeginStudentWork(db, students, codturmas);
            return work(*locks);
        });
    });
}
template <typename Work>
auto RunClassWork(db::Database& db, const QList<int>& codturmas, Work&& work) {
    return RunClassWork(db, QList<qint64>{}, codturmas, std::forward<Work>(work));
}
template <typename Work>
auto RunClassWork(db::Database& db, int codturma, Work&& work) {
    return RunClassWork(db, QList<int>{codturma}, std::forward<Work>(work));
}

// RunClassWork over the students `codclis` (their rows first) and the classes `classesNow()` gives, read
// again once they are held: when their records turned to a class the work did not begin with meanwhile
// (an enrolment moved to another class), it starts again holding that class too. A transaction of its own.
template <typename Classes, typename Work>
auto RunWorkOnClassesOf(db::Database& db, const QList<qint64>& codclis, Classes&& classesNow, Work&& work) {
    QList<int> classes = classesNow();
    QList<qint64> students = codclis;
    for (;;) {
        try {
            return detail::HoldingTheStudents(db, students, [&] {
                return db::RetryOnLockConflict(db, [&] {
                    const std::unique_ptr<ClassLocks> locks = BeginStudentWork(db, students, classes);
                    RequireClasses(*locks, classesNow());
                    return work(*locks);
                });
            });
        } catch (const detail::ClassesMissing& missing) {
            classes = missing.classes;
        }
    }
}

// The work of the records of the students `codclis`, whatever the classes they are in: their rows, then
// every class their enrolments, grade rows and lines refer to (StudentClasses), then what `work` locks.
template <typename Work>
auto RunStudentWork(db::Database& db, const QList<qint64>& codclis, Work&& work) {
    return RunWorkOnClassesOf(
        db, codclis, [&] { return StudentClasses(db, codclis); }, std::forward<Work>(work));
}

// The work of one enrolment's records: its classes (EnrolmentClasses), then what `work` locks.
template <typename Work>
auto RunEnrolmentWork(db::Database& db, int codmatricula, Work&& work) {
    return RunWorkOnClassesOf(
        db, {}, [&] { return EnrolmentClasses(db, codmatricula); }, std::forward<Work>(work));
}

// Runs `work(ClassLocks&, const std::optional<db::Row>& line)` on one transcript line, with its locks
// taken in the same order: the line's classes (LineClasses) first, then the line, read as stored once locked
// (every column of `cadhistorico`; nothing when it no longer exists). `work` commits through
// ClassLocks::commit().
template <typename Work>
auto RunLineWork(db::Database& db, qint64 codhistorico, Work&& work) {
    return RunWorkOnClassesOf(
        db, {}, [&] { return LineClasses(db, codhistorico); },
        [&](ClassLocks& locks) {
            const std::optional<db::Row> line = locks.line(codhistorico);
            return work(locks, line);
        });
}

}  // namespace tessaly::students
