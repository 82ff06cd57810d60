// A list read a page at a time (db::PagedQuery under ui::PagedModel): every row once and in order
// whatever the page size, the ties in its order and the rows other workstations add or remove between
// pages; a few pages held whichever way it is read; a page that cannot be read leaves the rows held.
#include "db/PagedQuery.h"
#include "support/TestDatabase.h"
#include "ui/PagedModel.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// A database of its own with `lista`: ids 1..count in groups of seven (many ties in `grupo`).
class PagedList : public ::testing::Test {
protected:
    void fill(int count) {
        db().exec("create table lista (id int primary key, grupo int not null, nome varchar(20))");
        db().exec(
            QStringLiteral("insert into lista select seq, seq div 7, concat('N', seq) from seq_1_to_%1").arg(count));
    }
    db::PagedQuery query(QList<db::PagedQuery::Key> order) {
        db::PagedQuery q;
        q.select = "id, grupo, nome";
        q.from = "lista";
        q.order = std::move(order);
        return q;
    }
    QList<int> whole(const db::PagedQuery& q) {
        QList<int> ids;
        const auto [sql, params] = q.wholeStatement();
        for (const db::Row& r : db().rows(sql, params)) ids << r.value("id").toInt();
        return ids;
    }
    static QList<int> held(const ui::PagedModel& model) {
        QList<int> ids;
        for (int r = 0; r < model.rowCount(); ++r) ids << model.value(r, "id").toInt();
        return ids;
    }
    db::Database& db() { return t_.db(); }
    test::TestDatabase t_{false};
};

using Key = db::PagedQuery::Key;

TEST_F(PagedList, EveryRowOnceInOrderWhateverThePageSizeAndTheTies) {
    fill(50);
    const QList<QList<Key>> orders = {
        {{"grupo", false}, {"id", false}},
        {{"grupo", true}, {"id", false}},  // mixed directions
        {{"grupo", true}, {"id", true}},
    };
    // Read whole, or in parts (each read on its own, the first rows of all kept).
    const QList<QStringList> splits = {{}, {"mod(id, 3) = 0", "mod(id, 3) = 1", "mod(id, 3) = 2"}};
    for (const QList<Key>& order : orders)
        for (const QStringList& parts : splits) {
            db::PagedQuery q = query(order);
            q.parts = parts;
            const QList<int> expected = whole(q);
            ASSERT_EQ(expected.size(), 50);
            EXPECT_EQ(expected, whole(query(order)));
            for (const int pageRows : {1, 3, 7, 50, 60}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 %2, %3 parts, page %4")
                        .arg(order.first().descending ? "desc" : "asc", order.last().descending ? "desc" : "asc")
                        .arg(parts.size())
                        .arg(pageRows)
                        .toStdString());
                ui::PagedModel model(nullptr, pageRows, 1000);
                model.load(q, &db());
                while (model.canFetchMore()) model.fetchMore();
                EXPECT_EQ(held(model), expected);
                // From the end backwards: the same rows.
                model.load(q, &db());
                ASSERT_TRUE(model.goToEnd());
                while (model.hasRowsBefore()) ASSERT_GT(model.fetchBefore(), 0);
                EXPECT_EQ(held(model), expected);
            }
        }
}

TEST_F(PagedList, RowsAddedOrRemovedBetweenPagesNeitherRepeatNorHideOthers) {
    fill(20);
    ui::PagedModel model(nullptr, 5, 1000);
    model.load(query({{"grupo", false}, {"id", false}}), &db());
    ASSERT_EQ(held(model), (QList<int>{1, 2, 3, 4, 5}));
    // Another workstation: the last row held and one of the next page go, rows come before and after.
    db().exec("delete from lista where id in (5, 7)");
    db().exec("insert into lista values (0, 0, 'ANTES'), (100, 99, 'DEPOIS'), (50, 0, 'MEIO')");
    while (model.canFetchMore()) model.fetchMore();
    EXPECT_EQ(held(model), (QList<int>{1, 2, 3, 4, 5, 6, 50, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 100}));
}

