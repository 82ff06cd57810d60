// Statements over many rows (db/ManyRows.h): what they store of every value, against a prepared
// statement of the same value, and how they fit a server's packet.
#include "db/ManyRows.h"
#include "support/OwnServer.h"
#include "support/RoundTrips.h"
#include "support/TestDatabase.h"

#include "core/Fixed4.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace tessaly;

namespace {

std::string described(const QVariant& v) {
    QString text;
    if (v.typeId() == QMetaType::QByteArray)
        text = QString::fromLatin1(v.toByteArray().left(20).toHex());
    else if (v.typeId() == QMetaType::QDateTime)
        text = v.toDateTime().toString(Qt::ISODateWithMs);
    else if (v.typeId() == QMetaType::QString)
        text = QString::fromLatin1(v.toString().left(12).toUtf8().toHex()) + " (" +
               QString::number(v.toString().size()) + ")";
    else
        text = v.toString().left(40);
    return std::string(v.metaType().isValid() ? v.metaType().name() : "invalid") + (v.isNull() ? " NULL " : " ") +
           text.toStdString();
}

// A database of its own with a table of every kind of column.
class ManyRowsValues : public ::testing::Test {
protected:
    ManyRowsValues() {
        db().exec(
            "create table valores (id int primary key, outra int, texto longtext, curto varchar(10), "
            "latino varchar(20) character set latin1, letra char(1), texto_bin varchar(100) collate utf8mb4_bin, "
            "bytes mediumblob, pequeno tinyint, inteiro int, grande bigint, sem_sinal bigint unsigned, "
            "numero decimal(15,2), nota decimal(6,2), real_ double, data date, momento datetime(3), "
            "momento_s datetime, hora time(3), hora_s time) default charset utf8mb4");
    }
    db::Database& db() { return t_.db(); }

    // The column's stored bytes of row `id`, or "NULL"; "none" without the row.
    QString stored(const QString& column, int id) {
        const auto row = db().first(QStringLiteral("select hex(cast(%1 as binary)) as b, %1 is null as n from valores "
                                                   "where id = :id")
                                        .arg(column),
                                    {{"id", id}});
        if (!row) return QStringLiteral("none");
        return row->value("n").toInt() ? QStringLiteral("NULL") : row->value("b").toString();
    }

private:
    test::TestDatabase t_{false};
};

QList<QVariant> edgeValues() {
    QString longText;
    while (longText.toUtf8().size() <= 70000) longText += QString::fromUtf8("D'Ávila \\ \"ç\" 😀\n");
    return {
        QString("abc"),
        QString(""),
        QString(),
        QString("D'Á\\vila 😀 \"x\""),
        QString("12"),
        QString(" 1.5 "),
        QString("7,5"),
        QString("abc"),
        QString("2024-02-29"),
        QString("2024-02-29 10:11:12"),
        QString("10:11"),
        QString::fromUtf8("a\0b\r\n\t\x1a", 7),
        longText,
        QString(QChar(0xD800)) + "a",
        QString(QChar(0xDC00)),
        QString("€ Ş"),
        -5,
        4000000000u,
        std::numeric_limits<qlonglong>::min(),
        std::numeric_limits<qlonglong>::max(),
        qulonglong(1) << 63,
        std::numeric_limits<qulonglong>::max(),
        true,
        false,
        0.1,
        -0.0,
        1e300,
        1e20,
        1.0 / 3.0,
        0.30000000000000004,
        5e-324,
        20240229.0,
        7.555,
        std::nan(""),
        std::numeric_limits<double>::infinity(),
        1.1f,
        QVariant::fromValue<short>(7),
        QChar('x'),
        QDate(2024, 2, 29),
        QDate(1, 1, 1),
        QDate(),
        QDate(10000, 1, 1),
        QTime(13, 14, 15, 16),
        QTime(7, 0),
        QTime(25, 0),
        QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)),
        QDateTime(QDate(2024, 1, 2), QTime(23, 30), QTimeZone::utc()),
        QDateTime(QDate(2018, 11, 4), QTime(0, 0)),
        QDateTime(),
        QByteArray("S\xC3\xA3o"),
        QByteArray("\xff\x00'", 3),
        QByteArray(""),
        QByteArray(),
        QByteArray("42"),
        QStringList{"a", "b"},
        QVariant(),
        QVariant(QMetaType(QMetaType::Int)),
    };
}

