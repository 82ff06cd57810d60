/*
 * A re-split window for titles merged in a conciliation. It reuses the cash plan editor,
 * TfrmParcelamentoCaixa, by handing it a sale built from the scope and the merged total, so the
 * drafts are measured against the merged value. On "Sair", the plan totals decide the outcome:
 * short instalments either leave the window or abandon the drafts, and a full plan runs
 * ConcludeConciliation. OpenConciliation loads the merged titles first and opens the window
 * modally only when nothing refused them. It returns the window's concluded flag.
 */
#include "cashdesk/TfrmParcelamentoConciliacao.h"

#include "print/PrinterPanel.h"
#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QKeyEvent>
#include <QLabel>

namespace tessaly::cashdesk {

namespace {

// Builds the sale the base editor plans on. Its total is the merged titles' total, so a draft plan
// must add up to that sum rather than to any single order. Fields not set here keep their
// defaults.
receivables::SaleForPlan conciliationAsSale(const ConciliationScope& scope, const QString& cliente,
                                            const MergedTitles& merged) {
    receivables::SaleForPlan sale;
    sale.numped = scope.numped;
    sale.codcli = scope.codcli;
    sale.cliente = cliente;
    sale.total = merged.total;
    return sale;
}

}  // namespace

// The scope and merged titles are kept as copies because "Sair" needs them again to compute
// totals, abandon drafts or conclude.
TfrmParcelamentoConciliacao::TfrmParcelamentoConciliacao(const ConciliationScope& scope, const QString& cliente,
                                                         const MergedTitles& merged, QWidget* parent)
    : TfrmParcelamentoCaixa(conciliationAsSale(scope, cliente, merged), false, parent), scope_(scope), merged_(merged) {
    // A non-empty selection means the hub passed chosen orders. It switches both the caption and
    // the object name to the selected-orders form; an empty selection is the customer's whole
    // pending set.
    const bool selection = !scope.selected.isEmpty();
    const QString caption = selection ? QStringLiteral("Conciliação dos Pedidos Selecionados")
                                      : QStringLiteral("Parcelamento da Conciliação");
    setObjectName(selection ? QStringLiteral("frmParcelamentoConciliacaoSelecionado")
                            : QStringLiteral("frmParcelamentoConciliacao"));
    setWindowTitle(caption);
    titleLabel()->setText(caption);
    // No receipt here.
    printerPanel()->hide();
}

bool TfrmParcelamentoConciliacao::handleKey(QKeyEvent* event) {
    // F11 is swallowed because the printer panel is hidden here. Every other key goes straight to
    // ui::BaseWindow, bypassing TfrmParcelamentoCaixa's own handler.
    if (event->key() == Qt::Key_F11) return true;
    return ui::BaseWindow::handleKey(event);
}

void TfrmParcelamentoConciliacao::btnSairClick() {
    db::Database& db = db::Database::main();
    PlanTotals totals;
    try {
        // Totals are measured against the merged total, not a single order. A database error keeps
        // the window open with its drafts untouched.
        totals = PlanTotalsOf(db, scope_.numped, merged_.total);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // A positive balance means the instalments do not yet cover the merged value, for example 200
    // drafted of 300. With drafts present, the cashier must confirm before they are abandoned.
    // With none (count 0), the window simply leaves.
    if (totals.balance > Money()) {
        if (totals.count > 0) {
            if (!ui::Dialogs::ask(QStringLiteral("Por favor informe o resto das parcelas, caso contrário excluirei todo o "
                                                 "parcelamento. Deseja realmente fechar esta rotina?"),
                                  ui::Dialogs::attention(), this))
                return;
            try {
                AbandonPlan(db, scope_.numped);
            } catch (const db::DbError& e) {
                ui::Dialogs::dbError(e, this);
                return;
            }
        }
        leave();
        return;
    }
    try {
        // The clerk is the session user's code and login; the third member is left empty.
        const PlanClerk clerk{ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin(), std::nullopt};
        const ConciliationOutcome done = ConcludeConciliation(db, scope_, merged_, clerk);
        // A refused conclusion re-reads the drafts before warning, so the editor shows what the
        // database now holds. The window stays open and concluded_ stays false.
        if (!done.done) {
            refreshDrafts();
            ui::Dialogs::warn(done.refusal, ui::Dialogs::attention(), this);
            return;
        }
        // Set only after a successful conclusion; OpenConciliation returns this flag to the hub
        // once the modal loop ends.
        concluded_ = true;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    leave();
}

// The merged titles are read before any window exists. A database error or a refusal returns false
// without opening anything.
bool OpenConciliation(QWidget* parent, const ConciliationScope& scope, const QString& cliente) {
    MergedTitles merged;
    try {
        merged = LoadMergedTitles(db::Database::main(), scope);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return false;
    }
    // A non-empty refusal message means these titles cannot be re-split. The message is shown, and
    // the caller gets false.
    if (!merged.refusal.isEmpty()) {
        ui::Dialogs::warn(merged.refusal, ui::Dialogs::attention(), parent);
        return false;
    }
    // Runs modally; concluded() is read only after exec returns, so it reflects how "Sair" ended.
    TfrmParcelamentoConciliacao window(scope, cliente, merged, parent);
    window.exec();
    return window.concluded();
}

}  // namespace tessaly::cashdesk
