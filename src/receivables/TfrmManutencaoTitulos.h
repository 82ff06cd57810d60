#pragma once

#include "receivables/TitleMaintenance.h"
#include "ui/BaseWindow.h"

#include <QHash>

#include <QString>

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

struct Correction;

// "Manutenção de Títulos": corrections of receivable and payable titles after the fact, each with
// its audit row and the notice e-mail to the school's own address.
class TfrmManutencaoTitulos : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmManutencaoTitulos(QWidget* parent = nullptr);

    enum class ReceivableFilter { Cliente, Fantasia, Pedido };
    enum class PayableFilter { RazaoSocial, Fantasia };
    enum class PayableDate { Lancamento, Vencimento, Pagamento };

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* receivableName() const { return recName_; }
    QLineEdit* payableName() const { return payName_; }
    QLineEdit* periodStart() const { return payFrom_; }
    QLineEdit* periodEnd() const { return payTo_; }
    QTableView* receivableGrid() const { return recGrid_; }
    QTableView* payableGrid() const { return payGrid_; }
    ui::QueryModel* receivables() const { return recModel_; }
    ui::QueryModel* payables() const { return payModel_; }
    QMenu* receivableMenu() const { return recMenu_; }
    QMenu* payableMenu() const { return payMenu_; }
    QWidget* currencyPanel() const { return pnlMoeda_; }
    QComboBox* currencyList() const { return currencies_; }

    void chooseReceivableFilter(ReceivableFilter filter);
    void choosePayableFilter(PayableFilter filter);
    void choosePayableDate(PayableDate kind);
    void rebuildReceivables();
    void rebuildPayables();
    void sortReceivables(int column);  // a click on a column title
    void sortPayables(int column);
    bool selectReceivable(qint64 codrec);
    bool selectPayable(qint64 coddebito);

    void ExcluirLanamento1Click();
    void EstornarBaixa1Click();
    void EditarLanamento1Click();
    void AlterarMoeda1Click();
    void btnConfirmarMoedaClick();
    void AlterarDtQuitao1Click();
    void AlterarVencimento1Click();
    void ExcluirLanamento2Click();
    void EstornarBaixa2Click();
    void EditarLanamento2Click();

    // The payable editor's answer when it closes (see TfrmEdicaoContPagar).
    Q_INVOKABLE void payableEdited(qlonglong coddebito);

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QWidget* buildReceivableTab();
    QWidget* buildPayableTab();
    qint64 currentReceivable() const;
    QVariant receivableValue(const char* column) const;
    qint64 currentPayable() const;
    // The current row as the list shows it, which a correction holds against the title as stored.
    ShownReceivable shownReceivable() const;
    ShownPayable shownPayable() const;
    // What the clerk typed for a correction refused because the title changed elsewhere: offered again.
    void keepTyped(const QString& key, const Correction& c, const QString& typed);
    // After a correction: the refusal, or the refreshed list back on the title and the notice.
    void finishReceivable(const Correction& c, qint64 codrec, bool reposition);
    void finishPayable(const Correction& c, qint64 coddebito, bool reposition);
    void sendNotice(const QString& description);
    void changeReceivableDate(bool settlement);

    ReceivableFilter recFilter_ = ReceivableFilter::Cliente;
    PayableFilter payFilter_ = PayableFilter::RazaoSocial;
    PayableDate payDate_ = PayableDate::Lancamento;
    int recSort_ = -1;
    bool recDescending_ = false;
    int paySort_ = -1;
    bool payDescending_ = false;
    qint64 currencyTitle_ = 0;
    ShownReceivable currencyShown_;
    QHash<QString, QString> typed_;  // by correction and title

    QTabWidget* tabs_ = nullptr;
    QLineEdit* recName_ = nullptr;
    QRadioButton* recFilters_[3] = {};
    QTableView* recGrid_ = nullptr;
    ui::QueryModel* recModel_ = nullptr;
    QMenu* recMenu_ = nullptr;
    QWidget* pnlMoeda_ = nullptr;
    QComboBox* currencies_ = nullptr;
    QLineEdit* payName_ = nullptr;
    QRadioButton* payFilters_[2] = {};
    QRadioButton* payDates_[3] = {};
    QLineEdit* payFrom_ = nullptr;
    QLineEdit* payTo_ = nullptr;
    QTableView* payGrid_ = nullptr;
    ui::QueryModel* payModel_ = nullptr;
    QMenu* payMenu_ = nullptr;
};

}  // namespace tessaly::receivables
