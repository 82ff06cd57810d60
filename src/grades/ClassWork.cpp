/*
 * Takes the locks of one piece of class grade work in one fixed order inside one transaction. The
 * constructor, reached only through BeginClassWork, begins the transaction and locks the class
 * rows; gradeRows and gradeRow then lock grade rows, and lines and line lock transcript lines,
 * each set by ascending key with SELECT ... FOR UPDATE. linesHeld_ records that lines were taken,
 * after which grade rows are refused, so the order class, grades, lines always holds. LineClasses
 * reads a line's class without a lock, for RunLineWork to lock first.
 */
#include "grades/ClassWork.h"

#include "db/ManyRows.h"

#include <algorithm>
#include <stdexcept>

namespace tessaly::grades {

ClassLocks::ClassLocks(db::Database& db, QList<int> codturmas) : db_(db), tx_(db) {
    // Sorting gives the ascending lock order and removing duplicates binds each key once: {7, 3,
    // 7} becomes {3, 7}.
    std::sort(codturmas.begin(), codturmas.end());
    codturmas.erase(std::unique(codturmas.begin(), codturmas.end()), codturmas.end());
    // With no class the transaction is still open but nothing is locked, and classes() stays
    // empty.
    if (codturmas.isEmpty()) return;
    db::Params params;
    const QString list = db::BindList(QVariantList(codturmas.cbegin(), codturmas.cend()), QStringLiteral("t"), params);
    // Locked by key, in ascending order, as every writer locks them.
    for (const db::Row& r : db.rows(QStringLiteral("select codturmas from cadturmas where codturmas in (%1) "
                                                   "order by codturmas for update")
                                        .arg(list),
                                    params))
        classes_ << r.value(QStringLiteral("codturmas")).toInt();
}

QMap<int, db::Row> ClassLocks::gradeRows(const QList<int>& codnotas) {
    // Checked before the empty case, so even an empty request after the lines is refused.
    if (linesHeld_) throw std::logic_error("grade rows locked after the transcript lines");
    QMap<int, db::Row> out;
    if (codnotas.isEmpty()) return out;
    db::Params params;
    const QString list = db::BindList(QVariantList(codnotas.cbegin(), codnotas.cend()), QStringLiteral("n"), params);
    for (const db::Row& r : db_.rows(
             QStringLiteral("select * from notas where codnota in (%1) order by codnota for update").arg(list), params))
        out.insert(r.value(QStringLiteral("codnota")).toInt(), r);
    return out;
}

std::optional<db::Row> ClassLocks::gradeRow(int codnota) {
    const QMap<int, db::Row> rows = gradeRows({codnota});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QList<qint64> ClassLocks::lines(const QList<qint64>& codhistoricos) {
    // Set even for an empty list or keys that no longer exist: any call to lines closes grade-row
    // locking.
    linesHeld_ = true;
    QList<qint64> out;
    if (codhistoricos.isEmpty()) return out;
    db::Params params;
    const QString list =
        db::BindList(QVariantList(codhistoricos.cbegin(), codhistoricos.cend()), QStringLiteral("l"), params);
    for (const db::Row& r : db_.rows(QStringLiteral("select codhistorico from cadhistorico where codhistorico in (%1) "
                                                    "order by codhistorico for update")
                                         .arg(list),
                                     params))
        out << r.value(QStringLiteral("codhistorico")).toLongLong();
    return out;
}

std::optional<db::Row> ClassLocks::line(qint64 codhistorico) {
    linesHeld_ = true;
    return db_.first(QStringLiteral("select * from cadhistorico where codhistorico = :k for update"),
                     {{QStringLiteral("k"), codhistorico}});
}

QList<int> LineClasses(db::Database& db, qint64 codhistorico) {
    const QVariant codturma = db.scalar(QStringLiteral("select codturma from cadhistorico where codhistorico = :k"),
                                        {{QStringLiteral("k"), codhistorico}});
    // A missing line gives a null value and a line without a class gives 0 or null; both yield no
    // class, so nothing is locked before the line.
    if (codturma.isNull() || codturma.toInt() == 0) return {};
    return {codturma.toInt()};
}

std::unique_ptr<ClassLocks> BeginClassWork(db::Database& db, const QList<int>& codturmas) {
    // Built with new because the constructor is private and only this friend may reach it;
    // std::make_unique could not.
    return std::unique_ptr<ClassLocks>(new ClassLocks(db, codturmas));
}

}  // namespace tessaly::grades
