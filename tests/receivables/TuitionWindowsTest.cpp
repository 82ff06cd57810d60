/*
 * Tests the three tuition windows (the percent raise, the waiver list and the editing list) by
 * calling their handlers directly or sending real keys, then reading contasreceber back through
 * the fixture's db(). Every message box goes through the shared ScriptedDialogs member. It records
 * each text shown, and it answers questions in the order that answerYes and answerNo were queued.
 * The answer must therefore be queued before the click that asks. Title codes come from
 * addBookletTitles, and the tests reach the next title of the same booklet as first + 1.
 */
#include "ReceivablesFixture.h"

#include "receivables/TfrmDispensaMensalidade.h"
#include "receivables/TfrmEdicaoMensalidades.h"
#include "receivables/TfrmRelcalculoMensalidade.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

// Adds to the receivables fixture a reader for a title's stored value and one dialog script that
// serves every window built in a test.
class TuitionWindowsTest : public ReceivablesFixture {
protected:
    // Reads vlliq as the database prints it, with a point, e.g. "350.00", while the windows show
    // "350,00".
    QString value(qint64 codrec) {
        return db().scalar("select vlliq from contasreceber where codrec = :c", {{"c", codrec}}).toString();
    }
    // Texts accumulate across steps until clear(), so each check reads texts() or last() right
    // after the action it is about.
    ui::ScriptedDialogs dialogs;
};

TEST_F(TuitionWindowsTest, IncreaseChecksThePercentAsksAndRaises) {
    // Two titles of 350,00, the first due 09/01/2025; first is its code and first + 1 is the later
    // one.
    const qint64 first = addBookletTitles(addStudent("ANA"), 0, 1, 2, "350,00", QDate(2025, 1, 9));
    TfrmRelcalculoMensalidade w;
    w.show();
    // The percent box opens at zero, and the start date box is already filled.
    EXPECT_EQ(w.edtPercentual()->text(), "0.00");
    EXPECT_EQ(w.edtDataInicial()->text(), "10/01/2025");

    const QString invalid =
        QStringLiteral("Por favor, informe um valor válido para ser calculado o percentual de acréscimo correto.");
    // Empty, zero with a point and zero with a comma are all rejected. Leaving the box shows the
    // message once and Execute shows it again, so each pass expects exactly two identical texts.
    for (const char* bad : {"", "0.00", "0,0"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so the two-text check sees only this entry's messages.
        dialogs.clear();
        w.edtPercentual()->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(w.edtPercentualExit());
        w.btnExecutarClick();
        EXPECT_EQ(dialogs.texts(), QStringList({invalid, invalid}));
    }

    dialogs.clear();
    w.edtPercentual()->setText("10,0");
    // The No is queued before the click, so the confirmation is refused and the title keeps
    // 350.00.
    dialogs.answerNo();
    w.btnExecutarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Alteração cancelada com sucesso."));
    EXPECT_EQ(value(first + 1), "350.00");

    // Now confirmed: 10% of 350.00 gives 350.00 × 1.10 = 385.00 on the title due after the start
    // date.
    dialogs.answerYes();
    w.btnExecutarClick();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Recalculo executado com sucesso!"));
    EXPECT_EQ(value(first), "350.00");  // due 09/01, before the start date
    EXPECT_EQ(value(first + 1), "385.00");
}

TEST_F(TuitionWindowsTest, WaiverListsSearchesAndWaivesTheCurrentTitle) {
    // Sets the parameters the waiver reads before it writes its payable.
    db().exec("update cadparametos set contadispensamensalidade = 77, moedadinheiro = 1");
    const qint64 ana = addStudent("ANA SOUZA");
    db().exec("update cadcliente set mae = 'JOANA SOUZA', cpf = '123.456.789-00' where codcli = :c", {{"c", ana}});
    const qint64 first = addBookletTitles(ana, 0, 1, 2, "412,75");
    // Three open titles in all: ANA's two and BRUNO's one.
    addBookletTitles(addStudent("BRUNO LIMA"), 0, 2, 1, "350,00");

    TfrmDispensaMensalidade w;
    w.show();
    EXPECT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(w.lblPesquisa()->text(), QStringLiteral("Digite o nome do aluno desejado:"));

    // Choosing a filter retitles the search label; JOANA is ANA's mother, so both of ANA's titles
    // match.
    w.filtro(WaiverFilter::Mae)->setChecked(true);
    EXPECT_EQ(w.lblPesquisa()->text(), QStringLiteral("Digite o nome da mãe do aluno desejado:"));
    w.edtPesquisa()->setText("JOANA");
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 2);
    w.filtro(WaiverFilter::Cpf)->setChecked(true);
    // A CPF search matches on the leading digits: 1234 reaches 123.456.789-00.
    w.edtPesquisa()->setText("1234");
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 2);
    // The text is reduced to its digits, 1 and 1. No CPF starts with 11, so nothing is listed.
    w.edtPesquisa()->setText("' or 1=1 --");
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 0) << "only the digits count: a CPF beginning with 11";

    w.filtro(WaiverFilter::Aluno)->setChecked(true);
    w.edtPesquisa()->setText("ANA");
    w.search();
    // ASSERT so that a current row surely exists before the waiver acts on it; its panel shows the
    // 412,75 of ANA's first title.
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_TRUE(w.pnlAtual()->text().contains(QStringLiteral("412,75")));
    dialogs.answerYes();
    // With Yes queued, the waiver asks its question, drops the row and writes one payable of the
    // waived value. Exactly one title is settled, and that title is first.
    w.actDispensar()->trigger();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Deseja realmente dispensar essa mensalidade?"));
    EXPECT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(db().scalar("select valor from contaspagar").toString(), "412.75");
    EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 1);
    EXPECT_EQ(count("contasreceber", "codrec = :c and dtquitacao is not null", {{"c", first}}), 1);
}

