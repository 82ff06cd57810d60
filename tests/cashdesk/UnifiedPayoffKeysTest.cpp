// "Quitar Carnê Unificado" at the desk by keys: the titles typed are read as stored and shown for the
// cashier to confirm, wherever the desk's lists stand, and only what he confirmed is settled.
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/PagedModel.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

const QString kListsRead =
    QStringLiteral("As listas \"Mensalidades em Aberto\" e \"Vendas em Aberto\" foram lidas novamente.");

class UnifiedPayoffKeys : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        other_ = std::make_unique<db::Database>(QStringLiteral("outra_estacao"));
        ASSERT_TRUE(other_->open(TestServer(shared().name())));
    }
    void TearDown() override {
        desk.reset();
        other_.reset();
        CashDeskFixture::TearDown();
    }
    void openDesk() {
        test::OpenDeskActive(desk);
    }
    // Another workstation's title maintenance.
    void changeElsewhere(qint64 codrec, const char* value) {
        other_->exec("update contasreceber set vlliq = :v where codrec = :c", {{"v", value}, {"c", codrec}});
    }
    // The three boxes answered with the title's code, the discount and today, then the confirmation's
    // step (the boxes that follow are queued by the caller before chooseUnified()).
    void answerUnified(ModalKeys& modal, qint64 codrec, const QString& discount,
                       const std::function<void(QWidget*)>& confirmation) {
        modal.input("Digite os lançamentos separados por vírgula!", QString::number(codrec));
        modal.input("Digite o valor do desconto!", discount);
        modal.input("Digite a data de quitação DD/MM/YYYY", today().toString("dd/MM/yyyy"));
        modal.when([](QWidget* w) { return BoxText(w).startsWith("Confira os títulos a baixar"); }, confirmation,
                   "the confirmation of the titles");
    }
    // From the tuition grid (the focus in it): Shift+F10, "Quitar Carnê Unificado", Enter.
    void chooseUnified() {
        ASSERT_EQ(desk->focusWidget(), desk->grid(DeskTab::Tuition));
        PressKey(desk.get(), Qt::Key_F10, Qt::ShiftModifier);
        for (int i = 0; i < 5; ++i) PressMenuKey(Qt::Key_Down);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu && menu->activeAction());
        ASSERT_EQ(menu->activeAction()->text(), "Quitar Carnê Unificado");
        PressMenuKey(Qt::Key_Return);
    }
    int heldRow(DeskTab tab, qint64 codrec) {
        for (int r = 0; r < desk->rowCount(tab); ++r)
            if (desk->rowAt(tab, r).value("codrec").toLongLong() == codrec) return r;
        return -1;
    }
    std::unique_ptr<db::Database> other_;
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

