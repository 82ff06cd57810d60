#pragma once

#include "ui/BaseWindow.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// Titles paid in a period ("Relação de Contas Pagas"): per management account, one by one, and per
// creditor (supplier or employee). The creditor tab's total is the sum of its own rows.
class TfrmRelacaoContasPagas : public ui::BaseWindow {
    Q_OBJECT
public:
    enum Tab { Synthetic = 0, Analytic = 1, ByCreditor = 2 };
    explicit TfrmRelacaoContasPagas(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void printTab(Tab tab);

    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    // A tab's list is read when the tab is first shown after a search (or asked for here).
    ui::QueryModel* model(Tab tab);
    QLabel* totalLabel(Tab tab) const { return totals_[tab]; }
    QTabWidget* tabs() const { return tabs_; }

private:
    void loadTab(int tab);

    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* views_[3] = {};
    ui::QueryModel* models_[3] = {};
    QLabel* totals_[3] = {};
    bool stale_[3] = {true, true, true};
    QDate searchedFrom_, searchedTo_;
};

}  // namespace tessaly::payables