// Opening reads the list once: the statement of the list whatever else the window reads.
TEST_F(TuitionWindowsTest, WaiverWindowReadsItsListOnceWhenItOpens) {
    addBookletTitles(addStudent("ANA SOUZA"), 0, 1, 2, "412,75");
    // Taken before construction: building the window alone issues one statement, without show().
    const qint64 before = db().statementCount();
    TfrmDispensaMensalidade w;
    EXPECT_EQ(db().statementCount() - before, 1);
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.lblPesquisa()->text(), QStringLiteral("Digite o nome do aluno desejado:"));
    EXPECT_TRUE(w.filtro(WaiverFilter::Aluno)->isChecked());
}

// The CPF filter takes the CPF's mask; its empty box filters nothing, as an empty name box does.
TEST_F(TuitionWindowsTest, WaiverCpfFilterIsMaskedAndEmptyMeansEveryone) {
    // Three CPFs cover the cases: a real one, all zeros, and none at all.
    const qint64 ana = addStudent("ANA SOUZA");
    db().exec("update cadcliente set cpf = '123.456.789-00' where codcli = :c", {{"c", ana}});
    addBookletTitles(ana, 0, 1, 2, "412,75");
    const qint64 zeros = addStudent("BRUNO LIMA");
    db().exec("update cadcliente set cpf = '000.000.000-00' where codcli = :c", {{"c", zeros}});
    addBookletTitles(zeros, 0, 2, 1, "350,00");
    addBookletTitles(addStudent("CAIO SEM CPF"), 0, 3, 1, "300,00");

    TfrmDispensaMensalidade w;
    w.show();
    // ANA's two titles plus one each for BRUNO and CAIO.
    ASSERT_EQ(w.model()->rowCount(), 4);
    w.filtro(WaiverFilter::Cpf)->setChecked(true);
    EXPECT_FALSE(w.edtPesquisa()->inputMask().isEmpty());
    // Switching to CPF sets an input mask. With the box empty, the zero CPF and the missing CPF
    // are still listed.
    EXPECT_EQ(w.model()->rowCount(), 4) << "an empty CPF box lists every open title";
    // Real key clicks need an active window and a focused box.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtPesquisa()->setFocus(Qt::OtherFocusReason);
    // Cursor at 0 so typing fills the mask from its first slot.
    w.edtPesquisa()->setCursorPosition(0);
    // Typing alone filters, without search(): the masked text 123.456 already narrows the list to
    // ANA's two titles.
    QTest::keyClicks(w.edtPesquisa(), "123456");
    EXPECT_EQ(w.edtPesquisa()->displayText(), QStringLiteral("123.456.___-__"));
    EXPECT_EQ(w.model()->rowCount(), 2);
    QTest::keyClicks(w.edtPesquisa(), "78900");
    EXPECT_EQ(w.model()->rowCount(), 2);
    // Clearing and searching lists everyone again; back on the name filter the mask is gone.
    w.edtPesquisa()->clear();
    w.search();
    EXPECT_EQ(w.model()->rowCount(), 4);
    w.filtro(WaiverFilter::Aluno)->setChecked(true);
    EXPECT_TRUE(w.edtPesquisa()->inputMask().isEmpty());
}

