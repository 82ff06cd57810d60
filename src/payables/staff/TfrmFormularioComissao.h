#pragma once

#include "payables/staff/Commissions.h"
#include "print/PageReport.h"
#include "ui/BaseWindow.h"

#include <QDate>

class QComboBox;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// "Relação de Comissão a Pagar": one line per salesperson and the grand total.
print::PageReport CommissionReport(const QList<CommissionDue>& due, const QDate& generated);

// Sales commissions payable ("Formulário de Comissão a Pagar"): the unpaid commissions of billed orders
// per salesperson, per order and per product; "Gerar" pays the salesperson of the synthetic list's
// current row.
class TfrmFormularioComissao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmFormularioComissao(QWidget* parent = nullptr);

    void reload();
    // Pays the salesperson of the synthetic list's current row; true when something was paid.
    bool btnGerarComissaoClick();
    void SpeedButton3Click();  // "Imprimir"
    // The employee chosen in the analytic tabs (0: all).
    void chooseEmployee(qint64 codfunc);

    const QList<CommissionDue>& due() const { return due_; }
    QTableView* syntheticView() const { return synthetic_; }
    ui::QueryModel* byOrderModel() const { return byOrder_; }
    ui::QueryModel* byProductModel() const { return byProduct_; }
    QLabel* totalLabel() const { return total_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
    QTableView* synthetic_ = nullptr;
    QStandardItemModel* syntheticModel_ = nullptr;
    QLabel* total_ = nullptr;
    QComboBox* orderEmployee_ = nullptr;
    QComboBox* productEmployee_ = nullptr;
    QTableView* orderView_ = nullptr;
    QTableView* productView_ = nullptr;
    ui::QueryModel* byOrder_ = nullptr;
    ui::QueryModel* byProduct_ = nullptr;
    QList<CommissionDue> due_;
    qint64 chosen_ = 0;
};

}  // namespace tessaly::payables
