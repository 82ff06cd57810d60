#pragma once

#include "cashdesk/CashReports.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Fluxo de Caixa": what is still to come in and to go out, by due date, with the result.
class TfrmFluxoCaixaReal : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmFluxoCaixaReal(QWidget* parent = nullptr);

    void btnPesquisarClick();
    void btnImprimirClick();

    ui::QueryModel* lines() const { return model_; }
    QString shown(const QString& label) const;  // "Despesas", "Receitas" or "Resultado" as shown

private:
    QLineEdit* edtDataIni_ = nullptr;
    QLineEdit* edtDataFim_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* lblDespesas_ = nullptr;
    QLabel* lblReceitas_ = nullptr;
    QLabel* lblResultado_ = nullptr;
    QString shownFrom_, shownTo_;
};

}  // namespace tessaly::cashdesk
