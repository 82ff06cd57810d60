/*
 * Declares the window listing titles settled in a period: a from box, a to box and a name box feed
 * a table view over a query model, and a label shows the total, kept beside it as a Money value.
 * The accessors hand out these widgets and the model.
 */
#pragma once

#include "receivables/reports/ReceivableAnalyses.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Títulos Liquidados por Período": every title settled in a period, by the start of the name.
class TfrmTitulosLiquidadosPeriodo : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmTitulosLiquidadosPeriodo(QWidget* parent = nullptr);

    bool btnPesquisarClick();
    void btnImprimirClick();

    // Each accessor returns the raw pointer, which stays null until something assigns the field.
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QLineEdit* nameBox() const { return name_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }

private:
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* name_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
    Money totalValue_;
};

}  // namespace tessaly::receivables
