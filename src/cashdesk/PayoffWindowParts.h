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

// The parts the payoff windows share: a titled group with a form, a read-only value, the
// "Sair [ESC]" button of the top bar.
QGroupBox* PayoffGroup(const QString& title, QFormLayout** form);
QLabel* PayoffValue(const QString& objectName, const QString& text = {});
QPushButton* PayoffExitButton(ui::BaseWindow* window);
// The group "Dados do Título a Ser Baixado:" (client, due date, value, payment means) in `body`;
// the form is returned for rows of the window's own.
QFormLayout* PayoffTitleGroup(QBoxLayout* body, const DeskTitle& title);
// The last rows of a payoff window: "Data de Vencimento:" and the button "Processar Recebimento".
QPushButton* PayoffProcessRows(QFormLayout* form, const DeskTitle& title);

}  // namespace tessaly::cashdesk
