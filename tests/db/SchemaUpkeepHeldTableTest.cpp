// A start that makes a table without transactions InnoDB while another workstation is using it.
#include "UpkeepSuite.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace tessaly;

namespace {

class SchemaUpkeepHeldTable : public test::UpkeepSuite {};

// Rows the server has written for the session of `db` so far (a table's copy writes each of its rows).
qint64 rowsWritten(db::Database& db) {
    return db
        .scalar("select VARIABLE_VALUE from information_schema.SESSION_STATUS where VARIABLE_NAME = 'HANDLER_WRITE'")
        .toLongLong();
}

}  // namespace

// An older school's 20,000 titles in Aria, which another workstation holds when a start comes (a LOCK TABLES
// ... READ, a long report) until the start has waited a few tries for them. A third workstation reads a title
// again and again meanwhile, waiting at most a second for a table: none of its reads made while the titles
// were held is refused (no change of the start is pending for the table between them). Once let go, the
// titles are InnoDB, and the server copied them once.
TEST_F(SchemaUpkeepHeldTable, AStartBesideAHolderCopiesTheTableOnceAndHoldsNoReadBack) {
    enum class Hold { LockTables, LongReport };
    const struct {
        Hold hold;
        const char* meaning;
    } holds[] = {{Hold::LockTables, "LOCK TABLES ... READ"}, {Hold::LongReport, "a long report"}};
    constexpr int kTitles = 20000;
    for (const auto& h : holds) {
        SCOPED_TRACE(h.meaning);
        test::TestDatabase t;
        auto& db = t.db();
        db.exec(
            "insert into contasreceber (codcli, vlliq, historico) select seq, 100, concat('MENSALIDADE ', seq) "
            "from seq_1_to_20000");
        db.exec("alter table contasreceber engine=Aria");

        std::atomic<bool> held = false, letGo = false;
        test::Workstation holder("relatorio", t.name(), [&](db::Database& r) {
            held = true;
            if (h.hold == Hold::LongReport) {
                r.scalar("select count(*) from contasreceber where codrec = 1 and sleep(60) = 0");
                return;
            }
            r.exec("lock tables contasreceber read");
            QElapsedTimer holding;
            holding.start();
            while (!letGo && holding.elapsed() < 60000) QThread::msleep(10);
            r.exec("unlock tables");
        });
        holder.start();
        while (!held) QThread::msleep(5);
        if (h.hold == Hold::LongReport) ASSERT_TRUE(test::WaitForStatement(db, "%sleep(60)%"));
        else QThread::msleep(200);

        // The reads counted are those begun and ended while the titles were surely held.
        std::atomic<bool> waiting = false, done = false;
        std::atomic<int> reads = 0, refused = 0;
        test::Workstation reader("leitor", t.name(), [&](db::Database& r) {
            r.setLockWait(1);
            while (!done) {
                const bool during = waiting;
                bool ok = true;
                try {
                    r.scalar("select vlliq from contasreceber where codrec = 7");
                } catch (const db::DbError&) {
                    ok = false;
                }
                if (during && waiting) ++(ok ? reads : refused);
                QThread::msleep(20);
            }
        });
        reader.start();

        int heldTells = 0;
        qint64 copied = 0;
        db::UpkeepOptions options;
        options.progress = [&](const db::UpkeepProgress& p) {
            if (!p.tableHeld) return;
            waiting = true;
            if (++heldTells < 4 || reads == 0) return;
            // Let go: from here the start's next try may be the conversion.
            waiting = false;
            letGo = true;
            if (h.hold == Hold::LongReport)
                for (const db::Row& r : t.db().rows("select ID from information_schema.PROCESSLIST where DB = database() "
                                                    "and INFO like '%sleep(60)%' and ID <> connection_id()"))
                    t.db().exec("kill query " + r.value("ID").toString());
        };
        options.runner = [&copied](db::Database& d, const QString& sql, const db::Params& params) {
            const qint64 before = rowsWritten(d);
            try {
                d.exec(sql, params);
            } catch (const db::DbError&) {
                copied += rowsWritten(d) - before;
                throw;
            }
            copied += rowsWritten(d) - before;
        };
        db::Database start("start");
        ASSERT_TRUE(start.open(test::TestServer(t.name())));
        const db::UpkeepReport report = db::RunSchemaUpkeep(start, db::ProgramSchema(), options);
        done = true;
        letGo = true;
        ASSERT_TRUE(reader.finished(30000));
        ASSERT_TRUE(holder.finished(30000));

        EXPECT_GE(heldTells, 4);
        EXPECT_GT(reads, 0) << "nobody read while the start waited";
        EXPECT_EQ(refused, 0) << "reads were held back behind the start's change";
        EXPECT_EQ(copied, kTitles) << "the titles were copied more than once";
        EXPECT_TRUE(report.withoutTransactions.isEmpty()) << test::joined(report.withoutTransactions);
        EXPECT_EQ(db.scalar("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() and "
                            "TABLE_NAME = 'contasreceber'")
                      .toString(),
                  "InnoDB");
        EXPECT_EQ(db.scalar("select count(*) from contasreceber").toInt(), kTitles);
    }
}
