// The upkeep at the edges of an older school's database: text dates in columns that refuse NULL, are
// too short for the written form, are in binary collations or spelled several ways, full-text indexes
// beside the program's. (Two and three starts at once on a large MyISAM table: tests/shell, by the
// notice of the start.)
#include "support/TestDatabase.h"
#include "support/Workstation.h"
#include "UpkeepSuite.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

#include <iterator>
#include <latch>
#include <memory>
#include <vector>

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

namespace {

// The indexes of `table` on the one column `column`, "name KIND" sorted by name.
std::string indexesOn(db::Database& db, const QString& table, const QString& column) {
    return db
        .scalar(
            "select group_concat(concat(INDEX_NAME, ' ', INDEX_TYPE) order by INDEX_NAME separator ', ') from "
            "information_schema.STATISTICS where TABLE_SCHEMA = database() and TABLE_NAME = :t and "
            "COLUMN_NAME = :c",
            {{"t", table}, {"c", column}})
        .toString()
        .toStdString();
}

}  // namespace

// The same texts in binary collations (whose texts the driver gives as bytes) and in general ones: every
// column gets, in one start, what the program reads from each text or nothing, never what the server
// would read from it (to the program "05/03/12" is no date, to the server it is 2005-03-12), whether the
// server refuses a text it cannot read as a date (strict mode) or reads it its own way.
TEST_F(SchemaUpkeepOlderDatabase, TextDatesInEveryCollationBecomeWhatTheProgramReads) {
    test::TestDatabase t;
    auto& db = t.db();
    const struct {
        const char* stored;
        const char* expected;  // ISO date and time; empty: NULL
    } rows[] = {
        {"05/03/12", ""},
        {"25/12/19", ""},
        {"05/03/2012", "2012-03-05T00:00:00"},
        {"05/03/2012 14:07:09", "2012-03-05T14:07:09"},
        {" 5/3/2012 14:07 ", "2012-03-05T14:07:00"},
        {"2013-01-02 03:04:05", "2013-01-02T03:04:05"},
        {"2013-01-02", "2013-01-02T00:00:00"},
        {"31/02/2012", ""},
        {"ABC", ""},
        {"abc", ""},
        {"", ""},
        {"não sei", ""},
    };
    const char* const collations[] = {"utf8mb4_general_ci", "utf8mb4_bin", "latin1_bin", "latin1_swedish_ci"};
    QStringList stored, defined, names;
    for (int i = 0; i < int(std::size(collations)); ++i) {
        const QString collation = QString::fromLatin1(collations[i]);
        names << QStringLiteral("c%1").arg(i);
        stored << QStringLiteral("c%1 varchar(30) character set %2 collate %3")
                      .arg(i)
                      .arg(collation.section('_', 0, 0), collation);
        defined << QStringLiteral("  `c%1` datetime DEFAULT NULL,\n").arg(i);
    }
    const QList<db::TableDef> schema =
        db::ParseSchema("CREATE TABLE `datas` (\n  `id` int(11) NOT NULL AUTO_INCREMENT,\n" + defined.join(QString()) +
                        "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n");
    const QString serverMode = db.scalar("select @@session.sql_mode").toString();
    for (const QString& mode : {serverMode, QStringLiteral("NO_ENGINE_SUBSTITUTION")}) {
        SCOPED_TRACE("sql_mode '" + mode.toStdString() + "'");
        db.exec("set session sql_mode = :m", {{"m", mode}});
        db.exec("drop table if exists datas");
        db.exec("create table datas (id int not null auto_increment primary key, " + stored.join(", ") +
                ") engine=MyISAM default charset=latin1");
        for (const auto& r : rows) {
            db::Params params;
            QStringList values;
            for (const QString& name : names) {
                values << ':' + name;
                params.insert(name, QString::fromUtf8(r.stored));
            }
            db.exec("insert into datas (" + names.join(", ") + ") values (" + values.join(", ") + ")", params);
        }
        db.exec("insert into datas (c0) values (null)");

        const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        for (int i = 0; i < int(std::size(collations)); ++i) {
            SCOPED_TRACE(collations[i]);
            EXPECT_EQ(columnShape(db, "datas", names[i]), "datetime YES");
            int id = 0;
            for (const auto& r : rows) {
                const QVariant now = db.scalar("select " + names[i] + " from datas where id = :id", {{"id", ++id}});
                EXPECT_EQ(isoOrEmpty(now), r.expected) << "'" << r.stored << "'";
            }
        }
        EXPECT_EQ(db.scalar("select count(*) from datas").toInt(), int(std::size(rows)) + 1);
        const db::UpkeepReport again = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(again.changes.isEmpty()) << joined(again.changes);
    }
    db.exec("set session sql_mode = :m", {{"m", serverMode}});
}

