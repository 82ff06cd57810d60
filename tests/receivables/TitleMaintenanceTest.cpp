/*
 * Drives the title maintenance window and the functions behind it against a test database,
 * checking what each receivables and payables correction writes, the Portuguese messages and audit
 * sentences it produces, and the notice mailed afterwards. SetUp empties the client, title,
 * payment and log tables, points the settings at a temporary file, rewrites the first company row
 * and adds three test currencies, one student and two titles, one open and one settled. TearDown
 * writes the company row back and removes the currencies, supplier and employee the tests add.
 * Most tests queue answers on the scripted dialogs before clicking a menu handler, then read the
 * stored row, the dialog shown last and the log_sistema rows in insertion order.
 */
#include "ReceivablesFixture.h"

#include "core/Paths.h"
#include "receivables/TfrmManutencaoTitulos.h"
#include "receivables/TitleMaintenance.h"
#include "support/LogCapture.h"
#include "support/SmtpSink.h"
#include "support/TestDatabase.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class TitleMaintenanceTest : public ReceivablesFixture {
protected:
    void SetUp() override {
        ReceivablesFixture::SetUp();
        startWithEmpty({"cadcliente", "contasreceber", "contaspagar", "log_sistema", "pagtitulo", "financeiroaux"});
        // The company row is read before it is overwritten so TearDown can restore it; the
        // settings file sits in a temporary directory owned by the fixture.
        company_ = *db().first("select codempresa, email, fantasia, endereco, numero, bairro, cidade, telefone, "
                               "telefone2 from cadempresa order by codempresa limit 1");
        settingsDir_ = std::make_unique<QTemporaryDir>();
        Settings::useFile(settingsDir_->filePath(QStringLiteral("tessaly.ini")));
        // Fixed company fields give the mail tests a known signature; email starts empty and only
        // the mail tests set it.
        db().exec("update cadempresa set email = '', fantasia = 'ESCOLA LUMEN', endereco = 'RUA A', numero = '10', "
                  "bairro = 'CENTRO', cidade = 'SALVADOR', telefone = '7133330000', telefone2 = ''");
        // Deleting first lets the insert succeed even if an earlier run left these currency codes
        // behind.
        db().exec("delete from cadmoeda where codmoeda in (901, 903, 909)");
        // One currency for each of the kinds DI, CC and CN; open titles start in 909, settled ones
        // in 901, and every title has 903 as its original currency.
        db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (901, 'DINHEIRO T', 'DI'), "
                  "(903, 'CARTÃO T', 'CC'), (909, 'CARNÊ T', 'CN')");
        // An accented name with an apostrophe, which the audit sentences later show with the
        // accents removed.
        joao_ = addStudent(QStringLiteral("JOÃO D'ÁVILA"));
        db().exec("update cadcliente set fantasia = 'JOTA' where codcli = :c", {{"c", joao_}});
        // The open title has order 55 and no settlement date; the settled one has order 0, which
        // addTitle stores as null.
        open_ = addTitle(joao_, 55, "350.00", QDate(2025, 2, 10), {});
        settled_ = addTitle(joao_, 0, "120.50", QDate(2025, 1, 5), QDate(2025, 1, 6));
    }
    void TearDown() override {
        Settings::useFile({});
        db().exec("delete from cadmoeda where codmoeda in (901, 903, 909)");
        db().exec("delete from cadfornec where codfornec = 905");
        db().exec("delete from cadfunc where codfunc = 908");
        // take removes the key from the copy, so the remaining columns are the update's values and
        // codempresa is its key.
        db::Row restored = company_;
        const QVariant key = restored.take("codempresa");
        ui::UpdateRow(db(), "cadempresa", "codempresa", key, restored);
        ReceivablesFixture::TearDown();
    }
    // numped 0 becomes null through nullif; moeda is 909 for an open title and 901 for a settled
    // one, moedaorig is always 903 and the account 41; the new codrec comes back as the insert id.
    qint64 addTitle(qint64 codcli, qint64 numped, const char* value, const QDate& due, const QVariant& paid) {
        return db()
            .exec("insert into contasreceber (codcli, numped, vlliq, vltotal, dtfaturamento, dtvencimento, dtquitacao, "
                  "moeda, moedaorig, codconta) values (:c, nullif(:n, 0), :v, :v, '2025-01-02', :d, :q, :m, '903', 41)",
                  {{"c", codcli}, {"n", numped}, {"v", value}, {"d", due}, {"q", paid}, {"m", paid.isNull() ? 909 : 901}})
            .lastInsertId()
            .toLongLong();
    }
    // The column name is formatted into the query text, and every caller passes a literal name. A
    // missing row gives an invalid QVariant, which the deletion check relies on.
    QVariant column(qint64 codrec, const char* name) {
        return db().scalar(QStringLiteral("select %1 from contasreceber where codrec = :k").arg(QLatin1String(name)),
                           {{"k", codrec}});
    }
    // Each entry joins the order number and the sentence with a bar, in codlog order, so comparing
    // the list also checks the order in which corrections were logged.
    QStringList audit() {
        QStringList list;
        for (const db::Row& r : db().rows("select numped, log from log_sistema order by codlog"))
            list << r.value("numped").toString() + QStringLiteral("|") + r.value("log").toString();
        return list;
    }
    // ASSERT inside a void helper returns only from the helper, so a failed selection is recorded
    // but the calling test goes on.
    void pick(TfrmManutencaoTitulos& w, qint64 codrec) { ASSERT_TRUE(w.selectReceivable(codrec)); }

    std::unique_ptr<QTemporaryDir> settingsDir_;
    db::Row company_;
    qint64 joao_ = 0, open_ = 0, settled_ = 0;
    // Answers are queued before a click and taken by the dialogs that click opens; last() is the
    // most recent dialog shown.
    ui::ScriptedDialogs dialogs;
};

