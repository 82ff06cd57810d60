#pragma once

#include "receivables/reports/OpenTitles.h"
#include "ui/BaseWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Relação de Titulos em Aberto": open receivables of a due period, optionally of one state; card
// titles are left out.
class TfrmRelTitulosAbertos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelTitulosAbertos(QWidget* parent = nullptr);

    // "Pesquisar [F5]": every state.
    bool btnPesquisarClick();
    // A state picked in the list.
    bool stateChosen(const QString& uf);
    void btnImprimirClick();

    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    QComboBox* states() const { return states_; }
    ui::QueryModel* model() const { return model_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* countLabel() const { return count_; }

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    bool search(const QString& uf);

    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QComboBox* states_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* count_ = nullptr;
    OpenTitlesTotals totals_;
};

}  // namespace tessaly::receivables
