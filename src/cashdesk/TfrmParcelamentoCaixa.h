#pragma once

#include "cashdesk/PaymentPlan.h"
#include "cashdesk/Receipts.h"
#include "receivables/SalePlan.h"
#include "ui/BaseWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessaly::print {
class PrinterPanel;
}

namespace tessaly::cashdesk {

// "Parcelamento": the cashier splits the value of one order into instalments, each with its
// payment means and due date, and on "Sair" the instalments that cover the order become its
// titles (cash ones paid at once). The sales entry opens it for a sale it just wrote; the cash hub
// for a billed order, whose pending title the plan replaces. Abandoning a plan leaves the order as
// it was. F11 shows the receipt printer's panel; with ImpCupomParc "S" the sale receipt is printed
// twice after the titles are written.
class TfrmParcelamentoCaixa : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmParcelamentoCaixa(const receivables::SaleForPlan& sale, QWidget* parent = nullptr);

    QLineEdit* valueBox() const { return edtValor_; }
    QLineEdit* dueBox() const { return edtVencimento_; }
    QLineEdit* numberBox() const { return edtParcela_; }
    QComboBox* meansList() const { return cbxMoeda_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* sumLabel() const { return lblValorParcelas_; }
    QLabel* countLabel() const { return lblQtdeParcelas_; }
    QLabel* balanceLabel() const { return lblSaldo_; }
    print::PrinterPanel* printerPanel() const { return panel_; }
    bool converted() const { return converted_; }
    // The sale receipt as it stands now (the plan's drafts read from the database).
    QString saleReceiptText();

    void btnAdicionarClick();
    void ExcluirLancamentoClick();  // the grid's current draft
    virtual void btnSairClick();
    void refreshDrafts();

protected:
    // `withReceipt` false: a window of this design that prints no receipt (the re-split windows);
    // the printer is then never switched on, whatever ImpCupomParc says.
    TfrmParcelamentoCaixa(const receivables::SaleForPlan& sale, bool withReceipt, QWidget* parent);
    // Closes the window for good ("Sair" decided).
    void leave() {
        leaving_ = true;
        close();
    }
    QLabel* titleLabel() const { return title_; }
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool canClose() override { return leaving_; }

private:
    void chooseMeans(int codmoeda);
    // Reads the payment means again, keeping the chosen one; returns the first cash means by name.
    int refreshMeans();

    receivables::SaleForPlan sale_;
    bool printsReceipt_ = false;
    std::optional<int> salesAccount_;
    bool leaving_ = false;
    bool converted_ = false;
    QList<PlanDraft> drafts_;
    QLineEdit* edtValor_ = nullptr;
    QLineEdit* edtVencimento_ = nullptr;
    QLineEdit* edtParcela_ = nullptr;
    QComboBox* cbxMoeda_ = nullptr;
    QPushButton* btnAdicionar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* lblValorParcelas_ = nullptr;
    QLabel* lblQtdeParcelas_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    print::PrinterPanel* panel_ = nullptr;
    QLabel* title_ = nullptr;
};

// The attendant named on the sale receipt: the employee of the logged user (sales entry) or of the
// user who billed the order (cash hub).
QString SaleReceiptAttendant(db::Database& db, const receivables::SaleForPlan& sale);
// The payment lines of the receipt: every draft of the order, as entered.
QList<ReceiptPayment> SaleReceiptPayments(db::Database& db, qint64 numped);

}  // namespace tessaly::cashdesk
