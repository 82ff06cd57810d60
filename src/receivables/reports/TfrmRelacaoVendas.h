#pragma once

#include "receivables/reports/SalesReportParts.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Billed sales of a period (by billing date) per product, per student and per salesperson of the
// item. Each total sums exactly the rows of its own list: an item without a salesperson is in the
// product and student lists and totals, not in the salesperson's.
enum class SalesBy { Product, Student, Salesperson };
QString SalesListSql(SalesBy by);
QString SalesTotalSql(SalesBy by);

// "Relação de Vendas".
class TfrmRelacaoVendas : public PeriodReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoVendas(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void print(SalesBy by);  // "Imprimir" of a tab

    QTabWidget* tabs() const { return tabs_; }
    ui::QueryModel* model(SalesBy by) const { return models_[int(by)]; }
    QLabel* totalLabel(SalesBy by) const { return totals_[int(by)]; }

private:
    QTabWidget* tabs_ = nullptr;
    ui::QueryModel* models_[3] = {};
    QLabel* totals_[3] = {};
};

}  // namespace tessaly::receivables::reports
