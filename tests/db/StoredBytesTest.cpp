// The stored rows the window tests compare byte for byte: every kind fits every table of the program,
// and a snapshot tells a rewritten byte from an untouched one.
#include "support/StoredBytes.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

TEST(StoredBytes, EveryKindOfRowFitsEveryTableAndAChangedByteIsSeen) {
    TestDatabase t;
    db::Database& db = t.db();
    const QStringList tables = TableChecksums(db).keys();
    ASSERT_GT(tables.size(), 50);
    for (const Stored kind : {Stored::FullText, Stored::MixedCase, Stored::UpperCase, Stored::NullOrEmpty,
                              Stored::EmptyTexts, Stored::OlderForms}) {
        SCOPED_TRACE(StoredName(kind).toStdString());
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            EXPECT_NO_THROW(StoreUnusualRow(db, table, kind, {}));
        }
    }

    db.exec("create table probe_bytes (id int primary key, nome varchar(20), obs text, dia date, valor decimal(15,2))");
    StoreUnusualRow(db, "probe_bytes", Stored::FullText, {{"id", 1}});
    const auto before = RowBytes(db, "probe_bytes", "id = 1");
    EXPECT_EQ(QByteArray::fromHex(before.value("nome").toLatin1()), QString("São  João d'Ávila Çx").toUtf8());
    EXPECT_TRUE(QByteArray::fromHex(before.value("obs").toLatin1()).contains("\r\n"));
    const auto sums = TableChecksums(db, {"probe_bytes"});
    db.exec("update probe_bytes set nome = upper(nome), dia = null where id = 1");
    EXPECT_EQ(ChangedBytes(before, RowBytes(db, "probe_bytes", "id = 1")).size(), 2);
    EXPECT_TRUE(ChangedBytes(before, RowBytes(db, "probe_bytes", "id = 1"), {"NOME", "dia"}).isEmpty());
    // A centavo more is a changed byte too, and an amount reads as the text the server keeps.
    EXPECT_EQ(QByteArray::fromHex(before.value("valor").toLatin1()), QByteArray("12345.67"));
    db.exec("update probe_bytes set valor = valor + 0.01 where id = 1");
    EXPECT_EQ(ChangedBytes(before, RowBytes(db, "probe_bytes", "id = 1"), {"NOME", "dia"}),
              QStringList{"valor: '12345.67' -> '12345.68'"});
    EXPECT_EQ(TableChecksums(db, {"probe_bytes"}), sums);
}
