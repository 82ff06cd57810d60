// The upkeep's steps that rewrite or remove stored rows, on an older school's MyISAM tables, stopped at
// each of their statements: by a refusal of the server (a trigger, a right taken away) and by the
// connection dropping as the statement goes. Every row the school stored is there afterwards, the report
// says what happened, and the next start does the work.
#include "support/TestDatabase.h"
#include "support/Workstation.h"
#include "UpkeepSuite.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace tessaly;
using test::joined;

namespace {

// The program's definition of `table` alone, so that the run does only its steps (in a database that
// holds that table alone).
QList<db::TableDef> definitionOf(const char* table) {
    QList<db::TableDef> out;
    for (const db::TableDef& d : db::ProgramSchema())
        if (d.name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0) out << d;
    return out;
}

// Every row of `table` as the columns `columns` give it, in one text whatever the rows' order.
std::string storedRows(db::Database& db, const QString& table, const QString& columns) {
    return db
        .scalar(QStringLiteral("select concat(count(*), ' rows, sum ', coalesce(sum(crc32(concat_ws('|', %1))), 0)) "
                               "from %2")
                    .arg(columns, table))
        .toString()
        .toStdString();
}

std::string engineOf(db::Database& db, const QString& table) {
    return db
        .scalar("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() and TABLE_NAME = :t",
                {{"t", table}})
        .toString()
        .toStdString();
}

enum class Stop { Refused, Dropped };

// Sends the upkeep's changes as it would, but stops at its change number `at` (from 0): refused by the
// server, or with the connection ended by the server as the change goes out. `sent` gets every change
// the upkeep asked for, the stopped one included.
db::UpkeepStatementRunner stoppingAt(int at, Stop how, const QString& database, QStringList& sent) {
    return [at, how, database, &sent](db::Database& d, const QString& sql, const db::Params& params) {
        sent << sql;
        if (sent.size() - 1 == at) {
            if (how == Stop::Refused)
                throw db::DbError::fromServer("Gravação recusada pelo gatilho da escola", sql, "1644");
            const qint64 id = d.scalar("select connection_id()").toLongLong();
            db::Database killer("upkeep_killer");
            EXPECT_TRUE(killer.open(test::TestServer(database)));
            killer.exec("kill connection " + QString::number(id));
            EXPECT_TRUE(test::WaitForConnectionEnd(killer, id));
        }
        d.exec(sql, params);
    };
}

// One step's table as an older school's database left it.
struct OlderTable {
    const char* meaning;
    const char* table;
    const char* columns;                          // what `storedRows` compares: the table's every column
    std::function<void(db::Database&)> shape;     // the program's table made as the older database left it
    int changes;                                  // the changes a start alone sends
    std::function<bool(const QStringList&)> done;  // the rows are changed once these changes have gone
};

}  // namespace

class SchemaUpkeepStops : public test::UpkeepSuite {};

