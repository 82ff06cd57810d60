// Statements with bound values: where the placeholders are, what each value becomes on the server and
// what it reads back as, in both of the server's escaping modes, and what a statement costs in round
// trips, read from the server's own session counters.
#include "db/StatementValues.h"
#include "db/TypedSession.h"
#include "support/RoundTrips.h"
#include "support/TestDatabase.h"

#include "core/Fixed4.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace tessaly;

namespace {

QStringList names(const QString& sql, bool backslashEscapes = true) {
    QStringList out;
    for (const db::Placeholder& p : db::FindPlaceholders(sql, backslashEscapes)) {
        EXPECT_EQ(sql.mid(p.position, p.length), QLatin1Char(':') + p.name) << sql.toStdString();
        out << p.name;
    }
    return out;
}

std::string describe(const QVariant& v) {
    QString text;
    if (v.typeId() == QMetaType::QByteArray)
        text = QString::fromLatin1(v.toByteArray().left(40).toHex());
    else if (v.typeId() == QMetaType::QDateTime)
        text = v.toDateTime().toString(Qt::ISODateWithMs);
    else
        text = v.toString().left(40);
    return std::string(v.metaType().isValid() ? v.metaType().name() : "invalid") + (v.isNull() ? " NULL " : " ") +
           text.toStdString();
}

}  // namespace

TEST(StatementValues, PlaceholdersOutsideQuotesAndComments) {
    const struct {
        const char* sql;
        QStringList found;
        bool backslashEscapes = true;
    } cases[] = {
        {"select :a, :b_2 from t where x = :a", {"a", "b_2", "a"}},
        {"select ':a', \":b\", `:c`, 'x''s :d' from t where x = :e", {"e"}},
        {"select 'it\\'s :a', :b", {"b"}},
        // Without backslash escapes the backslash is a character: the quote ends the text.
        {"select 'it\\' :a, ':b'", {"a"}, false},
        {"select 1 -- :a\n, :b", {"b"}},
        {"select 1 --:a", {"a"}},  // no space: a minus and a negative value, not a comment
        {"select 1 # :a\n, :b", {"b"}},
        {"select /* :a, 'b */ :c", {"c"}},
        // Version-gated comments are comments too: the server ends one at the first "*/", which a value
        // written inside could hold.
        {"select /*! :a */ :b, /*M!100100 :c */ 1", {"b"}},
        {"select /*!99999 :a */ :b /*M!999999 ':c */ :d", {"b", "d"}},
        {"select /*!50000 /* :a */ :b", {"b"}},
        {"set @x := :v, @y:=:w", {"v", "w"}},
        {"select time_format(:t, '%H:%i'), '10:30' from t where a::b", {"t"}},
        {"select ':a", {}},
        {"select :a+:b-:c", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(QString::fromUtf8(c.sql), c.backslashEscapes), c.found) << c.sql;
}

namespace {

// A database of its own with a table of every kind of column the program writes.
class BoundValues : public ::testing::Test {
protected:
    BoundValues() {
        db().exec(
            "create table valores (id int primary key, texto longtext, texto_bin varchar(100) collate utf8mb4_bin, "
            "bytes mediumblob, inteiro bigint, sem_sinal bigint unsigned, numero decimal(15,2), nota decimal(6,2), "
            "real_ double, data date, momento datetime(3), hora time(3), flag tinyint) default charset utf8mb4");
    }
    db::Database& db() { return t_.db(); }

private:
    test::TestDatabase t_{false};
};

QString longText() {
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("D'Ávila \\ \"%1\" 😀\n").arg(i);
    return text;
}

QByteArray everyByte() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    return bytes + QByteArray("\0\0'\\\"", 5);
}

}  // namespace

