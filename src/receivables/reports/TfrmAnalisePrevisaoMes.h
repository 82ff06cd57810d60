#pragma once

#include "receivables/reports/ReceivableAnalyses.h"
#include "ui/BaseWindow.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QTableWidget;

namespace tessaly::receivables {

// "Análise de Previsão Mês": what falls due in a month, per class, for the students of a school year.
class TfrmAnalisePrevisaoMes : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAnalisePrevisaoMes(QWidget* parent = nullptr);

    void btnPesquisarClick();
    void btnImprimirClick();
    void chooseMonth(int month);  // 1..12, searches
    QComboBox* years() const { return years_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* totalLabel() const { return total_; }
    const QList<ForecastRow>& rows() const { return rows_; }

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QComboBox* years_ = nullptr;
    QButtonGroup* months_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QList<ForecastRow> rows_;
    Money totalValue_;  // ForecastTotal of the last search
};

}  // namespace tessaly::receivables
