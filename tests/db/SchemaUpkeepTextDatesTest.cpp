// Text dates of an older school's database becoming dates: every day of the years whose midnights the
// school's zone skipped, and the column's own clauses kept while it is widened on the way.
#include "UpkeepSuite.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace tessaly;
using test::joined;

namespace {

// The clause of `column` as SHOW CREATE TABLE gives it (type, NULL-ness, default, comment).
std::string clauseOf(db::Database& db, const QString& table, const QString& column) {
    const auto shown = db.first("show create table " + db::Identifier(table));
    if (!shown) return "missing";
    for (QString line : shown->value("Create Table").toString().split('\n')) {
        line = line.trimmed();
        if (!line.startsWith('`' + column + "` ")) continue;
        if (line.endsWith(',')) line.chop(1);
        return line.mid(column.size() + 3).toStdString();
    }
    return "missing";
}

}  // namespace

class SchemaUpkeepTextDates : public test::UpkeepSuite {};

// Birth dates of every day from 1985 to 2018 (the years America/Sao_Paulo moved its clocks forward at
// midnight, 34 days on which local midnight does not exist; 12,418 days), kept as dd/mm/yyyy and as ISO text, and
// date-time texts of those days (the day alone, and half past midnight, an hour those days skipped):
// each becomes the day and the time its text says, in the school's zone and in UTC alike.
TEST_F(SchemaUpkeepTextDates, EveryDayOfThirtyFourYearsKeepsItsDayAndTimeInEveryZone) {
    test::TestDatabase t;
    auto& db = t.db();
    const QList<db::TableDef> schema = db::ParseSchema(
        "CREATE TABLE `nascimentos` (\n  `id` int(11) NOT NULL,\n  `br` date DEFAULT NULL,\n"
        "  `iso` date DEFAULT NULL,\n  `dia` datetime DEFAULT NULL,\n  `meia` datetime DEFAULT NULL,\n"
        "  `data` date DEFAULT NULL,\n  `hora` datetime DEFAULT NULL,\n  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n");
    for (const char* zone : {"America/Sao_Paulo", "UTC"}) {
        SCOPED_TRACE(zone);
        const test::InTimeZone inZone(zone);
        db.exec("drop table if exists nascimentos");
        db.exec(
            "create table nascimentos (id int not null primary key, br varchar(10) not null default '', "
            "iso varchar(10), dia varchar(10), meia varchar(16), data date, hora datetime) engine=MyISAM "
            "default charset=latin1");
        db.exec(
            "insert into nascimentos select seq, date_format(d, '%d/%m/%Y'), date_format(d, '%Y-%m-%d'), "
            "date_format(d, '%d/%m/%Y'), date_format(d, '%d/%m/%Y 00:30'), d, d + interval 30 minute from "
            "(select seq, date '1985-01-01' + interval seq day d from seq_0_to_12417) s");
        ASSERT_EQ(db.scalar("select max(data) from nascimentos").toDate(), QDate(2018, 12, 31));

        const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        // Compared by the server: the driver would read a date-time through the local clock too.
        EXPECT_EQ(db.scalar("select count(*) from nascimentos where br <=> data and iso <=> data and "
                            "dia <=> cast(data as datetime) and meia <=> hora")
                      .toInt(),
                  12418);
        EXPECT_EQ(db.scalar("select date_format(meia, '%d/%m/%Y %H:%i:%s') from nascimentos where "
                            "data = '2018-11-04'")
                      .toString()
                      .toStdString(),
                  "04/11/2018 00:30:00");
        EXPECT_TRUE(db::RunSchemaUpkeep(db, schema).changes.isEmpty());
    }
}

// A date kept in a text column too short for the written form, refusing NULL, with a default and a
// comment. The column widened on the way keeps its character set, default, NULL-ness and comment; a
// server that refuses the rewrite of the texts leaves the column as the upkeep found it, its texts
// with it; one that refuses only the last change leaves it widened, its clauses kept, each text read.
TEST_F(SchemaUpkeepTextDates, AColumnWidenedOnTheWayKeepsItsClausesAndARefusedStepLeavesItAsFound) {
    test::TestDatabase t;
    auto& db = t.db();
    const QString found = QString::fromUtf8(
        "varchar(10) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL DEFAULT '' COMMENT 'última cópia'");
    auto refusing = [](const char* what) -> db::UpkeepStatementRunner {
        const QString refused = QLatin1String(what);
        return [refused](db::Database& d, const QString& sql, const db::Params& params) {
            if (!refused.isEmpty() && !sql.startsWith(refused))
                throw db::DbError::fromServer(
                    "UPDATE command denied to user 'escola'@'localhost' for table "
                    "'cadparametos'",
                    sql, "1142");
            if (refused.isEmpty() && sql.contains(QLatin1String("datetime")))
                throw db::DbError::fromServer("Incorrect datetime value", sql, "1292");
            d.exec(sql, params);
        };
    };
    const struct {
        const char* meaning;
        db::UpkeepStatementRunner runner;
        std::string clause;  // afterwards
        std::string value;
    } cases[] = {
        {"the server refuses every statement but an ALTER TABLE", refusing("ALTER TABLE"), found.toStdString(),
         "04/11/2018"},
        {"the server refuses the change to datetime", refusing(""),
         "varchar(19) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL DEFAULT '' COMMENT 'última cópia'",
         "2018-11-04 00:00:00"},
        // The school's own comment stays through the last change too.
        {"the server refuses nothing", {}, "datetime DEFAULT NULL COMMENT 'última cópia'", "2018-11-04 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        db.exec("alter table cadparametos modify UltBackup varchar(20)");
        db.exec("update cadparametos set UltBackup = '04/11/2018'");
        db.exec("alter table cadparametos modify UltBackup " + found);
        ASSERT_EQ(clauseOf(db, "cadparametos", "UltBackup"), found.toStdString());
        db::UpkeepOptions options;
        options.runner = c.runner;
        const db::UpkeepReport report = db::RunSchemaUpkeep(db, db::ProgramSchema(), options);
        EXPECT_EQ(report.failures.isEmpty() && report.denied.isEmpty(), !c.runner) << joined(report.failures);
        EXPECT_EQ(clauseOf(db, "cadparametos", "UltBackup"), c.clause);
        EXPECT_EQ(db.scalar("select cast(UltBackup as char) from cadparametos").toString().toStdString(), c.value);
    }
}
