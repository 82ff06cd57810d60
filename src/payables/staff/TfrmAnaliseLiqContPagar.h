#pragma once

#include "ui/BaseWindow.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineSeries;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// Analysis of paid supplier titles ("Análise de Liquidação de Contas a Pagar"): the titles paid in a
// period (of one management account or all), their count and total, and a line chart of the amounts
// over the payment dates.
class TfrmAnaliseLiqContPagar : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAnaliseLiqContPagar(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void CheckBox1Click();
    void btnImprimirClick();  // "Imprimir Gráfico"
    int chosenAccount() const;

    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QCheckBox* accountFilter() const { return filter_; }
    QComboBox* accountBox() const { return account_; }
    ui::QueryModel* listModel() const { return model_; }
    QLabel* countLabel() const { return count_; }
    QLabel* totalLabel() const { return total_; }
    QLineSeries* series() const { return series_; }

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* filter_ = nullptr;
    QComboBox* account_ = nullptr;
    QLabel* accountName_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
    QChartView* chartView_ = nullptr;
    QLineSeries* series_ = nullptr;
};

}  // namespace tessaly::payables