// A date kept in a text shorter than the form the upkeep writes ("yyyy-MM-dd HH:mm:ss" for a date and
// time, "yyyy-MM-dd" for a date), as a column of dd/mm/yyyy naturally is: it becomes a date in one
// start, each text what the program reads from it, also where the column refuses NULL, is in a binary
// collation of another character set, or holds texts with accents.
TEST_F(SchemaUpkeepOlderDatabase, ADateKeptInAShortTextBecomesADateInOneStart) {
    test::TestDatabase t;
    auto& db = t.db();
    // The last backup's date as a dd/mm/yyyy column would keep it.
    for (const char* stored : {"05/03/2012", "5/3/2012"}) {
        SCOPED_TRACE(stored);
        db.exec("alter table cadparametos modify UltBackup varchar(20)");
        db.exec("update cadparametos set UltBackup = :v", {{"v", QString::fromLatin1(stored)}});
        db.exec("alter table cadparametos modify UltBackup varchar(10) not null");
        const db::UpkeepReport report = db::RunSchemaUpkeep(db);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        EXPECT_EQ(columnShape(db, "cadparametos", "UltBackup"), "datetime YES");
        EXPECT_EQ(isoOrEmpty(db.scalar("select UltBackup from cadparametos")), "2012-03-05T00:00:00");
        EXPECT_TRUE(db::RunSchemaUpkeep(db).changes.isEmpty());
    }

    const struct {
        const char* stored;       // the column as an older installation made it
        const char* defined;      // as the program defines it
        const char* expected[4];  // of the texts below, ISO; empty: NULL
    } cases[] = {
        {"varchar(10) character set latin1 collate latin1_bin not null",
         "datetime DEFAULT NULL",
         {"2012-03-05T00:00:00", "2000-01-01T00:00:00", "", ""}},
        {"char(10) character set utf8mb4 collate utf8mb4_bin",
         "datetime DEFAULT NULL",
         {"2012-03-05T00:00:00", "2000-01-01T00:00:00", "", ""}},
        {"varchar(8) character set latin1", "date DEFAULT NULL", {"2012-03-05", "2000-01-01", "", ""}},
        {"varchar(8) not null default ''", "date DEFAULT NULL", {"2012-03-05", "2000-01-01", "", ""}},
    };
    const char* const texts[] = {"5/3/2012", "1/1/2000", "05/03/12", "não"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        db.exec("drop table if exists curtas");
        db.exec(QStringLiteral("create table curtas (id int not null auto_increment primary key, quando %1) "
                               "engine=InnoDB default charset=latin1")
                    .arg(QLatin1String(c.stored)));
        for (const char* text : texts)
            db.exec("insert into curtas (quando) values (:v)", {{"v", QString::fromUtf8(text)}});
        const QList<db::TableDef> schema = db::ParseSchema(
            QStringLiteral("CREATE TABLE `curtas` (\n  `id` int(11) NOT NULL AUTO_INCREMENT,\n  `quando` %1,\n"
                           "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n")
                .arg(QLatin1String(c.defined)));
        const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
        EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
        EXPECT_TRUE(report.postponed.isEmpty()) << joined(report.postponed);
        const bool withTime = QLatin1String(c.defined).startsWith(QLatin1String("datetime"));
        EXPECT_EQ(columnShape(db, "curtas", "quando"), withTime ? "datetime YES" : "date YES");
        for (int i = 0; i < int(std::size(texts)); ++i) {
            const QVariant now = db.scalar("select quando from curtas where id = :id", {{"id", i + 1}});
            const std::string iso = now.isNull() ? std::string()
                                    : withTime   ? now.toDateTime().toString(Qt::ISODate).toStdString()
                                                 : now.toDate().toString(Qt::ISODate).toStdString();
            EXPECT_EQ(iso, c.expected[i]) << "'" << texts[i] << "'";
        }
        EXPECT_TRUE(db::RunSchemaUpkeep(db, schema).changes.isEmpty());
    }
}

