/*
 * Drives the cash desk's windows by calling their slots directly instead of by keys: each answer a
 * box needs is queued beforehand in ui::ScriptedDialogs, which also records every box shown. The
 * results are checked in the stored rows through the fixture's column() and count(). The tests
 * cover the registry windows for payment means and banks, the receiving desk's tabs, searches,
 * paging and printouts, its menu actions, and the interest and partial payoff windows.
 * DeskWindowTest seeds four titles and opens the desk on a wide period for every tab, and
 * PayoffWindowTest reuses that same setup.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmBaixaComJuros.h"
#include "cashdesk/TfrmCadastroBanco.h"
#include "cashdesk/TfrmCadastroMoeda.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "cashdesk/TfrmRelMensalidadeAluno.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/PagedModel.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::cashdesk;
using tessaly::test::CashDeskFixture;

// ---------------------------------------------------------------- registries

using RegistryWindowsTest = CashDeskFixture;

// A new means whose kind code "BD" matches none of the group's radio buttons still saves with that
// code, and a fee left empty is stored as zero rather than NULL.
TEST_F(RegistryWindowsTest, PaymentMeansKeepsAnyTwoLetterKindAndAnEmptyFeeIsZero) {
    // Every box the window opens is recorded here; the joined texts appear in the failure message
    // if the save is refused.
    ui::ScriptedDialogs dialogs;
    TfrmCadastroMoeda w;
    w.show();
    // Right after opening, with no row loaded, the Delete button is not visible.
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isVisible());
    w.btnNovoClick();
    w.binder().setValue("moeda", "BORDERO");
    w.tipoBox()->setText("BD");
    // No radio button is checked because "BD" is not a code of the group, yet the box keeps it.
    for (QAbstractButton* b : w.tipoGroup()->findChildren<QRadioButton*>()) EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
    ASSERT_TRUE(w.btnSalvarClick()) << dialogs.texts().join('|').toStdString();
    const db::Row saved = *db().first("select * from cadmoeda where moeda = 'BORDERO'");
    EXPECT_EQ(saved.value("tipo").toString(), QStringLiteral("BD"));
    // Money() equals zero, and the isNull check below shows the column got a real 0 instead of
    // NULL.
    EXPECT_EQ(Money::fromVariant(saved.value("txadministrativa")), Money());
    EXPECT_FALSE(saved.value("txadministrativa").isNull());

    // Choosing a kind in the group writes its code in the box; a code of the group checks it.
    ASSERT_TRUE(w.loadRow(w.currentKey()));  // "Editar" wants the row chosen again after a save
    // The second radio button writes "CH" into the box, and typing "CN" checks the fifth, so the
    // box and the group follow each other both ways.
    w.btnAlterarClick();
    w.tipoGroup()->findChildren<QRadioButton*>().at(1)->click();
    EXPECT_EQ(w.tipoBox()->text(), QStringLiteral("CH"));
    w.tipoBox()->setText("CN");
    EXPECT_TRUE(w.tipoGroup()->findChildren<QRadioButton*>().at(4)->isChecked());
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(db().scalar("select tipo from cadmoeda where moeda = 'BORDERO'").toString(), QStringLiteral("CN"));
}

// Bank 2 cannot be deleted once a settled title refers to it, while the unused bank 3 can.
TEST_F(RegistryWindowsTest, CashAccountNamedByATitleCannotBeDeleted) {
    const qint64 codrec = addTitle(addStudent("ANA"), "10.00", today());
    ASSERT_EQ(SettleInFull(db(), seen(codrec), cashier()), Payoff::Settled);  // received at desk 2
    db().exec("insert into cadbanco (codbanco, banco) values (3, 'BANCO SEM USO')");
    ui::ScriptedDialogs dialogs;
    TfrmCadastroBanco w;
    w.show();
    // Settling at desk 2 left the title with codbanco 2 (see the Quitar test), and that reference
    // is what blocks the deletion.
    ASSERT_TRUE(w.loadRow(2));
    EXPECT_TRUE(w.button(ui::RegistryWindow::Button::Edit)->isEnabled());
    ASSERT_TRUE(w.button(ui::RegistryWindow::Button::Delete)->isEnabled());
    // Yes answers the confirmation; the refusal that follows is an information box, and the row
    // stays.
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("Tem certeza de que quer excluir esse registro?"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este registro não pode ser excluído por causa de existirem "
                                                  "transações financeiras utilizando esse código."));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Informação."));
    EXPECT_EQ(count("cadbanco", "codbanco = 2"), 1);

    // Bank 3 was inserted bare, with no title pointing at it, so the same Yes deletes it.
    ASSERT_TRUE(w.loadRow(3));
    dialogs.answerYes();
    w.btnExcluirClick();
    EXPECT_EQ(count("cadbanco", "codbanco = 3"), 0);
}

// ---------------------------------------------------------------- the desk

class DeskWindowTest : public CashDeskFixture {
protected:
    // Seeds four titles: 300,00 due yesterday, 180,00 due today and 350,00 due in 20 days in the
    // booklet means, and 80,00 in cheque with parcela "1", which lists on the sales tab. The
    // tuition total is 300 + 180 + 350 = 830,00.
    void SetUp() override {
        CashDeskFixture::SetUp();
        const QDate t = today();
        ana = addStudent("ANA SOUZA");
        bia = addStudent("BIA LIMA");
        overdue = addTitle(ana, "300.00", t.addDays(-1));
        dueToday = addTitle(bia, "180.00", t);
        later = addTitle(bia, "350.00", t.addDays(20));
        sale = addTitle(ana, "80.00", t.addDays(2), kCheque, "1");
        // The desk is built after the titles exist, so its first read already lists them.
        desk = std::make_unique<TfrmRecebimentoCaixa>();
        desk->show();
        // Titles a few days ahead may fall in the next year: every tab takes two years around today.
        for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales, DeskTab::Paid, DeskTab::Scheduled}) {
            // Each setDate makes the tab read again. Widening all four tabs keeps titles from
            // either side of a year change inside the period.
            desk->fromDate(tab)->setDate(t.addYears(-1));
            desk->toDate(tab)->setDate(t.addYears(1));
        }
    }
    void TearDown() override {
        desk.reset();
        CashDeskFixture::TearDown();
    }
    // Collects the codes of the rows the grid has read so far, in grid order. With paging this is
    // only the pages already loaded, not the whole list.
    QList<qint64> listed(DeskTab tab) {
        QList<qint64> out;
        for (int r = 0; r < desk->rowCount(tab); ++r) out << desk->rowAt(tab, r).value("codrec").toLongLong();
        return out;
    }
    // Yields -1 when the title is not listed, since QList::indexOf returns -1.
    int rowOf(DeskTab tab, qint64 codrec) { return int(listed(tab).indexOf(codrec)); }
    // Clears the box and types key by key, so each keystroke searches as the cashier's would. Code
    // search, once checked, stays checked for every later call on that tab.
    void search(DeskTab tab, bool byCode, const QString& text) {
        if (byCode) desk->searchByCode(tab)->setChecked(true);
        desk->searchBox(tab)->clear();
        QTest::keyClicks(desk->searchBox(tab), text);
    }

    qint64 ana = 0, bia = 0, overdue = 0, dueToday = 0, later = 0, sale = 0;
    std::unique_ptr<TfrmRecebimentoCaixa> desk;
};

// Tuition lists the three booklet titles by due date and sales lists the cheque title.
// salesTabActive() is "N" on tuition and "S" on the sales and paid tabs.
TEST_F(DeskWindowTest, TabsListTheirTitlesAndEachSearchReadsItsList) {
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{overdue, dueToday, later}));
    EXPECT_EQ(listed(DeskTab::Sales), (QList<qint64>{sale}));
    EXPECT_EQ(desk->salesTabActive(), QStringLiteral("N"));
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("830,00"));

    // The lower-case "bia" still finds the second student's two titles.
    search(DeskTab::Tuition, false, "bia");
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{dueToday, later}));
    search(DeskTab::Tuition, true, QString::number(ana));
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{overdue}));
    // The code search is still on from the call above, so letters match no code and the list is
    // empty.
    search(DeskTab::Tuition, true, "ANA");
    EXPECT_TRUE(listed(DeskTab::Tuition).isEmpty());
    // The total is the period's, whatever the search.
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("830,00"));
    // An empty code search lists all three titles again.
    search(DeskTab::Tuition, true, "");
    EXPECT_EQ(listed(DeskTab::Tuition).size(), 3);

    // A narrower period reads again and totals again.
    desk->fromDate(DeskTab::Tuition)->setDate(today());
    // A period starting today drops the overdue title, so the total becomes 180 + 350 = 530,00.
    EXPECT_EQ(desk->fromDate(DeskTab::Tuition)->date(), today());
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{dueToday, later}));
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("530,00"));

    // The tab widget's indexes follow DeskTab's values.
    desk->tabs()->setCurrentIndex(int(DeskTab::Sales));
    EXPECT_EQ(desk->salesTabActive(), QStringLiteral("S"));
    EXPECT_EQ(desk->totalLabel(DeskTab::Sales)->text(), QStringLiteral("80,00"));

    // The paid tab searches the title's code by the digits typed.
    ASSERT_EQ(SettleInFull(db(), seen(sale), cashier()), Payoff::Settled);
    ASSERT_EQ(SettleInFull(db(), seen(later), cashier()), Payoff::Settled);
    // Settling the 80,00 sale and the 350,00 title fills the paid tab with two rows.
    desk->tabs()->setCurrentIndex(int(DeskTab::Paid));
    EXPECT_EQ(desk->salesTabActive(), QStringLiteral("S"));
    EXPECT_EQ(listed(DeskTab::Paid).size(), 2);
    // The paid tab has no days past due: no label of them shows anywhere on it.
    EXPECT_FALSE(desk->findChild<QLabel*>(QStringLiteral("lblDias%1").arg(int(DeskTab::Paid)))->isVisible());
    // The code wrapped in "#" and "-" still finds the title. The total stays 80 + 350 = 430,00
    // although only one row is listed.
    search(DeskTab::Paid, true, QStringLiteral("#%1-").arg(sale));
    EXPECT_EQ(listed(DeskTab::Paid), (QList<qint64>{sale}));
    EXPECT_EQ(desk->totalLabel(DeskTab::Paid)->text(), QStringLiteral("430,00"));
}

// Counts the server's statements through the session's QUESTIONS status to show how many reads a
// search costs.
TEST_F(DeskWindowTest, EachKeystrokeOfASearchReadsOnePage) {
    auto questions = [&] {
        return db().scalar("select variable_value from information_schema.session_status "
                           "where variable_name = 'QUESTIONS'").toLongLong();
    };
    desk->searchBox(DeskTab::Tuition)->setFocus();
    // The counter is read after setFocus, so anything the focus change reads is not counted.
    qint64 before = questions();
    QTest::keyClicks(desk->searchBox(DeskTab::Tuition), "souza");
    // Per letter the count of the names that carry the text and the page; typed in small letters,
    // the text is put in capitals before anything is read. The counter's own reading is the last.
    EXPECT_EQ(questions() - before, 5 * 2 + 1);
    EXPECT_EQ(desk->searchBox(DeskTab::Tuition)->text(), QStringLiteral("SOUZA"));
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{overdue}));
    // The grid keeps its columns through the searches: "LANÇAMENTO" first, the others hidden.
    QTableView* grid = desk->grid(DeskTab::Tuition);
    const QHeaderView* header = grid->horizontalHeader();
    // logicalIndex(0) is the column shown first on screen, which need not be the model's column 0.
    EXPECT_EQ(grid->model()->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QStringLiteral("LANÇAMENTO"));
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("parcela"))
            EXPECT_TRUE(grid->isColumnHidden(c));

    desk->searchByCode(DeskTab::Tuition)->setChecked(true);
    desk->searchBox(DeskTab::Tuition)->clear();
    before = questions();
    QTest::keyClicks(desk->searchBox(DeskTab::Tuition), QString::number(bia));
    // A code search costs one statement per digit, with no separate count read, plus the counter's
    // own read.
    EXPECT_EQ(questions() - before, QString::number(bia).size() + 1);
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{dueToday, later}));
}

// A list longer than a page: the grid holds one page at opening and reads the next as it is scrolled
// to the end; the search, the total and the printout reach every title, also those not read yet.
TEST_F(DeskWindowTest, ALongListIsReadAsItIsScrolled) {
    // Builds a list two pages and 40 rows long. Row seq falls due seq div 3 days after today, so
    // three titles share each day. The extra title is due titles/3 + 1 days out, after all of
    // them, and sorts last.
    const int page = ui::PagedModel::kPageRows;
    const int titles = 2 * page + 40;
    // The SetUp titles are removed so that only these titles are counted.
    db().exec("delete from contasreceber");
    const qint64 carla = addStudent("CARLA DIAS");
    db().exec(QStringLiteral("insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, "
                             "moeda, moedaorig, acertado, codusur) select 41, :c, concat(seq, '/600'), 10, current_date, "
                             "current_date + interval seq div 3 day, 2, '2', 'S', 7 from seq_1_to_%1")
                  .arg(titles),
              {{"c", ana}});
    // The last title of the list is Carla's: due last.
    const qint64 last = addTitle(carla, "99.00", today().addDays(titles / 3 + 1));
    // The rows were inserted behind the desk's back, so the list and the totals are read again
    // explicitly. Only one page is loaded, yet the total covers all titles × 10,00 + 99,00.
    desk->refresh(DeskTab::Tuition);
    desk->UpdateTabTotals();
    EXPECT_EQ(desk->rowCount(DeskTab::Tuition), page);
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), ui::FormatMoney(QVariant(titles * 10 + 99)));

    // Scrolled to the end by keys, page after page, every title once and in order.
    QTableView* grid = desk->grid(DeskTab::Tuition);
    grid->setFocus();
    // The 200 presses are only a guard; the loop ends as soon as the current row is the last one
    // (index titles).
    for (int i = 0; i < 200 && grid->currentIndex().row() < titles; ++i) QTest::keyClick(grid, Qt::Key_PageDown);
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), titles + 1);
    EXPECT_EQ(grid->currentIndex().row(), titles);
    QSet<qint64> seen;
    QDate previous;
    for (int r = 0; r < desk->rowCount(DeskTab::Tuition); ++r) {
        const db::Row row = desk->rowAt(DeskTab::Tuition, r);
        seen.insert(row.value("codrec").toLongLong());
        // A null QDate compares below any valid date, so the first row passes the order check.
        EXPECT_LE(previous, row.value("dtvencimento").toDate());
        previous = row.value("dtvencimento").toDate();
    }
    EXPECT_EQ(seen.size(), titles + 1);
    EXPECT_EQ(desk->rowAt(DeskTab::Tuition, titles).value("codrec").toLongLong(), last);

    // A search finds the title that the first page does not hold.
    desk->refresh(DeskTab::Tuition);
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), page);
    search(DeskTab::Tuition, false, "CARLA");
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{last}));
    // The empty search lists everything again before printing.
    search(DeskTab::Tuition, false, "");

    // The printout lists the whole list, not only the rows read.
    print::CapturePrintSink capture;
    desk->btnImprimirClick();
    const auto* printed = capture.lastAs<print::TextPage>();
    ASSERT_TRUE(printed);
    // Counts printed lines naming either student across every page; it must match every title,
    // including rows the grid never read.
    int rows = 0;
    for (int p = 0; p < printed->pageCount(); ++p)
        for (const QString& line : printed->pageText(p))
            if (line.contains(QStringLiteral("ANA SOUZA")) || line.contains(QStringLiteral("CARLA DIAS"))) ++rows;
    EXPECT_EQ(rows, titles + 1);
}

// Quitar on an overdue title first asks whether to settle it without interest, and No leaves it
// open. With two Yes answers it settles at face value in desk 2's account, leaves the list, and
// the total drops to 830 - 300 = 530,00.
TEST_F(DeskWindowTest, QuitarSettlesTheCurrentTitleAndAsksAboutArrears) {
    ui::ScriptedDialogs dialogs;
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, overdue));
    dialogs.answerNo();
    desk->Quitar(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este aluno está em atraso. Deseja baixá-lo mesmo assim sem juros?"));
    EXPECT_EQ(column(overdue, "dtquitacao"), QString());

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerYes();
    desk->Quitar(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso."));
    EXPECT_EQ(column(overdue, "dtquitacao"), today().toString(Qt::ISODate));
    EXPECT_EQ(column(overdue, "codbanco"), QStringLiteral("2"));
    EXPECT_EQ(column(overdue, "vlliq"), QStringLiteral("300.00"));
    EXPECT_FALSE(listed(DeskTab::Tuition).contains(overdue));
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("530,00"));

    // Due today: only the one question.
    dialogs.clear();
    // A title due today skips the arrears question, so the first box is the confirmation itself.
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, dueToday));
    dialogs.answerYes();
    desk->Quitar(DeskTab::Tuition);
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("Deseja baixar esse título?"));
    desk->tabs()->setCurrentIndex(int(DeskTab::Paid));
    // The paid tab now holds the two titles settled in this test.
    EXPECT_EQ(desk->rowCount(DeskTab::Paid), 2);
}

// A second connection settles titles as desk 1 and user 1 while the desk still lists them. Quitar
// and ReceberValorDiferente then report the title as paid, write nothing, and the list drops it.
TEST_F(DeskWindowTest, ATitlePaidAtAnotherDeskIsNotReceivedTwice) {
    db::Database other(QStringLiteral("outro_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, later));
    ASSERT_EQ(SettleInFull(other, seen(later), {1, 1, "ADMIN", kCash}), Payoff::Settled);
    ui::ScriptedDialogs dialogs;
    dialogs.answerYes();
    desk->Quitar(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este título já está quitado."));
    // The settling user stays the other desk's, 1, so the row was not written again.
    EXPECT_EQ(column(later, "codusurbaixa"), QStringLiteral("1"));
    EXPECT_FALSE(listed(DeskTab::Tuition).contains(later));

    dialogs.clear();
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, dueToday));
    ASSERT_EQ(SettleInFull(other, seen(dueToday), {1, 1, "ADMIN", kCash}), Payoff::Settled);
    dialogs.answerInput("150,00");
    desk->ReceberValorDiferente(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este título já está quitado."));
    // The amount 150,00 was not applied; the value stays at 180.00.
    EXPECT_EQ(column(dueToday, "vlliq"), QStringLiteral("180.00"));
}

// Zero, letters, empty and negative amounts are all refused with the same box and settle nothing.
// A valid 150,00 on the 180,00 title stores 150.00 paid and 30.00 as discount, and the total
// becomes 830 - 180 = 650,00.
TEST_F(DeskWindowTest, ReceberValorDiferenteReadsTheAmountAsMoney) {
    ui::ScriptedDialogs dialogs;
    for (const char* bad : {"0", "abc", "", "-5,00"}) {
        dialogs.clear();
        dialogs.answerInput(QString::fromLatin1(bad));
        desk->ReceberValorDiferente(DeskTab::Tuition);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe um valor válido")) << bad;
    }
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 0);
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, dueToday));
    dialogs.answerInput("150,00");
    desk->ReceberValorDiferente(DeskTab::Tuition);
    EXPECT_EQ(column(dueToday, "vlliq"), QStringLiteral("150.00"));
    EXPECT_EQ(column(dueToday, "vldesc"), QStringLiteral("30.00"));
    EXPECT_EQ(column(dueToday, "codusurbaixa"), QStringLiteral("7"));
    EXPECT_EQ(desk->totalLabel(DeskTab::Tuition)->text(), QStringLiteral("650,00"));
}

TEST_F(DeskWindowTest, UnifiedPayoffPutsTheTitlesInTheOpenCashSession) {
    // Every title is first marked with a closed cash session date, to show the unified payoff
    // clears it.
    db().exec("update contasreceber set cxencerrado = '2024-01-31'");
    ui::ScriptedDialogs dialogs;
    // The answers come in the order asked: the list of codes, the amount, then the date. "1.0,00"
    // is no valid amount.
    dialogs.answerInput(QStringLiteral("%1,%2").arg(overdue).arg(later));
    dialogs.answerInput("1.0,00");
    dialogs.answerInput("05/03/2024");
    desk->QuitarCarneUnificado(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe um valor válido"));

    dialogs.clear();
    // A space after the comma is accepted. The 10 is taken off each listed title: 300 - 10 =
    // 290.00 on the overdue one and a 10.00 discount on the later one. The typed date becomes
    // dtquitacao.
    dialogs.answerInput(QStringLiteral("%1, %2").arg(overdue).arg(later));
    dialogs.answerInput("10");
    dialogs.answerInput("05/03/2024");
    dialogs.answerYes();  // the titles shown
    desk->QuitarCarneUnificado(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso."));
    EXPECT_EQ(column(overdue, "vlliq"), QStringLiteral("290.00"));
    EXPECT_EQ(column(later, "vldesc"), QStringLiteral("10.00"));
    EXPECT_EQ(column(later, "dtquitacao"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(column(later, "cxencerrado"), QString());
    EXPECT_EQ(column(dueToday, "dtquitacao"), QString());
    EXPECT_EQ(listed(DeskTab::Tuition), (QList<qint64>{dueToday}));

    // Paid titles refuse the whole list.
    dialogs.clear();
    // One already-paid code makes the whole list refused, and the box names that code, so the open
    // title in the same list stays unpaid.
    dialogs.answerInput(QStringLiteral("%1,%2").arg(dueToday).arg(later));
    dialogs.answerInput("10");
    dialogs.answerInput("05/03/2024");
    desk->QuitarCarneUnificado(DeskTab::Tuition);
    EXPECT_TRUE(dialogs.last().text.contains(QString::number(later)));
    EXPECT_EQ(column(dueToday, "dtquitacao"), QString());
}

// With no selection the currency swap shows exactly one warning and nothing else.
TEST_F(DeskWindowTest, CurrencySwapWithoutASelectedTitleIsRefused) {
    desk->grid(DeskTab::Tuition)->selectionModel()->clearSelection();
    ui::ScriptedDialogs dialogs;
    desk->TrocaNumerarios(DeskTab::Tuition);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Você tem que selecionar pelo menos um lançamento para que possamos prosseguir."));
}

// Scheduling asks for a Yes and then a date, stored in ISO form. The title then shows on the
// scheduled tab with its 350,00. The note and the removal act on that tab's current title.
TEST_F(DeskWindowTest, SchedulingListsTheTitleOnTheScheduledTab) {
    ui::ScriptedDialogs dialogs;
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, later));
    dialogs.answerYes();
    dialogs.answerInput("20/12/2031");
    desk->AgendarPagamento(DeskTab::Tuition);
    EXPECT_EQ(column(later, "dtagendamento"), QStringLiteral("2031-12-20"));
    desk->tabs()->setCurrentIndex(int(DeskTab::Scheduled));
    EXPECT_EQ(listed(DeskTab::Scheduled), (QList<qint64>{later}));
    EXPECT_EQ(desk->totalLabel(DeskTab::Scheduled)->text(), QStringLiteral("350,00"));

    dialogs.answerYes();
    dialogs.answerInput("LIGAR PARA A MÃE");
    desk->AdicionarObservacao();
    EXPECT_EQ(column(later, "historico"), QStringLiteral("LIGAR PARA A MÃE"));

    dialogs.answerYes();
    desk->RetirardeAgendamento();
    EXPECT_EQ(column(later, "dtagendamento"), QString());
    EXPECT_TRUE(listed(DeskTab::Scheduled).isEmpty());

    // A date that is not one writes nothing.
    dialogs.clear();
    desk->tabs()->setCurrentIndex(int(DeskTab::Tuition));
    dialogs.answerYes();
    // 31/02 is no date: an error box appears and no row gets a schedule.
    dialogs.answerInput("31/02/2031");
    desk->AgendarPagamento(DeskTab::Tuition);
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_EQ(count("contasreceber", "dtagendamento is not null"), 0);
}

// With the session's cash desk empty, Quitar stops with a box mentioning "caixa" and no title is
// settled, even with Yes answers queued.
TEST_F(DeskWindowTest, ACashierWithoutACashDeskIsToldFirst) {
    ui::Session::write().CurrentCashDesk = QString();
    ui::ScriptedDialogs dialogs;
    dialogs.answerYes();
    dialogs.answerYes();
    desk->Quitar(DeskTab::Tuition);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("caixa")));
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 0);
}

// 120 titles of 10,00 give a total of 1.200,00 and print as 59 + 59 + 2 rows over three pages.
TEST_F(DeskWindowTest, PrintoutOfALongListHasPagesOf59Rows) {
    db().exec("delete from contasreceber");
    // 120 tuition titles of one student, in one statement.
    db().exec(
        "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, dtvencimento, moeda, moedaorig, "
        "acertado, codusur) "
        "select 41, :c, concat(seq, '/120'), 10, current_date, current_date, 2, '2', 'S', 7 from seq_1_to_120",
        {{"c", ana}});
    desk->refresh(DeskTab::Tuition);
    desk->UpdateTabTotals();
    ASSERT_EQ(desk->rowCount(DeskTab::Tuition), 120);
    print::CapturePrintSink capture;
    desk->btnImprimirClick();
    const auto* page = capture.lastAs<print::TextPage>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->pageCount(), 3);
    auto rowsOn = [&](int p) {
        int n = 0;
        const QStringList lines = page->pageText(p);
        for (int l = 5; l < 64 && l < lines.size(); ++l)
            if (lines.at(l).contains(QStringLiteral("ANA SOUZA"))) ++n;
        return n;
    };
    EXPECT_EQ(rowsOn(0), 59);
    EXPECT_EQ(rowsOn(1), 59);
    EXPECT_EQ(rowsOn(2), 2);
    const QString text = page->dumpText();
    EXPECT_TRUE(text.contains(QStringLiteral("Total Vencimento: 1.200,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Relacao de Simples") ) || page->title().contains("Simples"));
    EXPECT_TRUE(page->pageText(0).at(0).contains(QStringLiteral("Recebimento de Titulos")));
    EXPECT_TRUE(page->pageText(0).at(0).contains(QStringLiteral("Pagina: 1 de 3")));
}

// ---------------------------------------------------------------- payoff windows

class PayoffWindowTest : public DeskWindowTest {};

// The overdue title's window shows the charges it computed; 305,70 is the 300,00 plus 5,70 of
// charges. A discount larger than the charges is refused and reset to "0". A discount of 0,70
// leaves 305,00.
TEST_F(PayoffWindowTest, InterestWindowShowsTheChargesAndSettlesOnce) {
    desk->selectRow(DeskTab::Tuition, rowOf(DeskTab::Tuition, overdue));
    const DeskTitle title = DeskTitle::fromRow(desk->rowAt(DeskTab::Tuition, rowOf(DeskTab::Tuition, overdue)));
    int refreshed = 0;
    TfrmBaixaComJuros w(title, false, [&] { ++refreshed; });
    w.show();
    EXPECT_EQ(w.findChild<QLabel*>("lblJuros")->text(), QStringLiteral("0,20"));
    EXPECT_EQ(w.findChild<QLabel*>("lblTaxas")->text(), QStringLiteral("5,70"));
    EXPECT_EQ(w.findChild<QLabel*>("lblReceber")->text(), QStringLiteral("305,70"));

    ui::ScriptedDialogs dialogs;
    w.discountBox()->setText("10,00");
    dialogs.answerNo();
    w.edtDescontoExit();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O desconto está maior a soma dos valores de Juros e Mora!!!"));
    EXPECT_EQ(w.discountBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("305,70"));

    w.discountBox()->setText("0,70");
    w.edtDescontoExit();
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("305,00"));
    dialogs.answerYes();
    // Processing runs the refresh callback once and switches the button off. It stores the
    // discount and interest on the title and writes a separate title in account 61 worth 5,70 -
    // 0,70 = 5,00.
    w.btnProcessarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Título baixado com sucesso!!!"));
    EXPECT_FALSE(w.processButton()->isEnabled());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(column(overdue, "vldesc"), QStringLiteral("0.70"));
    EXPECT_EQ(column(overdue, "txjuros"), QStringLiteral("0.20"));
    EXPECT_EQ(db().scalar("select vlliq from contasreceber where codconta = 61").toString(), QStringLiteral("5.00"));

    // With interest changes barred in the session, the discount box is disabled; passing true as
    // the second argument gives the window its order title.
    ui::Session::write().CurrentMayChangeInterest = QStringLiteral("N");
    TfrmBaixaComJuros locked(title, true, {});
    EXPECT_FALSE(locked.discountBox()->isEnabled());
    EXPECT_EQ(locked.windowTitle(), QStringLiteral("Baixa com Juros o Pedido"));
}

// On the 350,00 title, zero, empty, the whole value and more than it are all refused with one box,
// and the button stays off.
TEST_F(PayoffWindowTest, PartialWindowRefusesNothingAndTheWholeValue) {
    const DeskTitle title = DeskTitle::fromRow(desk->rowAt(DeskTab::Tuition, rowOf(DeskTab::Tuition, later)));
    TfrmQuitarParcial w(title, false, {});
    w.show();
    EXPECT_FALSE(w.processButton()->isEnabled());
    ui::ScriptedDialogs dialogs;
    for (const char* bad : {"0", "", "350,00", "400"}) {
        dialogs.clear();
        w.receivedBox()->setText(QString::fromLatin1(bad));
        w.edtValorRecebidoExit();
        EXPECT_FALSE(w.processButton()->isEnabled()) << bad;
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, "
                                                      "corrija o valor recebido."))
            << bad;
    }
    // 100,50 leaves 350 - 100,50 = 249,5, shown without a trailing zero, and turns the button on.
    w.receivedBox()->setText("100,50");
    w.edtValorRecebidoExit();
    EXPECT_EQ(w.remainderLabel()->text(), QStringLiteral("249,5"));
    ASSERT_TRUE(w.processButton()->isEnabled());
    dialogs.answerYes();
    // The title keeps the paid 100.50 in account 62, and a new open title of 249.50 stays in the
    // booklet means (2).
    w.btnProcessarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação concluída com sucesso!!!"));
    EXPECT_EQ(column(later, "vlliq"), QStringLiteral("100.50"));
    EXPECT_EQ(column(later, "codconta"), QStringLiteral("62"));
    EXPECT_EQ(count("contasreceber", "vlliq = 249.50 and dtquitacao is null and moeda = 2"), 1);
}

// The second student's two SetUp titles belong to order 40, so the booklet view lists two rows.
// The "mes" column names the month in Portuguese, followed by the year.
TEST_F(PayoffWindowTest, InstalmentsViewListsTheBookletOfTheStudent) {
    db().exec("insert into cadprod (codprod, descricao, turno) values (500, '5º ANO', 'M')");
    db().exec("insert into pedidoitens (numped, codprod, codcurso, qt, punit, vlliq) values (40, 500, 500, 1, 350, 350)");
    TfrmRelMensalidadeAluno view(bia, 40);
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.studentLabel()->text(), QStringLiteral("BIA LIMA"));
    const QDate due = view.model()->value(0, "dtvencimento").toDate();
    static const char* months[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                   "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    EXPECT_EQ(view.model()->value(0, "mes").toString(),
              QString::fromUtf8(months[due.month() - 1]) + QStringLiteral("/%1").arg(due.year()));
}

// Both windows are built while the titles are open, and the partial amount is checked before
// another connection settles them. Processing then reports the title as paid and turns the
// interest window's button off.
TEST_F(PayoffWindowTest, PayoffWindowsTellWhenTheTitleWasPaidMeanwhile) {
    db::Database other(QStringLiteral("outro_caixa"));
    ASSERT_TRUE(other.open(test::TestServer(shared().name())));
    const DeskTitle late = DeskTitle::fromRow(desk->rowAt(DeskTab::Tuition, rowOf(DeskTab::Tuition, overdue)));
    const DeskTitle open = DeskTitle::fromRow(desk->rowAt(DeskTab::Tuition, rowOf(DeskTab::Tuition, later)));
    TfrmBaixaComJuros interest(late, false, {});
    TfrmQuitarParcial partial(open, false, {});
    partial.receivedBox()->setText("100");
    ui::ScriptedDialogs dialogs;
    partial.edtValorRecebidoExit();
    ASSERT_EQ(SettleInFull(other, seen(overdue), {1, 1, "ADMIN", kCash}), Payoff::Settled);
    ASSERT_EQ(SettleInFull(other, seen(later), {1, 1, "ADMIN", kCash}), Payoff::Settled);
    dialogs.answerYes();
    interest.btnProcessarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este título já está quitado."));
    EXPECT_FALSE(interest.processButton()->isEnabled());
    dialogs.answerYes();
    partial.btnProcessarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Este título já está quitado."));
    // Only the four SetUp titles remain, with no interest title and no remainder, and the partial
    // title keeps its 350.00.
    EXPECT_EQ(count("contasreceber"), 4);  // no interest title, no remainder
    EXPECT_EQ(column(later, "vlliq"), QStringLiteral("350.00"));
}
