#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QThread>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace tessaly;

TEST(Database, BindsValuesAndReadsDecimalsExactly) {
    test::TestDatabase t(false);
    auto& db = t.db();
    db.exec("create table money_probe (id int auto_increment primary key, nome varchar(50), valor decimal(15,2))");
    db.exec("insert into money_probe (nome, valor) values (:nome, :valor)",
            {{"nome", "D'Ávila ' OR 1=1 #"}, {"valor", "1234567.89"}});
    EXPECT_EQ(db.lastInsertId(), 1);
    auto row = db.first("select nome, valor from money_probe where nome = :nome", {{"nome", "D'Ávila ' OR 1=1 #"}});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("valor").toString(), "1234567.89");
    EXPECT_EQ(db.scalar("select count(*) from money_probe").toInt(), 1);
}

// A row read by rows() holds each column by its name, whatever order the statement gives them in; of two
// columns of one name (a join of two tables that both have it), the later one's value; NULL as NULL.
TEST(Database, RowsHoldEachColumnByItsNameTheLaterOfTwoOfOneName) {
    test::TestDatabase t(false);
    const QList<db::Row> rows =
        t.db().rows("select 3 z, 'b' a, null m, 7 a union all select 4, 'c', 'x', 8 order by z");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).keys(), QStringList({"a", "m", "z"}));
    EXPECT_EQ(rows.at(0).value("z").toInt(), 3);
    EXPECT_EQ(rows.at(0).value("a").toInt(), 7);
    EXPECT_TRUE(rows.at(0).value("m").isNull());
    EXPECT_EQ(rows.at(1).value("z").toInt(), 4);
    EXPECT_EQ(rows.at(1).value("a").toInt(), 8);
    EXPECT_EQ(rows.at(1).value("m").toString(), "x");
}

namespace {

// Ends a connection from the server's side, as a server restart or a dropped network would.
void killConnection(db::Database& victim, const QString& database) {
    const qint64 id = victim.scalar("select connection_id()").toLongLong();
    db::Database admin("killer");
    ASSERT_TRUE(admin.open(test::TestServer(database)));
    admin.exec("kill connection " + QString::number(id));
}

int rowsOf(db::Database& db) { return db.scalar("select count(*) from probe").toInt(); }

// Opens `db` on `database` with a read timeout of one second.
bool openImpatient(db::Database& db, const QString& database) {
    db::ConnectionSettings s = test::TestServer(database);
    s.readTimeoutSeconds = 1;
    return db.open(s);
}

// A database of its own with one small table, `probe`.
class ProbeTable : public ::testing::Test {
protected:
    ProbeTable() { db().exec("create table probe (id int primary key, nome varchar(20))"); }
    db::Database& db() { return t_.db(); }
    QString name() const { return t_.name(); }

private:
    test::TestDatabase t_{false};
};

}  // namespace

TEST_F(ProbeTable, TransactionBegunAfterALostConnectionReconnectsSilently) {
    auto& db = this->db();
    int asked = 0;
    db.setConnectionLostHandlers([&] { return ++asked, false; }, [](const QString&) {});
    killConnection(db, name());
    {
        db::Transaction tx(db);
        db.exec("insert into probe values (1, 'salvo')");
        tx.commit();
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rowsOf(db), 1);
}

// After a server restart the first search answers: what the caller declares a read runs again on the
// new connection, whatever its text; any other statement reports the lost connection, also a select
// whose answer belonged to the old connection.
TEST_F(ProbeTable, AfterALostConnectionOnlyReadsRunAgain) {
    auto& db = this->db();
    db.exec("insert into probe values (1, 'ana')");
    enum class Api { Read, Rows, First, Scalar, Exec, LastInsertId };
    struct Case {
        Api api;
        const char* sql;
        bool answers;
    } cases[] = {
        {Api::Read, "select count(*) from probe", true},
        {Api::Read, "set statement max_statement_time = 10 for select nome from probe", true},
        {Api::Rows, "  SELECT nome from probe where id = 1", true},
        {Api::First, "select nome from probe where id = 1", true},
        {Api::Scalar, "select count(*) from probe", true},
        {Api::Exec, "select count(*) from probe", false},
        {Api::Exec, "insert into probe values (2, 'bia')", false},
        {Api::Exec, "update probe set nome = 'ANA' where id = 1", false},
        {Api::LastInsertId, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.api)) + " " + c.sql);
        killConnection(db, name());
        auto run = [&] {
            switch (c.api) {
                case Api::Read: db.read(c.sql); break;
                case Api::Rows: db.rows(c.sql); break;
                case Api::First: db.first(c.sql); break;
                case Api::Scalar: db.scalar(c.sql); break;
                case Api::Exec: db.exec(c.sql); break;
                case Api::LastInsertId: db.lastInsertId(); break;
            }
        };
        if (c.answers)
            EXPECT_NO_THROW(run());
        else
            EXPECT_THROW(run(), db::DbError);
    }
    EXPECT_EQ(rowsOf(db), 1);
    // Inside a transaction not even a read runs again: the transaction is over.
    db::Transaction tx(db);
    killConnection(db, name());
    EXPECT_THROW(db.read("select count(*) from probe"), db::DbError);
}