TEST_F(TitleMaintenanceTest, TypedValuesAndDates) {
    struct Case {
        const char* typed;
        qint64 cents;  // -1: refused
    };
    // The point groups thousands and the comma marks decimals, so "1.500,00" is 150000 cents and
    // "12,5" is 1250. Surrounding spaces are ignored, and zero, negative, empty, non-numeric and
    // multi-comma text are all refused.
    for (const Case& c : {Case{"1.500,00", 150000}, {"12,5", 1250}, {"  7 ", 700}, {"0,01", 1}, {"0,00", -1},
                          {"0", -1}, {"", -1}, {"-5,00", -1}, {"abc", -1}, {"1,2,3", -1}, {"1; delete", -1}}) {
        SCOPED_TRACE(c.typed);
        const auto v = ParseCorrectionValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(v ? v->cents() : -1, c.cents);
    }
    struct DateCase {
        const char* typed;
        QDate date;
    };
    // Only dd/mm/yyyy with a two-digit day and month and a four-digit year is accepted after
    // trimming. The 29th of February passes in a leap year, while the 31st of February is refused.
    for (const DateCase& c : {DateCase{"15/01/2025", QDate(2025, 1, 15)}, {" 29/02/2024 ", QDate(2024, 2, 29)},
                              {"31/02/2024", {}}, {"1/2/2025", {}}, {"10/02/20255", {}}, {"", {}}, {"aa/bb/cccc", {}}}) {
        SCOPED_TRACE(c.typed);
        const auto d = ParseCorrectionDate(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.value_or(QDate()), c.date);
    }
}