// A title on the first page of a long tuition list, scrolled away from (Ctrl+End) and then changed at
// another workstation from 10,00 to 500,00: the confirmation shows 500,00. Changed again, to 600,00,
// while the confirmation is open: Yes writes nothing and says so. The next try shows 600,00 and settles it.
TEST_F(UnifiedPayoffKeys, AScrolledAwayTitleIsShownAsStoredAndAChangeAfterTheConfirmationIsRefused) {
    const int year = today().year();
    const qint64 title = addTitle(addStudent("ANA SOUZA"), "10.00", QDate(year, 1, 1), kBooklet, "1/12");
    const int others = ui::PagedModel::kPageRows * ui::PagedModel::kHeldPages + 100;
    db().exec(QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                             "moeda, moedaorig, acertado, codusur) select 41, :c, concat(seq, '/%1'), 10, "
                             "current_date, makedate(:y, 2 + seq mod 300), 2, '2', 'S', 7 from seq_1_to_%1")
                  .arg(others),
              {{"c", addStudent("BIA LIMA")}, {"y", year}});
    openDesk();
    ModalKeys modal;
    PressKey(desk.get(), Qt::Key_Return);  // from the search into the list
    ASSERT_EQ(desk->focusWidget(), desk->grid(DeskTab::Tuition));
    ASSERT_EQ(desk->rowAt(DeskTab::Tuition, 0).value("codrec").toLongLong(), title);
    PressKey(desk.get(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(heldRow(DeskTab::Tuition, title), -1) << "the first page is let go of";
    changeElsewhere(title, "500.00");

    const QString shown = QStringLiteral("%1 | ANA SOUZA | 1/12 | 500,00 | 10,00 | 490,00").arg(title);
    answerUnified(modal, title, "10", [&](QWidget* box) {
        EXPECT_TRUE(BoxText(box).contains(shown)) << BoxText(box).toStdString();
        EXPECT_TRUE(BoxText(box).contains("Total de 1 título: valor 500,00 - desconto 10,00 = a baixar 490,00"));
        changeElsewhere(title, "600.00");
        PressKey(box, Qt::Key_Return);  // "Sim"
    });
    modal.box(QStringLiteral("O lançamento %1 foi alterado em outra estação de trabalho depois de mostrado. Nenhum "
                             "título foi baixado: repita a operação para conferir os valores atuais.\r\r")
                  .arg(title) +
              kListsRead);
    chooseUnified();
    modal.expectDone();
    EXPECT_EQ(column(title, "dtquitacao"), QString());
    EXPECT_EQ(column(title, "vlliq"), "600.00");
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 0);

    answerUnified(modal, title, "10", [&](QWidget* box) {
        EXPECT_TRUE(BoxText(box).contains(QStringLiteral("%1 | ANA SOUZA | 1/12 | 600,00 | 10,00 | 590,00").arg(title))) << BoxText(box).toStdString();
        PressKey(box, Qt::Key_Return);
    });
    modal.box("Título baixado com sucesso.");
    chooseUnified();
    modal.expectDone();
    EXPECT_EQ(column(title, "vlliq"), "590.00");
    EXPECT_EQ(column(title, "vldesc"), "10.00");
    EXPECT_EQ(column(title, "dtquitacao"), today().toString(Qt::ISODate));
}

// A sales title, held by the sales list, settled from the tuition list's menu: changed at another
// workstation while its confirmation is open, it is refused, and both open lists are read again (the
// sales list shows the new value). The next try shows the new value and settles it.
TEST_F(UnifiedPayoffKeys, ATitleHeldByTheOtherListGoesThroughAtTheNextTry) {
    const int year = today().year();
    addTitle(addStudent("ANA SOUZA"), "300.00", QDate(year, 12, 31));
    const qint64 sale = addTitle(addStudent("BIA LIMA"), "80.00", QDate(year, 12, 31), kCheque, "1/1");
    openDesk();
    ASSERT_EQ(desk->rowAt(DeskTab::Sales, heldRow(DeskTab::Sales, sale)).value("vlliq").toString(), "80.00");
    ModalKeys modal;
    PressKey(desk.get(), Qt::Key_Return);

    answerUnified(modal, sale, "5", [&](QWidget* box) {
        EXPECT_TRUE(BoxText(box).contains(QStringLiteral("%1 | BIA LIMA | 1/1 | 80,00 | 5,00 | 75,00").arg(sale)))
            << BoxText(box).toStdString();
        changeElsewhere(sale, "95.00");
        PressKey(box, Qt::Key_Return);
    });
    modal.when([](QWidget* w) { return BoxText(w).contains("alterado em outra estação"); },
               [](QWidget* box) {
                   EXPECT_TRUE(BoxText(box).endsWith(kListsRead)) << BoxText(box).toStdString();
                   PressKey(box, Qt::Key_Return);
               },
               "the refusal");
    chooseUnified();
    modal.expectDone();
    EXPECT_EQ(column(sale, "dtquitacao"), QString());
    ASSERT_GE(heldRow(DeskTab::Sales, sale), 0);
    EXPECT_EQ(desk->rowAt(DeskTab::Sales, heldRow(DeskTab::Sales, sale)).value("vlliq").toString(), "95.00");

    answerUnified(modal, sale, "5", [&](QWidget* box) {
        EXPECT_TRUE(BoxText(box).contains(QStringLiteral("%1 | BIA LIMA | 1/1 | 95,00 | 5,00 | 90,00").arg(sale))) << BoxText(box).toStdString();
        PressKey(box, Qt::Key_Return);
    });
    modal.box("Título baixado com sucesso.");
    chooseUnified();
    modal.expectDone();
    EXPECT_EQ(column(sale, "vlliq"), "90.00");
    EXPECT_EQ(column(sale, "dtquitacao"), today().toString(Qt::ISODate));
    EXPECT_EQ(heldRow(DeskTab::Sales, sale), -1) << "the sales list was read again";
}