const char* const kColumns[] = {"texto",   "curto",   "latino",  "letra",     "texto_bin", "bytes",
                                "pequeno", "inteiro", "grande",  "sem_sinal", "numero",    "nota",
                                "real_",   "data",    "momento", "momento_s", "hora",      "hora_s"};

}  // namespace

// Each value written by the many-rows update (beside a row that writes another column) and by the
// many-rows insert is stored as a prepared statement stores it, in a strict and a lenient mode: the
// same bytes, a refusal from both, or the program's own refusal, in Portuguese, with nothing written.
TEST_F(ManyRowsValues, StoreWhatAPreparedStatementStores) {
    const QList<QVariant> values = edgeValues();
    for (const char* mode : {"STRICT_TRANS_TABLES", ""}) {
        db().exec("set session sql_mode = :m", {{"m", QString::fromLatin1(mode)}});
        for (const char* name : kColumns) {
            const QString column = QString::fromLatin1(name);
            for (const QVariant& value : values) {
                SCOPED_TRACE(std::string("mode '") + mode + "', column " + name + ", " + described(value));
                db().exec("delete from valores");
                db().exec("insert into valores (id) values (2), (3)");
                QSqlQuery prepared(db().handle());
                ASSERT_TRUE(
                    prepared.prepare(QStringLiteral("insert into valores (id, %1) values (1, :valor)").arg(column)));
                prepared.bindValue(":valor", value);
                const bool preparedStored = prepared.exec();
                const QString expected = preparedStored ? stored(column, 1) : QStringLiteral("refused");

                const auto check = [&](const char* way, const std::function<void()>& write, int id,
                                       const QString& untouched) {
                    try {
                        write();
                        EXPECT_EQ(stored(column, id), expected) << way;
                    } catch (const db::DbError& e) {
                        if (e.serverText()) {
                            EXPECT_FALSE(preparedStored) << way << ": " << e.message().toStdString();
                        }
                        EXPECT_EQ(stored(column, id), untouched) << way << ": something was written";
                        EXPECT_EQ(db().scalar("select count(*) from valores where outra is not null").toInt(), 0)
                            << way;
                    }
                };
                check(
                    "update",
                    [&] {
                        db::UpdateRowsFromJson(db(), "valores", "id", {{2, {{column, value}}}, {3, {{"outra", 1}}}});
                    },
                    2, QStringLiteral("NULL"));
                check(
                    "insert",
                    [&] {
                        db::InsertRows(db(), "valores", {"id", column}, {{4, value}});
                    },
                    4, QStringLiteral("none"));
            }
        }
    }
}

// Every value into one column in one call, in the lenient mode that stores them all: rows whose values
// differ in type go in statements of their own, and each row stores what its value alone stored.
TEST_F(ManyRowsValues, RowsOfEveryTypeInOneCall) {
    db().exec("set session sql_mode = ''");
    QList<QVariant> values;
    for (const QVariant& v : edgeValues())
        if (v.typeId() != QMetaType::Double || std::isfinite(v.toDouble()))
            if (!(v.typeId() == QMetaType::QDate && v.toDate().year() > 9999)) values << v;
    for (const char* name : kColumns) {
        SCOPED_TRACE(name);
        const QString column = QString::fromLatin1(name);
        db().exec("delete from valores");
        QList<db::KeyedValues> rows;
        QList<QVariantList> inserts;
        for (int i = 0; i < values.size(); ++i) {
            QSqlQuery prepared(db().handle());
            prepared.prepare(QStringLiteral("insert into valores (id, %1) values (:id, :valor)").arg(column));
            prepared.bindValue(":id", 1000 + i);
            prepared.bindValue(":valor", values.at(i));
            ASSERT_TRUE(prepared.exec()) << described(values.at(i));
            db().exec("insert into valores (id) values (:id)", {{"id", 2000 + i}});
            rows << db::KeyedValues(2000 + i, {{column, values.at(i)}});
            inserts << QVariantList{3000 + i, values.at(i)};
            // Every other row writes another column only.
            db().exec("insert into valores (id) values (:id)", {{"id", 4000 + i}});
            rows << db::KeyedValues(4000 + i, {{"outra", i}});
        }
        EXPECT_EQ(db::UpdateRowsFromJson(db(), "valores", "id", rows), rows.size());
        EXPECT_EQ(db::InsertRows(db(), "valores", {"id", column}, inserts).rows, inserts.size());
        for (int i = 0; i < values.size(); ++i) {
            const QString expected = stored(column, 1000 + i);
            EXPECT_EQ(stored(column, 2000 + i), expected) << "update: " << described(values.at(i));
            EXPECT_EQ(stored(column, 3000 + i), expected) << "insert: " << described(values.at(i));
            EXPECT_EQ(stored(column, 4000 + i), QStringLiteral("NULL")) << described(values.at(i));
        }
    }
}

