/*
 * Reads the server's date and tells whether it differs from any known date that the desk's rows
 * were read on.
 */
#include "cashdesk/DeskDay.h"

namespace tessaly::cashdesk {

QDate ServerToday(db::Database& db) { return db.scalar(QStringLiteral("select current_date")).toDate(); }

bool DayMovedOn(db::Database& db, const QList<QDate>& readOn) {
    bool known = false;
    for (const QDate& d : readOn) known = known || d.isValid();
    // With no known date, the server is never queried.
    if (!known) return false;
    const QDate today = ServerToday(db);
    for (const QDate& d : readOn)
        if (d.isValid() && d != today) return true;
    return false;
}

}  // namespace tessaly::cashdesk