// Every value the program binds comes back as it went, each statement in one round trip, whether the
// server escapes with backslashes or, in its NO_BACKSLASH_ESCAPES mode, by doubling quotes; a value
// written away from the connection's thread, by its rule, is written byte for byte as the connection
// writes it.
TEST_F(BoundValues, EveryValueComesBackAsItWentInOneRoundTrip) {
    const QString nul = QString::fromUtf8("a\0b\0", 4);
    const struct {
        const char* what;
        const char* column;
        QVariant bound;
        QVariant back;  // invalid: NULL; a double: read as its text (decimals are read exactly), the same double
    } cases[] = {
        {"quotes and backslashes", "texto", QString::fromUtf8("D'Ávila \"x\" \\ \\' '' ; -- # /* :nome */"),
         QString::fromUtf8("D'Ávila \"x\" \\ \\' '' ; -- # /* :nome */")},
        {"NUL characters", "texto", nul, nul},
        {"4-byte characters", "texto", QString::fromUtf8("😀 escola 𝄞"), QString::fromUtf8("😀 escola 𝄞")},
        {"line breaks and control characters", "texto", QString::fromUtf8("a\r\nb\tc\x1a" "d\n"),
         QString::fromUtf8("a\r\nb\tc\x1a" "d\n")},
        {"an empty text is not NULL", "texto", QString(""), QString("")},
        {"a null text is NULL", "texto", QString(), QVariant()},
        {"an invalid value is NULL", "texto", QVariant(), QVariant()},
        {"a typed null is NULL", "inteiro", QVariant(QMetaType(QMetaType::Int)), QVariant()},
        {"a very long text", "texto", longText(), longText()},
        {"a binary collation", "texto_bin", QByteArray("São Jo\\ão'"), QByteArray("São Jo\\ão'")},
        {"every byte", "bytes", everyByte(), everyByte()},
        {"no bytes is not NULL", "bytes", QByteArray(""), QByteArray("")},
        {"null bytes are NULL", "bytes", QByteArray(), QVariant()},
        {"int", "inteiro", -5, qlonglong(-5)},
        {"the largest bigint", "inteiro", std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::max()},
        {"the smallest bigint", "inteiro", std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::min()},
        {"unsigned", "sem_sinal", std::numeric_limits<qulonglong>::max(), std::numeric_limits<qulonglong>::max()},
        {"money as text", "numero", QStringLiteral("1234567.89"), QStringLiteral("1234567.89")},
        {"negative money", "numero", QStringLiteral("-0.01"), QStringLiteral("-0.01")},
        {"a grade", "nota", Fixed4::parse("7.5").toSql(2), QStringLiteral("7.50")},
        {"a double into a decimal", "numero", 0.1, QStringLiteral("0.10")},
        {"a double", "real_", 0.1, 0.1},
        {"a double's every digit", "real_", 1.0 / 3.0, 1.0 / 3.0},
        {"the smallest double", "real_", 5e-324, 5e-324},
        {"a huge double", "real_", -1.7976931348623157e308, -1.7976931348623157e308},
        {"a date", "data", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"a date whose midnight the zone skipped", "data", QDate(1985, 11, 2), QDate(1985, 11, 2)},
        {"a date of year 1", "data", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"a null date is NULL", "data", QDate(), QVariant()},
        {"a date and time", "momento", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)),
         QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678))},
        {"a date and time in UTC keeps its fields", "momento",
         QDateTime(QDate(2024, 1, 2), QTime(23, 30), QTimeZone::utc()), QDateTime(QDate(2024, 1, 2), QTime(23, 30))},
        {"a date and time in another zone keeps its fields", "momento",
         QDateTime(QDate(2024, 1, 2), QTime(1, 15), QTimeZone(9 * 3600)), QDateTime(QDate(2024, 1, 2), QTime(1, 15))},
        {"a null date and time is NULL", "momento", QDateTime(), QVariant()},
        {"a time", "hora", QTime(13, 14, 15, 16), QStringLiteral("13:14:15.016")},
        {"a time without milliseconds", "hora", QTime(7, 0), QStringLiteral("07:00:00.000")},
        {"an invalid time is NULL", "hora", QTime(25, 0), QVariant()},
        {"true", "flag", true, 1},
        {"false", "flag", false, 0},
    };
    for (const bool backslashes : {true, false}) {
        SCOPED_TRACE(backslashes ? "backslash escapes" : "NO_BACKSLASH_ESCAPES");
        db().exec("delete from valores");
        db().exec(backslashes ? "set session sql_mode = replace(@@session.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"
                              : "set session sql_mode = concat(@@session.sql_mode, ',NO_BACKSLASH_ESCAPES')");
        test::RoundTrips trips(db());
        int id = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ++id;
            const QString column = QString::fromLatin1(c.column);
            db().exec(QStringLiteral("insert into valores (id, %1) values (:id, :valor)").arg(column),
                      {{"id", id}, {"valor", c.bound}});
            EXPECT_EQ(trips.sinceLast(), 1);
            QByteArray byTheConnection, byItsRule;
            db::AppendValues(byTheConnection, db().handle(), {c.bound});
            db::AppendValues(byItsRule, db::WritesWithBackslashes(db().handle()), {c.bound});
            EXPECT_EQ(byItsRule, byTheConnection);
            const auto row = db().first(QStringLiteral("select %1 as lido, %1 is null as nulo from valores "
                                                       "where id = :id and (%1 <=> :valor)")
                                            .arg(column),
                                        {{"id", id}, {"valor", c.bound}});
            EXPECT_EQ(trips.sinceLast(), 1);
            ASSERT_TRUE(row.has_value()) << "the value bound again does not find the row";
            const QVariant back = row->value("lido");
            EXPECT_EQ(row->value("nulo").toInt() == 1, !c.back.isValid()) << describe(back);
            if (!c.back.isValid()) continue;
            if (c.back.typeId() == QMetaType::Double) {
                EXPECT_EQ(back.typeId(), QMetaType::QString) << describe(back);
                EXPECT_EQ(back.toString().toDouble(), c.back.toDouble()) << describe(back);
                continue;
            }
            EXPECT_EQ(back.typeId(), c.back.typeId()) << describe(back) << " expected " << describe(c.back);
            EXPECT_TRUE(back == c.back) << describe(back) << " expected " << describe(c.back);
        }
    }
}