// The clerks see title numbers (an auto-increment key): the rows of an insert, and those of the next
// one, take consecutive keys, none skipped between them.
TEST_F(ManyRowsValues, InsertedRowsTakeConsecutiveKeys) {
    db().exec(
        "create table titulos (codrec int auto_increment primary key, parcela varchar(10), "
        "vlliq decimal(15,2)) engine = InnoDB");
    const auto instalments = [](int count) {
        QList<QVariantList> rows;
        for (int i = 1; i <= count; ++i) rows << QVariantList{QStringLiteral("%1/%2").arg(i).arg(count), "150.00"};
        return rows;
    };
    const db::InsertedRows first = db::InsertRows(db(), "titulos", {"parcela", "vlliq"}, instalments(5));
    const db::InsertedRows next = db::InsertRows(db(), "titulos", {"parcela", "vlliq"}, instalments(3));
    EXPECT_EQ(first.rows, 5);
    EXPECT_EQ(next.rows, 3);
    EXPECT_EQ(next.firstKey, first.firstKey + 5);
    EXPECT_EQ(db().scalar("select group_concat(codrec - :f, '=', parcela order by codrec) from titulos",
                          {{"f", first.firstKey}})
                  .toString()
                  .toStdString(),
              "0=1/5,1=2/5,2=3/5,3=4/5,4=5/5,5=1/3,6=2/3,7=3/3");
}

// Rows written by key lock only themselves, whatever the table's size: on a table of a couple of dozen rows,
// which the server would rather scan whole (locking every row), another connection writes the other rows at
// once while the transaction is still open.
TEST_F(ManyRowsValues, OnlyTheRowsWrittenAreLocked) {
    db().exec("create table chamada (id int primary key, numero int, turma int, key (turma)) engine = InnoDB");
    for (int id = 1; id <= 20; ++id) db().exec("insert into chamada values (:id, 0, :t)", {{"id", id}, {"t", id % 4}});
    db().exec("analyze table chamada");
    db::Database other(QStringLiteral("outra_mesa"));
    ASSERT_TRUE(other.open(db().settings()));
    other.setLockWait(1);
    db::Transaction tx(db());
    QList<db::KeyedValues> rows;
    for (const int id : {4, 8, 12, 16, 17, 18}) rows << db::KeyedValues{id, {{"numero", id}}};
    EXPECT_EQ(db::UpdateRowsFromJson(db(), "chamada", "id", rows), 6);
    for (const int id : {1, 2, 7, 11, 13, 20}) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(other.exec("update chamada set numero = 9 where id = :id", {{"id", id}}));
    }
}

namespace {

// A server whose packet is 1 MiB (an older school's, or a small cloud's), of its own: no other test
// meets its limit.
class ManyRowsPacket : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<test::OwnServer>();
        error_ = server_->ok() ? server_->exec("set global max_allowed_packet = 1048576") : QStringLiteral("no server");
        if (error_.isEmpty()) error_ = server_->exec("create database escola character set utf8mb4");
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        ASSERT_EQ(error_.toStdString(), "");
        ASSERT_TRUE(db_.open(server_->settings(QStringLiteral("escola"))));
        ASSERT_EQ(db_.packetLimit(), 1024 * 1024);
        db_.exec("drop table if exists linhas");
        db_.exec(
            "create table linhas (id int auto_increment primary key, texto varchar(200), numero int) "
            "default charset utf8mb4");
    }
    db::Database db_{QStringLiteral("pacote_linhas")};
    static inline std::unique_ptr<test::OwnServer> server_;
    static inline QString error_;
};

