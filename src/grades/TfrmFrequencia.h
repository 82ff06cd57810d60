#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessaly::grades {

// "Freqüencia de Alunos": the check-in terminal at the school entrance. Leaving the code box (a typed
// code or the card's bar code followed by Enter) checks the student in (CheckIn) as the logged user,
// shows the student and the student's messages, and puts the focus back in the code box.
class TfrmFrequencia : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmFrequencia(QWidget* parent = nullptr);

    // The check-in of the code in the box (also the hidden button "Pesquisa").
    void checkIn();

private:
    QLabel* clock_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLabel* codcli_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* uf_ = nullptr;
    QListWidget* messages_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* search_ = nullptr;
};

}  // namespace tessaly::grades