// What the server stores of a bound value is what Qt's own binding of a prepared statement stored,
// for every type of value a caller may bind and every kind of column, in a strict and a lenient mode:
// the same value, or a refusal from both.
TEST_F(BoundValues, StoresWhatAPreparedStatementStored) {
    const QVariant values[] = {
        QString("abc"), QString(""), QString(), QString("D'Á\\vila 😀"), QString("12"), QString(" 1.5 "),
        QString("2024-02-29"), QString("2024-02-29 10:11:12"), QString("10:11"), -5, 4000000000u,
        std::numeric_limits<qlonglong>::min(), std::numeric_limits<qulonglong>::max(), true, false, 0.1, -0.0,
        1e300, 1.0 / 3.0, 20240229.0, 1.1f, QVariant::fromValue<short>(7), QVariant::fromValue<long>(-8), QChar('x'),
        QDate(2024, 2, 29), QDate(), QDate(2024, 2, 30), QTime(13, 14, 15, 16), QTime(25, 0), QTime(),
        QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)), QDateTime(QDate(2024, 1, 2), QTime(23, 30), QTimeZone::utc()),
        QDateTime(QDate(2018, 11, 4), QTime(0, 0)), QDateTime(), QByteArray("S\xC3\xA3o"), QByteArray("\xff\x00'", 3),
        QByteArray(""), QByteArray(), QByteArray("42"), QVariant::fromValue(Fixed4::parse("7.5")),
        QStringList{"a", "b"}, QVariant(), QVariant(QMetaType(QMetaType::Int)),
    };
    const char* columns[] = {"texto",    "texto_bin", "bytes", "inteiro", "sem_sinal", "numero",
                             "real_",    "data",      "momento", "hora",  "flag"};
    for (const char* mode : {"STRICT_TRANS_TABLES", ""}) {
        db().exec("set session sql_mode = :m", {{"m", QString::fromLatin1(mode)}});
        for (const char* column : columns) {
            for (const QVariant& value : values) {
                SCOPED_TRACE(std::string("mode '") + mode + "', column " + column + ", " + describe(value));
                db().exec("delete from valores");
                const QString insert = QStringLiteral("insert into valores (id, %1) values (:id, :valor)").arg(column);
                QSqlQuery prepared(db().handle());
                ASSERT_TRUE(prepared.prepare(insert));
                prepared.bindValue(":id", 1);
                prepared.bindValue(":valor", value);
                const bool preparedStored = prepared.exec();
                bool stored = true;
                try {
                    db().exec(insert, {{"id", 2}, {"valor", value}});
                } catch (const db::DbError&) {
                    stored = false;
                }
                ASSERT_EQ(stored, preparedStored) << prepared.lastError().databaseText().toStdString();
                if (!stored) continue;
                EXPECT_EQ(db().scalar(QStringLiteral("select (a.%1 <=> b.%1) and (cast(a.%1 as binary) <=> "
                                                     "cast(b.%1 as binary)) from valores a, valores b "
                                                     "where a.id = 1 and b.id = 2")
                                          .arg(column))
                              .toInt(),
                          1)
                    << "prepared: " << db().scalar(QStringLiteral("select cast(%1 as char) from valores where id = 1").arg(column)).toString().toStdString()
                    << " written: " << db().scalar(QStringLiteral("select cast(%1 as char) from valores where id = 2").arg(column)).toString().toStdString();
            }
        }
    }
}