// About 170 bytes of text with accents and quotes, other for each row.
QString rowText(int i) {
    return QStringLiteral("Aviso nº %1 à família D'Ávila: \"reunião\" às 19h \\ sala %1 ").arg(i).repeated(2);
}

}  // namespace

// 20,000 rows, about 3 MB as one insert (4 MB as one update), on a 1 MiB packet: inserted and updated
// whole in a few statements each, the inserted keys following the first one by one in the rows' order; a
// row refused in the last statement leaves nothing of the earlier ones.
TEST_F(ManyRowsPacket, RowsPastThePacketGoInAFewStatementsWholeOrNothing) {
    constexpr int kRows = 20000;
    QList<QVariantList> rows;
    for (int i = 0; i < kRows; ++i) rows << QVariantList{rowText(i), i};
    test::RoundTrips trips(db_);
    const db::InsertedRows made = db::InsertRows(db_, "linhas", {"texto", "numero"}, rows);
    const qint64 insertTrips = trips.sinceLast();
    EXPECT_EQ(made.rows, kRows);
    EXPECT_GE(insertTrips, 3 + 2);  // more than one statement, inside a transaction
    EXPECT_LE(insertTrips, 6 + 2);
    // Made in the rows' order, each key the one after the row before's.
    EXPECT_EQ(db_.scalar("select count(*) from linhas where id - :f = numero and texto = concat(repeat(concat("
                         "'Aviso nº ', numero, ' à família D''Ávila: \"reunião\" às 19h \\\\ sala ', numero, ' '), 2))",
                         {{"f", made.firstKey}})
                  .toInt(),
              kRows);
    QList<qint64> keys;
    for (const db::Row& r : db_.rows("select id from linhas order by id")) keys << r.value("id").toLongLong();

    QList<db::KeyedValues> changes;
    for (int i = 0; i < kRows; ++i) changes << db::KeyedValues(keys.at(i), {{"texto", rowText(kRows - i)}});
    EXPECT_EQ(db::UpdateRowsFromJson(db_, "linhas", "id", changes), kRows);
    const qint64 updateTrips = trips.sinceLast();
    EXPECT_GE(updateTrips, 4 + 2);
    EXPECT_LE(updateTrips, 8 + 2);
    EXPECT_EQ(db_.scalar("select count(*) from linhas where texto = concat(repeat(concat('Aviso nº ', :n - numero,"
                         " ' à família D''Ávila: \"reunião\" às 19h \\\\ sala ', :n - numero, ' '), 2))",
                         {{"n", kRows}})
                  .toInt(),
              kRows);

    // The last row refused by the server: nothing of the rows before it stays.
    db_.exec(
        "create trigger recusa before update on linhas for each row"
        " begin if new.numero = -1 then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    changes.clear();
    for (int i = 0; i < kRows; ++i)
        changes << db::KeyedValues(keys.at(i),
                                   {{"texto", QStringLiteral("trocado")}, {"numero", i == kRows - 1 ? -1 : i}});
    EXPECT_THROW(db::UpdateRowsFromJson(db_, "linhas", "id", changes), db::DbError);
    EXPECT_EQ(db_.scalar("select count(*) from linhas where texto = 'trocado'").toInt(), 0);
    db_.exec(
        "create trigger recusa_insercao before insert on linhas for each row"
        " begin if new.numero = -1 then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    rows.last()[1] = -1;
    EXPECT_THROW(db::InsertRows(db_, "linhas", {"texto", "numero"}, rows), db::DbError);
    EXPECT_EQ(db_.scalar("select count(*) from linhas").toInt(), kRows);
}

// A row whose values pass the packet when written into the text (a picture of 700 KB is 1.4 MB as
// hexadecimal) goes alone, in its place among the others, as any statement with such a value goes; one
// the packet cannot take even so is refused with both sizes, and nothing of the insert is written.
TEST_F(ManyRowsPacket, ARowPastThePacketAsTextGoesAlone) {
    db_.exec("drop table if exists fotos");
    db_.exec("create table fotos (id int auto_increment primary key, foto mediumblob)");
    QByteArray picture(700 * 1024, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = char((i * 7919) % 251);
    const db::InsertedRows made =
        db::InsertRows(db_, "fotos", {"foto"}, {{QByteArray("antes")}, {picture}, {QByteArray("depois")}});
    EXPECT_EQ(made.rows, 3);
    const QList<db::Row> stored = db_.rows("select id, foto from fotos order by id");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).value("id").toLongLong(), made.firstKey);
    EXPECT_EQ(stored.at(0).value("foto").toByteArray(), QByteArray("antes"));
    EXPECT_TRUE(stored.at(1).value("foto").toByteArray() == picture);
    EXPECT_EQ(stored.at(2).value("foto").toByteArray(), QByteArray("depois"));

    db_.exec("delete from fotos");
    try {
        db::InsertRows(db_, "fotos", {"foto"}, {{QByteArray("antes")}, {QByteArray(1536 * 1024, 'x')}});
        ADD_FAILURE() << "a row past the packet was sent";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("1,5 MB"))) << e.message().toStdString();
    }
    EXPECT_EQ(db_.scalar("select count(*) from fotos").toInt(), 0);
}

