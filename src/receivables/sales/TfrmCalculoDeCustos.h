#pragma once

#include "receivables/sales/CostSheet.h"
#include "ui/RegistryWindow.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace tessaly::receivables::sales {

// "Cálculo de Custo": the prices of a product. "Calcular Custos" gives the cost price and the profit
// percentage from the sale price, the purchase price and three percentages of the sale price
// (ComputeCost); leaving "% Lucro:" gives the sale price from the cost. "Salvar" writes only the
// columns that changed (the stock only when it was typed here), with who saved it and when, and
// whether the product is commissioned, from its commission as it will be stored.
class TfrmCalculoDeCustos : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCalculoDeCustos(QWidget* parent = nullptr);

    void btnCalcularClick();  // "Calcular Custos"
    void btnRefazerClick();   // "Refazer Cálculo"
    void edtLucroExit();      // leaving "% Lucro:"
    bool isCalculated() const { return calculated_; }
    QLineEdit* box(const QString& column) const;
    QLabel* resultLine(int index) const { return results_[index]; }  // commission, operating, tax, purchase, margin

protected:
    bool checkRow(db::Row& values, bool isNew) override;
    void stateChanged() override;
    void saveRow(db::Row& values, bool isNew) override;
    void afterSave(const db::Row& values, bool isNew) override;
    bool confirmCancel(bool isNew) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The percentage in "% Lucro:": the one last calculated or stored when the box still shows it
    // (the box shows it rounded to 15 significant digits), otherwise what was typed.
    std::optional<ProfitPercent> typedProfit(bool* ok = nullptr) const;
    void setPriceBoxesLocked(bool locked);
    void hideResults();
    static void showResult(QLabel* line, bool on);

    bool calculated_ = false;
    bool wasEditing_ = false;
    QPushButton* btnCalcular_ = nullptr;
    QPushButton* btnRefazer_ = nullptr;
    QLabel* results_[5] = {};
    std::optional<ProfitPercent> profit_;  // in full, as calculated or stored
};

}  // namespace tessaly::receivables::sales