TEST_F(TitleMaintenanceTest, ReceivableCorrectionsWriteTheChangeAndItsAuditSentence) {
    TfrmManutencaoTitulos w;
    w.show();
    // Both fixture titles are listed as soon as the window opens.
    EXPECT_EQ(w.receivables()->rowCount(), 2);
    const QString k1 = QString::number(open_), k2 = QString::number(settled_);
    // The client name appears with the accents removed and the apostrophe turned into a space;
    // each sentence then goes on with the value and the title number.
    const QString who = QStringLiteral(". Esse contas a receber pertencia ao cliente JOAO D AVILA e era no valor de ");

    // The value: Brazilian form, bound; zero and bad text refused with nothing written.
    pick(w, open_);
    // Each refused value shows the same error and leaves vlliq at 350.00, which the first audit
    // sentence's old value also confirms.
    for (const char* bad : {"0,00", "abc", ""}) {
        dialogs.answerInput(QString::fromUtf8(bad));
        w.EditarLanamento1Click();
        EXPECT_EQ(dialogs.last().text, "Valor informado inválido");
    }
    dialogs.answerInput("1.500,00");
    w.EditarLanamento1Click();
    // Stored with a point and two decimals.
    EXPECT_EQ(column(open_, "vlliq").toString(), "1500.00");
    // After the write the edited title is selected again.
    EXPECT_EQ(w.receivableGrid()->currentIndex().row(), 0);  // back on the title

    // Reversal: refused on an open title; on a settled one the currency goes back to the original.
    dialogs.answerYes();
    // The queued yes covers a possible confirmation; only the refusal message is checked.
    w.EstornarBaixa1Click();
    EXPECT_EQ(dialogs.last().text, "Este título não está quitado.");
    pick(w, settled_);
    dialogs.answerYes();
    w.EstornarBaixa1Click();
    EXPECT_TRUE(column(settled_, "dtquitacao").isNull());
    // The settled title had moeda 901 and moedaorig 903; the reversal puts the original currency
    // back.
    EXPECT_EQ(column(settled_, "moeda").toInt(), 903);

    // Settlement date: only on a settled title, a real date.
    dialogs.answerYes();
    w.AlterarDtQuitao1Click();
    EXPECT_EQ(dialogs.last().text, "Este título não está quitado.");
    // Settling the title again directly in the database leaves the window's list out of step with
    // the row, so the list is rebuilt and the title picked again before the next correction.
    db().exec("update contasreceber set dtquitacao = '2025-01-06' where codrec = :k", {{"k", settled_}});
    w.rebuildReceivables();
    pick(w, settled_);
    dialogs.answerYes();
    dialogs.answerInput("31/02/2024");
    w.AlterarDtQuitao1Click();
    // An impossible date is refused with the same message as a bad value.
    EXPECT_EQ(dialogs.last().text, "Valor informado inválido");
    dialogs.answerYes();
    dialogs.answerInput("07/01/2025");
    w.AlterarDtQuitao1Click();
    // The audit sentence for this change records the settlement date it replaced.
    EXPECT_EQ(column(settled_, "dtquitacao").toDate(), QDate(2025, 1, 7));

    // Due date, on any title.
    dialogs.answerInput("20/03/2025");
    // The settled title picked earlier is still selected, so its due date is the one changed.
    w.AlterarVencimento1Click();
    EXPECT_EQ(column(settled_, "dtvencimento").toDate(), QDate(2025, 3, 20));

    // Currency: refused once settled; on an open title the panel, the question, no audit row.
    dialogs.clear();
    w.AlterarMoeda1Click();
    // The title was settled again above, so the currency change is refused before the panel opens.
    EXPECT_EQ(dialogs.last().text, "Lançamento já quitado");
    EXPECT_FALSE(w.currencyPanel()->isVisible());
    pick(w, open_);
    w.AlterarMoeda1Click();
    ASSERT_TRUE(w.currencyPanel()->isVisible());
    w.currencyList()->setCurrentIndex(w.currencyList()->findText("CARTÃO T"));
    dialogs.answerYes();
    // The currency is chosen in the panel and confirmed with a question; the change writes moeda
    // but adds no entry to the audit list checked at the end.
    w.btnConfirmarMoedaClick();
    EXPECT_EQ(dialogs.last().caption, "Atenção!");
    EXPECT_FALSE(w.currencyPanel()->isVisible());
    EXPECT_EQ(column(open_, "moeda").toInt(), 903);

    // Deletion takes the dependent rows with it.
    db().exec("insert into pagtitulo (codrec) values (:k), (:k)", {{"k", open_}});
    pick(w, open_);
    dialogs.answerYes();
    w.ExcluirLanamento1Click();
    EXPECT_FALSE(column(open_, "codrec").isValid());
    EXPECT_EQ(count("pagtitulo"), 0);
    EXPECT_EQ(w.receivables()->rowCount(), 1);

    // Old values are logged. The alteration shows 350,00 although 1500.00 was written, the date
    // corrections show the dates they replaced, and the deletion shows the value the title had
    // then. The settled title's null order number is logged as 0, and the currency change logs
    // nothing.
    EXPECT_EQ(audit(),
              QStringList({QStringLiteral("55|Contas a receber alterado pelo usuário: MARIA") + who +
                               QStringLiteral("R$ 350,00 numero do lancamento: ") + k1,
                           QStringLiteral("0|Contas a receber estornado pelo usuário: MARIA") + who +
                               QStringLiteral("R$ 120,50 numero do lancamento: ") + k2,
                           QStringLiteral("0|Data da quitação alterada pelo usuario: MARIA") + who +
                               QStringLiteral("R$ 120,50 a data de pagamento original era 06/01/2025 numero do "
                                              "lancamento: ") + k2,
                           QStringLiteral("0|Data de vencimento alterada pelo usuario: MARIA") + who +
                               QStringLiteral("R$ 120,50 a data de vencimento original era 05/01/2025 numero do "
                                              "lancamento: ") + k2,
                           QStringLiteral("55|Contas a receber excluido pelo usuário: MARIA") + who +
                               QStringLiteral("R$ 1.500,00 numero do lancamento: ") + k1}));
}

