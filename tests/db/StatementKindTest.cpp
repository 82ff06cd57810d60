#include "db/StatementKind.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace tessaly;

// Each statement runs, on the real server, inside a transaction that has written a row, and the transaction
// is then rolled back: the row stays exactly where the server recorded the transaction before the statement,
// whether the statement then ran or was refused. The program's reading of the statement's kind says the same
// for every one (after comments, a versioned comment, a SET STATEMENT ... FOR).
TEST(StatementKind, RecordsTheTransactionFirstExactlyWhereTheServerDoes) {
    test::TestDatabase t(false);
    db::Database& d = t.db();
    d.exec("create table probe (a int) engine=InnoDB");
    d.exec("create table zz_a (a int) engine=InnoDB");
    d.exec("create temporary table zz_temporaria (a int) engine=InnoDB");
    const char* statements[] = {
        // recorded first, run or refused
        "alter table zz_a add column b int",
        "alter table zz_nao_existe add column b int",
        "alter table zz_temporaria add column b int",
        "  /* antes */ ALTER TABLE zz_a drop column b",
        "/*!40000 alter table zz_a disable keys */",
        "set statement max_statement_time = 10 for alter table zz_a add column c int",
        "create table zz_b (a int)",
        "create index ix_a on zz_a (a)",
        "drop index ix_a on zz_a",
        "create view zz_v as select 1 as um",
        "drop view zz_v",
        "create sequence zz_s",
        "drop sequence zz_s",
        "rename table zz_b to zz_c",
        "drop table zz_c",
        "drop table if exists zz_nao_existe",
        "truncate table zz_a",
        "lock tables zz_a read",
        "analyze table zz_a",
        "check table zz_a",
        "optimize table zz_a",
        "repair table zz_a",
        "flush tables",
        "begin",
        "start transaction",
        "set autocommit = 1",  // the transaction opened with autocommit off, as below
        "SET @@session.autocommit = ON",
        "grant select on zz_nao_existe to ninguem@localhost",
        // inside the transaction
        "create temporary table zz_t (a int)",
        "create or replace temporary table zz_t (a int)",
        "drop temporary table zz_t",
        "analyze select 1",
        "checksum table zz_a",
        "set statement max_statement_time = 10 for select 1",
        "set autocommit = 0",
        "set @autocommit = 1",
        "set names utf8mb4",
        "savepoint p",
        "update zz_a set a = a",
        "select * from zz_a",
        "-- alter table zz_a add column x int\nselect 1",
        "do 0",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        d.exec("delete from probe");
        // Turning autocommit on records a transaction only where it was off.
        const bool autocommitOn = db::KindOfStatement(QString::fromUtf8(sql)) == db::StatementKind::AutocommitOn;
        d.exec(autocommitOn ? "set autocommit = 0" : "start transaction");
        d.exec("insert into probe values (1)");
        try {
            d.exec(QString::fromUtf8(sql));
        } catch (const db::DbError&) {
            // Refused: what the server did to the transaction before it is what counts.
        }
        d.exec("rollback");
        d.exec("unlock tables");
        d.exec("set autocommit = 1");
        const bool recorded = d.scalar("select count(*) from probe").toInt() == 1;
        EXPECT_EQ(db::RecordsTransactionFirst(db::KindOfStatement(QString::fromUtf8(sql))), recorded);
    }
    // What the program cannot see into, and how a transaction ends as asked.
    const struct {
        const char* sql;
        db::StatementKind kind;
    } kinds[] = {
        {"call zz_procedimento()", db::StatementKind::Unseen},
        {"execute p", db::StatementKind::Unseen},
        {"rotulo: begin not atomic select 1; end", db::StatementKind::Unseen},
        {"begin not atomic select 1; end", db::StatementKind::Unseen},
        {"set autocommit = @antes", db::StatementKind::Unseen},
        {"commit work", db::StatementKind::Commit},
        {"rollback", db::StatementKind::Rollback},
        {"rollback work to savepoint p", db::StatementKind::Other},
        {"set autocommit = 0", db::StatementKind::AutocommitOff},
        {"set statement max_statement_time = 1 for commit", db::StatementKind::Commit},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(db::KindOfStatement(QString::fromUtf8(k.sql)), k.kind);
    }
}
