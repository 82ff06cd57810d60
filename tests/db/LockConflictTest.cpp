#include "support/CuttingProxy.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <optional>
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

// A refusal as the connection raises it: the server's number and the SQLSTATE the client library gives.
db::DbError serverError(const char* code, const char* state) {
    return db::DbError::fromServer(QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   QStringLiteral("update probe set nome = 'x'"), QString::fromLatin1(code),
                                   QString::fromLatin1(state));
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
        const char* state;       // its SQLSTATE
        int failures;            // how many runs fail before one goes through
        bool insideTransaction;  // the caller holds a transaction of its own
        int runs;
        const char* message;  // "" when it goes through; else what the caller gets
    } cases[] = {
        {"deadlock once", "1213", "40001", 1, false, 2, ""},
        {"lock wait timeout once", "1205", "HY000", 1, false, 2, ""},
        {"deadlock twice", "1213", "40001", 2, false, 2, "Outro usuário está alterando estes registros. Tente novamente."},
        {"timeout twice", "1205", "HY000", 5, false, 2, "Outro usuário está alterando estes registros. Tente novamente."},
        {"inside the caller's transaction", "1213", "40001", 1, true, 1,
         "Outro usuário está alterando estes registros. Tente novamente."},
        {"any other error", "1062", "23000", 1, false, 1,
         "Deadlock found when trying to get lock; try restarting transaction"},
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
                if (++runs <= c.failures) throw serverError(c.code, c.state);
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

namespace {

// Waits (polling) until the server shows a transaction waiting for a lock in the statement `sql`. The server
// refreshes what it shows of its transactions only when nobody has read it for a tenth of a second: the polls
// leave it that long.
bool WaitsForALock(db::Database& db, const QString& sql) {
    QElapsedTimer clock;
    clock.start();
    while (db.scalar("select count(*) from information_schema.INNODB_TRX where trx_state = 'LOCK WAIT' "
                     "and trx_query = :sql",
                     {{"sql", sql}})
               .toInt() < 1) {
        if (clock.elapsed() > 10000) return false;
        QThread::msleep(150);
    }
    return true;
}

}  // namespace

// Real refusals of the server, met inside the program's transaction on a connection with the program's
// timeouts: a lock conflict is known by what the server says it is (the SQLSTATE of a transaction rolled
// back, the transaction gone while the connection lives, a lock wait given up), not by its number. The
// deadlock on a table's auto-increment lock comes as 1467, whose number also says an auto-increment that
// reached its column's largest value: only the first is a conflict. What the server ended is not gone on
// with: the transaction's next statement and its commit are refused with the same conflict. The same on a
// server that has no @@in_transaction to read (MySQL: the link answers it as MySQL does).
TEST_F(LockConflict, ALockConflictIsKnownByWhatTheServerSaysOfIt) {
    ASSERT_EQ(db().scalar("select @@innodb_autoinc_lock_mode").toInt(), 1);
    db().exec("create table ai (id int auto_increment primary key, k int, key (k)) engine=InnoDB");
    db().exec("insert into ai (k) values (1), (2), (3)");
    db().exec("create table ai_full (id bigint unsigned auto_increment primary key, k int) engine=InnoDB "
              "auto_increment = 18446744073709551615");
    db().exec("insert into probe select seq, '' from seq_3_to_40");
    // What the other workstation writes to weigh more than this one, so that the server gives this one up.
    db().exec("create table peso (id int primary key, n int) engine=InnoDB");
    db().exec("insert into peso select seq, 0 from seq_1_to_40");
    for (const bool likeMySql : {false, true}) {
        SCOPED_TRACE(likeMySql ? "a server without @@in_transaction" : "MariaDB");
        test::CuttingProxy link(test::TestServer(name()));
        ASSERT_TRUE(link.ok());
        if (likeMySql) link.refuse("@@in_transaction", 1193, "HY000", "Unknown system variable 'in_transaction'");
        db::ConnectionSettings settings = likeMySql ? link.settings() : test::TestServer(name());
        settings.readTimeoutSeconds = 3;
        db::Database mine(QStringLiteral("mine"));
        ASSERT_TRUE(mine.open(settings));
        // Each case's other workstation runs on a connection and a thread of its own; `held` is reached once it
        // holds what it holds, `done` once this workstation has met its refusal.
        std::optional<std::latch> held, done;
        std::unique_ptr<test::Workstation> theirs;
        const auto start = [&](std::function<void(db::Database&)> work) {
            theirs = std::make_unique<test::Workstation>(QStringLiteral("other"), name(), std::move(work));
            theirs->start();
        };
        // The other workstation takes what `hold` takes and keeps it until this one met its refusal.
        const auto holdUntilDone = [&](std::function<void(db::Database&)> hold, std::function<void(db::Database&)> release) {
            start([&, hold, release](db::Database& d) {
                hold(d);
                held->count_down();
                done->wait();
                release(d);
            });
            held->wait();
        };
        const struct {
            const char* name;
            std::function<void(db::Database&)> ours;  // inside its transaction, the other workstation started by it
            const char* code;
            bool conflict;
            bool ended;
        } cases[] = {
            {"a deadlock on the auto-increment lock",
             [&](db::Database& d) {
                 d.rows("select id from ai where k > 1000 lock in share mode");
                 // Heavier than ours, so that the server gives ours up: it holds the end of the index too, then the
                 // auto-increment lock while it waits to insert into the end ours holds.
                 start([](db::Database& o) {
                     o.begin();
                     o.exec("update peso set n = n + 1");
                     o.rows("select id from ai where k > 1000 lock in share mode");
                     o.exec("insert into ai (k) select 2000");
                     o.commit();
                 });
                 ASSERT_TRUE(WaitsForALock(db(), "insert into ai (k) select 2000"));
                 d.exec("insert into ai (k) select 2001");
             },
             "1467", true, true},
            {"a deadlock between two rows",
             [&](db::Database& d) {
                 d.exec("update probe set nome = 'meu' where id = 1");
                 start([](db::Database& o) {
                     o.begin();
                     o.exec("update peso set n = n + 1");
                     o.exec("update probe set nome = 'outro' where id = 2");
                     o.exec("update probe set nome = 'outro' where id = 1");
                     o.commit();
                 });
                 ASSERT_TRUE(WaitsForALock(db(), "update probe set nome = 'outro' where id = 1"));
                 d.exec("update probe set nome = 'meu' where id = 2");
             },
             "1213", true, true},
            {"a wait for another's row given up",
             [&](db::Database& d) {
                 holdUntilDone(
                     [](db::Database& o) {
                         o.begin();
                         o.exec("update probe set nome = 'outro' where id = 1");
                     },
                     [](db::Database& o) { o.rollback(); });
                 d.exec("update probe set nome = 'meu' where id = 1");
             },
             "1205", true, false},
            {"a wait for a table another holds given up",
             [&](db::Database& d) {
                 holdUntilDone([](db::Database& o) { o.exec("lock tables ai write"); },
                               [](db::Database& o) { o.exec("unlock tables"); });
                 d.rows("select k from ai");
             },
             "1205", true, false},
            {"an auto-increment past its column's largest value",
             [&](db::Database& d) { d.exec("insert into ai_full (k) values (1)"); }, "1467", false, false},
            {"a key the table holds already", [&](db::Database& d) { d.exec("insert into probe values (1, 'x')"); }, "1062",
             false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            db().exec("delete from ai where k >= 100");
            db().exec("update probe set nome = ''");
            held.emplace(1);
            done.emplace(1);
            std::optional<db::DbError> refused;
            {
                db::Transaction tx(mine);
                mine.exec("update probe set nome = 'antes' where id = 40");
                try {
                    c.ours(mine);
                } catch (const db::DbError& e) {
                    refused = e;
                }
                if (refused && refused->transactionEnded()) {
                    // The rest of what the server ended is refused, its commit too, with the same conflict.
                    for (const std::function<void()>& rest : {std::function<void()>([&] {
                                                                   mine.exec("update probe set nome = 'depois' where id = 39");
                                                               }),
                                                               std::function<void()>([&] { tx.commit(); })}) {
                        try {
                            rest();
                            ADD_FAILURE() << "went on after the server ended the transaction";
                        } catch (const db::DbError& e) {
                            EXPECT_EQ(e.nativeCode(), refused->nativeCode());
                            EXPECT_TRUE(e.lockConflict());
                        }
                    }
                } else if (refused) {
                    tx.commit();
                }
                done->count_down();
                if (theirs) {
                    EXPECT_TRUE(theirs->finished(30000));
                    EXPECT_EQ(theirs->error(), "");
                    theirs.reset();
                }
            }
            ASSERT_TRUE(refused.has_value()) << "the server refused nothing";
            EXPECT_EQ(refused->nativeCode().toStdString(), c.code);
            EXPECT_EQ(refused->lockConflict(), c.conflict);
            EXPECT_EQ(refused->transactionEnded(), c.ended);
            EXPECT_EQ(db::UserText(*refused) == db::LockConflictMessage(), c.conflict);
            // What the transaction wrote before the refusal: undone with it when the server ended it, else committed.
            EXPECT_EQ(db().scalar("select nome from probe where id = 40").toString(), c.ended ? "" : "antes");
            EXPECT_EQ(db().scalar("select count(*) from probe where nome = 'depois'").toInt(), 0);
            EXPECT_FALSE(mine.inTransaction());
            if (!likeMySql) {
                EXPECT_EQ(mine.scalar("select @@in_transaction").toInt(), 0);
            }
        }
    }
}

// A write sent on its own, outside any transaction, that waited for another workstation's row and was given
// up is sent once more by the connection: it lands once the other lets go, and nobody hears of the wait.
// Inside a work that RetryOnLockConflict runs again it is sent once per run, the work's retry alone.
TEST_F(LockConflict, AWriteOnItsOwnGivenUpOnALockConflictIsSentAgain) {
    db::ConnectionSettings settings = test::TestServer(name());
    settings.readTimeoutSeconds = 3;
    db::Database mine(QStringLiteral("mine"));
    ASSERT_TRUE(mine.open(settings));
    const qint64 me = mine.scalar("select connection_id()").toLongLong();
    {
        const auto holder = test::HoldUntilWaitedTwice(name(), "select nome from probe where id = 1 for update", {}, me);
        EXPECT_EQ(mine.execAffected("update probe set nome = 'salvo' where id = 1"), 1);
        ASSERT_TRUE(holder->finished(10000));
    }
    EXPECT_EQ(db().scalar("select nome from probe where id = 1").toString(), "salvo");

    db::Database holder(QStringLiteral("holder"));
    ASSERT_TRUE(holder.open(test::TestServer(name())));
    holder.begin();
    holder.rows("select nome from probe where id = 2 for update");
    const qint64 before = mine.statementCount();
    QString said;
    try {
        db::RetryOnLockConflict(mine, [&] { mine.exec("update probe set nome = 'salvo' where id = 2"); });
    } catch (const db::DbError& e) {
        said = db::UserText(e);
    }
    holder.rollback();
    EXPECT_EQ(said, db::LockConflictMessage());
    EXPECT_EQ(mine.statementCount() - before, 2);
}