TEST_F(ProbeTable, ConnectionLostInsideATransactionNeverGoesOnOutsideIt) {
    auto& db = this->db();
    {
        db::Transaction tx(db);
        db.exec("insert into probe values (1, 'antes')");
        killConnection(db, name());
        try {
            db.exec("insert into probe values (2, 'durante')");
            FAIL() << "the lost connection must be reported";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
        }
        // Reconnected, but the rest of the transaction is refused rather than run in autocommit.
        EXPECT_THROW(db.exec("insert into probe values (3, 'depois')"), db::DbError);
        EXPECT_THROW(tx.commit(), db::DbError);
    }
    EXPECT_EQ(rowsOf(db), 0);
    // The connection serves the next operation as usual.
    db::Transaction tx(db);
    db.exec("insert into probe values (4, 'outra')");
    tx.commit();
    EXPECT_EQ(rowsOf(db), 1);
}

TEST_F(ProbeTable, UpdatesCountTheRowsTheyFind) {
    auto& db = this->db();
    db.exec("insert into probe values (1, 'ANA')");
    struct Case {
        int id;
        const char* nome;
        int found;
    } cases[] = {{1, "BIA", 1}, {1, "BIA", 1} /* the values already there */, {2, "BIA", 0} /* no such row */};
    for (const Case& c : cases)
        EXPECT_EQ(db.execAffected("update probe set nome = :n where id = :id", {{"n", c.nome}, {"id", c.id}}), c.found)
            << c.id << " " << c.nome;
}

TEST(Database, LongStatementsAreNotLostConnections) {
    test::TestDatabase t(false);
    db::ConnectionSettings s = test::TestServer(t.name());
    s.readTimeoutSeconds = 1;
    s.longReadTimeoutSeconds = 10;
    db::Database db("long_probe");
    ASSERT_TRUE(db.open(s));
    {
        db::LongStatements longWork(db);
        EXPECT_EQ(db.scalar("select sleep(1.3)").toInt(), 0);
    }
    // Outside it the ordinary timeout still tells a silent server from a busy one.
    try {
        db.scalar("select sleep(1.3)");
        FAIL() << "an ordinary statement keeps its read timeout";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    EXPECT_EQ(db.scalar("select 7").toInt(), 7);
    db::Transaction tx(db);
    EXPECT_THROW(db::LongStatements inside(db), std::logic_error);
}

TEST_F(ProbeTable, ATransactionInsideAnotherJoinsIt) {
    auto& db = this->db();
    for (bool innerCommits : {true, false}) {
        SCOPED_TRACE(innerCommits ? "inner commits" : "inner gives up");
        db.exec("delete from probe");
        {
            db::Transaction outer(db);
            db.exec("insert into probe values (1, 'fora')");
            {
                db::Transaction inner(db);
                db.exec("insert into probe values (2, 'dentro')");
                if (innerCommits) inner.commit();
            }
            if (innerCommits)
                outer.commit();
            else
                EXPECT_THROW(outer.commit(), db::DbError);
        }
        EXPECT_EQ(rowsOf(db), innerCommits ? 2 : 0);
        EXPECT_FALSE(db.inTransaction());
    }
}

// A read the server answers after the read timeout is slow, not lost: it is given up once (the user
// waits one timeout, not two), never sent again, the user reads why in Portuguese, and the next
// statement, a write too, runs on a new connection.
TEST(Database, AReadPastTheTimeoutIsGivenUpOnceAndTheNextStatementRuns) {
    test::TestDatabase t(false);
    t.db().exec("create table probe (id int primary key, nome varchar(20))");
    db::Database db("slow_probe");
    ASSERT_TRUE(openImpatient(db, t.name()));
    int asked = 0;
    db.setConnectionLostHandlers([&] { return ++asked, false; }, [](const QString&) {});
    const QString slow = QStringLiteral("select sleep(2.5) as demorado_%1").arg(t.name());
    auto sentTimes = [&] {
        return t.db()
            .scalar("select count(*) from information_schema.PROCESSLIST where INFO = :sql", {{"sql", slow}})
            .toInt();
    };
    for (const bool asRead : {true, false}) {
        SCOPED_TRACE(asRead ? "read" : "exec");
        const qint64 sentBefore = db.statementCount();
        try {
            if (asRead)
                db.scalar(slow);
            else
                db.exec(slow);
            FAIL() << "a read longer than the timeout must be given up";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.timedOut());
            EXPECT_TRUE(e.connectionLost());
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("O servidor do banco de dados demorou mais de 1 segundo para responder")))
                << e.message().toStdString();
            EXPECT_EQ(db::ConnectionLostMessage(e), e.message());
        }
        EXPECT_EQ(db.statementCount() - sentBefore, 1) << "the statement was sent, and waited for, twice";
        EXPECT_LE(sentTimes(), 1) << "the statement was sent again";
        // The next statement, a write, reconnects and runs.
        db.exec("insert into probe values (:id, 'depois')", {{"id", asRead ? 1 : 2}});
        EXPECT_EQ(db.scalar("select count(*) from probe").toInt(), asRead ? 1 : 2);
        while (sentTimes() > 0) QThread::msleep(100);
    }
    EXPECT_EQ(asked, 0);
    // Inside a transaction the rest of it is refused, and the statement after it runs.
    {
        db::Transaction tx(db);
        db.exec("insert into probe values (3, 'na transacao')");
        EXPECT_THROW(db.scalar(slow), db::DbError);
        EXPECT_THROW(db.exec("insert into probe values (4, 'na transacao')"), db::DbError);
    }
    db.exec("insert into probe values (5, 'depois')");
    EXPECT_EQ(db.scalar("select group_concat(id order by id) from probe").toString(), "1,2,5");
}