// An older attendance table, MyISAM without its key, holding 1,200 student-days, 600 of them three times:
// more repeated days than one statement writes back. A text date column of the students, MyISAM, whose
// texts of several spellings take more than one statement to rewrite. Each step stopped at each of its
// changes, either way: afterwards every row is as the school stored it (or, stopped after the rows were
// changed, as a start alone changes them); a refusal is reported, a dropped connection said, a merge told
// only once its rows are merged; the next start does the work and leaves the rows as a start alone does.
TEST_F(SchemaUpkeepStops, AStepStoppedAtAnyOfItsChangesLeavesEveryRowAndTheNextStartFinishes) {
    test::TestDatabase t(false);
    auto& db = t.db();
    db.exec("create table cadparametos (b4_fim date)");  // what the yearly roll-forward reads
    const OlderTable tables[] = {
        {"repeated student-days merged before the key", "frequencia",
         "codcli, data, coalesce(dia, '-'), coalesce(hora, '-'), coalesce(tipo, '-'), coalesce(codusuario, '-'), "
         "coalesce(usuario, '-')",
         [](db::Database& d) {
             d.exec("alter table frequencia drop primary key, engine=MyISAM");
             d.exec(
                 "insert into frequencia (codcli, data, dia, hora, tipo, usuario) select seq, '2025-06-02', "
                 "'Segunda-feira', null, 'FALTOU', 'a' from seq_1_to_1200 union all select seq, '2025-06-02', "
                 "'Segunda-feira', '08:10', 'PRESENTE', concat('b\xF0\x9F\x98\x80', seq) from seq_1_to_600 union "
                 "all select seq, '2025-06-02', 'Segunda-feira', '07:55', 'presente', concat('Ç ', seq) from "
                 "seq_1_to_600");
         },
         // The table made transactional, the groups deleted, the firsts written back in two, the key.
         5, [](const QStringList& sent) { return sent.filter("INSERT INTO").size() == 2; }},
        {"texts of a column becoming dates", "cadcliente", "codcli, coalesce(dtnascimento, '-')",
         [](db::Database& d) {
             d.exec("alter table cadcliente modify dtnascimento varchar(10), engine=MyISAM");
             d.exec(
                 "insert into cadcliente (codcli, cliente, dtnascimento) select seq, concat('ALUNO ', seq), "
                 "case when seq mod 100 = 0 then 'não sei' else date_format(date '1980-01-01' + interval seq "
                 "day, if(seq mod 2 = 0, '%e/%c/%Y', '%d/%m/%Y')) end from seq_1_to_600");
         },
         // The table made transactional, the column given its clause, the texts emptied, those of each
         // spelling rewritten, the column made a date.
         6, [](const QStringList& sent) { return sent.filter("UPDATE").size() == 3; }},
    };
    for (const OlderTable& older : tables) {
        SCOPED_TRACE(older.meaning);
        const QString table = QLatin1String(older.table);
        const QString columns = QLatin1String(older.columns);
        const QList<db::TableDef> schema = definitionOf(older.table);
        ASSERT_EQ(schema.size(), 1);
        auto shape = [&] {
            db.exec("drop table if exists " + table);
            db.exec(schema.first().createStatement);
            older.shape(db);
        };

        // A start alone: its changes, and the rows it leaves.
        shape();
        const std::string stored = storedRows(db, table, columns);
        QStringList alone;
        db::UpkeepOptions options;
        options.runner = stoppingAt(-1, Stop::Refused, t.name(), alone);
        const db::UpkeepReport whole = db::RunSchemaUpkeep(db, schema, options);
        ASSERT_TRUE(whole.failures.isEmpty()) << joined(whole.failures);
        ASSERT_EQ(alone.size(), older.changes) << joined(alone);
        const std::string changed = storedRows(db, table, columns);
        ASSERT_NE(changed, stored);

        for (const Stop how : {Stop::Refused, Stop::Dropped}) {
            for (int at = 0; at < older.changes; ++at) {
                SCOPED_TRACE((how == Stop::Refused ? "refused at " : "dropped at ") + alone.value(at).left(60).toStdString());
                shape();
                QStringList sent;
                options.runner = stoppingAt(at, how, t.name(), sent);
                const db::UpkeepReport stopped = db::RunSchemaUpkeep(db, schema, options);
                const bool rowsChanged = older.done(sent.mid(0, at));
                EXPECT_EQ(storedRows(db, table, columns), rowsChanged ? changed : stored);
                if (how == Stop::Dropped) {
                    EXPECT_TRUE(stopped.connectionLost);
                    EXPECT_TRUE(stopped.failures.isEmpty()) << joined(stopped.failures);
                } else {
                    EXPECT_FALSE(stopped.connectionLost);
                    EXPECT_FALSE(stopped.failures.filter(sent.value(at).left(40)).isEmpty()) << joined(stopped.failures);
                }
                // A merge says so only once its rows are merged.
                EXPECT_EQ(stopped.notices.filter("reunida").isEmpty(), table != "frequencia" || !rowsChanged)
                    << joined(stopped.notices);

                const db::UpkeepReport next = db::RunSchemaUpkeep(db, schema);
                EXPECT_TRUE(next.failures.isEmpty()) << joined(next.failures);
                EXPECT_EQ(storedRows(db, table, columns), changed);
                EXPECT_EQ(engineOf(db, table), "InnoDB");
                EXPECT_EQ(next.notices.filter("reunida").isEmpty(), table != "frequencia" || rowsChanged)
                    << joined(next.notices);
                EXPECT_TRUE(db::RunSchemaUpkeep(db, schema).changes.isEmpty());
                if (HasFailure()) return;
            }
        }
    }
}