// Rows a server refuses among 20,000 sent in statements of a couple of thousand (a 1 MiB packet): the
// first, two side by side, one in the middle and the last. Each is found in the statement that held it,
// told with its values and the refusal, and left out; every other row is made, in the rows' order. A few
// dozen statements for each refused row at most, never one per row of its statement.
TEST_F(ManyRowsPacket, RefusedRowsAreFoundByHalvesAndTheRestMade) {
    constexpr int kRows = 20000;
    db_.exec("create trigger recusa before insert on linhas for each row begin if new.numero in (0, 7, 8, 9999, 19999)"
             " then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    test::RoundTrips trips(db_);
    db::RowInserter inserter(db_, "linhas", {"texto", "numero"});
    QList<int> refused;
    inserter.onRowRefused([&](const QVariantList& row, const db::DbError& e) {
        EXPECT_EQ(row.value(0).toString(), rowText(row.value(1).toInt()));
        EXPECT_EQ(e.nativeCode(), "1644");
        refused << row.value(1).toInt();
    });
    for (int i = 0; i < kRows; ++i) inserter.add({rowText(i), i});
    EXPECT_EQ(inserter.finish().rows, kRows - 5);
    EXPECT_EQ(refused, (QList<int>{0, 7, 8, 9999, 19999}));
    EXPECT_LT(trips.sinceLast(), 5 * 30);
    QList<int> made;
    for (const db::Row& r : db_.rows("select numero from linhas order by id")) made << r.value("numero").toInt();
    ASSERT_EQ(made.size(), kRows - 5);
    EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
    EXPECT_EQ(made.first(), 1);
    EXPECT_EQ(made.last(), 19998);
}

// Rows refused for a key the table holds already (a refusal whose own write the server counts) and rows a
// trigger refuses (whose write it does not), among 20,000: each told once, every other row made once in the
// rows' order, in a few statements for each refused row.
TEST_F(ManyRowsPacket, RowsRefusedByAKeyOrByATriggerAreEachToldOnce) {
    constexpr int kRows = 20000;
    db_.exec("alter table linhas add unique key ux_numero (numero)");
    db_.exec("insert into linhas (texto, numero) values ('antes', 7), ('antes', 5000), ('antes', 19999)");
    db_.exec("create trigger recusa before insert on linhas for each row begin if new.numero in (8, 12000)"
             " then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
    test::RoundTrips trips(db_);
    db::RowInserter inserter(db_, "linhas", {"texto", "numero"});
    QList<int> refused;
    QStringList codes;
    inserter.onRowRefused([&](const QVariantList& row, const db::DbError& e) {
        refused << row.value(1).toInt();
        codes << e.nativeCode();
    });
    for (int i = 0; i < kRows; ++i) inserter.add({rowText(i), i});
    EXPECT_EQ(inserter.finish().rows, kRows - 5);
    EXPECT_EQ(refused, (QList<int>{7, 8, 5000, 12000, 19999}));
    EXPECT_EQ(codes, (QStringList{"1062", "1644", "1062", "1644", "1062"}));
    EXPECT_LT(trips.sinceLast(), 5 * 12);
    QList<int> made;
    for (const db::Row& r : db_.rows("select numero from linhas where texto <> 'antes' order by id"))
        made << r.value("numero").toInt();
    ASSERT_EQ(made.size(), kRows - 5);
    EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
    EXPECT_EQ(db_.scalar("select count(*) - count(distinct numero) from linhas").toInt(), 0);
}

// On a table without transactions (MyISAM) a refused statement keeps the rows before the refused one:
// known by the rows' own keys (leaveOutExisting) or by the keys the server gave them, they are not sent
// again, and every other row is stored once; where neither tells, the refusal is raised and no row is
// stored twice.
TEST_F(ManyRowsPacket, RowsARefusedStatementKeptWithoutTransactionsAreNotSentAgain) {
    constexpr int kRows = 20000;
    const struct {
        const char* name;
        const char* table;
        bool ownKey;
        bool raised;
    } cases[] = {
        {"the rows' own key", "create table guardadas (numero int primary key, texto varchar(200)) engine = MyISAM",
         true, false},
        {"a key the server gives",
         "create table guardadas (id int auto_increment primary key, numero int, texto varchar(200)) engine = MyISAM",
         false, false},
        {"no key", "create table guardadas (numero int, texto varchar(200)) engine = MyISAM", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("drop table if exists guardadas");
        db_.exec(QString::fromLatin1(c.table));
        db_.exec("create trigger recusa before insert on guardadas for each row begin if new.numero in"
                 " (0, 7, 8, 9999, 19999) then signal sqlstate '45000' set message_text = 'recusada'; end if; end");
        db::RowInserter inserter(db_, "guardadas", {"texto", "numero"});
        if (c.ownKey) inserter.leaveOutExisting("numero");
        QList<int> refused;
        inserter.onRowRefused([&](const QVariantList& row, const db::DbError&) { refused << row.value(1).toInt(); });
        bool raised = false;
        try {
            for (int i = 0; i < kRows; ++i) inserter.add({rowText(i), i});
            inserter.finish();
        } catch (const db::DbError& e) {
            raised = true;
            EXPECT_EQ(e.nativeCode(), "1644");
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(db_.scalar("select count(*) - count(distinct numero) from guardadas").toInt(), 0);
        if (c.raised) continue;
        EXPECT_EQ(refused, (QList<int>{0, 7, 8, 9999, 19999}));
        EXPECT_EQ(db_.scalar("select count(*) from guardadas").toInt(), kRows - 5);
    }
}

// Why a server refused a row, in Portuguese, by the refusal's number, naming the column its words name.
TEST(RowRefusalText, SaysWhyInPortugueseNamingTheColumn) {
    const struct {
        const char* code;
        const char* words;
        const char* text;
    } cases[] = {
        {"1406", "Data too long for column 'cliente' at row 1312",
         "O texto é maior do que a coluna \"cliente\" aceita (erro 1406)."},
        {"1264", "Out of range value for column 'ordemboletim' at row 1",
         "O número está fora dos limites da coluna \"ordemboletim\" (erro 1264)."},
        {"1062", "Duplicate entry '7' for key 'PRIMARY'", "Já existe um registro com a mesma chave (erro 1062)."},
        {"1048", "Column 'cnpj' cannot be null", "A coluna \"cnpj\" não aceita valor vazio (erro 1048)."},
        {"1366", "Incorrect integer value: 'x' for column `nuvem`.`notas`.`ordemboletim` at row 3",
         "Um valor não é válido para a coluna \"ordemboletim\" (erro 1366)."},
        {"1292", "Incorrect date value: '2025-02-30'", "Um valor não é válido para a coluna (erro 1292)."},
        {"1644", "recusada", "O servidor recusou a linha (erro 1644)."},
        {"1406", "Data too long", "O texto é maior do que a coluna aceita (erro 1406)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::RowRefusalText(db::DbError::fromServer(QString::fromUtf8(c.words), {}, QString::fromUtf8(c.code))),
                  QString::fromUtf8(c.text))
            << c.code << " " << c.words;
}
