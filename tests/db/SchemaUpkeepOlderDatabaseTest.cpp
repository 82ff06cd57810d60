// The upkeep at the edges of an older school's database: text dates in columns that refuse NULL or
// spelled several ways, full-text indexes beside the program's. (Two starts at once on a large MyISAM
// table: tests/shell, by the notice of the start.)
#include "support/TestDatabase.h"
#include "UpkeepSuite.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

#include <iterator>

using namespace tessaly;
using test::joined;

namespace {

// "type nullable" of a column, as the catalogue gives it.
std::string columnShape(db::Database& db, const QString& table, const QString& column) {
    const auto row = db.first(
        "select COLUMN_TYPE, IS_NULLABLE from information_schema.COLUMNS where TABLE_SCHEMA = database() "
        "and TABLE_NAME = :t and COLUMN_NAME = :c",
        {{"t", table}, {"c", column}});
    if (!row) return "missing";
    return (row->value("COLUMN_TYPE").toString() + ' ' + row->value("IS_NULLABLE").toString()).toStdString();
}

// A date and time as ISO text; empty for NULL.
std::string isoOrEmpty(const QVariant& value) {
    return value.isNull() ? std::string() : value.toDateTime().toString(Qt::ISODate).toStdString();
}

// Every column of the row but `except`, as text.
QHash<QString, QString> rowWithout(db::Database& db, const QString& select, const QString& except) {
    QHash<QString, QString> out;
    const auto row = db.first(select);
    if (!row) return out;
    for (auto it = row->cbegin(); it != row->cend(); ++it)
        if (it.key().compare(except, Qt::CaseInsensitive) != 0)
            out.insert(it.key(), it.value().isNull() ? QStringLiteral("<null>") : it.value().toString());
    return out;
}

}  // namespace

class SchemaUpkeepOlderDatabase : public test::UpkeepSuite {};

