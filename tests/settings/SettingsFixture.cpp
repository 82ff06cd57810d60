/*
 * Resets the shared database before every settings test: on the first setup each listed table is
 * copied into a seed_ table, and every setup then refills the listed tables from those copies,
 * resets the session and empties cadcolegio.
 */
#include "SettingsFixture.h"

#include "ui/Session.h"

namespace tessaly::test {

namespace {
const char* const kTables[] = {"cadparametos",      "cadempresa", "cadusuario", "cadperfil",
                               "cadcontagerencial", "cadmoeda",   "cadbanco",   "cadfunc"};
}

void SettingsFixture::SetUp() {
    bool created = false;
    // created is true only on the setup that made the shared database, so the seeds are copied
    // once.
    shared(&created);
    if (created) {
        // The seed rows every test starts from.
        for (const char* t : kTables)
            db().exec(QStringLiteral("create table %1 as select * from %2")
                          .arg(db::Identifier(QStringLiteral("seed_") + t), db::Identifier(t)));
    }
    startWithEmpty({});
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