// An operation cut off in the middle (the server kept silent past the read timeout, busy with it, or the
// connection dropped) tells what became of it. Inside a transaction,
// before its COMMIT, nothing of it was recorded (the server rolls the transaction back): try again. A
// COMMIT, or a write on its own, may have been recorded (the server applies the write once it is done
// with it): check first. A read on its own recorded nothing to begin with.
TEST(Database, AnOperationCutOffSaysWhetherAnythingOfItWasRecorded) {
    test::TestDatabase t(false);
    t.db().exec("create table probe (id int primary key, nome varchar(20)) engine=InnoDB");
    db::Database db("cut_probe");
    ASSERT_TRUE(openImpatient(db, t.name()));
    db.setConnectionLostHandlers([] { return false; }, [](const QString&) {});
    using Recorded = db::DbError::Recorded;
    const QString nothing = QStringLiteral("Nada dela foi gravado");
    const QString maybe = QStringLiteral("pode ter sido gravada");
    const struct {
        const char* what;
        bool slow;         // the server's work on row 1 outlasts the read timeout
        bool transaction;  // the statement runs inside a transaction that already inserted row 10
        std::function<void(db::Database&)> statement;
        Recorded recorded;
        QString says;
        const char* afterwards;  // the rows once everything ended
    } cases[] = {
        {"a write inside a transaction, given up", true, true,
         [](db::Database& d) { d.exec("update probe set nome = 'novo' where id = 1"); }, Recorded::Nothing, nothing,
         "1:velho"},
        {"a locking read inside a transaction, given up", true, true,
         [](db::Database& d) { d.first("select nome from probe where id = 1 and sleep(3) = 0 for update"); },
         Recorded::Nothing, nothing, "1:velho"},
        {"a write on its own, given up", true, false,
         [](db::Database& d) { d.exec("update probe set nome = 'novo' where id = 1"); }, Recorded::Maybe, maybe,
         "1:novo"},
        {"a read on its own, given up", true, false,
         [](db::Database& d) { d.scalar("select nome from probe where id = 1 and sleep(3) = 0 for update"); },
         Recorded::ReadOnly, QStringLiteral("a consulta foi interrompida"), "1:velho"},
        {"a write inside a transaction, the connection dropped", false, true,
         [&](db::Database& d) {
             killConnection(d, t.name());
             d.exec("update probe set nome = 'novo' where id = 1");
         },
         Recorded::Nothing, QStringLiteral("caiu durante esta operação e nada dela foi gravado"), "1:velho"},
        {"the COMMIT, the connection dropped", false, true,
         [&](db::Database& d) {
             d.exec("update probe set nome = 'novo' where id = 1");
             killConnection(d, t.name());
             d.commit();
         },
         Recorded::Maybe, QStringLiteral("pode ter sido gravada ou não"), "1:velho"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.db().exec("delete from probe");
        t.db().exec("insert into probe values (1, 'velho')");
        // A server that keeps silent (slow, or hung) past the read timeout on its writes of the table. A row
        // another workstation holds is no such silence: that wait ends as a lock conflict first.
        if (c.slow) t.db().exec("create trigger zz_lento before update on probe for each row set @lento = sleep(3)");
        const qint64 connection = db.scalar("select connection_id()").toLongLong();
        try {
            std::optional<db::Transaction> tx;
            if (c.transaction) {
                tx.emplace(db);
                db.exec("insert into probe values (10, 'junto')");
            }
            c.statement(db);
            if (tx) tx->commit();
            ADD_FAILURE() << "the operation went through";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
            EXPECT_EQ(e.timedOut(), c.slow);
            EXPECT_EQ(int(e.recorded()), int(c.recorded));
            const QString shown = db::UserText(e);
            EXPECT_TRUE(shown.contains(c.says)) << shown.toStdString();
            EXPECT_FALSE(db::ServerWords(e).isEmpty());
        }
        EXPECT_FALSE(db.inTransaction());
        // The server ends what the connection cut off left behind before the rows are read.
        ASSERT_TRUE(test::WaitForConnectionEnd(t.db(), connection)) << "the cut-off connection never ended";
        t.db().exec("drop trigger if exists zz_lento");
        QStringList rows;
        for (const db::Row& r : t.db().rows("select id, nome from probe order by id"))
            rows << r.value("id").toString() + ":" + r.value("nome").toString();
        EXPECT_EQ(rows.join(',').toStdString(), std::string(c.afterwards));
        // The next statement runs, on a new connection.
        EXPECT_EQ(db.scalar("select count(*) from probe where id = 1").toInt(), 1);
    }
}

// A statement that names an index the table holds under another name (an older database) runs
// without that hint, inside a transaction too, and so do the connection's later ones; the server's
// English never reaches the caller.
TEST_F(ProbeTable, AStatementNamingAnIndexUnderAnotherNameStillRuns) {
    auto& db = this->db();
    db.exec("alter table probe add index (nome)");  // the server names it `nome`
    db.exec("create table semchave (id int, nome varchar(20))");
    db.exec("insert into probe values (1, 'ana'), (2, 'bia')");
    db.exec("insert into semchave values (1, 'ana')");
    const qint64 before = db.statementCount();
    EXPECT_EQ(db.scalar("select id from probe force index (ix_probe_nome) where nome = :n", {{"n", "bia"}}).toInt(), 2);
    EXPECT_EQ(db.statementCount() - before, 2) << "refused once, then run without the hint";
    EXPECT_EQ(db.scalar("select count(*) from probe use index for join (`IX_PROBE_NOME`) where nome > ''").toInt(), 2);
    EXPECT_EQ(db.statementCount() - before, 3) << "a name known missing is left out before the statement is sent";
    {
        db::Transaction tx(db);
        EXPECT_EQ(db.execAffected("update probe force index (ix_probe_nome) set id = 3 where nome = 'bia'"), 1);
        EXPECT_EQ(db.execAffected("delete semchave from semchave force index (primary) where id = 1"), 1);
        tx.commit();
    }
    EXPECT_EQ(db.scalar("select group_concat(id order by id) from probe").toString(), "1,3");
    EXPECT_EQ(db.scalar("select count(*) from semchave").toInt(), 0);
    // Hints naming indexes that exist stay, and a statement with another fault still reports it.
    EXPECT_EQ(db.scalar("select count(*) from probe force index (nome) where nome = 'ana'").toInt(), 1);
    EXPECT_THROW(db.scalar("select nada from probe force index (ix_probe_nome)"), db::DbError);
}

TEST(Database, IndexHintsNamingMissingIndexesAreTakenOut) {
    const struct {
        const char* sql;
        const char* out;
    } cases[] = {
        {"select a from t force index (ix_a) where a = 1", "select a from t where a = 1"},
        {"select a from t FORCE  KEY(ix_a) join u use index for join (ix_u) on u.a = t.a",
         "select a from t join u use index for join (ix_u) on u.a = t.a"},
        {"select a from t ignore index for order by (`Ix_A`, primary) order by a", "select a from t order by a"},
        {"select a from t use index (ix_b) where a = 1", "select a from t use index (ix_b) where a = 1"},
        {"select 'force index (ix_a)'", "select 'force index (ix_a)'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::WithoutIndexHints(QString::fromLatin1(c.sql), {"ix_a"}), QString::fromLatin1(c.out)) << c.sql;
}
