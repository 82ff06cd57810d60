/*
 * Drives the staff windows as the office does, by mouse, keys and the windows' own click handlers:
 * the employee registry, the payroll window, voucher entry and settlement, the commission window
 * and the payables report windows. The fixture empties the tables and sets the payroll account to
 * 9; its helpers write a payslip straight on the server, read a row back as stored bytes, and
 * open, choose and edit a payslip in TfrmFolhaPgto. ScriptedDialogs and ModalKeys collect the
 * message boxes the windows raise and answer them, so each test states which boxes appear. A
 * second connection or another workstation changes rows while a window holds them, showing that
 * saves are judged on the row as stored.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/staff/Commissions.h"
#include "payables/staff/Payroll.h"
#include "payables/staff/StaffVouchers.h"
#include "payables/staff/TfrmAnaliseLiqContPagar.h"
#include "payables/staff/TfrmBaixaVales.h"
#include "payables/staff/TfrmCadastroDeFuncionarios.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "payables/staff/TfrmFormularioComissao.h"
#include "payables/staff/TfrmInclusaoVale.h"
#include "payables/staff/TfrmRelacaoContasAPagar.h"
#include "payables/staff/TfrmRelacaoContasPagas.h"
#include "print/PrintSink.h"
#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/Workstation.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace tessaly;
using namespace tessaly::payables;
using ui::RegistryWindow;
using ui::ScriptedDialogs;
using test::ModalKeys;
using test::PressKey;
using test::TypeKeys;

namespace tessaly::test {

class StaffWindowsFixture : public PayablesFixture {
protected:
    void SetUp() override {
        PayablesFixture::SetUp();
        startWithEmpty({"contaspagar", "cadfornec", "cadfunc", "cadcontagerencial", "vale", "contasreceber", "pedido",
                        "pedidoitens", "cadprod"});
        // Payslips are saved on account 9, as the payroll window test checks.
        db().exec("update cadparametos set CodContFolha = 9");
    }
    // Inserts an employee, active unless ativo says otherwise, and returns its codfunc.
    qint64 employee(const QString& nome, const QString& cpf = {}, const char* ativo = "S") {
        db().exec("insert into cadfunc (nome, cpf, ativo) values (:n, :c, :a)", {{"n", nome}, {"c", cpf}, {"a", ativo}});
        return db().lastInsertId();
    }
    // A payslip as an older installation, or "Edição de Contas a Pagar", leaves it: `set` over an
    // open payslip of `codfunc` due today.
    qint64 storedPayslip(qint64 codfunc, const QString& set) {
        // An open payslip with tipo A on account 9, dated today, before the given columns are
        // applied.
        db().exec("insert into contaspagar (olerite, codfunc, tipo, dtvencimento, dtlancamento, historico, codconta) "
                  "values ('S', :f, 'A', :d, :d, 'FOLHA', 9)",
                  {{"f", codfunc}, {"d", Clock::today()}});
        const qint64 id = db().lastInsertId();
        // set is raw SQL from the test, spliced into the update.
        db().exec("update contaspagar set " + set + " where coddebito = :id", {{"id", id}});
        return id;
    }
    QMap<QString, QString> stored(qint64 coddebito) {
        // Every column of the row as stored text, for comparing before and after with
        // ChangedBytesText.
        return test::RowBytes(db(), "contaspagar", "coddebito = :id", {{"id", coddebito}});
    }
    static void open(TfrmFolhaPgto& w) {
        // A fixed size so every box is laid out where it can be clicked.
        w.resize(1366, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        // Keys are sent only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The payslip chosen as the office does: the tab "Olerites" clicked, its line clicked, Enter.
    static void choose(TfrmFolhaPgto& w, qint64 coddebito) {
        QTabBar* bar = w.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.tabs()->indexOf(w.listPage())).center());
        ASSERT_EQ(w.tabs()->currentWidget(), w.listPage());
        int row = -1;
        // Finds the line whose coddebito matches; the assertion below fails the test when none
        // does.
        for (int i = 0; i < w.listModel()->rowCount(); ++i)
            if (w.listModel()->value(i, "coddebito").toLongLong() == coddebito) row = i;
        ASSERT_GE(row, 0) << "the payslip is not listed";
        // Clicks the centre of the line's first cell, as a user would.
        const QRect line = w.listView()->visualRect(w.listView()->model()->index(row, 0));
        QTest::mouseClick(w.listView()->viewport(), Qt::LeftButton, {}, line.center());
        // Enter opens the line only with the list focused, so the click must have given it focus.
        ASSERT_EQ(w.focusWidget(), w.listView());
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(w.tabs()->currentWidget(), w.detailPage());
        ASSERT_EQ(w.currentKey().toLongLong(), coddebito);
    }
    // The amount box of `column` clicked, its text selected and `text` typed over it, then Tab.
    static void typeAmount(TfrmFolhaPgto& w, const char* column, const QString& text) {
        QLineEdit* box = lineEdit(w.binder(), column);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(w.focusWidget(), box);
        // Ctrl+A selects the box text so the typed keys replace it; the Tab then leaves the box,
        // which is when the window reads it.
        PressKey(&w, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(&w, text);
        PressKey(&w, Qt::Key_Tab);
    }
    static QStringList column(ui::QueryModel* model, const char* field) {
        // Fetches every row first, so a lazily filled model gives all its lines.
        model->fetchAll();
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i) out << model->value(i, QString::fromLatin1(field)).toString();
        return out;
    }
};

// The registry opens on "Detalhes"; Ctrl+Tab to "Listagem" leaves the keyboard in its search, where a
// name typed finds the employee.
TEST_F(StaffWindowsFixture, StaffRegistryCtrlTabToTheListTypesInTheSearch) {
    employee("JOANA PRADO");
    employee("PEDRO ALVES");
    TfrmCadastroDeFuncionarios w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.tabs()->currentWidget(), w.detailPage());
    // Presses Ctrl+Tab until the list shows, failing after as many presses as there are tabs.
    for (int presses = 0; w.tabs()->currentWidget() != w.listPage(); ++presses) {
        ASSERT_LT(presses, w.tabs()->count()) << "Ctrl+Tab never showed the list";
        PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(w.focusWidget(), w.searchEdit());
    // JO matches JOANA PRADO only.
    TypeKeys(&w, "JO");
    EXPECT_EQ(w.searchEdit()->text(), "JO");
    ASSERT_EQ(w.listModel()->rowCount(), 1);
    EXPECT_EQ(w.listModel()->value(0, "nome").toString(), "JOANA PRADO");
}

TEST_F(StaffWindowsFixture, StaffRegistryChecksCpfsAndDuplicates) {
    // MARIA's CPF is the one a later case repeats.
    employee("MARIA", "529.982.247-25");
    const struct {
        const char* typed;
        bool question;   // "CPF Inválido. Deseja corrigí-lo?"
        bool duplicate;  // the message and "Salvar" held back
    } cases[] = {
        {"", false, false},                // nothing typed: nothing checked
        {"111.444.777-35", false, false},  // valid
        {"111.444.777-36", true, false},   // wrong check digit
        {"111.111.111-11", true, false},   // one repeated digit
        {"111.444.77", true, false},       // incomplete
        {"529.982.247-25", false, true},   // another employee has it: "Salvar" held back...
        {"", false, true},                 // ...also when the box is left empty...
        {"111.444.777-35", false, false},  // ...until a CPF no one else has is left
    };
    TfrmCadastroDeFuncionarios w;
    w.show();
    w.btnNovoClick();
    EXPECT_EQ(w.printButton()->text(), "Imprimir Ativos");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        lineEdit(w.binder(), "cpf")->setText(QString::fromLatin1(c.typed));
        // Runs the check done when the CPF box is left.
        w.edtCpfFuncionarioExit();
        EXPECT_EQ(dialogs.contains(QStringLiteral("CPF Inválido. Deseja corrigí-lo?")), c.question);
        // The duplicate message shows only for a CPF typed; the empty case keeps Salvar held back
        // without a word.
        EXPECT_EQ(dialogs.contains(QStringLiteral("Este CPF já foi informado anteriormente em um outro cadastro.")),
                  c.duplicate && *c.typed);
        EXPECT_EQ(w.button(RegistryWindow::Button::Save)->isEnabled(), !c.duplicate);
    }
    // "Salvar" checks the duplicate again (the box not left), then saves a wrong CPF after the question.
    lineEdit(w.binder(), "nome")->setText("JOSE");
    lineEdit(w.binder(), "cpf")->setText("529.982.247-25");
    {
        ScriptedDialogs dialogs;
        // Salvar refuses while the CPF belongs to MARIA, though the box was never left.
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, "Este CPF já foi informado anteriormente em um outro cadastro.");
    }
    lineEdit(w.binder(), "cpf")->setText("111.444.777-36");
    qobject_cast<QCheckBox*>(w.binder().widget("ativo"))->setChecked(false);
    ASSERT_TRUE(w.btnSalvarClick());
    const db::Row jose = db().first("select * from cadfunc where nome = 'JOSE'").value();
    EXPECT_EQ(jose.value("cpf").toString(), "111.444.777-36");
    EXPECT_EQ(jose.value("ativo").toString(), "N");
    // A new employee gets today's date, no special commission and a Professor other than S.
    EXPECT_EQ(jose.value("dtcadastro").toDate(), today());
    EXPECT_EQ(jose.value("comissaoespecial").toString().toDouble(), 0.0);
    EXPECT_TRUE(jose.value("Professor").isNull() || jose.value("Professor").toString() != "S");
    // Delete stays hidden after the save.
    EXPECT_FALSE(w.button(RegistryWindow::Button::Delete)->isVisible());

    // Editing an employee and leaving its own CPF is no duplicate.
    ASSERT_TRUE(w.loadRow(jose.value("codfunc")));
    w.btnAlterarClick();
    ScriptedDialogs dialogs;
    lineEdit(w.binder(), "cpf")->setText("111.444.777-36");
    w.edtCpfFuncionarioExit();
    EXPECT_TRUE(w.button(RegistryWindow::Button::Save)->isEnabled());
    w.btnCancelarClick();

    // The list: active, inactive, all; a prefix of the name.
    employee("MARIANA", {}, "N");
    // With JOSE saved inactive, MARIA and ANA MARIA active and MARIANA inactive, each list below
    // holds two names.
    employee("ANA MARIA");
    const struct {
        TfrmCadastroDeFuncionarios::Kind kind;
        const char* search;
        QStringList names;
        const char* caption;
    } lists[] = {
        {TfrmCadastroDeFuncionarios::Kind::Active, "", {"ANA MARIA", "MARIA"}, "Imprimir Ativos"},
        {TfrmCadastroDeFuncionarios::Kind::Inactive, "", {"JOSE", "MARIANA"}, "Imprimir Inativos"},
        {TfrmCadastroDeFuncionarios::Kind::All, "MARIA", {"MARIA", "MARIANA"}, "Imprimir Todos"},
    };
    for (const auto& l : lists) {
        w.searchEdit()->setText(QString::fromLatin1(l.search));
        w.rgTipoClick(l.kind);
        // The search is a prefix of the name: MARIA finds MARIANA but not ANA MARIA.
        EXPECT_EQ(column(w.listModel(), "nome"), l.names);
        EXPECT_EQ(w.printButton()->text(), QString::fromLatin1(l.caption));
    }
    print::CapturePrintSink capture;
    // The print follows the list on screen: the last one, all employees starting with MARIA, holds
    // MARIANA and not JOSE.
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QString dump = capture.last()->dumpText();
    EXPECT_TRUE(dump.contains("Relação de Funcionários"));
    EXPECT_TRUE(dump.contains("MARIANA"));
    EXPECT_FALSE(dump.contains("JOSE"));
}

// Tab goes through the payslip as it is drawn: down the two columns of its first boxes, then "Tipo:"
// below them, then the amounts, starting at "Sal. Base:".
TEST_F(StaffWindowsFixture, PayslipTabOrderFollowsTheFormAsDrawn) {
    ScriptedDialogs dialogs;  // the employee's code, left empty, is not found
    TfrmFolhaPgto w;
    open(w);
    QTest::mouseClick(w.button(RegistryWindow::Button::New), Qt::LeftButton);
    ASSERT_EQ(w.state(), RegistryWindow::State::Inserting);
    QLineEdit* historico = lineEdit(w.binder(), "historico");
    QTest::mouseClick(historico, Qt::LeftButton);
    ASSERT_EQ(w.focusWidget(), historico);
    QStringList stops;
    // Three Tab presses from historico; any radio button of Tipo counts as one stop.
    for (int i = 0; i < 3; ++i) {
        PressKey(&w, Qt::Key_Tab);
        QWidget* f = w.focusWidget();
        stops << (qobject_cast<QRadioButton*>(f) ? QStringLiteral("Tipo") : f->objectName());
    }
    EXPECT_EQ(stops.join(" > ").toStdString(), "vlpago > Tipo > edtSalBase");
}

TEST_F(StaffWindowsFixture, PayrollWindowRecomputesGuardsAndLists) {
    const qint64 ana = employee("ANA");
    // An open voucher of 40,00 for ANA, issued through the payables code before the window opens.
    IssueVoucher(db(), {ana, "ADIANTAMENTO", today(), Money::parse("40,00"), "7", "ANA"});
    TfrmFolhaPgto w;
    w.show();
    w.btnNovoFolhaClick();
    ASSERT_EQ(w.state(), RegistryWindow::State::Inserting);
    // Setting the code with a full check shows the employee's open vouchers, here the 40,00 just
    // issued.
    w.edtCodFunc()->setCode(ana, ui::CodeField::Check::Full);
    EXPECT_EQ(w.voucherSum()->text(), "40,00");
    const auto type = [&](const char* column, const char* text) {
        lineEdit(w.binder(), column)->setText(QString::fromLatin1(text));
        // setText emits no editing signal, so the net is recomputed by hand after each box.
        w.recomputeNet();
    };
    type("SalBase", "1000");
    type("VlFaltas", "50");
    type("INSS", "80");
    type("VlHrExtra", "10");
    type("QtHrExtra", "5");
    type("Faltas", "2");  // the quantity counts as soon as its box is left
    // 1.000,00 − 2 × 50,00 − 80,00 + 5 × 10,00 = 870,00.
    EXPECT_EQ(lineEdit(w.binder(), "vlpago")->text(), "870,00");
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(w.btnSalvarClick());
    }
    const db::Row saved = db().first("select * from contaspagar where olerite = 'S'").value();
    EXPECT_EQ(saved.value("valor").toString(), "870.00");
    EXPECT_EQ(saved.value("vlpago").toString(), "870.00");
    // Saved on the fixture's account 9, with tipo A.
    EXPECT_EQ(saved.value("codconta").toInt(), 9);
    EXPECT_EQ(saved.value("tipo").toString(), "A");
    const qint64 id = saved.value("coddebito").toLongLong();

    // A net of zero is refused.
    w.btnNovoFolhaClick();
    w.edtCodFunc()->setCode(ana, ui::CodeField::Check::Full);
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, PayslipZeroNetText());
    }
    w.btnCancelarClick();

    // Loaded here, paid at another workstation: the change and the deletion write nothing.
    w.btnPesquisaClick();
    // The open-only list holds just the saved payslip.
    EXPECT_EQ(column(w.listModel(), "coddebito"), QStringList{QString::number(id)});
    ASSERT_TRUE(w.loadRow(id));
    w.btnAlterarClick();
    // The payment happens after Editar, while the window still holds the payslip as open.
    ASSERT_TRUE(payAsListed(*secondConnection(), id, "3"));
    type("SalBase", "2000");
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, PaidRefusalText());
    }
    // SalBase stays 1000.00 on the server.
    EXPECT_EQ(payable(id).value("SalBase").toString(), "1000.00");
    w.btnCancelarClick();
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(w.loadRow(id));
        // Once paid, loading the payslip leaves Editar disabled.
        EXPECT_FALSE(w.button(RegistryWindow::Button::Edit)->isEnabled());
    }
    // Paid payslips leave the open-only list, and print.
    w.btnPesquisaClick();
    EXPECT_TRUE(column(w.listModel(), "coddebito").isEmpty());
    // Unchecked, the list also shows paid payslips.
    w.openOnlyBox()->setChecked(false);
    w.btnPesquisaClick();
    EXPECT_EQ(w.listModel()->rowCount(), 1);
    print::CapturePrintSink capture;
    w.ImprimirTodos1Click();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.last()->dumpText().contains("Salario"));
}

TEST_F(StaffWindowsFixture, VoucherWindowsIssueAndSettleOnce) {
    const qint64 ana = employee("ANA SILVA");
    employee("BRUNO", {}, "N");
    TfrmInclusaoVale entry;
    entry.show();
    entry.btnNovoClick();
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        // With nothing filled in, the save names the fields to check.
        EXPECT_FALSE(entry.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, "Por favor, verifique os campos em destaques e veja se estão preenchidos");
    }
    entry.edtCodFunc()->setCode(ana, ui::CodeField::Check::Quiet);
    entry.memHistorico()->setPlainText("ADIANTAMENTO");
    entry.edtDtVenc()->setText("14/06/2025");  // yesterday: overdue
    // A zero value is refused on save.
    entry.edtValor()->setText("0");
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        EXPECT_FALSE(entry.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, VoucherValueText());
    }
    entry.edtValor()->setText("150,50");
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        ASSERT_TRUE(entry.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, "Vale gravado com sucesso!");
    }
    // Saving wrote the paid payable.
    EXPECT_EQ(db().scalar("select vlpago from contaspagar").toString(), "150.50");
    EXPECT_EQ(column(entry.listModel(), "nome"), QStringList{"ANA SILVA"});

    // The entry picker offers inactive staff too; the payroll picker does not.
    EXPECT_TRUE(PesquisaFuncionarioValePicker().list.where.isEmpty());
    // No filter on the voucher picker, so inactive BRUNO can get a voucher; the payroll picker
    // lists active staff only.
    EXPECT_EQ(ProcFuncFolhaPicker().list.where, "ativo = 'S'");

    // Both windows list the open voucher before either settles it, and stale keeps its list.
    TfrmBaixaVales stale;
    TfrmBaixaVales settle;
    stale.show();
    settle.show();
    EXPECT_EQ(stale.listModel()->rowCount(), 1);
    settle.searchEdit()->setText("BR");
    // The search runs by hand after setText; BR finds BRUNO, who has no voucher.
    settle.Edit1Change("BR");
    EXPECT_EQ(settle.listModel()->rowCount(), 0);
    settle.Edit1Change("AN");
    // Selects the first line, ANA's voucher.
    settle.listView()->setCurrentIndex(settle.listModel()->index(0, 0));
    {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        // Answering No cancels and writes nothing.
        EXPECT_FALSE(settle.btnQuitarClick());
        EXPECT_EQ(dialogs.last().text, "A operação foi cancelada com sucesso.");
    }
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        EXPECT_TRUE(settle.btnQuitarClick());
        EXPECT_EQ(dialogs.last().text, "Vale quitado com sucesso.");
    }
    // The settled voucher leaves this window's list.
    EXPECT_EQ(settle.listModel()->rowCount(), 0);
    // The other window still lists it: its settlement writes nothing.
    stale.listView()->setCurrentIndex(stale.listModel()->index(0, 0));
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        EXPECT_FALSE(stale.btnQuitarClick());
        EXPECT_EQ(dialogs.last().text, VoucherAlreadySettledText());
    }
    // One receivable, so stale's attempt wrote nothing.
    EXPECT_EQ(count("contasreceber"), 1);
    EXPECT_EQ(db().scalar("select vlliq from contasreceber").toString(), "150.50");
}

TEST_F(StaffWindowsFixture, CommissionWindowListsAndPays) {
    const qint64 ana = employee("ANA");
    const qint64 bia = employee("BIA");
    db().exec("insert into cadprod (codprod, descricao) values (1, 'CADERNO')");
    // Three items billed today: ANA 10,00 and 2,34, BIA 5,00.
    for (const auto& [f, c] : QList<QPair<qint64, const char*>>{{ana, "10.00"}, {ana, "2.34"}, {bia, "5.00"}}) {
        db().exec("insert into pedido (dtpedido, dtfatura, comanda) values (:d, :d, 3)", {{"d", today()}});
        db().exec("insert into pedidoitens (numped, codfunc, codprod, qt, vlliq, vlcomissao) values (:n, :f, 1, 1, 50, :c)",
                  {{"n", db().lastInsertId()}, {"f", f}, {"c", c}});
    }
    TfrmFormularioComissao w;
    w.show();
    ASSERT_EQ(w.due().size(), 2);
    // 12,34 + 5,00 = 17,34.
    EXPECT_EQ(w.totalLabel()->text(), "17,34");
    // Before an employee is chosen the per-order tab shows every due item.
    EXPECT_EQ(w.byOrderModel()->rowCount(), 3);
    w.chooseEmployee(bia);
    EXPECT_EQ(column(w.byOrderModel(), "nome"), QStringList{"BIA"});
    EXPECT_EQ(w.byProductModel()->rowCount(), 1);
    w.syntheticView()->selectRow(0);  // ANA, whatever the analytic tabs show
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        // Pays ANA's 12,34, the line selected in the synthetic view.
        ASSERT_TRUE(w.btnGerarComissaoClick());
        EXPECT_EQ(dialogs.last().text, "Comissão lançada com sucesso.");
    }
    ASSERT_EQ(w.due().size(), 1);
    EXPECT_EQ(w.due()[0].nome, "BIA");
    // Only BIA's 5,00 remains.
    EXPECT_EQ(w.totalLabel()->text(), "5,00");
    EXPECT_EQ(db().scalar("select valor from contaspagar where codfunc = :a", {{"a", ana}}).toString(), "12.34");
    print::CapturePrintSink capture;
    w.SpeedButton3Click();
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.last()->dumpText().contains("Relação de Comissão a Pagar"));
    EXPECT_TRUE(capture.last()->dumpText().contains("R$ 5,00"));
}

// A period without titles has no total: the open and paid windows leave it blank.
TEST_F(StaffWindowsFixture, PayablesReportWindowsLeaveTheTotalOfAnEmptyPeriodBlank) {
    const qint64 luz = addSupplier("LUZ S.A.");
    const qint64 energia = addAccount("ENERGIA");
    const qint64 a = addPayable(luz, 0, energia, "100.00", today().addDays(-2), "CONTA DE LUZ");
    db().exec("update contaspagar set dtpagamento = dtvencimento, vlpago = valor where coddebito = :a", {{"a", a}});
    addPayable(luz, 0, energia, "55.00", today().addDays(3), "ABERTO");
    // A period years back, before any title.
    const QDate from = today().addYears(-3), to = today().addYears(-2);

    TfrmRelacaoContasAPagar open;
    open.show();
    // The window opens on a period holding the open 55,00 title.
    EXPECT_EQ(open.totalLabel()->text(), "55,00");
    open.fromBox()->setDate(from);
    open.toBox()->setDate(to);
    ASSERT_TRUE(open.btnPesquisarClick());
    EXPECT_EQ(open.listModel()->rowCount(), 0);
    // No rows leave the total blank, not 0,00.
    EXPECT_EQ(open.totalLabel()->text(), "");

    TfrmRelacaoContasPagas paid;
    paid.show();
    using T = TfrmRelacaoContasPagas;
    EXPECT_EQ(paid.totalLabel(T::Synthetic)->text(), "100,00");
    paid.fromBox()->setDate(from);
    paid.toBox()->setDate(to);
    ASSERT_TRUE(paid.btnPesquisarClick());
    // Each of the three tabs is empty with a blank total.
    for (const T::Tab tab : {T::Synthetic, T::Analytic, T::ByCreditor}) {
        SCOPED_TRACE(int(tab));
        EXPECT_EQ(paid.model(tab)->rowCount(), 0);
        EXPECT_EQ(paid.totalLabel(tab)->text(), "");
    }
}

TEST_F(StaffWindowsFixture, PayablesReportWindows) {
    const qint64 luz = addSupplier("LUZ S.A.");
    const qint64 ana = employee("ANA");
    const qint64 energia = addAccount("ENERGIA");
    const qint64 folha = addAccount("FOLHA");
    const QDate d = today();
    const qint64 a = addPayable(luz, 0, energia, "100.00", d.addDays(-2), "CONTA DE LUZ");
    const qint64 b = addPayable(luz, 0, energia, "100.00", d.addDays(-2), "CONTA DE LUZ");
    const qint64 c = addPayable(0, ana, folha, "900.00", d.addDays(-1), "SALARIO");
    const qint64 waiver = addPayable(0, 0, folha, "40.00", d, "DESCONTO");
    addPayable(luz, 0, energia, "55.00", d.addDays(3), "ABERTO");
    // Paid on their due date with vlpago null, so the report windows must repair them.
    for (qint64 id : {a, b, c, waiver})
        db().exec("update contaspagar set dtpagamento = dtvencimento, vlpago = null where coddebito = :id", {{"id", id}});
    db().exec("update contaspagar set vljuros = 5, vldesconto = 10 where coddebito = :a", {{"a", a}});

    TfrmRelacaoContasAPagar open;
    open.show();
    EXPECT_EQ(open.fromBox()->date(), QDate(2025, 3, 17));  // 90 days back
    EXPECT_EQ(open.toBox()->date(), QDate(2025, 6, 30));
    EXPECT_EQ(column(open.listModel(), "historico"), QStringList{"ABERTO"});
    EXPECT_EQ(open.totalLabel()->text(), "55,00");
    // Opening the window repairs a to 100 + 5 − 10 = 95.
    EXPECT_EQ(payable(a).value("vlpago").toString(), "95.00");  // repaired

    TfrmRelacaoContasPagas paid;
    paid.show();
    using T = TfrmRelacaoContasPagas;
    EXPECT_EQ(paid.model(T::Synthetic)->rowCount(), 2);
    EXPECT_EQ(paid.model(T::Analytic)->rowCount(), 4);
    // By creditor: the two LUZ titles, then ANA's; the waiver has no creditor.
    EXPECT_EQ(column(paid.model(T::ByCreditor), "nome"), (QStringList{"LUZ S.A.", "LUZ S.A.", "ANA"}));
    // 95 + 100 + 900 + 40 = 1.135,00; without the waiver, 1.095,00.
    EXPECT_EQ(paid.totalLabel(T::Synthetic)->text(), "1.135,00");
    EXPECT_EQ(paid.totalLabel(T::ByCreditor)->text(), "1.095,00");
    print::CapturePrintSink capture;
    paid.printTab(T::ByCreditor);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.last()->dumpText().contains("R$ 1.095,00"));
    // A period the wrong way round runs nothing.
    paid.fromBox()->setDate(d.addYears(1));
    {
        ScriptedDialogs dialogs;
        // With the start after the end, one message shows and no search runs.
        EXPECT_FALSE(paid.btnPesquisarClick());
        EXPECT_EQ(dialogs.count(), 1);
    }

    TfrmAnaliseLiqContPagar analysis;
    analysis.show();
    // The count is printed with two digits.
    EXPECT_EQ(analysis.countLabel()->text(), "02");
    // a and b, the supplier titles: 95 + 100.
    EXPECT_EQ(analysis.totalLabel()->text(), "195,00");
    EXPECT_EQ(analysis.series()->count(), 2);
    analysis.accountFilter()->setChecked(true);
    // The click handler is called by hand, since setChecked raises no click.
    analysis.CheckBox1Click();
    analysis.accountBox()->setCurrentIndex(analysis.accountBox()->findData(folha));
    analysis.btnPesquisarClick();
    // No supplier title is on FOLHA: count 00 and an empty series.
    EXPECT_EQ(analysis.countLabel()->text(), "00");
    EXPECT_EQ(analysis.series()->count(), 0);
    print::CapturePrintSink chart;
    analysis.btnImprimirClick();
    ASSERT_EQ(chart.count(), 1);
    // The printout names the account filtered.
    EXPECT_TRUE(chart.last()->dumpText().contains("Tipo: FOLHA"));
    EXPECT_TRUE(chart.last()->dumpText().contains("Impresso por: ANA"));
}

}  // namespace tessaly::test

namespace tessaly::test {

// "Editar" and "Salvar" by their keys with nothing typed: every stored byte of the payslip comes back,
// its net too, whether or not it is the net of its amounts; quantities of a thousand are not lost.
TEST_F(StaffWindowsFixture, APayslipSavedWithNothingTypedKeepsEveryByte) {
    const qint64 ana = employee("ANA");
    // 1.500,00 + 1.000 × 0,10 − 1.000 × 0,20 = 1.400,00, the first case's net.
    const QString thousands = "SalBase = 1500, QtHrExtra = 1000, VlHrExtra = 0.10, Faltas = 1000, VlFaltas = 0.20, ";
    const struct {
        const char* what;
        QString set;
    } cases[] = {
        {"quantities of a thousand, net of its amounts", thousands + "valor = 1400, vlpago = 1400"},
        {"a net that is not the one of its amounts", thousands + "valor = 1399.99, vlpago = 1500"},
        {"empty amounts, mixed case, no kind",
         "SalBase = 1234.56, VlInsalubridade = null, VlAdNoturno = null, feriasfunc = null, valerefeicao = null, "
         "valecombustivel = null, FGTS = 98765.43, historico = 'Folha  de março ', tipo = null, "
         "valor = 1234.56, vlpago = 1234.56"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = storedPayslip(ana, c.set);
        const auto before = stored(id);
        ModalKeys modal;  // no box opens
        TfrmFolhaPgto w;
        open(w);
        choose(w, id);
        // F2 edits and F5 saves, with no box touched in between.
        PressKey(&w, Qt::Key_F2);
        ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
        PressKey(&w, Qt::Key_F5);
        EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
        modal.expectDone();
        EXPECT_TRUE(modal.seen().isEmpty()) << modal.seen().join(" | ").toStdString();
        // ChangedBytesText is empty when no stored byte differs, the mismatched net and the nulls
        // included.
        EXPECT_EQ(ChangedBytesText(before, stored(id)), "");
    }
}

// An amount typed takes the net of the boxes with it, a quantity of a thousand counted; the amounts
// nobody typed, empty ones too, stay as stored. A quantity that is no number is refused by name.
TEST_F(StaffWindowsFixture, AnAmountTypedRecomputesTheNetAndLeavesTheRest) {
    const qint64 ana = employee("ANA");
    // The stored net 1.499,99 is not that of its amounts, 1.500,00 + 100,00 − 100,00 = 1.500,00.
    const qint64 id = storedPayslip(ana, "SalBase = 1500, QtHrExtra = 1000, VlHrExtra = 0.10, Faltas = 1000, "
                                         "VlFaltas = 0.10, VlInsalubridade = null, feriasfunc = null, "
                                         "historico = 'Folha  de março ', valor = 1499.99, vlpago = 1499.99");
    const auto before = stored(id);
    ModalKeys modal;
    TfrmFolhaPgto w;
    open(w);
    choose(w, id);
    // The quantity shows as 1.000,00, its thousands grouped.
    EXPECT_EQ(lineEdit(w.binder(), "Faltas")->text().toStdString(), "1.000,00");
    EXPECT_EQ(lineEdit(w.binder(), "vlpago")->text().toStdString(), "1.499,99");
    PressKey(&w, Qt::Key_F2);
    typeAmount(w, "INSS", "80");
    // 1.500,00 + 1.000 × 0,10 − 1.000 × 0,10 − 80,00
    EXPECT_EQ(lineEdit(w.binder(), "vlpago")->text().toStdString(), "1.420,00");
    // 1.500,00 + 100,00 − 2.000 × 0,10 − 80,00 = 1.320,00.
    typeAmount(w, "Faltas", "2000");
    EXPECT_EQ(lineEdit(w.binder(), "Faltas")->text().toStdString(), "2.000,00");
    EXPECT_EQ(lineEdit(w.binder(), "vlpago")->text().toStdString(), "1.320,00");
    PressKey(&w, Qt::Key_F5);
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
    // Only the two boxes typed and the net change; the nulls and the spaced history stay.
    EXPECT_EQ(ChangedBytesText(before, stored(id)), "Faltas: '1000.00' -> '2000.00' | INSS: '0.00' -> '80.00' | "
                                                    "valor: '1499.99' -> '1320.00' | vlpago: '1499.99' -> '1320.00'");

    // The row as saved, to show the refused save below writes nothing.
    const auto saved = stored(id);
    choose(w, id);
    PressKey(&w, Qt::Key_F2);
    typeAmount(w, "Faltas", "dois");
    EXPECT_EQ(lineEdit(w.binder(), "vlpago")->text().toStdString(), "");  // no net while a box holds no number
    // The next box expected names the quantity box by its label.
    modal.box(QString::fromUtf8("Número inválido no campo \"Qt. Faltas\"."));
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    // The window stays in Editing with focus back on the box that holds no number.
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
    EXPECT_EQ(w.focusWidget(), lineEdit(w.binder(), "Faltas"));
    EXPECT_EQ(ChangedBytesText(saved, stored(id)), "");
    // F6 cancels the edit.
    PressKey(&w, Qt::Key_F6);
    EXPECT_EQ(w.state(), RegistryWindow::State::Browsing);
}

// The payslip chosen and "Editar", then another workstation changes an amount (and the net with it);
// here one amount is typed and "Salvar" pressed. The net stored is that of the payslip as stored: the
// other workstation's amount with the one typed here, never the amounts the window showed.
TEST_F(StaffWindowsFixture, TheNetComesFromThePayslipAsStoredAfterAnotherWorkstationsSave) {
    const qint64 ana = employee("ANA");
    const struct {
        const char* what;
        const char* elsewhere;
        const char* box;
        const char* typed;
        const char* net;
    } cases[] = {
        // 2.000,00 - 200,00
        {"a deduction changed elsewhere, the base typed here", "INSS = 200, valor = 1300, vlpago = 1300", "SalBase",
         "2000", "1800.00"},
        // 1.500,00 - 100,00 + 10 × 12,00
        {"a quantity changed elsewhere, the value of one typed here", "QtHrExtra = 10, valor = 1400, vlpago = 1400",
         "VlHrExtra", "12", "1520.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a payslip of base 1.500,00 and INSS 100,00, net 1.400,00.
        const qint64 id = storedPayslip(ana, "SalBase = 1500, INSS = 100, valor = 1400, vlpago = 1400");
        ModalKeys modal;  // no box opens
        TfrmFolhaPgto w;
        open(w);
        choose(w, id);
        PressKey(&w, Qt::Key_F2);
        ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
        // Changes the row over another connection while this window is editing; the text returned
        // is empty on success.
        const QString error = test::AtAnotherWorkstation(shared().name(), [&](db::Database& other) {
            other.exec(QStringLiteral("update contaspagar set %1 where coddebito = :id").arg(QLatin1String(c.elsewhere)),
                       {{"id", id}});
        });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The window still shows the older amounts when this one is typed.
        typeAmount(w, c.box, QString::fromLatin1(c.typed));
        PressKey(&w, Qt::Key_F5);
        modal.expectDone();
        ASSERT_EQ(w.state(), RegistryWindow::State::Browsing) << modal.seen().join(" | ").toStdString();
        const db::Row row = payable(id);
        EXPECT_EQ(row.value("valor").toString().toStdString(), c.net);
        EXPECT_EQ(row.value("vlpago").toString().toStdString(), c.net);
    }
}

// The payslip chosen and "Editar"; its employee's row is removed meanwhile (by hand, on the server).
// Leaving the employee's box says so; an amount typed here still saves, the employee as stored. An
// employee code typed that names nobody is refused.
TEST_F(StaffWindowsFixture, APayslipWhoseEmployeeIsGoneSavesWithAnAmountTyped) {
    const qint64 ana = employee("ANA");
    const qint64 id = storedPayslip(ana, "SalBase = 1500, valor = 1500, vlpago = 1500");
    ModalKeys modal;
    TfrmFolhaPgto w;
    open(w);
    choose(w, id);
    PressKey(&w, Qt::Key_F2);
    // Removes ANA while the window edits her payslip.
    db().exec("delete from cadfunc where codfunc = :f", {{"f", ana}});
    // Leaving the employee's box says the employee is not found (No: the code stays).
    modal.box(QStringLiteral("Não foi encontrado este funcionário. Deseja procurar em uma lista?"), {Qt::Key_Escape});
    // Clicking INSS leaves the employee box, which raises the question; the net becomes 1.500,00 −
    // 100,00 = 1.400,00.
    typeAmount(w, "INSS", "100");
    modal.expectDone();
    PressKey(&w, Qt::Key_F5);
    ASSERT_EQ(w.state(), RegistryWindow::State::Browsing) << modal.seen().join(" | ").toStdString();
    // The payslip keeps ANA's code.
    EXPECT_EQ(payable(id).value("codfunc").toLongLong(), ana);
    EXPECT_EQ(payable(id).value("valor").toString(), "1400.00");

    // Reloads the payslip, now with INSS 100 and ANA's code, though ANA is gone.
    w.loadRow(id);
    PressKey(&w, Qt::Key_F2);
    ASSERT_EQ(w.state(), RegistryWindow::State::Editing);
    QTest::mouseClick(w.edtCodFunc()->edit(), Qt::LeftButton);
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    // 98765 names no employee.
    TypeKeys(&w, "98765");
    modal.box(QStringLiteral("Por favor, informe um funcionário cadastrado."));
    // Salvar is refused with the message, the window stays in Editing and the stored codfunc is
    // unchanged.
    PressKey(&w, Qt::Key_F5);
    modal.expectDone();
    EXPECT_EQ(w.state(), RegistryWindow::State::Editing);
    EXPECT_EQ(payable(id).value("codfunc").toLongLong(), ana);
}

}  // namespace tessaly::test
