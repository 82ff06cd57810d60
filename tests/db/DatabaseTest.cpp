#include "support/TestDatabase.h"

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
