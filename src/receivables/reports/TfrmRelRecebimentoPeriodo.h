#pragma once

#include "receivables/reports/ReceiptsByPeriod.h"
#include "ui/BaseWindow.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Relação de Recebimento do Período": titles settled in a period, on time and late, per branch,
// with the printed lists, the summary per branch and the move of a title between the branches.
class TfrmRelRecebimentoPeriodo : public ui::BaseWindow {
    Q_OBJECT
public:
    enum Tab { OnTime = 0, Late = 1 };
    explicit TfrmRelRecebimentoPeriodo(QWidget* parent = nullptr);

    void filterClick(int choice);  // 0 "Todos", 1 "Colégio", 2 "Escola"
    bool btnPesquisarClick();
    void btnImprimirClick();
    void btnResumoClick();
    // The pop-up items of a list: asks, moves the list's current title and searches again.
    void moveCurrentTitle(Tab tab, bool colegio);

    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    ui::QueryModel* model(Tab tab) const { return models_[tab]; }
    QTableView* view(Tab tab) const { return views_[tab]; }
    QLabel* onTimeTotal() const { return onTimeTotal_; }
    QLabel* lateTotal() const { return lateTotal_; }
    QLabel* onTimePercent() const { return onTimePercent_; }
    QLabel* latePercent() const { return latePercent_; }
    QLabel* grandTotal() const { return grandTotal_; }

private:
    std::optional<ReceiptsSearch> readSearch();
    void showTotals(const ReceiptsTotals& totals);

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QButtonGroup* filter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* views_[2] = {};
    ui::QueryModel* models_[2] = {};
    QLabel* onTimeTotal_ = nullptr;
    QLabel* lateTotal_ = nullptr;
    QLabel* onTimePercent_ = nullptr;
    QLabel* latePercent_ = nullptr;
    QLabel* grandTotal_ = nullptr;
    Branch branch_ = Branch::All;
    QString title_;
    ReceiptsTotals totals_;
};

}  // namespace tessaly::receivables
