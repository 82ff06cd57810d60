#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Relação de Mensalidades por Aluno": every instalment of a student's booklet order, paid and
// open; paid rows blue, overdue ones red, those due today on yellow.
class TfrmRelMensalidadeAluno : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmRelMensalidadeAluno(qint64 codcli, qint64 numped, QWidget* parent = nullptr);
    ui::QueryModel* model() const { return model_; }
    QLabel* studentLabel() const { return lblAluno_; }

private:
    ui::QueryModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* lblAluno_ = nullptr;
    QLabel* lblTurno_ = nullptr;
};

}  // namespace tessaly::cashdesk