// A typing mistake is refused alone: the lists stay as they were read (a change another workstation
// made meanwhile is not shown yet) and the refusal says nothing of them. A title found paid may have
// been paid at another workstation: the lists are read again and the refusal says so.
TEST_F(UnifiedPayoffKeys, ATypingMistakeLeavesTheListsAsReadAndATitleFoundPaidReadsThemAgain) {
    const int year = today().year();
    const qint64 open = addTitle(addStudent("ANA SOUZA"), "10.00", QDate(year, 12, 30));
    const qint64 watched = addTitle(addStudent("BIA LIMA"), "30.00", QDate(year, 12, 31));
    const qint64 paid = addTitle(addStudent("CAIO ROCHA"), "50.00", QDate(year, 12, 29));
    db().exec("update contasreceber set dtquitacao = current_date where codrec = :c", {{"c", paid}});
    const qint64 unknown = paid + 1000;
    const struct {
        const char* what;
        QString codes, discount, refusal;
        bool readAgain;
    } cases[] = {
        {"an unknown code", QStringLiteral("%1,%2").arg(open).arg(unknown), "1",
         QStringLiteral("O lançamento %1 não foi encontrado. Nenhum título foi baixado.").arg(unknown), false},
        {"a discount that empties a title", QString::number(open), "10,00",
         QStringLiteral("O desconto zera o valor do lançamento %1. Nenhum título foi baixado.").arg(open), false},
        {"a discount beyond a title", QString::number(open), "10,01",
         QStringLiteral("O desconto zera o valor do lançamento %1. Nenhum título foi baixado.").arg(open), false},
        {"a title found paid", QStringLiteral("%1,%2").arg(open).arg(paid), "1",
         QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(paid), true},
    };
    int value = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openDesk();
        ModalKeys modal;
        PressKey(desk.get(), Qt::Key_Return);
        ASSERT_EQ(desk->rowAt(DeskTab::Tuition, heldRow(DeskTab::Tuition, watched)).value("vlliq").toString(),
                  QStringLiteral("%1.00").arg(value));
        value += 5;
        changeElsewhere(watched, QByteArray::number(value).append(".00").constData());

        modal.input("Digite os lançamentos separados por vírgula!", c.codes);
        modal.input("Digite o valor do desconto!", c.discount);
        modal.input("Digite a data de quitação DD/MM/YYYY", today().toString("dd/MM/yyyy"));
        modal.box(c.readAgain ? c.refusal + "\r\r" + kListsRead : c.refusal);
        chooseUnified();
        modal.expectDone();
        EXPECT_EQ(modal.seen().size(), 4) << modal.seen().join(" | ").toStdString();
        EXPECT_EQ(desk->rowAt(DeskTab::Tuition, heldRow(DeskTab::Tuition, watched)).value("vlliq").toString(),
                  QStringLiteral("%1.00").arg(c.readAgain ? value : value - 5))
            << "the tuition list " << (c.readAgain ? "was read again" : "stayed as read");
        EXPECT_EQ(column(open, "dtquitacao"), QString());
        EXPECT_EQ(column(open, "vlliq"), "10.00");
        desk.reset();
    }
}

}  // namespace
}  // namespace tessaly::test
