/*
 * Drives the payables windows as a user would: the title browser with its supplier, employee and
 * overdue tabs, its search kinds and date filter, full and partial payment, the listing's page
 * layout, printing and the instalment window. PayablesBrowser seeds open, paid and out-of-period
 * titles, so each search can be checked against an exact list of coddebito values. Slots are
 * called directly, and every question is answered by ScriptedDialogs, whose answers are queued
 * before the call that asks. Each test checks both the texts shown and the rows left in
 * contaspagar, and the fixture's today is 15/06/2025.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/PayablesQuery.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "payables/TfrmBaixaDeTituloAPagar.h"
#include "payables/TfrmParcelamentoCPagar.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::payables;
using ui::ScriptedDialogs;

namespace tessaly::test {

namespace {

// Collects coddebito from each row in display order, so the tests compare the order as well as the
// set of titles.
QList<qint64> listed(ui::QueryModel* model) {
    QList<qint64> ids;
    for (int r = 0; r < model->rowCount(); ++r) ids << model->value(r, "coddebito").toLongLong();
    return ids;
}

}  // namespace

class PayablesBrowser : public PayablesFixture {
protected:
    // Two open supplier titles and two open employee titles form the data every browser test
    // searches; a paid title and one from 2024 should never be listed.
    void SetUp() override {
        PayablesFixture::SetUp();
        alfa = addSupplier("DISTRIBUIDORA ALFA");
        beta = addSupplier("GRAFICA BETA");
        joao = addEmployee("JOAO PEREIRA");
        material = addAccount("MATERIAL");
        salarios = addAccount("SALARIOS");
        s1 = addPayable(alfa, 0, material, "100.00", QDate(2025, 6, 10));
        s2 = addPayable(beta, 0, material, "200.00", QDate(2025, 7, 10));
        e1 = addPayable(0, joao, salarios, "1000.00", QDate(2025, 6, 5));
        e2 = addPayable(0, joao, salarios, "500.00", QDate(2025, 8, 5));
        // Paid at once, so it drops out of every list of open titles even though it is due in the
        // period.
        payAsListed(db(), addPayable(alfa, 0, material, "70.00", QDate(2025, 6, 1)), "7");
        addPayable(alfa, 0, material, "80.00", QDate(2024, 12, 20));  // last year: outside the period
    }
    // Ids of the seeded rows, zero until SetUp has run.
    qint64 alfa = 0, beta = 0, joao = 0, material = 0, salarios = 0, s1 = 0, s2 = 0, e1 = 0, e2 = 0;
};

TEST_F(PayablesBrowser, TabsAndSearches) {
    TfrmBaixaDeTituloAPagar w;
    // The period opens on the whole of 2025.
    EXPECT_EQ(w.dt1()->date(), QDate(2025, 1, 1));
    EXPECT_EQ(w.dt2()->date(), QDate(2025, 12, 31));
    // Loaded when the window opens.
    EXPECT_EQ(listed(w.model(0)), (QList<qint64>{s1, s2}));
    const struct {
        const char* name;
        int tab;
        SearchKind kind;
        QString text;
        QList<qint64> expected;
    } cases[] = {
        {"suppliers, every name", 0, SearchKind::Name, "", {s1, s2}},
        {"suppliers, by name", 0, SearchKind::Name, "ALF", {s1}},
        {"suppliers, code without digits", 0, SearchKind::Code, "ABC", {}},
        {"suppliers, by code", 0, SearchKind::Code, QString::number(beta), {s2}},
        {"suppliers, by title", 0, SearchKind::Title, QString::number(s2), {s2}},
        {"suppliers, by account", 0, SearchKind::Account, "MATER", {s1, s2}},
        {"employees", 1, SearchKind::Name, "", {e1, e2}},
        {"employees, by name", 1, SearchKind::Name, "PEREIRA", {e1, e2}},
        {"employees, code without digits", 1, SearchKind::Code, "X", {}},
        {"employees, by title", 1, SearchKind::Title, QString::number(e2), {e2}},
        {"overdue, both kinds by due date", 2, SearchKind::Name, "", {e1, s1}},
        {"overdue, employee name", 2, SearchKind::Name, "JOAO", {e1}},
        {"overdue, supplier name", 2, SearchKind::Name, "ALFA", {s1}},
        {"overdue, by account", 2, SearchKind::Account, "SALA", {e1}},
        {"overdue, code without digits", 2, SearchKind::Code, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tab is chosen first, then the search kind by its button id, which is the SearchKind
        // value.
        w.pages()->setCurrentIndex(c.tab);
        w.searchKinds()->button(int(c.kind))->setChecked(true);
        // With "-" first, the next setText is always a change, even when the case's text equals
        // the previous one, so the list always reruns.
        w.edtbusca()->setText(QStringLiteral("-"));  // every change of the text runs the list
        w.edtbusca()->setText(c.text);
        EXPECT_EQ(listed(w.activeModel()), c.expected);
    }
    // By entry date: only the title entered in the period.
    w.pages()->setCurrentIndex(0);
    w.searchKinds()->button(int(SearchKind::Name))->setChecked(true);
    w.dateKinds()->button(int(DateKind::Entry))->setChecked(true);
    w.edtbusca()->setText("");
    w.dt1()->setDate(QDate(2025, 6, 20));
    w.dt2()->setDate(QDate(2025, 6, 30));
    // With the dates checked by entry, only the title entered between 20/06 and 30/06 is expected:
    // s2.
    EXPECT_EQ(listed(w.activeModel()), QList<qint64>{s2});
}

TEST_F(PayablesBrowser, SearchLabelsFollowTheFilters) {
    TfrmBaixaDeTituloAPagar w;
    EXPECT_EQ(w.searchLabel()->text(), "Busca de Fornecedor");
    // Each search kind carries its own label.
    w.searchKinds()->button(int(SearchKind::Account))->click();
    EXPECT_EQ(w.searchLabel()->text(), "Busca por Conta Gerêncial");
}

TEST_F(PayablesBrowser, FullPaymentFromTheList) {
    TfrmBaixaDeTituloAPagar w;
    // Row 0 is s1, the earlier of the two supplier titles.
    w.activeView()->selectRow(0);
    {
        ScriptedDialogs dialogs;
        // The No is scoped to its own ScriptedDialogs, so the title stays open before the Yes run.
        dialogs.answerNo();
        w.BaixaTotal1Click();
        EXPECT_TRUE(IsOpen(db(), s1));
    }
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    w.BaixaTotal1Click();
    // Only the question is shown; a full payment stores the whole amount as vlpago and reloads the
    // list without s1.
    EXPECT_EQ(dialogs.texts(), QStringList{"Baixar Despesa?"});
    EXPECT_FALSE(IsOpen(db(), s1));
    EXPECT_EQ(payable(s1).value("vlpago").toString(), "100.00");
    EXPECT_EQ(listed(w.activeModel()), QList<qint64>{s2});
    // Paid at another workstation after the list was loaded: a clear message, the list refreshed.
    ASSERT_TRUE(payAsListed(*secondConnection(), s2, "9"));
    w.activeView()->selectRow(0);
    dialogs.clear();
    dialogs.answerYes();
    w.BaixaTotal1Click();
    // The window reports the title as paid meanwhile, keeps the other workstation's user 9 as the
    // payer and refreshes the list, which ends up empty.
    EXPECT_EQ(dialogs.last().text, PaidMeanwhileText());
    EXPECT_EQ(payable(s2).value("codusurbaixa").toInt(), 9);
    EXPECT_TRUE(listed(w.activeModel()).isEmpty());
    dialogs.clear();
    dialogs.answerYes();
    w.BaixaTotal1Click();
    // With nothing left to select, the same action only asks for a row.
    EXPECT_EQ(dialogs.last().text, "Selecione um Registro");
}

TEST_F(PayablesFixture, PartialPaymentWindow) {
    const qint64 id = addPayable(addSupplier("GRAFICA BETA"), 0, addAccount("IMPRESSOS"), "3000.00", QDate(2025, 6, 30));
    bool refreshed = false;
    // The callback lets the test see that the window tells its opener to refresh after the
    // payment.
    TfrmBaixaContasPagarParcial w(id, [&] { refreshed = true; });
    ASSERT_TRUE(w.loaded());
    // Processar stays disabled until a valid amount is typed.
    EXPECT_FALSE(w.btnProcessar()->isEnabled());
    // The default currency is the lowest code named DINHEIRO, or the lowest code at all when there
    // is none.
    const QVariant cash = db().scalar("select codmoeda from cadmoeda where moeda = 'DINHEIRO' order by codmoeda limit 1");
    const QVariant first = db().scalar("select codmoeda from cadmoeda order by codmoeda limit 1");
    EXPECT_EQ(w.lkMoeda()->currentData().toInt(), (cash.isValid() ? cash : first).toInt());
    // Zero, empty, negative, the whole 3.000,00 and more than the title are each refused with the
    // same message, and Processar stays disabled.
    for (const char* typed : {"0", "", "-10,00", "3.000,00", "3500"}) {
        ScriptedDialogs dialogs;
        w.Edit1()->setText(QString::fromLatin1(typed));
        // Edit1Exit is called directly, because setText alone moves no focus.
        w.Edit1Exit();
        EXPECT_EQ(dialogs.last().text,
                  "Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido.")
            << typed;
        EXPECT_FALSE(w.btnProcessar()->isEnabled()) << typed;
    }
    ScriptedDialogs dialogs;
    w.Edit1()->setText("2.500,75");
    w.Edit1Exit();
    EXPECT_TRUE(dialogs.empty());
    // The remainder is 3000,00 − 2500,75 = 499,25, shown in Brazilian format.
    EXPECT_EQ(w.Edit2()->text(), "499,25");
    ASSERT_TRUE(w.btnProcessar()->isEnabled());
    dialogs.answerYes();
    EXPECT_TRUE(w.btnProcessarClick());
    EXPECT_EQ(dialogs.last().text, "Operação concluída com sucesso!!!");
    EXPECT_TRUE(refreshed);
    // The title is cut to the paid 2500.75, and a new open title holds the 499.25 left.
    EXPECT_EQ(payable(id).value("valor").toString(), "2500.75");
    EXPECT_EQ(payable(id).value("vlpago").toString(), "2500.75");
    EXPECT_EQ(count("contaspagar", "dtpagamento is null and valor = 499.25"), 1);
}

TEST(PayablesListingLayout, PageBreakAfter82Rows) {
    for (const int n : {0, 1, 82, 83, 164, 165}) {
        QList<ListingRow> rows;
        for (int i = 1; i <= n; ++i)
            rows << ListingRow{QString::number(i), "12", "FORNECEDOR " + QString::number(i), "01/06/2025", "10/06/2025",
                               "1.234,56", "HISTÓRICO", "MATERIAL DE ESCRITORIO"};
        const print::TextPage page = PayablesListing("Baixa de Título a Pagar", rows, "01/01/2025", "31/12/2025",
                                                     QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
        SCOPED_TRACE(n);
        // 82 rows fit on a page, with at least one page: n = 0 and 82 give 1, 83 and 164 give 2,
        // and 165 gives 3.
        EXPECT_EQ(page.pageCount(), qMax(1, (n + 81) / 82));
        const QStringList first = page.pageText(0);
        // The header drops the accents of the title it was given and counts pages as "Pagina: 1 de
        // N".
        EXPECT_TRUE(first.at(0).contains("Baixa de Titulo a Pagar"));
        EXPECT_TRUE(first.at(0).contains(QString("Pagina: 1 de %1").arg(page.pageCount())));
        EXPECT_TRUE(first.at(1).startsWith("Dt. Filtro: 01/01/2025 a 31/12/2025"));
        EXPECT_TRUE(first.at(3).startsWith("LANC."));
        if (n >= 1) {
            EXPECT_TRUE(first.at(5).startsWith("1     12    FORNECEDOR 1")) << first.at(5).toStdString();
        }
        if (n >= 82) {
            EXPECT_TRUE(first.at(86).startsWith("82 ")) << first.at(86).toStdString();
        }
        if (n >= 83) {
            EXPECT_TRUE(page.pageText(1).at(5).startsWith("83 "));
        }
    }
}

TEST_F(PayablesBrowser, PrintsTheActiveList) {
    // Every field as its plain text: amounts as plain numbers, names and histories whole; only the
    // account's description is cut (to 16 characters).
    db().exec("update cadfornec set fornecedor = 'DISTRIBUIDORA ALFA DE MATERIAIS ESCOLARES' where codfornec = :f",
              {{"f", alfa}});
    db().exec("update contaspagar set valor = 2500.75, historico = 'COMPRA DE MATERIAL PARA O SEGUNDO SEMESTRE' "
              "where coddebito = :s",
              {{"s", s1}});
    TfrmBaixaDeTituloAPagar w;
    print::CapturePrintSink capture;
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const auto* page = capture.lastAs<print::TextPage>();
    // Returns the text placed at the given column of a line on page 0, or an empty string when
    // nothing starts there.
    auto placed = [&](int line, int column) {
        for (const auto& t : page->textsAt(0, line))
            if (t.column == column) return t.text;
        return QString();
    };
    EXPECT_EQ(placed(6, 7), QString::number(alfa));
    EXPECT_EQ(placed(6, 13), "DISTRIBUIDORA ALFA DE MATERIAIS ESCOLARES");
    EXPECT_EQ(placed(6, 52), "2500,75");
    EXPECT_EQ(placed(6, 60), "COMPRA DE MATERIAL PARA O SEGUNDO SEMESTRE");
    EXPECT_EQ(placed(7, 13), "GRAFICA BETA");
    // s2's 200.00 prints as "200", with no decimals.
    EXPECT_EQ(placed(7, 52), "200");
}

// ---------------------------------------------------------------- instalments window

TEST_F(PayablesFixture, InstalmentWindowRefusalsInOrder) {
    const qint64 f = addSupplier("DISTRIBUIDORA ALFA");
    const qint64 c = addAccount("MATERIAL");
    TfrmParcelamentoCPagar w;
    w.show();
    // Inserir is disabled until Novo.
    EXPECT_FALSE(w.btnInserir()->isEnabled());
    w.btnNovoClick();
    // Novo sets code 0, invoice 0, one instalment, 30 days and today as the issue date.
    EXPECT_EQ(w.supplierField()->code(), "0");
    EXPECT_EQ(w.edtNota()->text(), "0");
    EXPECT_EQ(w.edtParcelas()->value(), 1);
    EXPECT_EQ(w.edtDias()->value(), 30);
    EXPECT_EQ(w.edtEmissao()->text(), "15/06/2025");
    // The steps are applied in turn, each fixing the last refusal, so the order in which the
    // checks run is what is tested.
    const struct {
        const char* step;
        std::function<void()> change;  // applied before Processar
        QString message;
    } steps[] = {
        {"short history", [&] { w.edtHistorico()->setText("  ABCD  "); }, "Por favor, informar um histórico"},
        {"no account", [&] { w.edtHistorico()->setText("LIVROS DIDATICOS"); }, "Selecione uma conta gerencial antes de prosseguir"},
        {"no supplier", [&] { w.accountField()->setCode(c, ui::CodeField::Check::Full); }, "Selecione um fornecedor antes de prosseguir"},
        {"value zero", [&] { w.supplierField()->setCode(f, ui::CodeField::Check::Full); w.edtValor()->setText("0,00"); },
         "Não existe um valor válido para o(s) lançamento(s)."},
        {"invoice not a number", [&] { w.edtValor()->setText("150,00"); w.edtNota()->setText("12A"); },
         "O número da nota deve ser um número inteiro (sem letras, pontos ou espaços)."},
        {"due date not valid", [&] { w.edtNota()->setText(""); w.edtVencimento()->setText("31/02/2024"); },
         "O 1º vencimento não é uma data válida. Digite a data no formato dd/mm/aaaa."},
        {"issue date not valid", [&] { w.edtVencimento()->setText("31/01/2024"); w.edtEmissao()->setText("00/13/2024"); },
         "A data de emissão não é uma data válida. Digite a data no formato dd/mm/aaaa."},
        {"answered No", [&] { w.edtEmissao()->setText("10/01/2024"); w.edtParcelas()->setValue(3); }, "Deseja processar as parcelas agora?"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ScriptedDialogs dialogs;
        s.change();
        // Every refusal shows one message, keeps Inserir enabled and writes nothing.
        EXPECT_FALSE(w.btnInserirClick());
        EXPECT_EQ(dialogs.texts(), QStringList{s.message});
        EXPECT_TRUE(w.btnInserir()->isEnabled());
        EXPECT_EQ(count("contaspagar"), 0);
    }
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    // After the Yes, three instalments are written and Inserir is disabled.
    EXPECT_TRUE(w.btnInserirClick());
    EXPECT_EQ(dialogs.last().text, "Lançamentos feitos com sucesso.");
    EXPECT_FALSE(w.btnInserir()->isEnabled());
    // Each instalment is 150; the invoice left empty is stored as 0.
    EXPECT_EQ(count("contaspagar", "valor = 150 and numnota = 0 and tipo = 'A' and dtemissaonf = '2024-01-10'"), 3);
    // Monthly due dates from 31/01/2024 stay on the month's last day: 29/02 in the leap year, then
    // 31/03.
    EXPECT_EQ(count("contaspagar", "dtvencimento in ('2024-01-31', '2024-02-29', '2024-03-31')"), 3);
}

TEST_F(PayablesFixture, InstalmentWindowDayModeAndThePicker) {
    addSupplier("DISTRIBUIDORA ALFA", "ALFA");
    const qint64 gama = addSupplier("PAPELARIA GAMA LTDA", "GAMA PAPEIS");
    const qint64 c = addAccount("MATERIAL");
    TfrmParcelamentoCPagar w;
    w.show();
    w.btnNovoClick();
    // An unknown code: the question, Yes, the supplier picker answers into the window.
    PickerAnswer answer("GAMA");
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        // Check::None skips the lookup here; edtCodFornecExit runs it, asks the question and, on
        // Yes, opens the picker that PickerAnswer answers with "GAMA".
        w.supplierField()->setCode(999999, ui::CodeField::Check::None);
        EXPECT_TRUE(w.edtCodFornecExit());
        EXPECT_EQ(dialogs.texts(),
                  QStringList{"Não foi encontrada esse fornecedor em nossos registros, deseja procurar em uma lista?"});
    }
    EXPECT_TRUE(answer.shown());
    EXPECT_EQ(w.supplierField()->code(), QString::number(gama));
    EXPECT_EQ(w.fantasiaLabel()->text(), "GAMA PAPEIS");
    w.accountField()->setCode(c, ui::CodeField::Check::None);
    // The account is checked the same way on exit.
    EXPECT_TRUE(w.edtContaExit());
    w.edtHistorico()->setText("MATERIAL DE LIMPEZA");
    w.edtValor()->setText("75,30");
    w.edtVencimento()->setText("10/03/2025");
    // In days mode the due dates step by edtDias: 10/03 + 15 = 25/03, then 09/04, then 24/04.
    w.incluirDias()->setChecked(true);
    w.edtDias()->setValue(15);
    w.edtParcelas()->setValue(4);
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    ASSERT_TRUE(w.btnInserirClick());
    QStringList due;
    for (const db::Row& r : db().rows("select dtvencimento from contaspagar order by dtvencimento"))
        due << r.value("dtvencimento").toDate().toString("dd/MM/yyyy");
    EXPECT_EQ(due, QStringList({"10/03/2025", "25/03/2025", "09/04/2025", "24/04/2025"}));
    // All four instalments carry the value typed, 75,30, and the supplier chosen in the picker.
    EXPECT_EQ(count("contaspagar", "valor = 75.30 and codfornec = :f", {{"f", gama}}), 4);
}

}  // namespace tessaly::test
