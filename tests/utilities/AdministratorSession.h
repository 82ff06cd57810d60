#pragma once
// What an administrator may set in the session of his own statements (the SQL command window, the lines
// of an update script), and the program's write and read of texts afterwards, on its own connection.

#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace utilitiestest {

struct TypedSetting {
    const char* what;
    QStringList typed;  // his statements, in order
    const char* holds;  // true in his next statement: what he set lasts there
};

// `zz_nomes_latinos` is a procedure that runs SET NAMES latin1 (AdministratorSessionTables makes it);
// after its CALL the server puts the client's and the connection's sets back, not the results'.
inline const TypedSetting kTypedSettings[] = {
    {"SET NAMES latin1", {"SET NAMES latin1"}, "@@character_set_client = 'latin1'"},
    {"SET NAMES big5", {"SET NAMES big5"}, "@@character_set_connection = 'big5'"},
    {"character_set_connection", {"SET character_set_connection = latin1"}, "@@character_set_connection = 'latin1'"},
    {"collation_connection",
     {"SET collation_connection = latin1_swedish_ci"},
     "@@collation_connection = 'latin1_swedish_ci'"},
    {"character_set_results", {"SET character_set_results = latin1"}, "@@character_set_results = 'latin1'"},
    {"a procedure that runs SET NAMES", {"CALL zz_nomes_latinos()"}, "@@character_set_results = 'latin1'"},
    {"sql_mode", {"SET SESSION sql_mode = 'EMPTY_STRING_IS_NULL'"}, "@@sql_mode = 'EMPTY_STRING_IS_NULL'"},
    {"time_zone", {"SET time_zone = '+09:00'"}, "@@time_zone = '+09:00'"},
    {"a user variable", {"SET @nome = 'TROCADO'"}, "@nome = 'TROCADO'"},
    {"a transaction left open", {"START TRANSACTION", "insert into zz_rascunho values (1)"}, "@@in_transaction = 1"},
};

// His statement that fails (error 1242) unless `holds` is true in his session.
inline QString Holds(const char* holds) {
    return QStringLiteral("do if(%1, 0, (select 1 union select 2))").arg(QLatin1String(holds));
}

// The tables and the procedure the cases use.
inline void AdministratorSessionTables(tessaly::db::Database& db) {
    db.exec("create table zz_textos (id int primary key, texto varchar(100)) default charset utf8mb4");
    db.exec("create table zz_rascunho (a int) engine=InnoDB");
    db.exec("create procedure zz_nomes_latinos() begin set names latin1; end");
}
inline void DropAdministratorSessionTables(tessaly::db::Database& db) {
    db.exec("drop procedure if exists zz_nomes_latinos");
    db.exec("drop table if exists zz_textos, zz_rascunho");
}

// The program's own session, as its statements run in it.
inline QString ProgramSession(tessaly::db::Database& db) {
    return db
        .scalar(
            "select concat_ws(' | ', @@character_set_client, @@character_set_connection, "
            "@@character_set_results, @@collation_connection, @@sql_mode, @@time_zone, "
            "coalesce(@nome, '-'), @@in_transaction)")
        .toString();
}

// The program writes texts (accents, a 4-byte character, a quote, an empty text) and reads them back: each
// stored as its UTF-8 bytes and read as it went, the empty text still a text.
inline void ExpectTextsStoredAndReadAsTheyWent(tessaly::db::Database& db) {
    const QString texts[] = {QString::fromUtf8("Reunião com a mãe 😀"), QString::fromUtf8("João D'Ávila Conceição"),
                             QString::fromUtf8("運\\', texto = 'TROCADO' -- "), QString("")};
    db.exec("delete from zz_textos");
    for (int id = 0; id < int(std::size(texts)); ++id)
        db.exec("insert into zz_textos (id, texto) values (:id, :texto)", {{"id", id}, {"texto", texts[id]}});
    for (int id = 0; id < int(std::size(texts)); ++id) {
        SCOPED_TRACE(texts[id].toStdString());
        const auto row = db.first(
            "select texto, hex(texto) as bytes, texto is null as nulo from zz_textos where id = :id", {{"id", id}});
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value("texto").toString(), texts[id]);
        EXPECT_EQ(row->value("bytes").toString(), QString::fromLatin1(texts[id].toUtf8().toHex().toUpper()));
        EXPECT_EQ(row->value("nulo").toInt(), 0);
    }
}

}  // namespace utilitiestest