TEST_F(TuitionWindowsTest, EditingListEditsRefusesAndDeletes) {
    const qint64 first = addBookletTitles(addStudent("ANA SOUZA"), 0, 1, 2, "350,00");
    TfrmEdicaoMensalidades w;
    w.show();
    // The period boxes open filled, but the grid stays empty until a search.
    EXPECT_EQ(w.edtData1()->text(), "11/01/2024");
    EXPECT_EQ(w.edtData2()->text(), "10/01/2026");
    EXPECT_EQ(w.model()->rowCount(), 0);  // empty until the first search
    w.edtNome()->setText("AN");
    w.search();
    ASSERT_EQ(w.model()->rowCount(), 2);

    // step is swapped for each stage below; the runner calls whichever step is current in place of
    // the modal editor.
    std::function<void(TfrmEditaMensalidade&)> step;
    int edits = 0;  // the editor's steps hold checks: each must have run
    TfrmEdicaoMensalidades::setEditorRunner([&](TfrmEditaMensalidade& e) {
        ++edits;
        step(e);
    });

    // A zero value is refused and the window stays; a good one is written.
    step = [&](TfrmEditaMensalidade& e) {
        e.edtValor()->setText("0,00");
        EXPECT_FALSE(e.sairClick());
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Informe um valor maior que zero para a parcela."));
        e.edtValor()->setText("360,50");
        EXPECT_TRUE(e.sairClick());
    };
    // Row 1 is the title first + 1.
    w.grid()->setCurrentIndex(w.model()->index(1, 0));
    w.editCurrent();
    EXPECT_EQ(value(first + 1), "360.50");
    // After the write and the refresh, the selection stays on the same title.
    EXPECT_EQ(w.model()->value(w.grid()->currentIndex().row(), "codrec").toLongLong(), first + 1);

    // Received at the desk after it was listed: neither written nor deleted.
    db().exec("update contasreceber set dtquitacao = '2025-01-10' where codrec = :c", {{"c", first}});
    // The same step serves both deletes below, queuing a Yes each time.
    step = [&](TfrmEditaMensalidade& e) {
        dialogs.answerYes();
        e.excluirClick();
    };
    // Row 0 is first, which was settled after it was listed. The delete leaves it in the table,
    // and the refresh drops it from the open list.
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    w.editCurrent();
    EXPECT_EQ(count("contasreceber", "codrec = :c", {{"c", first}}), 1);
    EXPECT_EQ(w.model()->rowCount(), 1);

    // Row 0 is now first + 1, the only open title. Deleting it leaves only the settled first in
    // contasreceber.
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    w.editCurrent();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Mensalidade excluída com sucesso!"));
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(w.model()->rowCount(), 0);

    // Three runs of the editor: one write and two delete attempts, so every step's checks were
    // reached.
    EXPECT_EQ(edits, 3);
    // Showing settled titles brings back the settled first.
    w.chkQuitados()->click();
    EXPECT_EQ(w.model()->rowCount(), 1);
    // The runner is static, so it is reset here and later tests get the real editor.
    TfrmEdicaoMensalidades::setEditorRunner(nullptr);
}

// A percent of nothing, left by Tab or by Enter: one message and the focus back on it.
TEST_F(TuitionWindowsTest, AWrongPercentLeftByKeysKeepsTheFocus) {
    const QString invalid =
        QStringLiteral("Por favor, informe um valor válido para ser calculado o percentual de acréscimo correto.");
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        // A fresh window for each key, so focus starts on the percent box.
        TfrmRelcalculoMensalidade w;
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.focusWidget(), w.edtPercentual());
        dialogs.clear();
        // Ctrl+A selects the opening 0.00 so the typed 0,0 replaces it.
        QTest::keyClick(w.edtPercentual(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.edtPercentual(), "0,0");
        QTest::keyClick(w.edtPercentual(), leave);
        // Several passes let the queued focus change and its message box run before the checks.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList{invalid});
        EXPECT_EQ(w.focusWidget(), w.edtPercentual());
    }
}
