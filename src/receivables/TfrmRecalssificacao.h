#pragma once

#include "receivables/Reclassification.h"
#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
class RereadingComboBox;
}  // namespace tessaly::ui

namespace tessaly::receivables {

// "Reclassificar Contas Receber": moves receivable titles from one management account to another,
// one title or every listed one, and prints the list.
class TfrmRecalssificacao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRecalssificacao(QWidget* parent = nullptr);

    QLineEdit* periodStart() const { return from_; }
    QLineEdit* periodEnd() const { return to_; }
    QLineEdit* nameBox() const { return name_; }
    QCheckBox* accountFilter() const { return filterByAccount_; }
    QComboBox* filterAccounts() const;
    QComboBox* panelAccounts() const;
    QWidget* accountPanel() const;
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }
    QMenu* menu() const { return menu_; }

    void chooseSearchKind(bool byDueDate);
    void setAccountFilter(bool on);
    void chooseFilterAccount(int index);
    bool search();  // false (message shown, list emptied) when a date is not valid
    void Reclassificar1Click();
    void ReclassificarTodas1Click();
    void choosePanelAccount(int index);  // a pick in the panel's list
    void btnFecharClick();
    void btnImprimirClick();

private:
    void loadAccounts(QComboBox* combo, const QVariant& keep);
    void openPanel();

    bool byDueDate_ = false;
    bool allMode_ = false;
    bool picked_ = false;
    qint64 panelTitle_ = 0;
    ShownReceivable panelShown_;  // the title as the list showed it
    ReclassificationSearch lastSearch_;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QGroupBox* period_ = nullptr;
    QRadioButton* kinds_[2] = {};
    QLineEdit* name_ = nullptr;
    QCheckBox* filterByAccount_ = nullptr;
    ui::RereadingComboBox* filterAccounts_ = nullptr;
    QLabel* filterAccountName_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QLabel* panelTitleLabel_ = nullptr;
    ui::RereadingComboBox* panelAccounts_ = nullptr;
};

}  // namespace tessaly::receivables
