/*
 * Swaps the program's main connection for a clerk connection opened under a temporary settings
 * file with a shortened read timeout, then restores the shared connection and clears the settings
 * file on destruction.
 */
#include "support/ClerkTimeouts.h"

#include "core/Paths.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace tessaly::test {

ClerkWithReadTimeout::ClerkWithReadTimeout(db::Database& shared, const QString& database, int seconds)
    : shared_(shared) {
    Settings::useFile(dir_.path() + "/tessaly.ini");
    Settings::setValue("database/read_timeout", seconds);
    // This is read after setValue, so the shortened value must appear here; the EXPECT confirms it
    // was picked up.
    settings_ = db::ConnectionSettings::fromFiles(TestServer(database));
    EXPECT_EQ(settings_.readTimeoutSeconds, seconds);
    EXPECT_TRUE(clerk_.open(settings_));
    db::Database::setMain(&clerk_);
}

ClerkWithReadTimeout::~ClerkWithReadTimeout() {
    db::Database::setMain(&shared_);
    Settings::useFile({});
}

}  // namespace tessaly::test
