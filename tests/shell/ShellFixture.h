/*
 * A gtest fixture whose suite setup points TESSALY_WORKDIR and the settings file at a fresh
 * temporary folder before it creates the shared test database, and whose suite teardown undoes
 * these in reverse order. Each test starts with the session and clock reset. The static helpers
 * write through that one database, which lives for the whole suite, so rows added in one test are
 * still there for the tests after it.
 */
#pragma once
// Shared by the login, rights and main-window tests: one database per test suite, a scratch work
// folder and settings file, and helpers that add profiles and users.

#include "core/Clock.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "support/TestDatabase.h"
#include "ui/Session.h"

#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

class ShellSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // Windows are opened and closed here without the program's event loop.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        scratch_ = std::make_unique<QTemporaryDir>();
        // Kept so that TearDownTestSuite can put back the work folder the process had before the
        // suite.
        oldWork_ = qgetenv("TESSALY_WORKDIR");
        qputenv("TESSALY_WORKDIR", scratch_->path().toUtf8());
        tessaly::Settings::useFile(scratch_->path() + "/tessaly.ini");
        database_ = std::make_unique<tessaly::test::TestDatabase>();
    }
    static void TearDownTestSuite() {
        // The database goes first, while the settings file and work folder it was created under
        // are still in place.
        database_.reset();
        tessaly::Settings::useFile({});
        qputenv("TESSALY_WORKDIR", oldWork_);
        scratch_.reset();
        tessaly::Clock::reset();
        tessaly::ui::Session::reset();
    }

protected:
    void SetUp() override {
        tessaly::ui::Session::reset();
        tessaly::Clock::reset();
    }
    void TearDown() override { tessaly::Clock::reset(); }

    static tessaly::db::Database& db() { return database_->db(); }

    // A profile whose rights are all "N" but the ones given.
    static int addProfile(const QMap<QString, QString>& rights) {
        db().exec("insert into cadperfil (perfil) values (:p)", {{"p", "TESTE"}});
        // The generated key of the row just inserted becomes the profile's code, and each right is
        // then updated on that row only.
        const int code = int(db().lastInsertId());
        // Each key of the map is a column name, passed through Identifier rather than pasted in as
        // text.
        for (auto it = rights.cbegin(); it != rights.cend(); ++it)
            db().exec("update cadperfil set " + tessaly::db::Identifier(it.key()) + " = :v where codperfil = :c",
                      {{"v", it.value()}, {"c", code}});
        return code;
    }

    static int addUser(const QString& login, const QVariant& senha, int profile = 1, const QString& status = "S",
                       const QVariant& codcaixa = 1, const QVariant& codfunc = 0, const QString& depto = "SECRETARIA") {
        db().exec(
            "insert into cadusuario (login, senha, perfil, status, depto, codcaixa, CodFunc) "
            "values (:login, :senha, :perfil, :status, :depto, :codcaixa, :codfunc)",
            {{"login", login},
             {"senha", senha},
             {"perfil", QString::number(profile)},
             {"status", status},
             {"depto", depto},
             {"codcaixa", codcaixa},
             {"codfunc", codfunc}});
        return int(db().lastInsertId());
    }
    static QString storedPassword(int userCode) {
        return db().scalar("select senha from cadusuario where codusur = :c", {{"c", userCode}}).toString();
    }

    static void fixClock(const QDate& date, const QTime& time = QTime(10, 0)) {
        // Without a time the clock is fixed at 10:00; SetUp and TearDown reset it so that no other
        // test inherits the fixed time.
        tessaly::Clock::setFixed(QDateTime(date, time));
    }

private:
    static inline std::unique_ptr<QTemporaryDir> scratch_;
    static inline std::unique_ptr<tessaly::test::TestDatabase> database_;
    static inline QByteArray oldWork_;
};

}  // namespace shelltest
