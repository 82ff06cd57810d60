#pragma once

#include "db/Database.h"

#include <QString>

#include <optional>

namespace tessaly::communication {

// An outside database named by a section of tessaly.ini ("cloud": the parents' application,
// "vendor": the support desk): host, port (3306), database, user, password; the protocol compressed
// where the server offers it (these sit across the internet). Nothing is built in:
// without host, database and user the connection is not configured and `missing` says so (the
// message names the section, never a password).
std::optional<db::ConnectionSettings> NamedConnectionSettings(const QString& section, QString* missing = nullptr);

// Opens `db` on the named connection. False with a Portuguese message in `error` (not configured, or
// why the server could not be reached) and the driver's own words, for support, in `details`. The
// program runs no schema upkeep on these databases.
bool OpenNamedConnection(db::Database& db, const QString& section, QString* error, QString* details = nullptr);

}  // namespace tessaly::communication
