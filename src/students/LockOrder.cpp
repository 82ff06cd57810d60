/*
 * Takes row locks in one fixed order: students, classes, enrolments, grade rows, transcript lines,
 * each by ascending key with "select … for update". It also finds which classes a student,
 * enrolment or line refers to. The ClassLocks constructor opens the transaction and the
 * ordered-work scope, then locks students and then classes. Its later methods call reach(), so the
 * steps only move forward. holdStudents and RequireClasses throw when the work needs keys it did
 * not begin with, so the header's runners can start again holding them.
 */
#include "students/LockOrder.h"

#include "db/ManyRows.h"

#include <algorithm>
#include <stdexcept>

namespace tessaly::students {

namespace {

template <typename T>
QList<T> SortedKeys(QList<T> keys) {
    // Duplicates go, so size comparisons below are exact: {7,3,7} becomes {3,7}.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

template <typename T>
QVariantList Values(const QList<T>& keys) {
    return QVariantList(keys.cbegin(), keys.cend());
}

// The keys `keys` of `table` that exist, locked by key in ascending order, as every writer locks them.
// `table` and `key` come from the fixed names of this file.
QList<qint64> LockKeys(db::Database& db, const char* table, const char* key, const QVariantList& keys) {
    QList<qint64> out;
    // No keys means no statement runs and nothing is locked.
    if (keys.isEmpty()) return out;
    db::Params params;
    const QString list = db::BindList(keys, QStringLiteral("k"), params);
    const QString column = QString::fromLatin1(key);
    // Keys with no row return nothing, so the result lists only existing rows, in ascending order.
    for (const db::Row& r : db.rows(QStringLiteral("select %1 from %2 where %1 in (%3) order by %1 for update")
                                        .arg(column, QString::fromLatin1(table), list),
                                    params))
        out << r.value(column).toLongLong();
    return out;
}

// The codturma values of the statement's rows, 0 and NULL left out.
QList<int> ClassesOf(const QList<db::Row>& rows) {
    QList<int> out;
    for (const db::Row& r : rows)
        if (const int t = r.value(QStringLiteral("codturma")).toInt(); t != 0) out << t;
    return SortedKeys(out);
}

}  // namespace

ClassLocks::ClassLocks(db::Database& db, QList<qint64> codclis, QList<int> codturmas)
    : db_(db), tx_(db), ordered_(db), askedStudents_(SortedKeys(std::move(codclis))),
      asked_(SortedKeys(std::move(codturmas))) {
    // Students are locked before classes, as step 1 of the order requires.
    students_ = LockKeys(db, "cadcliente", "codcli", Values(askedStudents_));
    for (qint64 t : LockKeys(db, "cadturmas", "codturmas", Values(asked_))) classes_ << int(t);
}

void ClassLocks::holdStudents(const QList<qint64>& codclis) const {
    // Compared with the students asked for, not with those found. Example: began with {3,7}, needs
    // {7,9}; the union {3,7,9} has 3 entries against 2, so StudentsMissing{3,7,9} is thrown.
    QList<qint64> all = askedStudents_;
    for (qint64 c : codclis)
        if (!all.contains(c)) all << c;
    if (all.size() != askedStudents_.size()) throw detail::StudentsMissing{SortedKeys(all)};
}

void ClassLocks::reach(Step step) {
    static const char* const names[] = {"classes", "enrolments", "grade rows", "transcript lines"};
    // The same step may be reached again, such as lines() followed by writeLines(). An earlier
    // step throws: enrolments() after gradeRows() gives "enrolments locked after the grade rows".
    if (step < step_) throw std::logic_error(std::string(names[int(step)]) + " locked after the " + names[int(step_)]);
    step_ = step;
}

QList<int> ClassLocks::enrolments(const QList<int>& codmatriculas) {
    reach(Step::Enrolments);
    QList<int> out;
    for (qint64 m : LockKeys(db_, "cadmatricula", "codmatricula", Values(SortedKeys(codmatriculas)))) out << int(m);
    return out;
}

const QString ClassLocks::kStudentName = QStringLiteral("cadcliente_cliente");
const QString ClassLocks::kTranscriptDiscipline = QStringLiteral("caddisciplina_coddisciplinah");

QMap<int, db::Row> ClassLocks::lockGradeRows(const QList<int>& codnotas, const QString& beside) {
    reach(Step::GradeRows);
    QMap<int, db::Row> out;
    // The step has already advanced, even when no keys are given.
    if (codnotas.isEmpty()) return out;
    db::Params params;
    const QString list = db::BindList(Values(codnotas), QStringLiteral("n"), params);
    // %1 is the bound key list and %2 the extra columns placed right after n.*.
    for (const db::Row& r : db_.rows(QStringLiteral("select n.*%2 from notas n where n.codnota in (%1) "
                                                    "order by n.codnota for update")
                                         .arg(list, beside),
                                     params))
        out.insert(r.value(QStringLiteral("codnota")).toInt(), r);
    return out;
}

QMap<int, db::Row> ClassLocks::gradeRows(const QList<int>& codnotas) { return lockGradeRows(codnotas, {}); }

QMap<int, db::Row> ClassLocks::gradeRowsWithStudents(const QList<int>& codnotas) {
    // A locking read locks the rows of its own tables only: the rows a subquery reads are read as any plain
    // read reads them, without a lock.
    return lockGradeRows(codnotas,
                         QStringLiteral(", (select c.cliente from cadcliente c where c.codcli = n.codcli) %1, "
                                        "(select d.coddisciplinah from caddisciplina d where d.coddisciplina = "
                                        "n.coddisciplina) %2")
                             .arg(kStudentName, kTranscriptDiscipline));
}

std::optional<db::Row> ClassLocks::gradeRow(int codnota) {
    // A one-key map, so first() is that key's row.
    const QMap<int, db::Row> rows = gradeRows({codnota});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QList<qint64> ClassLocks::lines(const QList<qint64>& codhistoricos) {
    reach(Step::Lines);
    return LockKeys(db_, "cadhistorico", "codhistorico", Values(SortedKeys(codhistoricos)));
}

int ClassLocks::writeLines(const QList<db::KeyedValues>& rows, const QString& joins, const QString& where,
                           const db::Params& params) {
    reach(Step::Lines);
    return db::UpdateRowsFromJson(db_, QStringLiteral("cadhistorico"), QStringLiteral("codhistorico"), rows, joins,
                                  where, params);
}

std::optional<db::Row> ClassLocks::line(qint64 codhistorico) {
    reach(Step::Lines);
    // Locks just this line. An empty result gives nullopt.
    return db_.first(QStringLiteral("select * from cadhistorico where codhistorico = :k for update"),
                     {{QStringLiteral("k"), codhistorico}});
}

const QStringList& OrderedTables() {
    static const QStringList tables{QStringLiteral("notas"), QStringLiteral("cadhistorico")};
    return tables;
}

void GuardLockOrder(db::Database& db) { db.guardOrderedWrites(OrderedTables()); }

QList<int> StudentClasses(db::Database& db, const QList<qint64>& codclis) {
    // No students means no classes and no statement.
    if (codclis.isEmpty()) return {};
    db::Params params;
    const QString list = db::BindList(Values(codclis), QStringLiteral("c"), params);
    // The same placeholders serve all three selects. The union merges duplicate classes, and
    // ClassesOf sorts the result.
    return ClassesOf(db.rows(QStringLiteral("select codturma from cadmatricula where codcli in (%1) "
                                            "union select codturma from notas where codcli in (%1) "
                                            "union select codturma from cadhistorico where codcli in (%1)")
                                 .arg(list),
                             params));
}

QList<int> EnrolmentClasses(db::Database& db, int codmatricula) {
    return ClassesOf(db.rows(QStringLiteral("select codturma from cadmatricula where codmatricula = :m "
                                            "union select codturma from notas where codmatricula = :m"),
                             {{QStringLiteral("m"), codmatricula}}));
}

QList<int> LineClasses(db::Database& db, qint64 codhistorico) {
    // Read without a lock, before any class is held. RunWorkOnClassesOf checks the classes again
    // under the locks.
    const std::optional<db::Row> line =
        db.first(QStringLiteral("select codcli, codturma from cadhistorico where codhistorico = :k"),
                 {{QStringLiteral("k"), codhistorico}});
    if (!line) return {};
    QList<int> classes = StudentClasses(db, {line->value(QStringLiteral("codcli")).toLongLong()});
    // The line's own class may already be among the student's classes; SortedKeys drops the
    // repeat.
    if (const int own = line->value(QStringLiteral("codturma")).toInt(); own != 0) classes << own;
    return SortedKeys(classes);
}

std::unique_ptr<ClassLocks> BeginStudentWork(db::Database& db, const QList<qint64>& codclis,
                                             const QList<int>& codturmas) {
    // Built with new, since the constructor is private and only this function is its friend.
    return std::unique_ptr<ClassLocks>(new ClassLocks(db, codclis, codturmas));
}

void RequireClasses(const ClassLocks& locks, const QList<int>& codturmas) {
    // Same test as holdStudents, against the classes asked for. Example: began with {5}, records
    // need {5,8}; this throws ClassesMissing{5,8}, and the runner begins again with both.
    QList<int> all = locks.asked_;
    for (int t : codturmas)
        if (!all.contains(t)) all << t;
    if (all.size() != locks.asked_.size()) throw detail::ClassesMissing{SortedKeys(all)};
}

}  // namespace tessaly::students
