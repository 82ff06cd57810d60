/*
 * Checks the open-titles reports against a fixed set of rows: the pending-titles window with its
 * four tabs, the open-titles-by-period report with its state filter and printout, and the
 * collection letter. SetUp adds a card currency, a supplier, four payables and six receivable
 * titles, all dated relative to the server's today, so each case's expected counts and totals can
 * be traced to those rows. TearDown removes the currency and supplier it inserted before handing
 * over to the fixture's TearDown.
 */
#include "ReportsFixture.h"

#include "core/Dates.h"
#include "print/PrintSink.h"
#include "receivables/reports/OpenTitles.h"
#include "receivables/reports/TfrmCartaCobranca.h"
#include "receivables/reports/TfrmRelTitulosAbertos.h"
#include "receivables/reports/TfrmTitulosEmAberto.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::test {
namespace {

using receivables::PendingTab;

class OpenTitlesTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        db().exec("delete from cadmoeda where codmoeda = 977");
        db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (977, 'CARTAO VISA', 'CC')");
        db().exec("delete from cadfornec where codfornec = 9771");
        db().exec("insert into cadfornec (codfornec, fornecedor) values (9771, 'PAPELARIA CENTRAL')");
        // An invalid `paid` inserts a null QDate into dtpagamento, so of the four payables only
        // the 999,00 one counts as paid.
        const auto payable = [this](const QVariant& fornec, const QVariant& func, const QDate& due, const char* value,
                                    const QDate& paid = {}) {
            db().exec("insert into contaspagar (codfornec, codfunc, dtvencimento, valor, dtpagamento)"
                      " values (:f, :u, :d, :v, :p)",
                      {{"f", fornec}, {"u", func}, {"d", due}, {"v", value},
                       {"p", paid.isValid() ? QVariant(paid) : QVariant(QMetaType::fromType<QDate>())}});
        };
        // A null int: the payable has no supplier, or no employee.
        const QVariant none(QMetaType::fromType<int>());
        payable(9771, none, today_, "100.00");
        payable(9771, none, today_.addDays(-1), "50.00");
        payable(9771, none, today_.addDays(-3), "999.00", today_.addDays(-2));
        payable(none, 3, today_, "70.00");  // an employee: not a supplier line
        // ANA lives in SP and BRUNO in MG; OpenTitleStates and the state filter below rest on
        // these two.
        const qint64 ana = addNamedStudent("ANA", QString(), "SP"), bruno = addNamedStudent("BRUNO", "JOSE", "MG");
        addTitle(ana, today_, "10,00");
        addTitle(ana, today_.addDays(-5), "20,00");
        addTitle(bruno, today_.addDays(-6), "30,00");
        addTitle(ana, today_.addDays(-7), "40,00", {}, kAccount, "S", 977);  // card
        addTitle(bruno, today_.addDays(10), "60,00");
        addTitle(99999, today_.addDays(-2), "5,00");  // nobody's
    }
    void TearDown() override {
        db().exec("delete from cadmoeda where codmoeda = 977");
        db().exec("delete from cadfornec where codfornec = 9771");
        ReportsFixture::TearDown();
    }
};

TEST_F(OpenTitlesTest, PendingTabsAddUpTheirLists) {
    struct Case {
        PendingTab tab;
        int rows;
        const char* total;
    } cases[] = {{PendingTab::SuppliersToday, 1, "100,00"},
                 {PendingTab::SuppliersOverdue, 1, "50,00"},
                 {PendingTab::StudentsToday, 1, "10,00"},
                 {PendingTab::StudentsOverdue, 3, "90,00"}};
    // StudentsOverdue is 20,00 + 30,00 + 40,00 = 90,00, so the card title counts here while codcli
    // 99999's 5,00 does not; SuppliersOverdue leaves out the paid 999,00 and SuppliersToday the
    // employee's 70,00.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tab));
        EXPECT_EQ(db().rows(receivables::PendingTitlesQuery(c.tab)).size(), c.rows);
        EXPECT_EQ(receivables::PendingTitlesTotal(db(), c.tab).format(), c.total);
    }
    // The window opens on index 3, the overdue students tab, with its caption and total already
    // filled; showTab switches the caption line to the tab it is given.
    receivables::TfrmTitulosEmAberto w;
    EXPECT_EQ(w.tabs()->currentIndex(), 3);
    EXPECT_EQ(w.captionLine()->text(), "Títulos de Alunos Vencidos");
    EXPECT_EQ(w.totalLabel(PendingTab::StudentsOverdue)->text(), "R$ 90,00");
    w.showTab(PendingTab::SuppliersToday);
    EXPECT_EQ(w.captionLine()->text(), "Títulos de Fornecedores Vencendo Hoje");
    EXPECT_EQ(w.model(PendingTab::SuppliersToday)->value(0, "nome").toString(), "PAPELARIA CENTRAL");
    EXPECT_EQ(w.totalLabel(PendingTab::SuppliersToday)->text(), "R$ 100,00");
}

