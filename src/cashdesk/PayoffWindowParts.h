#pragma once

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

}  // namespace tessaly::cashdesk
