#include "cashdesk/DeskUnifiedPayoff.h"

#include "cashdesk/DeskTitle.h"
#include "cashdesk/UnifiedPayoff.h"
#include "ui/Dialogs.h"

namespace tessaly::cashdesk {

void RunUnifiedPayoff(QWidget* desk, int cashMeans, const std::function<QString()>& readListsAgain) {
    const QString caption = QStringLiteral("Quitar Carnê Unificado");
    const auto list = ui::Dialogs::input(QStringLiteral("Lançamentos"),
                                         QStringLiteral("Digite os lançamentos separados por vírgula!"), {}, false, desk);
    if (!list || list->trimmed().isEmpty()) return;
    const auto discountText = ui::Dialogs::input(QStringLiteral("Desconto Concedido"),
                                                 QStringLiteral("Digite o valor do desconto!"), {}, false, desk);
    if (!discountText || discountText->trimmed().isEmpty()) return;
    const auto dateText = ui::Dialogs::input(QStringLiteral("Data Quitação"),
                                             QStringLiteral("Digite a data de quitação DD/MM/YYYY"), {}, false, desk);
    if (!dateText || dateText->trimmed().isEmpty()) return;

    const auto codes = ParseCodeList(*list);
    if (!codes) {
        ui::Dialogs::warn(QStringLiteral("Informe os números dos lançamentos separados por vírgula."),
                          ui::Dialogs::attention(), desk);
        return;
    }
    bool ok = false;
    const Money discount = Money::parse(*discountText, &ok);
    if (!ok || discount.isNegative()) {
        ui::Dialogs::warn(InvalidAmountMessage(), ui::Dialogs::attention(), desk);
        return;
    }
    const QDate paidOn = QDate::fromString(dateText->trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!paidOn.isValid()) {
        ui::Dialogs::error(QStringLiteral("'%1' não é uma data válida.").arg(dateText->trimmed()),
                           ui::Dialogs::attention(), desk);
        return;
    }
    const auto cashier = SessionCashier(cashMeans, desk);
    if (!cashier) return;

    auto refuse = [&](const QString& why) {
        const QString read = readListsAgain ? readListsAgain() : QString();
        ui::Dialogs::warn(read.isEmpty() ? why : why + QStringLiteral("\r\r") + read, ui::Dialogs::attention(), desk);
    };
    db::Database& db = db::Database::main();
    try {
        // What the cashier confirms is what is settled: the titles as stored now, wherever the
        // desk's lists stand.
        const UnifiedRead shown = ReadUnified(db, *codes, discount);
        if (!shown.refusal.isEmpty()) return refuse(shown.refusal);
        if (!ui::Dialogs::ask(UnifiedConfirmation(shown, paidOn), caption, desk)) return;
        const UnifiedOutcome outcome = SettleUnified(db, shown, paidOn, *cashier);
        if (!outcome.done) return refuse(outcome.refusal);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, desk);
        return;
    }
    if (readListsAgain) readListsAgain();
    ui::Dialogs::info(QStringLiteral("Título baixado com sucesso."), ui::Dialogs::information(), desk);
}

}  // namespace tessaly::cashdesk