TEST_F(OpenTitlesTest, RightClickOnATabSetsTheCaptionLine) {
    receivables::TfrmTitulosEmAberto w;
    // Rows written after the opening: only the overdue supplier tab reads again on a right click.
    db().exec("insert into contaspagar (codfornec, dtvencimento, valor) values (9771, :d, 25.00), (9771, :h, 5.00)",
              {{"d", today_.addDays(-4)}, {"h", today_}});
    // Sends a mouse context-menu event to the centre of the tab's rectangle, as a right click
    // there would; tab indexes follow the PendingTab values.
    const auto rightClick = [&](PendingTab tab) {
        QTabBar* bar = w.tabs()->tabBar();
        const QPoint at = bar->tabRect(int(tab)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
    };
    const struct {
        PendingTab tab;
        const char* caption;
        int suppliersOverdueRows;
        const char* suppliersOverdueTotal;
    } cases[] = {{PendingTab::SuppliersToday, "Títulos de Fornecedores Vencendo Hoje", 1, "R$ 50,00"},
                 {PendingTab::StudentsToday, "Títulos de Alunos Vencendo Hoje", 1, "R$ 50,00"},
                 {PendingTab::SuppliersOverdue, "Títulos de Fornecedores Vencidos", 2, "R$ 75,00"}};
    // The overdue supplier list stays at one row and R$ 50,00 until its own tab is right-clicked,
    // then takes in the 25,00 due four days ago: 50,00 + 25,00 = 75,00 over two rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        rightClick(c.tab);
        EXPECT_EQ(w.captionLine()->text(), c.caption);
        EXPECT_EQ(w.tabs()->currentIndex(), int(PendingTab::StudentsOverdue));  // the shown tab stays
        EXPECT_EQ(w.model(PendingTab::SuppliersOverdue)->rowCount(), c.suppliersOverdueRows);
        EXPECT_EQ(w.totalLabel(PendingTab::SuppliersOverdue)->text(), c.suppliersOverdueTotal);
    }
    // The 5,00 due today was inserted as well, yet this tab keeps the single row it read when the
    // window opened.
    EXPECT_EQ(w.model(PendingTab::SuppliersToday)->rowCount(), 1);  // not read again
}

TEST_F(OpenTitlesTest, OpenTitlesByPeriodAndStateWithoutCards) {
    // Only MG and SP hold open titles, and they come back in that order.
    EXPECT_EQ(receivables::OpenTitleStates(db()), QStringList({"MG", "SP"}));
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    receivables::TfrmRelTitulosAbertos w;
    EXPECT_EQ(w.model()->rowCount(), 1);  // today's, the card one left out
    w.fromBox()->setText(BrDate(today_.addDays(-30)));
    w.toBox()->setText(BrDate(today_.addDays(30)));
    ASSERT_TRUE(w.btnPesquisarClick());
    // Over thirty days either side: 10,00 + 20,00 + 30,00 + 60,00 = 120,00; the title in currency
    // 977 and the one of codcli 99999 are left out.
    EXPECT_EQ(w.model()->rowCount(), 4);
    EXPECT_EQ(w.totalLabel()->text(), "R$ 120,00");
    EXPECT_EQ(w.countLabel()->text(), "4");
    // Row 3 is BRUNO's title due in ten days, shown as -10, so days run as today minus the due
    // date and are negative for titles not yet due.
    EXPECT_EQ(w.model()->value(3, "dias").toInt(), -10);
    // Choosing SP keeps ANA's 10,00 and 20,00 for R$ 30,00, and the printout below lists this
    // filtered set, not the whole search.
    ASSERT_TRUE(w.stateChosen("SP"));
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.totalLabel()->text(), "R$ 30,00");
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.last()->dumpText();
    EXPECT_TRUE(dump.contains("Relação de Títulos em Aberto"));
    EXPECT_TRUE(dump.contains("Quantidade de Títulos: 2"));
    EXPECT_TRUE(dump.contains("Total Geral: R$ 30,00"));
    EXPECT_TRUE(dump.contains("Página 1 de 1"));

    // An empty masked date fails the search with a dialog, and the SP rows from before stay in the
    // grid.
    w.toBox()->setText("  /  /    ");
    EXPECT_FALSE(w.btnPesquisarClick());
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(dialogs.last().text, "Digite a data do período como dd/mm/aaaa.");
}

TEST_F(OpenTitlesTest, CollectionLetter) {
    // The month is spelled in upper case and the day is zero-padded.
    EXPECT_EQ(receivables::CollectionLetterDate("Campinas", {2024, 3, 5}), "Campinas, 05 DE MARÇO DE 2024");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    receivables::TfrmCartaCobranca w;
    // A name with an apostrophe finds no one and raises no dialog.
    w.nameBox()->setText("D'A");
    w.searchNames();
    EXPECT_EQ(w.model()->rowCount(), 0);
    EXPECT_TRUE(dialogs.empty());
    // Only ANA's row is found for AN.
    w.nameBox()->setText("AN");
    w.searchNames();
    ASSERT_EQ(w.model()->rowCount(), 1);
    w.view()->setCurrentIndex(w.model()->index(0, 0));
    w.emitirCartaClick();
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.last()->dumpText();
    // ANA was added with an empty guardian, so the greeting has nothing before its comma.
    EXPECT_TRUE(dump.contains("Senhor(a) ,")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Aluno(a) ANA,"));
    // The letter is dated today, so the expected month name is taken from today_'s month in the
    // same upper-case list.
    EXPECT_TRUE(dump.contains(" DE " + QString("JANEIRO,FEVEREIRO,MARÇO,ABRIL,MAIO,JUNHO,JULHO,AGOSTO,SETEMBRO,OUTUBRO,"
                                               "NOVEMBRO,DEZEMBRO").split(',')[today_.month() - 1]));
}

}  // namespace
}  // namespace tessaly::test
