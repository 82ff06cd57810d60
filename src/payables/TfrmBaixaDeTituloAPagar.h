#pragma once

#include "payables/PayablesQuery.h"
#include "ui/BaseWindow.h"

#include <QList>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// The payment browser ("Baixa de Título a Pagar"): open payables of a period in three tabs (suppliers,
// employees, overdue of both kinds), searched by name, creditor code, title number or account; pays the
// chosen title in full or in part (context menu) and prints the list.
class TfrmBaixaDeTituloAPagar : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmBaixaDeTituloAPagar(QWidget* parent = nullptr);

    // The filter as the controls set it, for the active tab.
    PayablesFilter filter() const;
    // Runs the active tab's list again.
    void BuildPayablesQuery();
    void BaixaTotal1Click();
    void BaixaParcial1Click();
    void btnImprimirClick();

    QTabWidget* pages() const { return pages_; }
    QTableView* view(int tab) const { return views_.at(tab); }
    ui::QueryModel* model(int tab) const { return models_.at(tab); }
    ui::QueryModel* activeModel() const;
    QTableView* activeView() const;
    QDateEdit* dt1() const { return dt1_; }
    QDateEdit* dt2() const { return dt2_; }
    QLineEdit* edtbusca() const { return edtbusca_; }
    QButtonGroup* searchKinds() const { return searchKinds_; }
    QButtonGroup* dateKinds() const { return dateKinds_; }
    QLabel* searchLabel() const { return searchLabel_; }
    QMenu* contextMenu() const { return menu_; }
    // The chosen row of the active list; empty when the list is empty.
    db::Row selectedRow() const;

protected:
    // Enter on a list offers its row's commands (its menu), as the right button does.
    bool handleKey(QKeyEvent* event) override;

private:
    void build();
    // Makes the title the chosen row of the active list when the list holds it.
    void selectTitle(qint64 coddebito);
    void setUpGrid(QTableView* view, ui::QueryModel* model);

    QTabWidget* pages_ = nullptr;
    QList<QTableView*> views_;
    QList<ui::QueryModel*> models_;
    QDateEdit* dt1_ = nullptr;
    QDateEdit* dt2_ = nullptr;
    QLineEdit* edtbusca_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QButtonGroup* searchKinds_ = nullptr;
    QButtonGroup* dateKinds_ = nullptr;
    QMenu* menu_ = nullptr;
    bool building_ = true;
};

}  // namespace tessaly::payables
