#pragma once

#include "cashdesk/CashReports.h"
#include "ui/BaseWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Livro Caixa": the cash that came in and went out over a period, with totals and balance.
class TfrmLivroCaixa : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmLivroCaixa(QWidget* parent = nullptr);

    void btnPesquisarClick();
    void imprimirClick();  // "Imprimir"

    ui::QueryModel* lines() const { return model_; }
    QCheckBox* typeBox() const { return CheckBox1_; }
    CashBookTotals totals() const { return totals_; }

private:
    QLineEdit* edtDataIni_ = nullptr;
    QLineEdit* edtDataFim_ = nullptr;
    QCheckBox* CheckBox1_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* lblEntradas_ = nullptr;
    QLabel* lblSaidas_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    CashBookTotals totals_;
    QString shownFrom_, shownTo_;
};

}  // namespace tessaly::cashdesk
