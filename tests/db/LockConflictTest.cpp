#include <optional>
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using namespace tessaly;

namespace {

class LockConflict : public ::testing::Test {
protected:
    LockConflict() {
        db().exec("create table probe (id int primary key, nome varchar(20)) engine=InnoDB");
        db().exec("insert into probe values (1, ''), (2, '')");
    }
    db::Database& db() { return t_.db(); }
    QString name() const { return t_.name(); }

private:
    test::TestDatabase t_{false};
};

db::DbError serverError(const char* code) {
    return db::DbError::fromServer(QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   QStringLiteral("update probe set nome = 'x'"), QString::fromLatin1(code));
}

}  // namespace

// Two workstations that take two rows in opposite orders: the server gives one up (1213), and that
// one runs again from the start once the other has committed. Both writes land; nobody hears of it.
TEST_F(LockConflict, ADeadlockedTransactionRunsAgainAndGoesThrough) {
    std::latch bothHoldOneRow(2);
    int runs[2] = {0, 0};
    QString errors[2];
    auto work = [&](int side) {
        db::Database connection(QStringLiteral("conflict%1").arg(side));
        ASSERT_TRUE(connection.open(test::TestServer(name())));
        const int first = side == 0 ? 1 : 2, second = side == 0 ? 2 : 1;
        try {
            db::RetryOnLockConflict(connection, [&] {
                db::Transaction tx(connection);
                connection.exec("update probe set nome = :n where id = :id",
                                {{"n", QStringLiteral("lado%1").arg(side)}, {"id", first}});
                if (++runs[side] == 1) bothHoldOneRow.arrive_and_wait();
                connection.exec("update probe set nome = :n where id = :id",
                                {{"n", QStringLiteral("lado%1").arg(side)}, {"id", second}});
                tx.commit();
            });
        } catch (const db::DbError& e) {
            errors[side] = e.message();
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    EXPECT_EQ(runs[0] + runs[1], 3);  // the deadlock's loser ran twice
    // The one that ran twice committed last: both rows carry its name.
    const QString last = runs[0] == 2 ? "lado0" : "lado1";
    EXPECT_EQ(db().scalar("select count(*) from probe where nome = :n", {{"n", last}}).toInt(), 2);
}

TEST_F(LockConflict, OnlyLockConflictsRunAgainAndOnlyOnce) {
    const struct {
        const char* name;
        const char* code;        // of every failure
        int failures;            // how many runs fail before one goes through
        bool insideTransaction;  // the caller holds a transaction of its own
        int runs;
        const char* message;  // "" when it goes through; else what the caller gets
    } cases[] = {
        {"deadlock once", "1213", 1, false, 2, ""},
        {"lock wait timeout once", "1205", 1, false, 2, ""},
        {"deadlock twice", "1213", 2, false, 2, "Outro usuário está alterando estes registros. Tente novamente."},
        {"timeout twice", "1205", 5, false, 2, "Outro usuário está alterando estes registros. Tente novamente."},
        {"inside the caller's transaction", "1213", 1, true, 1,
         "Outro usuário está alterando estes registros. Tente novamente."},
        {"any other error", "1062", 1, false, 1, "Deadlock found when trying to get lock; try restarting transaction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        QString message;
        std::optional<db::Transaction> outer;
        if (c.insideTransaction) outer.emplace(db());
        try {
            const int answer = db::RetryOnLockConflict(db(), [&] {
                db::Transaction tx(db());
                if (++runs <= c.failures) throw serverError(c.code);
                tx.commit();
                return 42;
            });
            EXPECT_EQ(answer, 42);
        } catch (const db::DbError& e) {
            message = e.message();
            EXPECT_EQ(e.nativeCode(), QString::fromLatin1(c.code));
        }
        outer.reset();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_FALSE(db().inTransaction());
    }
}

// A row another workstation holds, and a table it holds, at the program's own timeouts (here a read
// timeout of 3 s, from the settings): on every connection the program opens, a reconnect and the long
// statements' too, the wait ends as a lock conflict before the read timeout could cut it, so the
// transaction runs again and then tells the lock's sentence; once the other lets go, it goes through.
TEST_F(LockConflict, AWaitForAnotherWorkstationEndsAsALockConflictBeforeTheReadTimeout) {
    db::ConnectionSettings settings = test::TestServer(name());
    settings.readTimeoutSeconds = 3;
    ASSERT_LT(settings.lockWaitSeconds(), settings.readTimeoutSeconds);
    db::Database connection(QStringLiteral("own_timeouts"));
    ASSERT_TRUE(connection.open(settings));
    db::Database holder(QStringLiteral("holder"));
    ASSERT_TRUE(holder.open(test::TestServer(name())));
    enum class Way { Opened, Reconnected, LongStatements };
    const struct {
        Way way;
        const char* hold;
    } cases[] = {{Way::Opened, "select nome from probe where id = 1 for update"},
                 {Way::Reconnected, "lock tables probe write"},
                 {Way::LongStatements, "select nome from probe where id = 1 for update"}};
    for (const auto& c : cases) {
        const Way way = c.way;
        const char* hold = c.hold;
        SCOPED_TRACE(std::to_string(int(way)) + ": " + hold);
        if (way == Way::Reconnected) {
            db().exec("kill connection " + connection.scalar("select connection_id()").toString());
            EXPECT_EQ(connection.scalar("select count(*) from probe").toInt(), 2);  // a read: runs again
        }
        std::optional<db::LongStatements> longer;
        if (way == Way::LongStatements) longer.emplace(connection);
        {
            if (QString::fromLatin1(hold).startsWith(QLatin1String("select"))) holder.begin();
            holder.exec(QString::fromLatin1(hold));
            int runs = 0;
            QString said;
            try {
                db::RetryOnLockConflict(connection, [&] {
                    ++runs;
                    db::Transaction tx(connection);
                    connection.exec("update probe set nome = 'salvo' where id = 1");
                    tx.commit();
                });
            } catch (const db::DbError& e) {
                said = db::UserText(e);
                EXPECT_TRUE(e.lockConflict()) << e.nativeCode().toStdString();
            }
            EXPECT_EQ(runs, 2);
            EXPECT_EQ(said, db::LockConflictMessage());
            if (holder.inTransaction())
                holder.rollback();
            else
                holder.exec("unlock tables");
            db::RetryOnLockConflict(connection, [&] {
                db::Transaction tx(connection);
                connection.exec("update probe set nome = 'salvo' where id = 1");
                tx.commit();
            });
            EXPECT_EQ(db().scalar("select nome from probe where id = 1").toString(), "salvo");
            db().exec("update probe set nome = '' where id = 1");
        }
    }
}