// The last backup's date kept as a text that refuses NULL (a backup program that never ran left it
// empty or zeroed): it becomes a date in one start, an unreadable text emptied as in a nullable
// column, and nothing else of the row changes.
TEST_F(SchemaUpkeepOlderDatabase, ATextDateThatRefusesNullBecomesADateInOneStart) {
    test::TestDatabase t;
    auto& db = t.db();
    const struct {
        const char* stored;
        const char* expected;  // ISO date and time; empty: NULL
    } cases[] = {{"", ""}, {"00/00/0000", ""}, {"ontem", ""}, {"05/03/2012 14:07:09", "2012-03-05T14:07:09"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        db.exec("alter table cadparametos modify UltBackup varchar(20) character set latin1");
        db.exec("update cadparametos set UltBackup = :v", {{"v", QString::fromLatin1(c.stored)}});
        db.exec("alter table cadparametos modify UltBackup varchar(20) character set latin1 not null default ''");
        const auto others = rowWithout(db, "select * from cadparametos", "UltBackup");
        ASSERT_FALSE(others.isEmpty());

        const db::UpkeepReport report = db::RunSchemaUpkeep(db);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        EXPECT_EQ(columnShape(db, "cadparametos", "UltBackup"), "datetime YES");
        const QVariant now = db.scalar("select UltBackup from cadparametos");
        EXPECT_EQ(isoOrEmpty(now), c.expected);
        EXPECT_EQ(db.scalar("select count(*) from cadparametos").toInt(), 1);
        EXPECT_EQ(rowWithout(db, "select * from cadparametos", "UltBackup"), others);

        const db::UpkeepReport again = db::RunSchemaUpkeep(db);
        EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
    }
}

// Text dates that the column's collation holds equal but are stored differently (letter case, a
// trailing blank, accents of a latin1 column): every row is rewritten in the first start.
TEST_F(SchemaUpkeepOlderDatabase, EverySpellingOfATextDateIsRewrittenInTheSameStart) {
    test::TestDatabase t;
    auto& db = t.db();
    const struct {
        const char* stored;
        const char* expected;  // ISO date and time; empty: NULL
    } rows[] = {
        {"ABC", ""},
        {"abc", ""},
        {"05/03/2012 ", "2012-03-05T00:00:00"},
        {"05/03/2012", "2012-03-05T00:00:00"},
        {"05/03/2012 14:07:09", "2012-03-05T14:07:09"},
        {"05/03/2012 14:07:09  ", "2012-03-05T14:07:09"},
        {"não sei", ""},
        {"NÃO SEI", ""},
        {"Não sei", ""},
        {"2013-01-02 03:04:05", "2013-01-02T03:04:05"},
    };
    const QList<db::TableDef> schema = db::ParseSchema(
        "CREATE TABLE `datas` (\n  `id` int(11) NOT NULL AUTO_INCREMENT,\n  `quando` datetime DEFAULT NULL,\n"
        "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n");
    for (const char* charset : {"latin1", "utf8mb4"}) {
        SCOPED_TRACE(charset);
        db.exec("drop table if exists datas");
        db.exec(QStringLiteral("create table datas (id int not null auto_increment primary key, quando varchar(30)) "
                               "engine=MyISAM default charset=%1")
                    .arg(QLatin1String(charset)));
        for (const auto& r : rows)
            db.exec("insert into datas (quando) values (:v)", {{"v", QString::fromUtf8(r.stored)}});
        db.exec("insert into datas (quando) values (null)");

        const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_EQ(columnShape(db, "datas", "quando"), "datetime YES");
        int id = 0;
        for (const auto& r : rows) {
            const QVariant now = db.scalar("select quando from datas where id = :id", {{"id", ++id}});
            EXPECT_EQ(isoOrEmpty(now), r.expected)
                << "'" << r.stored << "'";
        }
        EXPECT_EQ(db.scalar("select count(*) from datas").toInt(), int(std::size(rows)) + 1);

        const db::UpkeepReport again = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
        EXPECT_TRUE(again.failures.isEmpty()) << joined(again.failures);
    }
}

// A school's full-text index on a column the program indexes too: it keeps its name and its kind,
// whether the server renames indexes or they are dropped and added again; the program's ordinary
// index takes the program's name (or, where the full-text index holds that name, the server's).
TEST_F(SchemaUpkeepOlderDatabase, AFullTextIndexNeverStandsForAnOrdinaryOne) {
    const db::UpkeepStatementRunner olderServer = test::WithoutRenameIndex();
    const struct {
        const char* shape;  // what the table has besides its other indexes
        const char* meaning;
        const char* expected;  // the indexes of the column `cliente` afterwards
    } cases[] = {
        {"drop index ix_cadcliente_cliente, add fulltext (cliente), add index (cliente)",
         "a full-text index beside a plain one an older upkeep named", "cliente FULLTEXT, ix_cadcliente_cliente BTREE"},
        {"drop index ix_cadcliente_cliente, add fulltext (cliente)", "a full-text index alone",
         "cliente FULLTEXT, ix_cadcliente_cliente BTREE"},
        {"drop index ix_cadcliente_cliente, add fulltext ix_cadcliente_cliente (cliente)",
         "a full-text index under the program's name", "cliente BTREE, ix_cadcliente_cliente FULLTEXT"},
    };
    for (const bool renames : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.meaning) + (renames ? "" : ", without RENAME INDEX"));
            test::TestDatabase t;
            auto& db = t.db();
            db.exec(QStringLiteral("alter table cadcliente ") + QLatin1String(c.shape));
            const db::UpkeepReport report =
                db::RunSchemaUpkeep(db, db::ProgramSchema(), 60, renames ? db::UpkeepStatementRunner{} : olderServer);
            EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
            EXPECT_TRUE(report.notices.isEmpty()) << joined(report.notices);
            EXPECT_EQ(db.scalar("select group_concat(concat(INDEX_NAME, ' ', INDEX_TYPE) order by INDEX_NAME "
                                "separator ', ') from information_schema.STATISTICS where TABLE_SCHEMA = database() "
                                "and TABLE_NAME = 'cadcliente' and COLUMN_NAME = 'cliente'")
                          .toString()
                          .toStdString(),
                      c.expected);
            const db::UpkeepReport again =
                db::RunSchemaUpkeep(db, db::ProgramSchema(), 60, renames ? db::UpkeepStatementRunner{} : olderServer);
            EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
            EXPECT_TRUE(again.failures.isEmpty()) << joined(again.failures);
        }
    }
}