TEST_F(PagedList, AListWithoutOrderIsRefusedAtOnce) {
    fill(5);
    ui::PagedModel model(nullptr, 2, 10);
    EXPECT_THROW(model.load(query({}), &db()), db::DbError);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
}

// Read on and on in either direction, the model holds at most its pages, and they are always one
// stretch of the list.
TEST_F(PagedList, HoldsAFewPagesWhicheverWayItIsRead) {
    fill(1000);
    const db::PagedQuery q = query({{"grupo", true}, {"id", false}});
    const QList<int> list = whole(q);
    ui::PagedModel model(nullptr, 10, 3);
    auto stretch = [&] {
        const QList<int> ids = held(model);
        EXPECT_LE(ids.size(), 30);
        const qsizetype at = list.indexOf(ids.value(0));
        EXPECT_EQ(list.mid(at, ids.size()), ids);
        return at;
    };
    model.load(q, &db());
    EXPECT_FALSE(model.hasRowsBefore());
    qsizetype at = 0;
    while (model.canFetchMore()) {
        model.fetchMore();
        at = stretch();
    }
    EXPECT_EQ(at + model.rowCount(), 1000);
    EXPECT_TRUE(model.hasRowsBefore());
    while (model.hasRowsBefore()) {
        model.fetchBefore();
        at = stretch();
        EXPECT_TRUE(model.hasRowsAfter());
    }
    EXPECT_EQ(at, 0);
    // The ends at once.
    ASSERT_TRUE(model.goToEnd());
    EXPECT_EQ(held(model), list.mid(990));
    EXPECT_FALSE(model.hasRowsAfter());
    EXPECT_TRUE(model.hasRowsBefore());
    ASSERT_TRUE(model.goToStart());
    EXPECT_EQ(held(model), list.mid(0, 10));
}

// The database out of reach while the list is open (the connection dropped and cannot be made again):
// reading on keeps the rows held, stops, and says so in Portuguese; nothing escapes to the view.
TEST_F(PagedList, APageThatCannotBeReadKeepsTheRowsAndSaysSo) {
    fill(100);
    const QString user = "pg_" + t_.name().right(10);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        db().exec(QStringLiteral("create user '%1'@'%2' identified by 'caixa'").arg(user, QLatin1String(host)));
        db().exec(QStringLiteral("grant select on `%1`.* to '%2'@'%3'").arg(t_.name(), user, QLatin1String(host)));
    }
    db::ConnectionSettings settings = test::TestServer(t_.name());
    settings.user = user;
    settings.password = "caixa";
    {
        db::Database cashier("caixa_sem_rede");
        ASSERT_TRUE(cashier.open(settings));
        ui::PagedModel model(nullptr, 10, 5);
        model.load(query({{"id", false}}), &cashier);
        model.fetchMore();
        ASSERT_EQ(model.rowCount(), 20);

        const qint64 id = cashier.scalar("select connection_id()").toLongLong();
        for (const char* host : {"127.0.0.1", "localhost"})
            db().exec(QStringLiteral("alter user '%1'@'%2' account lock").arg(user, QLatin1String(host)));
        db().exec("kill connection " + QString::number(id));

        ui::ScriptedDialogs dialogs;
        EXPECT_NO_THROW(model.fetchMore());
        EXPECT_EQ(model.fetchBefore(), 0);
        EXPECT_EQ(model.rowCount(), 20);
        EXPECT_EQ(model.value(19, "id").toInt(), 20);
        EXPECT_FALSE(model.canFetchMore()) << "no more reading on until the list is read again";
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.last().text.startsWith("Não foi possível ler o restante desta lista."))
            << dialogs.last().text.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains("conexão com o banco de dados foi interrompida"));
        EXPECT_FALSE(dialogs.last().text.contains("Lost connection"));
        EXPECT_FALSE(model.goToEnd());
        EXPECT_EQ(model.rowCount(), 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts().size(), 2);
    }
    for (const char* host : {"127.0.0.1", "localhost"})
        db().exec(QStringLiteral("drop user '%1'@'%2'").arg(user, QLatin1String(host)));
}

}  // namespace
