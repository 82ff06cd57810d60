#pragma once

#include "ui/BaseWindow.h"

class QDateEdit;
class QLabel;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// A period box of the payables reports (dd/mm/yyyy with a calendar).
QDateEdit* ReportPeriodBox(QWidget* parent, const char* name, const QDate& date);
// A period whose first date is after the second is refused with a message (false).
bool ReportPeriodValid(QWidget* window, const QDate& from, const QDate& to);

// Open supplier titles due in a period ("Contas a Pagar").
class TfrmRelacaoContasAPagar : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoContasAPagar(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    ui::QueryModel* listModel() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
};

}  // namespace tessaly::payables