// Another workstation changes a title after the list showed it (received in part, given another value or
// due date): each correction of it is refused in Portuguese, writes nothing (no audit row either), and an
// answer the clerk typed is offered again when he repeats the correction on the title as it now stands.
TEST_F(TitleMaintenanceTest, ACorrectionOfATitleChangedElsewhereWritesNothingAndKeepsWhatWasTyped) {
    // Each case changes one field of the title outside the window and then runs one correction
    // through the UI.
    const struct {
        const char* what;
        const char* elsewhere;  // on the title :k, after the list showed it
        std::function<void(TfrmManutencaoTitulos&, ui::ScriptedDialogs&)> correct;
        const char* typed;  // offered again; empty: nothing is typed
    } cases[] = {
        {"Editar Valor, the title received in part meanwhile",
         "update contasreceber set vlliq = 40, dtquitacao = '2025-01-10' where codrec = :k",
         [](TfrmManutencaoTitulos& w, ui::ScriptedDialogs& d) {
             d.answerInput("300,00");
             w.EditarLanamento1Click();
         },
         "300,00"},
        {"Alterar Vencimento, another value meanwhile", "update contasreceber set vlliq = 385 where codrec = :k",
         [](TfrmManutencaoTitulos& w, ui::ScriptedDialogs& d) {
             d.answerInput("20/03/2025");
             w.AlterarVencimento1Click();
         },
         "20/03/2025"},
        {"Excluir Lançamento, the title received meanwhile",
         "update contasreceber set dtquitacao = '2025-01-10' where codrec = :k",
         [](TfrmManutencaoTitulos& w, ui::ScriptedDialogs& d) {
             d.answerYes();
             w.ExcluirLanamento1Click();
         },
         ""},
        {"Alterar Moeda, another due date meanwhile",
         "update contasreceber set dtvencimento = '2025-02-20' where codrec = :k",
         [](TfrmManutencaoTitulos& w, ui::ScriptedDialogs& d) {
             w.AlterarMoeda1Click();
             w.currencyList()->setCurrentIndex(w.currencyList()->findText("CARTÃO T"));
             d.answerYes();
             w.btnConfirmarMoedaClick();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh title and window for each case keep one case's changes from reaching the next.
        const qint64 title = addTitle(joao_, 55, "350.00", QDate(2025, 2, 10), {});
        TfrmManutencaoTitulos w;
        pick(w, title);
        // The change happens after pick, so the window still holds the old values.
        db().exec(QString::fromLatin1(c.elsewhere), {{"k", title}});
        // The whole row is kept, so the next check proves that no column at all was written.
        const db::Row stored = *db().first("select * from contasreceber where codrec = :k", {{"k", title}});
        dialogs.clear();
        c.correct(w, dialogs);
        EXPECT_EQ(dialogs.last().text, ChangedMeanwhileText());
        EXPECT_EQ(*db().first("select * from contasreceber where codrec = :k", {{"k", title}}), stored);
        // The audit list stays empty across every case, because no refused correction logs
        // anything.
        EXPECT_TRUE(audit().isEmpty());
        if (*c.typed) {
            // Picking again reads the title as it now stands. Cancelling the input ends the
            // correction once the test has seen what the input box offered first.
            pick(w, title);
            dialogs.clear();
            dialogs.cancelInput();
            c.correct(w, dialogs);
            // value(0) gives the first dialog shown, or a default-constructed one if none was
            // shown.
            const ui::ShownDialog input = dialogs.shown().value(0);
            EXPECT_EQ(input.kind, ui::DialogKind::Input);
            EXPECT_EQ(input.value, QString::fromLatin1(c.typed));
        }
        // Later cases would likely fail for the same reason, so the loop stops at the first
        // failure.
        if (HasFailure()) break;
    }
}

TEST_F(TitleMaintenanceTest, ReceivableFiltersAndHeaderSort) {
    const qint64 bia = addStudent(QStringLiteral("BIA NUNES"));
    // With the second student's title there are three titles; the list sorts by client name, so
    // the new student's title comes first.
    addTitle(bia, 77, "90.00", QDate(2025, 4, 1), {});
    TfrmManutencaoTitulos w;
    EXPECT_EQ(w.receivables()->rowCount(), 3);
    EXPECT_EQ(w.receivables()->value(0, "cliente").toString(), "BIA NUNES");  // by name

    // The client filter matches part of the name and the fantasia filter only the fantasia. The
    // order filter matches only a whole number, so text, empty text and text with quotes list
    // nothing.
    w.receivableName()->setText("NUN");
    EXPECT_EQ(w.receivables()->rowCount(), 1);
    w.chooseReceivableFilter(TfrmManutencaoTitulos::ReceivableFilter::Fantasia);
    EXPECT_EQ(w.receivables()->rowCount(), 0);
    w.receivableName()->setText("JOT");
    EXPECT_EQ(w.receivables()->rowCount(), 2);
    w.chooseReceivableFilter(TfrmManutencaoTitulos::ReceivableFilter::Pedido);
    EXPECT_EQ(w.receivables()->rowCount(), 0);  // not an order number
    w.receivableName()->setText("");
    EXPECT_EQ(w.receivables()->rowCount(), 0);
    w.receivableName()->setText("77");
    EXPECT_EQ(w.receivables()->rowCount(), 1);
    w.receivableName()->setText("77' or '1'='1");
    EXPECT_EQ(w.receivables()->rowCount(), 0);

    w.chooseReceivableFilter(TfrmManutencaoTitulos::ReceivableFilter::Cliente);
    w.receivableName()->setText("");
    // Clicking the same header twice turns ascending into descending, and the selection goes to
    // the first row.
    w.sortReceivables(3);  // VALOR, ascending
    EXPECT_EQ(w.receivables()->value(0, "vlliq").toString(), "90.00");
    w.sortReceivables(3);  // again: descending
    EXPECT_EQ(w.receivables()->value(0, "vlliq").toString(), "350.00");
    EXPECT_EQ(w.receivableGrid()->currentIndex().row(), 0);
}

TEST_F(TitleMaintenanceTest, PayableListReversalAndDeletion) {
    // The creditors are one supplier and one employee without apelido; the lambda chooses which
    // column holds the creditor code.
    db().exec("insert into cadfornec (codfornec, fornecedor, fantasia) values (905, 'PAPELARIA SÃO JOSÉ', 'PAPEL')");
    db().exec("insert into cadfunc (codfunc, nome, apelido) values (908, 'ROBERTO LIMA', NULL)");
    // quitado is S exactly when a payment date is given; coddebito comes back as the insert id.
    const auto payable = [this](const char* creditor, int code, const QVariant& paid) {
        return db()
            .exec(QStringLiteral("insert into contaspagar (%1, dtlancamento, dtvencimento, dtpagamento, valor, vlpago, "
                                 "quitado) values (:c, '2025-01-03', '2025-01-08', :p, 80, 80, :q)")
                      .arg(QLatin1String(creditor)),
                  {{"c", code}, {"p", paid}, {"q", paid.isNull() ? "N" : "S"}})
            .lastInsertId()
            .toLongLong();
    };
    const qint64 paid = payable("codfornec", 905, QDate(2025, 1, 8));
    const qint64 open = payable("codfornec", 905, {});
    const qint64 staff = payable("codfunc", 908, QDate(2025, 1, 9));
    // An auxiliary financial row tied to the paid payable by codorig, which the reversal must
    // delete.
    db().exec("insert into financeiroaux (codorig) values (:k)", {{"k", paid}});

    TfrmManutencaoTitulos w;
    EXPECT_EQ(w.payables()->rowCount(), 3);
    EXPECT_EQ(w.periodStart()->text(), "12/10/2024");  // 90 days back
    w.payableName()->setText("PAPEL");
    EXPECT_EQ(w.payables()->rowCount(), 2);  // the employee's name does not match
    w.choosePayableFilter(TfrmManutencaoTitulos::PayableFilter::Fantasia);
    EXPECT_EQ(w.payables()->rowCount(), 2);
    w.payableName()->setText("");
    w.choosePayableDate(TfrmManutencaoTitulos::PayableDate::Pagamento);
    w.rebuildPayables();
    EXPECT_EQ(w.payables()->rowCount(), 2);  // the open one has no payment date
    ASSERT_TRUE(w.selectPayable(staff));
    // Employee payables show type V in the list.
    EXPECT_EQ(w.payables()->value(w.payableGrid()->currentIndex().row(), "Tipo").toString(), "V");

    w.choosePayableDate(TfrmManutencaoTitulos::PayableDate::Lancamento);
    w.rebuildPayables();
    ASSERT_TRUE(w.selectPayable(open));
    dialogs.answerYes();
    // An open payable is refused just as an open receivable is.
    w.EstornarBaixa2Click();
    EXPECT_EQ(dialogs.last().text, "Este título não está quitado.");
    ASSERT_TRUE(w.selectPayable(paid));
    dialogs.answerYes();
    w.EstornarBaixa2Click();
    // The reversal clears the payment date, sets quitado back to N and removes the auxiliary row.
    EXPECT_TRUE(db().scalar("select dtpagamento from contaspagar where coddebito = :k", {{"k", paid}}).isNull());
    EXPECT_EQ(db().scalar("select quitado from contaspagar where coddebito = :k", {{"k", paid}}).toString(), "N");
    EXPECT_EQ(count("financeiroaux"), 0);
    ASSERT_TRUE(w.selectPayable(staff));
    dialogs.answerYes();
    w.ExcluirLanamento2Click();
    EXPECT_EQ(count("contaspagar"), 2);
    // Both sentences name the creditor without accents, and the employee is named by nome.
    EXPECT_EQ(audit(), QStringList({QStringLiteral("0|Contas a pagar estornado pelo usuário: MARIA. Esse contas a "
                                                   "pagar pertencia a PAPELARIA SAO JOSE e era no valor de R$ 80,00 "
                                                   "numero do lancamento: ") + QString::number(paid),
                                    QStringLiteral("0|Contas a pagar excluido pelo usuário: MARIA. Esse contas a "
                                                   "pagar pertencia a ROBERTO LIMA e era no valor de R$ 80,00 "
                                                   "numero do lancamento: ") + QString::number(staff)}));
}

TEST_F(TitleMaintenanceTest, AFailingAuditRowUndoesTheCorrection) {
    // With the log table renamed, the audit insert fails after the title was changed. The expected
    // throw, together with the unchanged settlement date and currency, shows that the change and
    // its audit row stand or fall together.
    db().exec("rename table log_sistema to log_sistema_fora");
    EXPECT_THROW(ReverseReceivable(db(), *ReadShownReceivable(db(), settled_), "MARIA"), db::DbError);
    db().exec("rename table log_sistema_fora to log_sistema");
    EXPECT_EQ(column(settled_, "dtquitacao").toDate(), QDate(2025, 1, 6));
    EXPECT_EQ(column(settled_, "moeda").toInt(), 901);
    // A title deleted meanwhile is refused and nothing is logged.
    ShownReceivable gone;
    // A codrec that was never stored plays the part of a title deleted after it was listed.
    gone.codrec = 999999;
    EXPECT_EQ(EditReceivableValue(db(), gone, Money::fromReais(5), "MARIA").message, "Este título não existe mais.");
    EXPECT_EQ(count("log_sistema"), 0);
}

TEST_F(TitleMaintenanceTest, TwoWorkstationsReversingOneTitleWriteOneReversal) {
    // Each thread opens its own named connection to the same server, so the two reversals race as
    // two workstations would.
    const db::ConnectionSettings server = test::TestServer(shared().name());
    std::atomic<int> ready{0};
    bool done[2] = {false, false};
    const ShownReceivable shown = *ReadShownReceivable(db(), settled_);
    auto workstation = [&](int n) {
        db::Database station(QStringLiteral("estorno_%1").arg(n));
        const bool open = station.open(server);
        // The spin barrier starts both reversals only after both connections are open.
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        // done() is true for the reversal that took effect; each thread writes only its own slot,
        // which is read after join.
        if (open) done[n] = ReverseReceivable(station, shown, QStringLiteral("MARIA")).done();
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    // Exactly one of the two succeeded, and only one audit row was written.
    EXPECT_NE(done[0], done[1]);
    EXPECT_EQ(count("log_sistema"), 1);
}

TEST_F(TitleMaintenanceTest, NoticeGoesToTheSchoolThroughTheMailAccount) {
    test::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    // The sink is given the mail settings group, the same group whose password and port the next
    // test overrides.
    sink.configure(QStringLiteral("mail"));
    // With a company e-mail set, each correction below sends a notice to it.
    db().exec("update cadempresa set email = 'secretaria@escola.local'");
    TfrmManutencaoTitulos w;
    pick(w, open_);
    dialogs.answerInput("400,00");
    w.EditarLanamento1Click();
    // No dialog mentions e-mail, so sending raised no error.
    EXPECT_TRUE(dialogs.texts().filter("e-mail").isEmpty()) << dialogs.texts().join("\n").toStdString();
    // The currency change also sends a notice, although it logs nothing.
    w.AlterarMoeda1Click();
    w.currencyList()->setCurrentIndex(w.currencyList()->findText("DINHEIRO T"));
    dialogs.answerYes();
    w.btnConfirmarMoedaClick();

    const QList<QByteArray> mails = sink.messages();
    ASSERT_EQ(mails.size(), 2);
    const QString first = QString::fromUtf8(mails.at(0));
    EXPECT_TRUE(first.contains("X-Envelope-To: secretaria@escola.local"));
    EXPECT_TRUE(first.contains("X-Helo: Lumora - Sistemas"));
    // The subject is sent as a UTF-8 base64 encoded word because of its accents.
    EXPECT_TRUE(first.contains("Subject: =?UTF-8?B?" + QStringLiteral("Manutenção de Título").toUtf8().toBase64() + "?="));
    // Either form of the From header is accepted, with the display name quoted or not.
    EXPECT_TRUE(first.contains("From: \"MARIA - ESCOLA LUMEN\" <avisos@teste.local>") ||
                first.contains("From: MARIA - ESCOLA LUMEN <avisos@teste.local>"));
    EXPECT_TRUE(first.contains("Organization:  Lumora - Sistemas"));
    EXPECT_TRUE(first.contains("X-Priority: 1"));
    EXPECT_TRUE(first.contains("Message-ID: <"));
    EXPECT_TRUE(first.contains("\r\nDate: "));
    // The body is everything after the blank line that ends the headers. It starts with the audit
    // sentence, followed by the user, the company block built from cadempresa and the sending
    // time.
    const QString body = first.section("\r\n\r\n", 1);
    EXPECT_TRUE(body.startsWith("Contas a receber alterado pelo usuário: MARIA."));
    EXPECT_TRUE(body.contains("\r\n \r\nMARIA\r\n \r\n\r\nEmpresa:\r\nESCOLA LUMEN\r\nEndereço: RUA A, 10\r\nBairro: "
                              "CENTRO\r\nCidade: SALVADOR\r\nsecretaria@escola.local\r\n7133330000\r\n\r\nEnviado em "
                              "10/01/2025 às 09:30:00\r\n"));
    // The currency change: no description line.
    EXPECT_TRUE(QString::fromUtf8(mails.at(1)).section("\r\n\r\n", 1).startsWith(" \r\nMARIA\r\n"));
}

TEST_F(TitleMaintenanceTest, AFailedNoticeShowsTheErrorAndKeepsTheCorrection) {
    db().exec("update cadempresa set email = 'secretaria@escola.local'");
    {
        test::SmtpSink sink;
        ASSERT_TRUE(sink.started());
        sink.configure(QStringLiteral("mail"));
        // A wrong password makes the sink refuse the login.
        Settings::setValue(QStringLiteral("mail/password"), QStringLiteral("senha-errada-123"));
        TfrmManutencaoTitulos w;
        pick(w, open_);
        dialogs.answerInput("410,00");
        w.EditarLanamento1Click();
        EXPECT_TRUE(dialogs.last().text.contains("usuário ou senha do e-mail recusados")) << dialogs.last().text.toStdString();
        // The dialog names the refusal in Portuguese and never shows the configured password.
        EXPECT_FALSE(dialogs.last().text.contains("senha-errada-123"));
        // The server's words stay out of what the user reads.
        EXPECT_TRUE(test::EnglishWords(dialogs.last().text).isEmpty()) << dialogs.last().text.toStdString();
        EXPECT_TRUE(sink.messages().isEmpty());
    }
    // The sink is gone once the block ends; the stored value and the single audit row show the
    // correction was kept although the notice failed.
    EXPECT_EQ(column(open_, "vlliq").toString(), "410.00");
    EXPECT_EQ(count("log_sistema"), 1);

    // A server that is not there.
    Settings::setValue(QStringLiteral("mail/port"), 1);  // nothing listens there
    TfrmManutencaoTitulos w;
    pick(w, open_);
    dialogs.answerInput("420,00");
    w.EditarLanamento1Click();
    EXPECT_TRUE(dialogs.last().text.startsWith("Não foi possível enviar o e-mail")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(test::EnglishWords(dialogs.last().text).isEmpty()) << dialogs.last().text.toStdString();
    EXPECT_EQ(column(open_, "vlliq").toString(), "420.00");
    // The second correction adds a second audit row.
    EXPECT_EQ(count("log_sistema"), 2);
}

TEST_F(TitleMaintenanceTest, ASchoolAddressWithALineBreakSendsNoNotice) {
    test::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    sink.configure(QStringLiteral("mail"));
    // Stored by another client: the break would add a Bcc header to the notice.
    db().exec("update cadempresa set email = :e",
              {{"e", QStringLiteral("secretaria@escola.local>\r\nBcc: <espiao@fora.local>")}});
    TfrmManutencaoTitulos w;
    pick(w, open_);
    dialogs.answerInput("430,00");
    w.EditarLanamento1Click();
    // The recipient is refused before any connection is made, and the error names the recipient.
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("destinatário"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(sink.connections(), 0);
    EXPECT_TRUE(sink.messages().isEmpty());
    // The correction and its audit row stand.
    EXPECT_EQ(column(open_, "vlliq").toString(), "430.00");
    EXPECT_EQ(count("log_sistema"), 1);
}
