#include "support/SharedDatabaseTest.h"

#include <memory>

namespace tessaly::test {

namespace {
std::unique_ptr<TestDatabase>& holder() {
    static std::unique_ptr<TestDatabase> db;
    return db;
}

// Drops the shared database while the application still runs (a static that outlived it
// would close its connection too late).
class DropSharedDatabase : public ::testing::Environment {
public:
    void TearDown() override { holder().reset(); }
};
}  // namespace

TestDatabase& SharedDatabaseTest::shared(bool* created) {
    if (created) *created = false;
    if (!holder()) {
        holder() = std::make_unique<TestDatabase>();
        static bool registered = false;
        if (!registered) {
            registered = true;
            ::testing::AddGlobalTestEnvironment(new DropSharedDatabase);
        }
        if (created) *created = true;
    }
    return *holder();
}

void SharedDatabaseTest::startWithEmpty(std::initializer_list<const char*> tables) {
    db::Database::setMain(&db());
    for (const char* t : tables) db().exec("delete from " + db::Identifier(QString::fromLatin1(t)));
}

}  // namespace tessaly::test
