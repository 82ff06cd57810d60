#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace tessaly::test {

// The files of demo/ (names only, in the order the demo loader runs them).
QStringList DemoFiles();
// Runs a file of demo/ statement by statement, as the demo loader does, in one transaction; a failed
// statement fails the test that called it.
void LoadDemoFile(db::Database& db, const QString& name);

}  // namespace tessaly::test
