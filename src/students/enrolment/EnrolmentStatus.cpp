#include "students/enrolment/EnrolmentStatus.h"

#include "db/ManyRows.h"
#include "students/LockOrder.h"

namespace tessaly::students {

const QStringList& EnrolmentStatusWords() {
    static const QStringList words{"Aprovado", "Cancelado", "Cursando",  "Desistente",
                                   "Remanejado", "Reprovado", "Trancado", "Transferido"};
    return words;
}

std::optional<QString> MirroredSituation(const QString& status) {
    static const QStringList finals{"Aprovado", "Reprovado", "Transferido", "Desistente"};
    if (!finals.contains(status)) return std::nullopt;
    return status.toUpper();
}

bool ChangeEnrolmentStatus(db::Database& db, int codmatricula, const QString& status) {
    // The enrolment's classes first, then the enrolment, then its grade rows by key: the order of every writer
    // of a student's grades, so that a class's work on the same rows and this change never wait crosswise.
    return RunEnrolmentWork(db, codmatricula, [&](ClassLocks& locks) {
        if (locks.enrolments({codmatricula}).isEmpty()) return false;
        db.exec(QStringLiteral("update cadmatricula set status = :s where codmatricula = :m"),
                {{"s", status}, {"m", codmatricula}});
        if (const auto situation = MirroredSituation(status)) {
            QList<int> rows;
            for (const db::Row& r :
                 db.rows(QStringLiteral("select codnota from notas where codmatricula = :m"), {{"m", codmatricula}}))
                rows << r.value(QStringLiteral("codnota")).toInt();
            const QList<int> locked = locks.gradeRows(rows).keys();
            if (!locked.isEmpty()) {
                db::Params params{{"w", *situation}};
                const QString list =
                    db::BindList(QVariantList(locked.cbegin(), locked.cend()), QStringLiteral("n"), params);
                // The situation the grade rules computed is kept once, while SituacaoOrig is still empty.
                db.exec(QStringLiteral("update notas set SituacaoOrig = ifnull(SituacaoOrig, situacao), situacao = :w "
                                       "where codnota in (%1)")
                            .arg(list),
                        params);
            }
        }
        locks.commit();
        return true;
    });
}

}  // namespace tessaly::students
