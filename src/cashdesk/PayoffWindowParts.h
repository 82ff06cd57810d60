#pragma once

#include "cashdesk/DeskTitle.h"

#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tessaly::ui {
class BaseWindow;
}

namespace tessaly::cashdesk {

// The parts the payoff windows share: a titled group with a form, a read-only value.
QGroupBox* PayoffGroup(const QString& title, QFormLayout** form);
QLabel* PayoffValue(const QString& objectName, const QString& text = {});
// The drafts of a payment taken in several means (the plan of an order, the currency swap): a
// read-only grid, one row chosen, whose pop-up "Excluir Lançamento" calls `remove`.
QTableWidget* PaymentDraftsGrid(QWidget* window, const QString& objectName, const QStringList& headers,
                                const std::function<void()>& remove);
// Below the drafts: "Valor das Parcelas:", "Qtde de Parcelas.:" and "Saldo a Parcelar:" with their
// values, added to `body`.
struct PaymentDraftTotals {
    QLabel* sum = nullptr;
    QLabel* count = nullptr;
    QLabel* balance = nullptr;
};
PaymentDraftTotals AddPaymentDraftTotals(QBoxLayout* body);
// "Excluir Lançamento": after the question, `remove` takes the chosen draft's row (the first when
// none is chosen); a database error is shown. False, with nothing done, when there are no drafts
// (said so) or the answer is no.
bool RemoveChosenDraft(QWidget* window, QTableWidget* grid, qsizetype drafts, const std::function<void(int row)>& remove);
// The group "Dados do Título a Ser Baixado:" (client, due date, value, payment means) in `body`;
// the form is returned for rows of the window's own.
QFormLayout* PayoffTitleGroup(QBoxLayout* body, const DeskTitle& title);
// The last rows of a payoff window: "Data de Vencimento:" and the button "Processar Recebimento".
QPushButton* PayoffProcessRows(QFormLayout* form, const DeskTitle& title);
// Runs a payoff's write. True when it settled the title. When the title was paid, changed or
// deleted meanwhile at another workstation, or the day changed since it was read, the button goes
// off, the desk reads its list again and the cashier is told why; a database error is shown. Both
// give false.
bool RunPayoff(QWidget* window, QPushButton* process, const DeskRefresh& refreshDesk,
               const std::function<Payoff()>& write);

}  // namespace tessaly::cashdesk
