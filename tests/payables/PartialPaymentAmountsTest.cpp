/*
 * Drives the partial-payment window over one title of 100,00 per case: the amount is typed into
 * Edit1 and Tab leaves the box, after which btnProcessar must be enabled only for an accepted
 * amount. A refused case checks the Portuguese message and that no title was paid. The one
 * accepted case confirms, clicks Processar and checks that 99,99 was paid and a balance of 0,01
 * was left open.
 */
#include "PayablesFixture.h"

#include "payables/PayableTitle.h"
#include "payables/TfrmBaixaContasPagarParcial.h"
#include "ui/ScriptedDialogs.h"

#include <QPushButton>

using namespace tessaly;
using namespace tessaly::payables;

namespace tessaly::test {

// The partial payment of a title of 100,00, with the amount equal to it, above it, one centavo below
// it, zero and negative: only an amount above zero that leaves a balance pays, and the refusal is
// Portuguese.
TEST_F(PayablesFixture, PartialPaymentWindowTakesOnlyAPartOfTheTitle) {
    const qint64 supplier = addSupplier(QStringLiteral("PAPELARIA"));
    const qint64 account = addAccount(QStringLiteral("MATERIAL"));
    const struct {
        const char* name;
        const char* paid;
        bool accepted;
    } cases[] = {
        {"equal to the title", "100,00", false},
        {"above the title", "150,00", false},
        {"one centavo below the title", "99,99", true},
        {"zero", "0", false},
        {"negative", "-5,00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty contaspagar, so the counts below refer to this case's
        // title alone.
        db().exec("delete from contaspagar");
        const qint64 title = addPayable(supplier, 0, account, "100.00", today());
        // Dialogs the window shows while this object is in scope are recorded here, and answered
        // from here.
        ui::ScriptedDialogs dialogs;
        TfrmBaixaContasPagarParcial window(title, {});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.Edit1()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(window.Edit1(), QString::fromUtf8(c.paid));
        // Tab leaves the amount box; whether Processar is enabled is checked only after the box is
        // left.
        QTest::keyClick(window.Edit1(), Qt::Key_Tab);
        EXPECT_EQ(window.btnProcessar()->isEnabled(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(dialogs.last().text,
                      QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, "
                                     "corrija o valor recebido."));
            EXPECT_EQ(count("contaspagar", "dtpagamento is not null"), 0);
            continue;
        }
        // A yes is scripted before the click, for any question the processing asks.
        dialogs.answerYes();
        QTest::mouseClick(window.btnProcessar(), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação concluída com sucesso!!!"));
        EXPECT_EQ(payable(title).value("vlpago").toString(), "99.99");
        // The balance row holds 100,00 − 99,99 = 0,01 and is still unpaid.
        EXPECT_EQ(count("contaspagar", "dtpagamento is null and valor = 0.01"), 1);
    }
    // Over every case together, no row was marked paid with an amount of zero or less.
    EXPECT_EQ(count("contaspagar", "dtpagamento is not null and vlpago <= 0"), 0);
}

}  // namespace tessaly::test
