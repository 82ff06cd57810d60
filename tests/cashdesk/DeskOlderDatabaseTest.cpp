// The receiving desk on an older school's database, whose titles' indexes carry the names the older
// upkeep gave them (the name of their first column): every list, search, total and end of the list
// reads, before the upkeep gives the indexes their names and after.
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/UnifiedPayoff.h"
#include "db/Schema.h"
#include "support/ModalKeys.h"
#include "ui/Grid.h"
#include "ui/PagedModel.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

// "name: columns" of the titles' indexes, primary key aside, sorted.
QStringList titleIndexes(db::Database& db) {
    QStringList out;
    for (const db::Row& r : db.rows("select INDEX_NAME, group_concat(COLUMN_NAME order by SEQ_IN_INDEX) cols "
                                    "from information_schema.STATISTICS where TABLE_SCHEMA = database() and "
                                    "TABLE_NAME = 'contasreceber' and INDEX_NAME <> 'PRIMARY' group by INDEX_NAME"))
        out << r.value("INDEX_NAME").toString().toLower() + ": " + r.value("cols").toString().toLower();
    out.sort();
    return out;
}

class DeskOnAnOlderDatabase : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        programs = titleIndexes(db());
        // Every named index of the titles made again as the older upkeep made it: "ADD INDEX (column)".
        QStringList changes;
        for (const db::TableDef& t : db::ProgramSchema()) {
            if (t.name.compare(QLatin1String("contasreceber"), Qt::CaseInsensitive) != 0) continue;
            for (const db::IndexDef& ix : t.indexes)
                if (!ix.primary && !ix.name.isEmpty())
                    changes << "DROP INDEX " + db::Identifier(ix.name)
                            << "ADD INDEX " + ix.definition.mid(ix.definition.indexOf('('));
        }
        db().exec("ALTER TABLE contasreceber " + changes.join(", "));
        ASSERT_TRUE(titleIndexes(db()).contains("codcli: codcli"));
        ASSERT_TRUE(titleIndexes(db()).contains("moeda: moeda,dtquitacao,dtvencimento"));
        ASSERT_TRUE(titleIndexes(db()).contains("dtquitacao: dtquitacao"));
    }
    void TearDown() override {
        desk.reset();
        // The next test finds the program's names again.
        db::RunSchemaUpkeep(db());
        EXPECT_EQ(titleIndexes(db()), programs);
        CashDeskFixture::TearDown();
    }
    void openDesk() {
        test::OpenDeskActive(desk);
        for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales, DeskTab::Paid}) {
            desk->fromDate(tab)->setDate(today().addYears(-1));
            desk->toDate(tab)->setDate(today().addYears(2));
        }
        ASSERT_EQ(desk->focusWidget(), desk->searchBox(DeskTab::Tuition));
    }
    QList<qint64> listed(DeskTab tab) {
        QList<qint64> out;
        for (int r = 0; r < desk->rowCount(tab); ++r) out << desk->rowAt(tab, r).value("codrec").toLongLong();
        return out;
    }
    qint64 current(DeskTab tab) {
        return desk->rowAt(tab, desk->grid(tab)->currentIndex().row()).value("codrec").toLongLong();
    }
    // The search of the tab, as the cashier types it: "ALUNO" or "CÓDIGO" chosen with the arrows.
    void search(DeskTab tab, bool byCode, const QString& text) {
        desk->searchBox(tab)->setFocus(Qt::TabFocusReason);
        PressKey(desk.get(), Qt::Key_Tab, Qt::ShiftModifier);  // onto the checked choice
        // The arrows move between the two choices; Space takes the one reached.
        QRadioButton* wanted = desk->searchByCode(tab);
        if (!byCode)
            for (QRadioButton* r : wanted->parentWidget()->findChildren<QRadioButton*>())
                if (r != desk->searchByCode(tab)) wanted = r;
        if (desk->focusWidget() != wanted) PressKey(desk.get(), byCode ? Qt::Key_Right : Qt::Key_Left);
        ASSERT_EQ(desk->focusWidget(), wanted);
        PressKey(desk.get(), Qt::Key_Space);
        ASSERT_EQ(desk->searchByCode(tab)->isChecked(), byCode);
        PressKey(desk.get(), Qt::Key_Tab);
        ASSERT_EQ(desk->focusWidget(), desk->searchBox(tab));
        PressKey(desk.get(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            PressKey(desk.get(), Qt::Key_Delete);
        else
            TypeKeys(desk.get(), text);
    }

    QStringList programs;
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

TEST_F(DeskOnAnOlderDatabase, ListsSearchesTotalsAndEndsReadWhateverTheIndexesAreCalled) {
    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 bia = addStudent("BIA LIMA");
    // More tuition titles than a page, three due a day; two of Bia's; a sale; two paid titles.
    const int many = ui::PagedModel::kPageRows + 40;
    db().exec(QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                             "moeda, moedaorig, acertado, codusur) select 41, :c, concat(seq, '/999'), 10, "
                             "current_date, current_date + interval seq div 3 day, 2, '2', 'S', 7 from seq_1_to_%1")
                  .arg(many),
              {{"c", ana}});
    const qint64 biaFirst = addTitle(bia, "100.00", today().addDays(-3));
    const qint64 biaLast = addTitle(bia, "120.00", today().addDays(many));  // the tuition list's last
    const qint64 sale = addTitle(ana, "80.00", today().addDays(2), kCheque, "1");
    const qint64 paid1 = addTitle(bia, "50.00", today().addDays(-10));
    const qint64 paid2 = addTitle(ana, "60.00", today().addDays(-9));
    for (const qint64 p : {paid1, paid2}) ASSERT_EQ(SettleInFull(db(), seen(p), cashier()), Payoff::Settled);
    const QString tuitionTotal = ui::FormatMoney(QVariant(many * 10 + 220));

    for (const bool upkept : {false, true}) {
        SCOPED_TRACE(upkept ? "after the upkeep" : "before the upkeep");
        if (upkept) {
            const db::UpkeepReport report = db::RunSchemaUpkeep(db());
            EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
            EXPECT_EQ(titleIndexes(db()), programs);
        }
        ui::ScriptedDialogs dialogs;
        openDesk();
        EXPECT_EQ(desk->rowCount(DeskTab::Tuition), ui::PagedModel::kPageRows);
        EXPECT_EQ(listed(DeskTab::Tuition).first(), biaFirst);
        EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), tuitionTotal);

        // The ends of the list by keys.
        PressKey(desk.get(), Qt::Key_Return);
        ASSERT_EQ(desk->focusWidget(), desk->grid(DeskTab::Tuition));
        PressKey(desk.get(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(current(DeskTab::Tuition), biaLast);
        PressKey(desk.get(), Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(current(DeskTab::Tuition), biaFirst);

        // By a name few students carry (from them to their titles), and by the student's code.
        search(DeskTab::Tuition, false, "BIA");
        EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{biaFirst, biaLast}));
        search(DeskTab::Tuition, true, QString::number(bia));
        EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{biaFirst, biaLast}));
        EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), tuitionTotal);
        search(DeskTab::Tuition, true, "");
        EXPECT_EQ(desk->rowCount(DeskTab::Tuition), ui::PagedModel::kPageRows);

        // The sales and the paid titles.
        PressKey(desk.get(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(desk->currentTab(), DeskTab::Sales);
        EXPECT_EQ(listed(DeskTab::Sales), (QList<qint64>{sale}));
        EXPECT_EQ(desk->totalLabel(DeskTab::Sales)->text(), QStringLiteral("80,00"));
        search(DeskTab::Sales, true, QString::number(ana));
        EXPECT_EQ(listed(DeskTab::Sales), (QList<qint64>{sale}));
        PressKey(desk.get(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(desk->currentTab(), DeskTab::Paid);
        EXPECT_EQ(listed(DeskTab::Paid), (QList<qint64>{paid2, paid1}));
        EXPECT_EQ(desk->totalLabel(DeskTab::Paid)->text(), QStringLiteral("110,00"));
        search(DeskTab::Paid, true, QString::number(paid1));
        EXPECT_EQ(listed(DeskTab::Paid), (QList<qint64>{paid1}));
        search(DeskTab::Paid, false, "SOUZA");
        EXPECT_EQ(listed(DeskTab::Paid), (QList<qint64>{paid2}));

        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('\n').toStdString();
        desk.reset();
    }
}

// An older school's titles in Aria, an engine without transactions: the start makes the table InnoDB. A
// unified payoff the server then refuses halfway (a trigger of the school's refuses its second title)
// writes nothing: the first title stays open too.
class DeskOnAriaTitles : public CashDeskFixture {};

TEST_F(DeskOnAriaTitles, TheStartGivesTheTitlesTransactionsAndARefusedUnifiedPayoffWritesNothing) {
    db().exec("alter table contasreceber engine=Aria");
    const db::UpkeepReport report = db::RunSchemaUpkeep(db());
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
    EXPECT_EQ(db().scalar("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = database() "
                          "and TABLE_NAME = 'contasreceber'")
                  .toString(),
              "InnoDB");

    const qint64 ana = addStudent("ANA SOUZA");
    const qint64 first = addTitle(ana, "100.00", today().addDays(5));
    const qint64 second = addTitle(ana, "100.00", today().addDays(35));
    db().exec(
        "create trigger zz_recusa_segunda before update on contasreceber for each row "
        "if new.dtquitacao is not null and old.dtquitacao is null then "
        "set @quitados = coalesce(@quitados, 0) + 1; "
        "if @quitados = 2 then signal sqlstate '45000' set message_text = 'recusado pela escola'; end if; "
        "end if");
    struct Drop {
        db::Database& db;
        ~Drop() { db.exec("drop trigger if exists zz_recusa_segunda"); }
    } drop{db()};
    db().exec("set @quitados = 0");
    const UnifiedRead shown = ReadUnified(db(), {first, second}, Money());
    ASSERT_TRUE(shown.refusal.isEmpty()) << shown.refusal.toStdString();
    EXPECT_THROW(SettleUnified(db(), shown, today(), cashier()), db::DbError);
    EXPECT_EQ(count("contasreceber", "dtquitacao is null and codrec in (:a, :b)", {{"a", first}, {"b", second}}), 2);
}

}  // namespace
}  // namespace tessaly::test