// A column of 40,000 different text dates (and a few unreadable texts) becomes a date column in one
// start, each row what the program reads from its text.
TEST_F(SchemaUpkeepOlderDatabase, FortyThousandDifferentTextDatesBecomeDatesInOneStart) {
    test::TestDatabase t;
    auto& db = t.db();
    db.exec(
        "create table muitas (id int not null primary key, quando varchar(30), esperado datetime) "
        "engine=MyISAM default charset=latin1");
    // Every other text without its seconds, which the program reads as :00.
    db.exec(
        "insert into muitas (id, quando, esperado) select seq, date_format(d, if(seq mod 2 = 0, "
        "'%d/%m/%Y %H:%i:%s', '%d/%m/%Y %H:%i')), if(seq mod 2 = 0, d, d - interval second(d) second) from "
        "(select seq, timestamp '2001-01-01 00:00:00' + interval seq * 3607 second d from seq_1_to_40000) s");
    db.exec(
        "insert into muitas (id, quando, esperado) select 40000 + seq, concat('sem data ', seq), null from "
        "seq_1_to_100");
    ASSERT_EQ(db.scalar("select count(distinct quando) from muitas").toInt(), 40100);
    const QList<db::TableDef> schema = db::ParseSchema(
        "CREATE TABLE `muitas` (\n  `id` int(11) NOT NULL,\n  `quando` datetime DEFAULT NULL,\n"
        "  `esperado` datetime DEFAULT NULL,\n  PRIMARY KEY (`id`)\n) ENGINE=InnoDB;\n");

    const db::UpkeepReport report = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
    EXPECT_EQ(columnShape(db, "muitas", "quando"), "datetime YES");
    EXPECT_EQ(db.scalar("select count(*) from muitas").toInt(), 40100);
    EXPECT_EQ(db.scalar("select count(*) from muitas where not (quando <=> esperado)").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from muitas where quando is null").toInt(), 100);
    EXPECT_TRUE(db::RunSchemaUpkeep(db, schema).changes.isEmpty());
}

// An older attendance table without its key, with a student's day held by two or three rows, for more
// students than one statement writes back: each day becomes its first row in the table's order (a
// presence at its earliest time, before an excused absence, before an absence), every byte of that row
// kept, and the key goes in.
TEST_F(SchemaUpkeepOlderDatabase, RepeatedAttendanceRowsBecomeTheFirstOfEachDayWhateverTheirNumber) {
    test::TestDatabase t;
    auto& db = t.db();
    db.exec("delete from frequencia");
    db.exec("alter table frequencia drop primary key");
    db.exec(
        "insert into frequencia (codcli, data, dia, hora, tipo, usuario) select seq, '2025-06-02', "
        "'Segunda-feira', null, 'FALTOU', 'a' from seq_1_to_1200 union all select seq, '2025-06-02', "
        "'Segunda-feira', '08:10', 'PRESENTE', concat('b\xF0\x9F\x98\x80', seq) from seq_1_to_1200 union all "
        "select seq, '2025-06-02', 'Segunda-feira', '07:55', 'presente', concat('Ç ', seq, '\t') from "
        "seq_1_to_1200");
    db.exec(
        "insert into frequencia (codcli, data, dia, hora, tipo, usuario) values "
        "(1, '2025-06-03', 'Terça-feira', null, 'FALTOU', null), "
        "(2, '2025-06-04', 'Quarta-feira', null, 'FALTOU', 'x'), "
        "(2, '2025-06-04', 'Quarta-feira', null, 'FALTA JUSTIFICADA', 'y')");

    const db::UpkeepReport report = db::RunSchemaUpkeep(db);
    EXPECT_TRUE(report.failures.isEmpty()) << joined(report.failures);
    EXPECT_TRUE(report.notices.contains(
        QStringLiteral("frequencia: 2401 linha(s) repetida(s) reunida(s) antes da chave primária")))
        << joined(report.notices);
    EXPECT_EQ(db.scalar("select count(*) from frequencia").toInt(), 1202);
    EXPECT_EQ(db.scalar("select count(*) from frequencia where data = '2025-06-02' and dia = 'Segunda-feira' "
                        "and hora = '07:55' and tipo = binary 'presente' and usuario = binary concat('Ç ', "
                        "codcli, '\t')")
                  .toInt(),
              1200);
    EXPECT_EQ(db.scalar("select concat_ws('|', dia, coalesce(hora, '-'), tipo, coalesce(usuario, '-')) from "
                        "frequencia where codcli = 1 and data = '2025-06-03'")
                  .toString(),
              QStringLiteral("Terça-feira|-|FALTOU|-"));
    EXPECT_EQ(db.scalar("select concat(tipo, usuario) from frequencia where codcli = 2 and data = '2025-06-04'")
                  .toString(),
              "FALTA JUSTIFICADAy");
    EXPECT_THROW(db.exec("insert into frequencia (codcli, data, tipo) values (7, '2025-06-02', 'FALTOU')"),
                 db::DbError);
    EXPECT_TRUE(db::RunSchemaUpkeep(db).changes.isEmpty());
}

// A full-text index under the name of the program's ordinary index, met by two starts at the same
// moment: one ordinary index goes in beside it, not one for each start, and neither start says anything.
TEST_F(SchemaUpkeepOlderDatabase, AFullTextIndexUnderTheProgramsNameGetsOneOrdinaryIndexBesideItAtTwoStarts) {
    test::TestDatabase t;
    auto& db = t.db();
    QList<db::TableDef> schema;
    for (const db::TableDef& d : db::ProgramSchema())
        if (d.name.compare("cadcliente", Qt::CaseInsensitive) == 0) schema << d;
    ASSERT_EQ(schema.size(), 1);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const db::Row& r : db.rows("select distinct INDEX_NAME from information_schema.STATISTICS where "
                                        "TABLE_SCHEMA = database() and TABLE_NAME = 'cadcliente' and "
                                        "COLUMN_NAME = 'cliente'"))
            db.exec("alter table cadcliente drop index " + db::Identifier(r.value("INDEX_NAME").toString()));
        db.exec("alter table cadcliente add fulltext ix_cadcliente_cliente (cliente)");
        std::latch together(2);
        db::UpkeepReport reports[2];
        std::vector<std::unique_ptr<test::Workstation>> stations;
        for (int i = 0; i < 2; ++i) {
            stations.push_back(std::make_unique<test::Workstation>(QStringLiteral("start_%1").arg(i), t.name(),
                                                                   [&together, &reports, &schema, i](db::Database& ws) {
                                                                       together.arrive_and_wait();
                                                                       reports[i] = db::RunSchemaUpkeep(ws, schema, 60);
                                                                   }));
            stations.back()->start();
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(stations[i]->finished(60000));
            EXPECT_TRUE(stations[i]->error().isEmpty()) << stations[i]->error().toStdString();
            EXPECT_TRUE(reports[i].failures.isEmpty()) << "workstation " << i << ": " << joined(reports[i].failures);
            EXPECT_TRUE(reports[i].postponed.isEmpty()) << "workstation " << i << ": " << joined(reports[i].postponed);
        }
        EXPECT_EQ(indexesOn(db, "cadcliente", "cliente"), "cliente BTREE, ix_cadcliente_cliente FULLTEXT");
        if (HasFailure()) break;
    }
}
