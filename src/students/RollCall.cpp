#include "students/RollCall.h"

#include <QStringList>

namespace tessaly::students {

void WriteRollCall(db::Database& db, const QList<int>& enrolments) {
    if (enrolments.isEmpty()) return;
    QStringList cases;
    QStringList keys;
    db::Params params;
    for (int i = 0; i < enrolments.size(); ++i) {
        const QString m = QStringLiteral("m%1").arg(i);
        const QString n = QStringLiteral("n%1").arg(i);
        cases << QStringLiteral("when :%1 then :%2").arg(m, n);
        keys << ':' + m;
        params.insert(m, enrolments.at(i));
        params.insert(n, i + 1);
    }
    // The enrolment is named twice: once in the case, once in the key list; both bind the same value.
    db.exec(QStringLiteral("update cadmatricula set numchamada = case codmatricula %1 end where codmatricula in (%2)")
                .arg(cases.join(' '), keys.join(',')),
            params);
}

}  // namespace tessaly::students
