#pragma once

#include "ui/BaseWindow.h"

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "PROCURA CHEQUE": the free cheques (in the open cash, carried by no withdrawal), searched by
// the client's name or the cheque number; a double click or Enter answers the opener.
class TfrmBuscaCheque55 : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmBuscaCheque55(std::function<void(qint64 codrec)> chosen, QWidget* parent = nullptr);

    QRadioButton* rbCliente() const { return rbCliente_; }
    QRadioButton* rbCheque() const { return rbCheque_; }
    QLabel* lblBusca() const { return lblBusca_; }
    QLineEdit* edtBusca() const { return edtBusca_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void search();
    // The current row answers the opener and the picker closes.
    void choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(qint64)> chosen_;
    QRadioButton* rbCliente_ = nullptr;
    QRadioButton* rbCheque_ = nullptr;
    QLabel* lblBusca_ = nullptr;
    QLineEdit* edtBusca_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::cashdesk
