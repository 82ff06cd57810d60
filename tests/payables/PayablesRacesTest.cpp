#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "support/TestDatabase.h"
#include "ui/Dialogs.h"
#include "ui/ScriptedDialogs.h"

#include <QPushButton>
#include <QThread>

#include <latch>
#include <thread>

using namespace tessaly;
using namespace tessaly::payables;

namespace tessaly::test {

// The treasurer pays part of a title in the window while another workstation pays it in full, 25
// times over: one of them pays, the other hears that it was paid, in Portuguese.
TEST_F(PayablesFixture, PartialPaymentAgainstAFullPaymentAtAnotherWorkstation) {
    const qint64 supplier = addSupplier(QStringLiteral("PAPELARIA"));
    const qint64 account = addAccount(QStringLiteral("MATERIAL"));
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        db().exec("delete from contaspagar");
        const qint64 title = addPayable(supplier, 0, account, "100.00", today());
        ui::ScriptedDialogs dialogs;
        TfrmBaixaContasPagarParcial window(title, {});
        window.show();
        ASSERT_TRUE(window.loaded());
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.Edit1()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(window.Edit1(), "30,00");
        QTest::keyClick(window.Edit1(), Qt::Key_Tab);
        ASSERT_TRUE(window.btnProcessar()->isEnabled()) << dialogs.texts().join('|').toStdString();
        dialogs.answerYes();

        std::latch start(2);
        bool paidThere = false;
        QString shownThere;
        std::thread other([&] {
            db::Database connection(QStringLiteral("outra_estacao"));
            const bool open = connection.open(TestServer(shared().name()));
            start.arrive_and_wait();
            if (!open) return;
            QThread::usleep(unsigned(round % 5) * 300);
            try {
                paidThere = payAsListed(connection, title, QStringLiteral("3"));
                if (!paidThere) shownThere = PaidMeanwhileText();
            } catch (const db::DbError& e) {
                shownThere = ui::Dialogs::errorText(e);
            }
        });
        start.arrive_and_wait();
        QTest::mouseClick(window.btnProcessar(), Qt::LeftButton);
        other.join();

        const bool paidHere = dialogs.contains(QStringLiteral("Operação concluída com sucesso!!!"));
        EXPECT_NE(paidHere, paidThere) << "exactly one payment";
        if (paidHere) {
            EXPECT_EQ(shownThere, PaidMeanwhileText());
            EXPECT_EQ(payable(title).value("vlpago").toString(), "30.00");
            EXPECT_EQ(count("contaspagar", "dtpagamento is null and valor = 70"), 1);
        } else {
            EXPECT_EQ(dialogs.last().text, PaidMeanwhileText());
            EXPECT_EQ(payable(title).value("vlpago").toString(), "100.00");
            EXPECT_EQ(count("contaspagar"), 1);
        }
        const QStringList system{QStringLiteral("Deseja processar esse pagamento?"),
                                 QStringLiteral("Operação concluída com sucesso!!!"), PaidMeanwhileText(), QString()};
        const QStringList shown = dialogs.texts() << shownThere;
        for (const QString& text : shown)
            EXPECT_TRUE(system.contains(text)) << "not a text of the system: " << text.toStdString();
    }
}

// The full payment of another workstation lands between the partial payment's read of the title and its
// guarded update, on a table whose engine keeps no locks and no rollback (MyISAM, as an older school's may
// be before the start converts it): the partial payment hears that the title was paid, and leaves no
// balance behind it, since its balance is written only after its guarded update took the title.
TEST_F(PayablesFixture, APartialPaymentBeatenByAFullOneLeavesNoBalanceEvenWithoutRollback) {
    const qint64 title = addPayable(addSupplier(QStringLiteral("PAPELARIA")), 0, addAccount(QStringLiteral("MATERIAL")),
                                    "800.00", today());
    db().exec("alter table contaspagar engine=MyISAM");
    struct Restore {
        db::Database& db;
        ~Restore() {
            db.setStatementTrace({});
            db.exec("alter table contaspagar engine=InnoDB");
        }
    } restore{db()};
    std::unique_ptr<db::Database> other = secondConnection();
    bool paidThere = false;
    db().setStatementTrace([&](const QString& sql, const db::Params&, bool) {
        if (paidThere || !sql.startsWith(QLatin1String("update contaspagar"))) return;
        paidThere = payAsListed(*other, title, QStringLiteral("3"));
    });
    PartialPayment p;
    p.coddebito = title;
    p.shown = Money::parse("800,00");
    p.paid = Money::parse("300,00");
    p.userCode = QStringLiteral("7");
    p.login = QStringLiteral("ANA");
    EXPECT_EQ(PayInPart(db(), p), PartialResult::AlreadyPaid);
    EXPECT_TRUE(paidThere);
    EXPECT_EQ(payable(title).value("vlpago").toString(), "800.00");
    EXPECT_EQ(count("contaspagar"), 1) << "a balance of 500,00 stayed open";
}

}  // namespace tessaly::test
