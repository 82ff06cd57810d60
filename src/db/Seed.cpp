#include "db/Seed.h"

namespace tessaly::db {

void ApplySeed(Database& db, const QStringList& createdTables) {
    Q_UNUSED(db);
    Q_UNUSED(createdTables);
}

}  // namespace tessaly::db
