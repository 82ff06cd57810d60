/*
 * Runs the unified-booklet payoff. Three input boxes ask for the title codes, the discount and the
 * settlement date, and a cancelled or blank answer ends the run silently. The answers are checked,
 * the cashier is taken from the session, and ReadUnified reads the titles as stored. The cashier
 * confirms them in the table built by confirmation, then SettleUnified settles that same read. A
 * refusal from either step is shown, with the lists read again only for titles changed elsewhere
 * or a new day, and a success rereads them before its message.
 */
#include "cashdesk/DeskUnifiedPayoff.h"

#include "cashdesk/DeskTitle.h"
#include "cashdesk/UnifiedPayoff.h"
#include "ui/Dialogs.h"

namespace tessaly::cashdesk {

namespace {

// What the cashier confirms: each title with its code, name, instalment, value, the discount and the
// amount to settle, and the totals.
ui::TableQuestion confirmation(const UnifiedRead& shown, const QDate& paidOn) {
    // Columns 3 to 5 are flagged as amounts, and every row subtracts the same shown.discount: a
    // title of 100,00 with a discount of 10,00 shows 90,00 to settle.
    ui::TableQuestion q;
    q.caption = QStringLiteral("Quitar Carnê Unificado");
    q.text = QStringLiteral("Confira os títulos a baixar em %1:").arg(paidOn.toString(QStringLiteral("dd/MM/yyyy")));
    q.headers = QStringList{QStringLiteral("LANÇAMENTO"), QStringLiteral("ALUNO"),    QStringLiteral("PARCELA"),
                            QStringLiteral("VALOR"),      QStringLiteral("DESCONTO"), QStringLiteral("A BAIXAR")};
    q.amounts = {3, 4, 5};
    for (const UnifiedTitle& t : shown.titles)
        q.rows << QStringList{QString::number(t.codrec), t.cliente,          t.parcela,
                              t.vlliq.format(),          shown.discount.format(), (t.vlliq - shown.discount).format()};
    // The footer's discount is derived as value minus toSettle rather than taken from
    // shown.discount; n also picks the singular or plural wording.
    const qsizetype n = shown.titles.size();
    q.footer = QStringLiteral("Total de %1 %2: valor %3 - desconto %4 = a baixar %5")
                   .arg(n)
                   .arg(n == 1 ? QStringLiteral("título") : QStringLiteral("títulos"), shown.value().format(),
                        (shown.value() - shown.toSettle()).format(), shown.toSettle().format());
    q.question = n == 1 ? QStringLiteral("Deseja baixar este título?") : QStringLiteral("Deseja baixar estes títulos?");
    return q;
}

}  // namespace

void RunUnifiedPayoff(QWidget* desk, int cashMeans, const std::function<QString()>& readListsAgain) {
    const auto list = ui::Dialogs::input(QStringLiteral("Lançamentos"),
                                         QStringLiteral("Digite os lançamentos separados por vírgula!"), {}, false, desk);
    if (!list || list->trimmed().isEmpty()) return;
    const auto discountText = ui::Dialogs::input(QStringLiteral("Desconto Concedido"),
                                                 QStringLiteral("Digite o valor do desconto!"), {}, false, desk);
    if (!discountText || discountText->trimmed().isEmpty()) return;
    const auto dateText = ui::Dialogs::input(QStringLiteral("Data Quitação"),
                                             QStringLiteral("Digite a data de quitação DD/MM/YYYY"), {}, false, desk);
    if (!dateText || dateText->trimmed().isEmpty()) return;

    // Codes are parsed only after all three boxes were answered, so a bad list is reported after
    // the date was typed too, and nothing is read or settled.
    const auto codes = ParseCodeList(*list);
    if (!codes) {
        ui::Dialogs::warn(QStringLiteral("Informe os números dos lançamentos separados por vírgula."),
                          ui::Dialogs::attention(), desk);
        return;
    }
    bool ok = false;
    // A zero discount is accepted; only a text that does not parse or a negative amount is
    // refused.
    const Money discount = Money::parse(*discountText, &ok);
    if (!ok || discount.isNegative()) {
        ui::Dialogs::warn(InvalidAmountMessage(), ui::Dialogs::attention(), desk);
        return;
    }
    // The trimmed text must match dd/MM/yyyy exactly, so a day or month typed without its leading
    // zero gives an invalid date.
    const QDate paidOn = QDate::fromString(dateText->trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!paidOn.isValid()) {
        ui::Dialogs::error(QStringLiteral("'%1' não é uma data válida.").arg(dateText->trimmed()),
                           ui::Dialogs::attention(), desk);
        return;
    }
    // The session is checked last, so a cashier who cannot receive is told so only for well-formed
    // input.
    const auto cashier = SessionCashier(cashMeans, desk);
    if (!cashier) return;

    // A typing mistake (a code that names no title, a discount that empties one) changes nothing the
    // lists show: only a title paid, changed or deleted elsewhere, or a new day, has them read again.
    auto refuse = [&](const QString& why, bool readAgain) {
        // When readListsAgain is empty or readAgain is false only the reason is shown; otherwise
        // the sentence it returns follows after two carriage returns.
        const QString read = readAgain && readListsAgain ? readListsAgain() : QString();
        ui::Dialogs::warn(read.isEmpty() ? why : why + QStringLiteral("\r\r") + read, ui::Dialogs::attention(), desk);
    };
    db::Database& db = db::Database::main();
    try {
        // What the cashier confirms is what is settled: the titles as stored now, wherever the
        // desk's lists stand.
        const UnifiedRead shown = ReadUnified(db, *codes, discount);
        // foundPaid decides whether the lists are read again: a title found paid does, an unknown
        // code or an emptied title does not.
        if (!shown.refusal.isEmpty()) return refuse(shown.refusal, shown.foundPaid);
        if (!ui::Dialogs::ask(confirmation(shown, paidOn), desk)) return;
        // The confirmed read itself is passed, not the codes, so SettleUnified can refuse when a
        // title changed since then (changed) or the day moved (dayChanged).
        const UnifiedOutcome outcome = SettleUnified(db, shown, paidOn, *cashier);
        if (!outcome.done) return refuse(outcome.refusal, outcome.changed || outcome.dayChanged);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, desk);
        return;
    }
    // The lists are read again before the success message; the sentence readListsAgain returns is
    // not used here.
    if (readListsAgain) readListsAgain();
    ui::Dialogs::info(QStringLiteral("Título baixado com sucesso."), ui::Dialogs::information(), desk);
}

}  // namespace tessaly::cashdesk