// What a statement with values reads comes back as a prepared statement read it: the same type and
// value for every kind of column, NULLs and the zero dates of an older database included. Two
// differences are the driver's own text reading, which every statement without values always had: a
// smallint comes back as an int (a prepared one gave a short; its NULL is still a short), and a zero
// date and time is a null QDateTime (a prepared one gave an invalid one that was not null).
TEST_F(BoundValues, ReadsWhatAPreparedStatementRead) {
    db().exec("create table lidos (id int primary key, pequeno smallint, medio mediumint, minimo tinyint unsigned, "
              "ano year, dinheiro decimal(15,2), quando datetime, dia date, hora time, texto varchar(20), "
              "binario varchar(20) collate utf8mb4_bin, bytes blob, tudo bigint unsigned)");
    db().exec("set statement sql_mode = '' for insert into lidos values "
              "(1, -300, 70000, 200, 2024, 1234.56, '2024-01-02 03:04:05', '2024-02-29', '-12:34:56', 'São', "
              "'São', x'00ff', 18446744073709551615), "
              "(2, null, null, null, null, null, '0000-00-00 00:00:00', '0000-00-00', null, null, null, null, null), "
              "(3, null, null, null, null, null, null, null, null, null, null, null, null)");
    for (int id = 1; id <= 3; ++id) {
        QSqlQuery prepared(db().handle());
        prepared.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(prepared.prepare("select * from lidos where id = :id"));
        prepared.bindValue(":id", id);
        ASSERT_TRUE(prepared.exec() && prepared.next());
        QSqlQuery written = db().read("select * from lidos where id = :id", {{"id", id}});
        ASSERT_TRUE(written.next());
        for (int c = 0; c < written.record().count(); ++c) {
            const QString column = written.record().fieldName(c);
            SCOPED_TRACE(QStringLiteral("row %1, %2").arg(id).arg(column).toStdString());
            const QVariant before = prepared.value(c), now = written.value(c);
            EXPECT_EQ(now.isNull(), before.isNull()) << describe(now);
            if (column == QLatin1String("pequeno")) {
                EXPECT_EQ(now.typeId(), before.isNull() ? before.typeId() : int(QMetaType::Int));
                EXPECT_EQ(now.toInt(), before.toInt());
                continue;
            }
            EXPECT_EQ(now.typeId(), before.typeId()) << describe(now) << " before " << describe(before);
            if (column == QLatin1String("quando"))
                EXPECT_EQ(now.toDateTime().isValid(), before.toDateTime().isValid());
            else
                EXPECT_TRUE(now == before) << describe(now) << " before " << describe(before);
        }
    }
}

