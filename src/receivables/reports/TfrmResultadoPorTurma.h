#pragma once

#include "receivables/reports/ReceivableAnalyses.h"
#include "ui/BaseWindow.h"

class QChartView;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace tessaly::receivables {

// "Resultado por Turma": per class, titles received and payables paid on the class's account in a
// period, the totals, the result and a pie of each list.
class TfrmResultadoPorTurma : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmResultadoPorTurma(QWidget* parent = nullptr);

    bool btnPesquisarClick();

    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QTableWidget* receiptsGrid() const { return grids_[0]; }
    QTableWidget* paymentsGrid() const { return grids_[1]; }
    QLabel* receiptsTotal() const { return totals_[0]; }
    QLabel* paymentsTotal() const { return totals_[1]; }
    QLabel* resultLabel() const { return result_; }
    QChartView* pie(int which) const { return pies_[which]; }

private:
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QTableWidget* grids_[2] = {};
    QLabel* totals_[2] = {};
    QLabel* result_ = nullptr;
    QChartView* pies_[2] = {};
};

}  // namespace tessaly::receivables
