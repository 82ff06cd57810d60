#pragma once

#include "cashdesk/DeskTitle.h"

#include <QString>

class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tessaly::ui {
class BaseWindow;
}

namespace tessaly::cashdesk {

// The parts the payoff windows share: a titled group with a form, a read-only value.
QGroupBox* PayoffGroup(const QString& title, QFormLayout** form);
QLabel* PayoffValue(const QString& objectName, const QString& text = {});
// The group "Dados do Título a Ser Baixado:" (client, due date, value, payment means) in `body`;
// the form is returned for rows of the window's own.
QFormLayout* PayoffTitleGroup(QBoxLayout* body, const DeskTitle& title);
// The last rows of a payoff window: "Data de Vencimento:" and the button "Processar Recebimento".
QPushButton* PayoffProcessRows(QFormLayout* form, const DeskTitle& title);
// Runs a payoff's write. True when it settled the title. When the title was paid meanwhile (the
// write gives false) the button goes off, the desk reads its list again and the cashier is told;
// a database error is shown. Both give false.
bool RunPayoff(QWidget* window, QPushButton* process, const DeskRefresh& refreshDesk,
               const std::function<bool()>& write);

}  // namespace tessaly::cashdesk