// A placeholder the caller gave no value is the caller's mistake: the statement is refused, nothing
// is written as NULL in its place.
TEST_F(BoundValues, APlaceholderWithoutAValueIsRefused) {
    try {
        db().exec("insert into valores (id, texto) values (:id, :texto)", {{"id", 1}, {"text", "typo"}});
        FAIL() << "the statement ran";
    } catch (const db::DbError& e) {
        EXPECT_FALSE(e.serverText());
        EXPECT_TRUE(e.message().contains(":texto")) << e.message().toStdString();
    }
    EXPECT_EQ(db().scalar("select count(*) from valores").toInt(), 0);
}

// A picture of megabytes is stored whole: written as hexadecimal text it would pass the server's
// packet (16 MB by default), so such bytes travel as they are.
TEST_F(BoundValues, APictureOfMegabytesIsStoredWhole) {
    QByteArray picture(9 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = char((i * 7919) % 251);
    db().exec("insert into valores (id, bytes) values (1, :foto)", {{"foto", picture}});
    EXPECT_EQ(db().scalar("select bytes from valores where id = 1").toByteArray(), picture);
}

// A placeholder's mark inside a comment (version-gated ones too), or inside a text whose quote a backslash
// escapes, is no placeholder, whichever way the statement travels: with its values written into its text,
// or, carrying megabytes of bytes, as a prepared statement. Both go by one reading of the statement.
TEST_F(BoundValues, AMarkInACommentIsNoPlaceholderOnEitherPath) {
    const char* statements[] = {
        "insert into valores (id, bytes) values (:id, :foto) -- :nada\n",
        "insert into valores (id, bytes) values (:id, :foto) # :nada",
        "insert into valores (id, bytes) /* :nada, 'x */ values (:id, :foto)",
        "insert /* it's :nada */ into valores (id, bytes) values (:id, :foto)",
        "insert into valores (id, bytes) values (:id, :foto) /*!99999 :nada */",
        "insert into valores (id, texto, bytes) values (:id, 'D\\'Ávila [:nada', :foto)",
    };
    QByteArray large(1536 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char((i * 7919) % 251);
    int id = 0;
    for (const QByteArray& photo : {QByteArray("S\xC3\xA3o"), large}) {
        SCOPED_TRACE(photo.size() > 1024 ? "prepared" : "values in the text");
        for (const char* statement : statements) {
            SCOPED_TRACE(statement);
            ++id;
            EXPECT_NO_THROW(db().exec(QString::fromUtf8(statement), {{"id", id}, {"foto", photo}}));
            const auto row = db().first("select texto, bytes from valores where id = :id", {{"id", id}});
            ASSERT_TRUE(row.has_value());
            EXPECT_TRUE(row->value("bytes").toByteArray() == photo);
            if (QByteArray(statement).contains("texto")) {
                EXPECT_EQ(row->value("texto").toString(), QString::fromUtf8("D'Ávila [:nada"));
            }
        }
    }
}

// 50 statements of one text with bound values, as a list or a save sends them: one round trip each
// (the server's own counters say so), whether the caller reads or writes, inside a transaction too.
TEST_F(BoundValues, FiftyBoundStatementsCostOneRoundTripEach) {
    db().exec("insert into valores (id, texto) select seq, concat('linha ', seq) from seq_1_to_50");
    test::RoundTrips trips(db());
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(db().scalar("select texto from valores where id = :id", {{"id", i}}).toString(),
                  QStringLiteral("linha %1").arg(i));
    EXPECT_EQ(trips.sinceLast(), 50);
    for (int i = 1; i <= 50; ++i) db().rows("select id, texto from valores where id > :id limit 2", {{"id", i}});
    EXPECT_EQ(trips.sinceLast(), 50);
    {
        db::Transaction tx(db());
        trips.sinceLast();
        for (int i = 1; i <= 50; ++i)
            EXPECT_EQ(db().execAffected("update valores set inteiro = :n where id = :id", {{"n", i * 10}, {"id", i}}), 1);
        EXPECT_EQ(trips.sinceLast(), 50);
        tx.commit();
    }
    EXPECT_EQ(db().scalar("select sum(inteiro) from valores").toInt(), 12750);
}

namespace {

// Texts a clerk might type that break out of their quotes when escaped for one character set and read
// in another: characters whose bytes in big5, gbk, sjis or cp932 end in a backslash (0x5C) or begin a
// pair, the euro sign, a backslash, a quote, NUL, followed by a quote and SQL that would change the
// other rows; and a stride through the whole Basic Multilingual Plane, each followed the same way.
QStringList hostileTexts() {
    const QString tail = QStringLiteral("', nome = 0x4F5554524F where id <> 2 -- ");
    QStringList texts;
    for (const char* lead : {"€", "運", "功", "許", "表", "ソ", "能", "縗", "¿", "ÿ", "\\", "'", "\\'", "\xC2\xA5",
                             "😀", "Ç", "ç", "ã"})
        texts << QString::fromUtf8(lead) + tail << QString::fromUtf8(lead) + QStringLiteral("\\") + tail;
    for (char32_t c = 0xA0; c < 0xFFFE; c += 251) {
        if (c >= 0xD800 && c < 0xE000) continue;  // surrogates are no characters
        texts << QString::fromUcs4(&c, 1) + tail;
    }
    texts << QString::fromUtf8("a\0b'c", 5) << QStringLiteral("/*!99999 */ ' -- ");
    return texts;
}

}  // namespace

// An administrator changed his session's character set (the SQL command window, a line of an update
// script), even with the session's tracking of its variables turned off. His session is his own
// (db::TypedSession): a value a clerk types into any box right afterwards is still a value, each of a table
// of hostile texts stored byte for byte, changing no other row; his own statements still run under what he
// set; and the program's statements cost what they always do, nothing sent to put a connection back.
TEST_F(BoundValues, ATextStaysAValueWhateverCharacterSetTheAdministratorsSessionWasGiven) {
    db().exec("create table alunos (id int primary key, nome varchar(200)) default charset utf8mb4");
    db().exec("insert into alunos values (1, 'ANA'), (2, 'BIA'), (3, 'CAIO')");
    const QStringList texts = hostileTexts();
    const QStringList sessions[] = {
        {"SET NAMES big5"},
        {"SET NAMES gbk"},
        {"SET NAMES sjis"},
        {"SET NAMES cp932"},
        {"SET character_set_client = latin1"},
        {"SET SESSION session_track_system_variables = ''", "SET NAMES gbk"},
    };
    for (const QStringList& typed : sessions) {
        SCOPED_TRACE(typed.join("; ").toStdString());
        db::TypedSession his(db());
        for (const QString& statement : typed) his.exec(statement);
        test::RoundTrips trips(db());
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            db().exec("update alunos set nome = :nome where id = 2", {{"nome", text}});
            EXPECT_EQ(db().scalar("select group_concat(nome order by id separator '|') from alunos where id <> 2")
                          .toString(),
                      "ANA|CAIO");
            EXPECT_EQ(db().scalar("select hex(nome) from alunos where id = 2").toString(),
                      QString::fromLatin1(text.toUtf8().toHex().toUpper()));
            if (HasFailure()) return;
        }
        EXPECT_EQ(trips.sinceLast(), 3 * texts.size());
        QSqlQuery set = his.exec("select @@session.character_set_client");
        ASSERT_TRUE(set.next());
        EXPECT_EQ(set.value(0).toString().toStdString(), typed.last().section(' ', -1).toStdString());
    }
}
