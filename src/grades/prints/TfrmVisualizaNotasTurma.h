#pragma once

#include "grades/HubSelection.h"
#include "ui/BaseWindow.h"

#include <QList>

class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades::prints {

// "Visualização das Notas": one student's bimester averages and final average per discipline of the
// class, browsing its own copy of the hub's student list (the hub's current student stays put).
class TfrmVisualizaNotasTurma : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmVisualizaNotasTurma(const HubSelection& hub, QWidget* parent = nullptr);

    void anteriorClick();  // "Anterior"
    void proximoClick();   // "Próximo"
    int current() const { return current_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* studentLabel() const { return student_; }
    QLabel* classLabel() const { return class_; }

private:
    void showStudent();

    QList<db::Row> students_;
    int current_ = -1;
    QLabel* student_ = nullptr;
    QLabel* class_ = nullptr;
    QLabel* year_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::grades::prints
