// The tables a statement writes, as the guard of ordered writes reads them, and the guard itself.
#include "db/Database.h"
#include "db/OrderedWrites.h"
#include "support/SharedDatabaseTest.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessaly;

// Each case pairs a statement with the tables it is expected to write rows of, lowercased and
// stripped of backticks and schema. Tables that are only read in subqueries, json_table and
// derived tables are left out, repeats are kept (the self-join delete lists cadhistoricoaux
// twice), and comments, string literals, selects "for update" and DDL give an empty list.
TEST(WrittenTables, TheTablesAStatementWritesRowsOf) {
    const struct {
        const char* sql;
        QStringList tables;
    } cases[] = {
        {"update notas set media = :m where codnota = :n", {"notas"}},
        {"UPDATE `Notas` SET media = 1", {"notas"}},
        {"update low_priority ignore quivra.notas set media = 1", {"notas"}},
        {"update notas, cadcliente set notas.aluno = cadcliente.cliente where notas.codcli = cadcliente.codcli",
         {"notas", "cadcliente"}},
        {"update notas n join cadmatricula m on m.codmatricula = :m set n.codmatricula = m.codmatricula",
         {"notas", "cadmatricula"}},
        {"update `cadhistorico` x join json_table(:linhas, '$[*]' columns (k int path '$.k', v0 text path '$.v0')) j "
         "on x.`codhistorico` = j.k join cadturmas t on t.codturmas = :turma "
         "join (select codcolegio from cadparametos limit 1) p set x.m1 = j.v0 where x.codhistorico in (1)",
         {"cadhistorico", "cadturmas"}},
        {"update cadmatricula set status = 'x' where codcli in (select codcli from notas)", {"cadmatricula"}},
        {"update cadmatricula m join notas n using (codmatricula) set m.status = 'x'", {"cadmatricula", "notas"}},
        {"insert into cadhistorico (codcli) select n.codcli from notas n", {"cadhistorico"}},
        {"INSERT IGNORE INTO `notas` (codcli) VALUES (1)", {"notas"}},
        {"insert notasaux (codNota) select codnota from notas", {"notasaux"}},
        {"replace into notas values (1)", {"notas"}},
        {"delete from cadhistorico where codhistorico = :k", {"cadhistorico"}},
        {"delete errado from cadhistoricoaux errado join cadhistoricoaux certo on errado.a = certo.a where 1",
         {"cadhistoricoaux", "cadhistoricoaux"}},
        {"delete from notas using notas join cadmatricula on 1 where 1", {"notas", "notas", "cadmatricula"}},
        {"delete from notasaux where codNota in (select codnota from notas)", {"notasaux"}},
        {"set statement join_cache_level = 0 for update notas set media = 1", {"notas"}},
        {"  /* update notas */ -- update notas\n# update notas\nselect * from notas for update", {}},
        {"select 'update notas set a = 1' from dual", {}},
        {"select codnota from notas where codnota in (1) order by codnota for update", {}},
        {"alter table notas engine = InnoDB", {}},
    };
    // Streaming the statement names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(db::WrittenTables(QString::fromUtf8(c.sql)), c.tables) << c.sql;
}

class OrderedWrites : public test::SharedDatabaseTest {};

TEST_F(OrderedWrites, AGuardedTableIsWrittenOnlyInsideAnOrderedWork) {
    // The shared database outlives this test, so the table is created only if absent and then
    // reset to the single row (1, 0).
    db().exec("create table if not exists ordenada (k int primary key, v int) engine=InnoDB");
    db().exec("delete from ordenada");
    db().exec("insert into ordenada values (1, 0)");
    // A second connection to the shared test database, whose guard leaves the shared db()
    // connection unaffected.
    db::Database guarded("ordenada");
    ASSERT_TRUE(guarded.open(test::TestServer(shared().name())));
    guarded.guardOrderedWrites({"ordenada"});
    // The count is taken before the refused writes so the check after them can show that neither
    // reached the server.
    const qint64 sent = guarded.statementCount();
    EXPECT_THROW(guarded.exec("update ordenada set v = 1 where k = 1"), std::logic_error);
    EXPECT_THROW(guarded.exec("insert into ordenada values (2, 0)"), std::logic_error);
    EXPECT_EQ(guarded.statementCount(), sent) << "nothing was sent";
    // A locking read is not a write, so the guard lets it through; v is still 0 because both
    // writes were refused.
    EXPECT_EQ(guarded.scalar("select v from ordenada for update").toInt(), 0);
    {
        db::OrderedWork work(guarded);
        {
            // Works nest: when the inner one ends, the outer one still allows the next update, so
            // v goes 0 → 2 → 3.
            db::OrderedWork inner(guarded);
            guarded.exec("update ordenada set v = 2 where k = 1");
        }
        guarded.exec("update ordenada set v = v + 1 where k = 1");
    }
    // With the outer work over, writes to the guarded table are refused again.
    EXPECT_THROW(guarded.exec("delete from ordenada"), std::logic_error);
    guarded.close();
    // Read through the other connection after close, v is 3, so the writes made inside the work
    // persisted.
    EXPECT_EQ(db().scalar("select v from ordenada").toInt(), 3);
    db().exec("drop table ordenada");
}
