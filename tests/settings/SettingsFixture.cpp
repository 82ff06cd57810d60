#include "SettingsFixture.h"

#include "ui/Session.h"

namespace tessaly::test {

std::unique_ptr<TestDatabase> SettingsFixture::shared_;

namespace {
const char* const kTables[] = {"cadparametos",      "cadempresa", "cadusuario", "cadperfil",
                               "cadcontagerencial", "cadmoeda",   "cadbanco",   "cadfunc"};
}

void SettingsFixture::SetUpTestSuite() {
    if (shared_) return;
    shared_ = std::make_unique<TestDatabase>();
    db::Database& d = shared_->db();
    for (const char* t : kTables)
        d.exec(QStringLiteral("create table %1 as select * from %2")
                   .arg(db::Identifier(QStringLiteral("seed_") + t), db::Identifier(t)));
}

void SettingsFixture::TearDownTestSuite() { shared_.reset(); }

void SettingsFixture::SetUp() {
    if (!shared_) SetUpTestSuite();
    db::Database::setMain(&shared_->db());
    ui::Session::reset();
    for (const char* t : kTables) {
        db().exec("delete from " + db::Identifier(t));
        db().exec(QStringLiteral("insert into %1 select * from %2")
                      .arg(db::Identifier(t), db::Identifier(QStringLiteral("seed_") + t)));
    }
    db().exec("delete from cadcolegio");
}

void SettingsFixture::TearDown() { ui::Session::reset(); }

}  // namespace tessaly::test
