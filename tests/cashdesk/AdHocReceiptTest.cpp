/*
 * Tests the recording of ad hoc receivable titles by RecordAdHocTitle: the columns it writes, the
 * refusals that write nothing, and the path through the hub, TfrmRecebimentoAvulso and a picker.
 * It also tests how ReadReceiptAmount reads typed amounts and how TfrmReciboAvulso prints a
 * stand-alone receipt in two forms. The fixture sets the ad hoc and fee accounts to 70 and 71 and
 * adds one student per test. Window tests queue their ScriptedDialogs answers before the step that
 * asks. They reach modal windows through zero-delay timers that are queued before the call that
 * opens the window, so the timer runs inside that window's event loop.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmFaturamento.h"
#include "cashdesk/TfrmRecebimentoAvulso.h"
#include "core/Clock.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

class AdHocReceiptTest : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        // Accounts 70 and 71 are the codconta values the first test expects for an avulso and a
        // taxa title; the refusals test restores them before each case.
        db().exec("update cadparametos set CodContaRecebimentoAvulso = 70, codcontataxa = 71");
        ana = addStudent("ANA");
    }
    // `value` goes through Money::fromSql, so it takes the SQL form with a dot ("25.50"). The
    // default, invalid `paid` means the title is settled today.
    AdHocEntry entry(const char* value, bool taxa = false, QDate paid = {}) {
        AdHocEntry e;
        e.codcli = ana;
        e.historico = QStringLiteral("segunda via de boletim");
        e.valor = Money::fromSql(QString::fromLatin1(value));
        e.dtvencimento = today();
        e.dtquitacao = paid.isValid() ? paid : today();
        e.taxa = taxa;
        return e;
    }
    // kUser and kDesk come back as codusurbaixa and codcaixa in the first test.
    AdHocClerk clerk() { return {kUser, QStringLiteral("MARIA"), kDesk}; }
    qint64 ana = 0;
};

// Rows are read in codrec order, so row 0 is the avulso title recorded first and row 1 the taxa
// title paid yesterday.
TEST_F(AdHocReceiptTest, ColumnsOfAnAvulsoAndATaxaTitle) {
    // An empty QString means the title was accepted; a refusal returns its message instead, as the
    // next test checks.
    ASSERT_EQ(RecordAdHocTitle(db(), entry("25.50"), clerk()), QString());
    ASSERT_EQ(RecordAdHocTitle(db(), entry("10.00", true, today().addDays(-1)), clerk()), QString());
    const QList<db::Row> rows = db().rows(
        "select numped, parcela, codcli, historico, vlliq, dtfaturamento, dtvencimento, dtquitacao, moeda, moedaorig, "
        "codconta, acertado, colegio, codusur, codusurbaixa, nomeusur, codcaixa, cxencerrado, codbanco, vltotal "
        "from contasreceber order by codrec");
    ASSERT_EQ(rows.size(), 2);
    const db::Row& avulso = rows.at(0);
    EXPECT_EQ(avulso.value("numped").toLongLong(), 0);
    EXPECT_EQ(avulso.value("parcela").toString(), "1");
    EXPECT_EQ(avulso.value("codcli").toLongLong(), ana);
    // The history is stored upper-cased.
    EXPECT_EQ(avulso.value("historico").toString(), "SEGUNDA VIA DE BOLETIM");
    EXPECT_EQ(Money::fromVariant(avulso.value("vlliq")), Money::fromCents(2550));
    EXPECT_EQ(avulso.value("dtquitacao").toDate(), today());
    EXPECT_EQ(avulso.value("moeda").toInt(), kCash);
    EXPECT_EQ(avulso.value("moedaorig").toString(), "1");
    EXPECT_EQ(avulso.value("codconta").toInt(), 70);
    EXPECT_EQ(avulso.value("acertado").toString(), "S");
    EXPECT_EQ(avulso.value("colegio").toString(), "N");
    EXPECT_EQ(avulso.value("codusurbaixa").toInt(), kUser);
    EXPECT_EQ(avulso.value("codcaixa").toInt(), kDesk);
    EXPECT_TRUE(avulso.value("cxencerrado").isNull());  // in the open cash session
    EXPECT_TRUE(avulso.value("codbanco").isNull());
    EXPECT_TRUE(avulso.value("vltotal").isNull());
    // The taxa entry goes to account 71, and because it was paid on an earlier day it carries that
    // day as cxencerrado.
    const db::Row& taxa = rows.at(1);
    EXPECT_EQ(taxa.value("codconta").toInt(), 71);
    EXPECT_EQ(taxa.value("cxencerrado").toDate(), today().addDays(-1));  // a closed day's receipt
}

// After every case the table must still be empty: no refusal writes a row.
TEST_F(AdHocReceiptTest, RefusalsWriteNothing) {
    AdHocEntry nobody = entry("5.00");
    // A code that no student has, refused with the last message.
    nobody.codcli = 999999;
    // The first case shows that the avulso account is required even for a taxa entry. A zero
    // account and a null account are refused alike, and so are a zero value and a negative value.
    const struct {
        const char* setup;
        AdHocEntry entry;
        const char* message;
    } cases[] = {
        {"update cadparametos set CodContaRecebimentoAvulso = 0", entry("5.00", true),
         "Não está informado o Código da Conta de Lançamento Avulso no Cadastro de Parâmetros."},
        {"update cadparametos set CodContaRecebimentoAvulso = null", entry("5.00"),
         "Não está informado o Código da Conta de Lançamento Avulso no Cadastro de Parâmetros."},
        {"update cadparametos set codcontataxa = 0", entry("5.00", true),
         "Não está informado o Código da Conta de Taxa (codcontataxa) no Cadastro de Parâmetros."},
        {"", entry("0.00"), "Não foi informa um valor válido para este lançamento."},
        {"", entry("-3.00"), "Não foi informa um valor válido para este lançamento."},
        {"", nobody, "Não foi encotrado este aluno. Informe um aluno cadastrado."},
    };
    for (const auto& c : cases) {
        db().exec("update cadparametos set CodContaRecebimentoAvulso = 70, codcontataxa = 71");
        // An empty setup string runs no extra statement; `*c.setup` tests only its first
        // character.
        if (*c.setup) db().exec(QString::fromUtf8(c.setup));
        EXPECT_EQ(RecordAdHocTitle(db(), c.entry, clerk()), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("contasreceber"), 0);
}

// FazerLancamentoAvulso1Click opens the entry window modally. The timer queued before it runs
// inside that window's loop and drives the whole entry, and the checks after the call read what
// the lambda stored.
TEST_F(AdHocReceiptTest, HubEntryRecordsThroughTheWindowAndThePicker) {
    ui::ScriptedDialogs dialogs;
    TfrmFaturamento hub;
    hub.show();
    bool recorded = false;
    QString name;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmRecebimentoAvulso*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // An unknown code offers the picker, which fills the code back.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<ui::Picker*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->search("AN");
            picker->chooseRow(0);
        });
        w->edtAluno()->setText("424242");
        dialogs.answerYes();
        w->edtAlunoExit();
        name = w->lblCliente()->text();
        w->edtHistorico()->setText("Taxa de prova");
        // A value of zero is refused at btnNovoClick. Each btnNovoClick has a yes answer queued
        // before it.
        w->edtValor()->setText("0");
        dialogs.answerYes();
        w->btnNovoClick();  // refused, the row stays
        // The Portuguese form, with a dot for thousands and a comma for cents, is recorded as
        // 1250.50, as the final count checks.
        w->edtValor()->setText("1.250,50");
        dialogs.answerYes();
        w->btnNovoClick();
        recorded = w->recorded();
    });
    hub.FazerLancamentoAvulso1Click();
    EXPECT_EQ(name, "ANA");
    EXPECT_TRUE(recorded);
    EXPECT_EQ(count("contasreceber", "codcli = :c and vlliq = 1250.50 and historico = 'TAXA DE PROVA'", {{"c", ana}}), 1);
}

}  // namespace
}  // namespace tessaly::test

#include "cashdesk/TfrmReciboAvulso.h"
#include "print/PrintSink.h"

namespace tessaly::test {
namespace {

// "1,250.50" reads as 125050 cents, but "12,345" reads as nothing: a comma followed by three
// digits is not taken as a decimal mark. "0,5" reads as 50 cents and "1250" as 125000.
TEST(StandAloneReceiptAmount, BothSeparatorsAndTheFormattedTextRead) {
    const struct {
        const char* typed;
        qint64 cents;  // -1: no amount
    } cases[] = {{"1250,50", 125050}, {"1250.50", 125050}, {"1.250,50", 125050}, {"R$ 1.250,50", 125050},
                 {"1,250.50", 125050}, {"1250", 125000},   {"0,5", 50},           {"abc", -1},
                 {"", -1},             {"12,345", -1},     {"R$", -1}};
    for (const auto& c : cases) {
        const auto read = cashdesk::ReadReceiptAmount(QString::fromUtf8(c.typed));
        if (c.cents < 0)
            EXPECT_FALSE(read) << c.typed;
        else
            EXPECT_EQ(read, Money::fromCents(c.cents)) << c.typed;
    }
}

// The company data written to cadempresa appear in the receipt's header. The first print produces
// a text page whose accents are stripped; the second, with its last answer No instead of Yes,
// produces a report that keeps them.
TEST_F(AdHocReceiptTest, StandAloneReceiptInBothForms) {
    db().exec("update cadempresa set fantasia = 'ESCOLA MODELO', cnpj = '12.345.678/0001-90', ie = 'ISENTO', "
              "telefone = '3215-0000', fax = '3215-0001', mensagem = 'EDUCANDO PARA A VIDA', cidade = 'PALMAS'");
    ui::ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    cashdesk::TfrmReciboAvulso w;
    w.show();
    w.edtValor()->setText("1250.50");
    // Leaving the box formats the value as currency and fills in the amount in words.
    ASSERT_TRUE(w.edtValorExit());
    EXPECT_EQ(w.edtValor()->text(), "R$ 1.250,50");
    EXPECT_EQ(w.edtExtenso()->text(), "MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS");
    ASSERT_TRUE(w.edtValorExit());  // the formatted text reads back
    w.edtCliente()->setText("JOSÉ DA SILVA");
    w.edtEndereco()->setText("RUA A, 10");
    w.edtBairro()->setText("CENTRO");
    w.edtCidade()->setText("PALMAS");
    w.edtUF()->setText("TO");
    w.edtReferente()->setText("AULAS DE REFORÇO");
    // Both answers are for the questions btnImprimirClick asks. Here both are Yes, which gives the
    // 33-line text page.
    dialogs.answerYes();
    dialogs.answerYes();
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 1);
    const QStringList page = capture.lastAs<print::TextPage>()->pageText(0);
    ASSERT_EQ(page.size(), 33);
    EXPECT_EQ(page.at(0), QString(80, '='));
    EXPECT_TRUE(page.at(1).contains("ESCOLA MODELO"));
    EXPECT_EQ(page.at(2), "    CNPJ: 12.345.678/0001-90 INSCRICAO ESTADUAL: ISENTO");
    EXPECT_EQ(page.at(9), "JOSE DA SILVA");
    EXPECT_EQ(page.at(12), "RUA A, 10 - CENTRO");
    // The frame line is 80 characters wide: "|A IMPORTANCIA DE: " has 19, "R$ 1.250,50" has 11,
    // then 49 spaces and the closing "|".
    EXPECT_EQ(page.at(17), "|A IMPORTANCIA DE: R$ 1.250,50" + QString(49, ' ') + "|");
    EXPECT_EQ(page.at(23), "AULAS DE REFORCO");
    EXPECT_EQ(page.at(26), "PALMAS, " + today().toString("dd/MM/yyyy"));
    // The signature line is the cashier's login indented by 29 spaces.
    EXPECT_EQ(page.at(30), QString(29, ' ') + "MARIA");

    dialogs.answerYes();
    dialogs.answerNo();
    w.btnImprimirClick();
    ASSERT_EQ(capture.count(), 2);
    const QString report = capture.entries().last().document->dumpText();
    EXPECT_TRUE(report.contains("RECEBEMOS DO(A) SR(A): JOSÉ DA SILVA")) << report.toStdString();
    EXPECT_TRUE(report.contains("R$ 1.250,50"));

    // Words are not an amount: edtValorExit returns false and shows a message that quotes the
    // text.
    w.edtValor()->setText("doze reais");
    EXPECT_FALSE(w.edtValorExit());
    EXPECT_EQ(dialogs.last().text, "'doze reais' não é um valor válido.");
}

}  // namespace
}  // namespace tessaly::test
