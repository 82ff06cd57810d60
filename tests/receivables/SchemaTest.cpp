#include "core/Clock.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace tessaly;

// An installation whose order items have no key of their own gains the surrogate key, its rows
// numbered and kept, in one upkeep; the next upkeep has nothing to do.
TEST(ReceivablesSchema, OldOrderItemsGainTheirKeyWithoutLosingARow) {
    // A database of its own on a connection of its own: the shared test database keeps the program's.
    const QString name = QStringLiteral("t_receivables_old_shape");
    test::RecreateDatabase(name);
    db::Database db(QStringLiteral("esquema_antigo"));
    ASSERT_TRUE(db.open(test::TestServer(name)));
    db.exec(
        "create table pedidoitens (numped bigint, codprod int, qt double, punit double, vlliq double) "
        "engine=MyISAM default charset=latin1");
    db.exec("insert into pedidoitens values (10, 1, 2, 9.99, 19.98), (10, 1, 2, 9.99, 19.98), (11, 2, 1, 5, 5)");

    // The upkeep of this subsystem's tables only (and the parameters the yearly roll-forward reads).
    QList<db::TableDef> schema;
    for (const db::TableDef& t : db::ProgramSchema())
        if (QStringList({"pedidoitens", "contasreceber", "caddepartamento", "cadparametos", "cadmoeda"})
                .contains(t.name))
            schema << t;
    const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join("\n").toStdString();
    EXPECT_EQ(db.scalar("select count(distinct iditem) from pedidoitens").toInt(), 3);
    EXPECT_EQ(db.scalar("select sum(vlliq) from pedidoitens").toString(), "44.96");
    EXPECT_TRUE(report.createdTables.contains("caddepartamento"));
    EXPECT_EQ(db.scalar("select count(*) from information_schema.COLUMNS where TABLE_SCHEMA = database() "
                        "and TABLE_NAME = 'contasreceber' and COLUMN_NAME = 'codfilial'")
                  .toInt(),
              1);

    const db::UpkeepReport again = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join("\n").toStdString();
    EXPECT_TRUE(again.failures.isEmpty()) << again.failures.join("\n").toStdString();
    db.close();
    test::DropDatabase(name);
}