// Two slots of a student's transcript held by several rows each, MyISAM: the rows above the lowest are
// removed in one statement before the unique key goes in. A trigger of the school that refuses the
// removal halfway leaves every row; the next start removes them.
TEST_F(SchemaUpkeepStops, ARemovalOfRepeatedSlotsRefusedHalfwayLeavesEveryRow) {
    test::TestDatabase t(false);
    auto& db = t.db();
    const QList<db::TableDef> schema = definitionOf("cadhistoricoaux");
    ASSERT_EQ(schema.size(), 1);
    db.exec(schema.first().createStatement);
    db.exec("create table cadparametos (b4_fim date)");  // what the yearly roll-forward reads
    const QString key = test::SlotKeyName(db);
    ASSERT_FALSE(key.isEmpty());
    db.exec("alter table cadhistoricoaux drop index " + db::Identifier(key) + ", engine=MyISAM");
    db.exec(
        "insert into cadhistoricoaux (codcli, seriehistorico, grauhistorico, status) values (1, 1, 1, 'A'), "
        "(1, 1, 1, 'B'), (1, 1, 1, 'C'), (2, 3, 1, 'D'), (2, 3, 1, 'E')");
    db.exec(
        "create trigger recusa_remocao before delete on cadhistoricoaux for each row "
        "if old.status = 'E' then signal sqlstate '45000' set message_text = 'remoção recusada'; end if");
    const QString columns = QStringLiteral("codhistaux, codcli, seriehistorico, grauhistorico, status");
    const std::string stored = storedRows(db, "cadhistoricoaux", columns);

    const db::UpkeepReport refused = db::RunSchemaUpkeep(db, schema);
    EXPECT_EQ(refused.failures.filter("DELETE a FROM").size(), 1) << joined(refused.failures);
    EXPECT_EQ(storedRows(db, "cadhistoricoaux", columns), stored);

    db.exec("drop trigger recusa_remocao");
    const db::UpkeepReport next = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(next.failures.isEmpty()) << joined(next.failures);
    EXPECT_EQ(db.scalar("select group_concat(status order by codhistaux) from cadhistoricoaux").toString(), "A,D");
    EXPECT_EQ(engineOf(db, "cadhistoricoaux"), "InnoDB");
    EXPECT_THROW(db.exec("insert into cadhistoricoaux (codcli, seriehistorico, grauhistorico) values (1, 1, 1)"),
                 db::DbError);
}

// A check-in at another workstation while the merge of an older attendance table runs: its row waits for
// the merge, never taken by the merge's delete unread; it goes in afterwards, and the key, refused on it
// that start, goes in at the next one, over a day whose first row is now that presence.
TEST_F(SchemaUpkeepStops, ACheckInDuringTheMergeWaitsAndIsKept) {
    test::TestDatabase t(false);
    auto& db = t.db();
    db.exec("create table cadparametos (b4_fim date)");  // what the yearly roll-forward reads
    const QList<db::TableDef> schema = definitionOf("frequencia");
    ASSERT_EQ(schema.size(), 1);
    db.exec(schema.first().createStatement);
    db.exec("alter table frequencia drop primary key, engine=MyISAM");
    db.exec(
        "insert into frequencia (codcli, data, hora, tipo) select seq, '2025-06-02', null, 'FALTOU' from "
        "seq_1_to_50 union all select seq, '2025-06-02', '07:55', 'PRESENTE' from seq_1_to_50");
    std::optional<test::Workstation> checkIn;
    db::UpkeepOptions options;
    options.runner = [&](db::Database& d, const QString& sql, const db::Params& params) {
        if (sql.startsWith("DELETE a FROM `frequencia`")) {
            checkIn.emplace("entrada", t.name(), [](db::Database& w) {
                w.exec("insert into frequencia (codcli, data, hora, tipo) values (7, '2025-06-02', '06:40', "
                       "'PRESENTE')");
            });
            checkIn->start();
            EXPECT_TRUE(test::WaitForStatement(d, "insert into frequencia%", 5000)) << "the check-in did not wait";
        }
        // The check-in goes in once the merge is committed, before the key.
        if (sql.contains("ADD PRIMARY KEY") && checkIn) EXPECT_TRUE(checkIn->finished(30000));
        d.exec(sql, params);
    };
    const db::UpkeepReport first = db::RunSchemaUpkeep(db, schema, options);
    ASSERT_TRUE(checkIn.has_value());
    EXPECT_TRUE(checkIn->error().isEmpty()) << checkIn->error().toStdString();
    EXPECT_EQ(first.failures.filter("ADD PRIMARY KEY").size(), 1) << joined(first.failures);
    EXPECT_EQ(db.scalar("select count(*) from frequencia where codcli = 7").toInt(), 2);

    const db::UpkeepReport next = db::RunSchemaUpkeep(db, schema);
    EXPECT_TRUE(next.failures.isEmpty()) << joined(next.failures);
    EXPECT_EQ(db.scalar("select count(*) from frequencia").toInt(), 50);
    EXPECT_EQ(db.scalar("select time_format(hora, '%H:%i') from frequencia where codcli = 7").toString(), "06:40");
}
