#pragma once

#include "cashdesk/CashMovements.h"
#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// What the withdrawal and the supply windows share: "Detalhes da Nova" (the other employee, the
// value, the history and the cashier employee) and "Listagem" (the open entries, with "Excluir
// Lançamento"). Nothing is written before "Sair" saves the entry.
class CashMovementWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    enum class Kind { Withdrawal, Supply };

    QTabWidget* tabs() const { return tabs_; }
    QComboBox* cmbOutroFuncionario() const { return cmbOther_; }  // destination / origin employee
    QComboBox* cmbFuncionarioCaixa() const { return cmbCashier_; }
    QLineEdit* edtValor() const { return edtValor_; }
    QLineEdit* edtHistorico() const { return edtHistorico_; }
    QTableView* grdListagem() const { return grdList_; }
    ui::QueryModel* listModel() const { return listModel_; }
    QMenu* listMenu() const { return listMenu_; }

    // Picks an employee in a choice by code (tests; 0: none).
    static void chooseEmployee(QComboBox* box, int codfunc);

    // "Sair": saves (after the question) or drops the entry, then closes; stays open on a refusal.
    void btnSairClick();
    // "Excluir Lançamento" on the selected row of "Listagem".
    void ExcluirLanamento1Click();
    void reloadList();

protected:
    CashMovementWindow(Kind kind, QWidget* parent);
    // The withdrawal adds its cheque controls under the common fields.
    QWidget* details() const { return details_; }
    bool handleKey(QKeyEvent* event) override;
    // Saves and prints; false keeps the window open (the refusal was shown).
    virtual bool saveEntry() = 0;
    // Money leaves or enters with a value (or cheques) to account for.
    virtual bool movesMoney() const;
    bool readValue(Money* value);
    MovementAuthor author() const;
    db::Database& database() { return db::Database::main(); }

private:
    Kind kind_;
    QTabWidget* tabs_ = nullptr;
    QWidget* details_ = nullptr;
    QComboBox* cmbOther_ = nullptr;
    QComboBox* cmbCashier_ = nullptr;
    QLineEdit* edtValor_ = nullptr;
    QLineEdit* edtHistorico_ = nullptr;
    QTableView* grdList_ = nullptr;
    ui::QueryModel* listModel_ = nullptr;
    QMenu* listMenu_ = nullptr;
};

// "Lancamento de Sangria do Caixa": money (or cheques received at the desk) handed from the
// cash to an employee. The window holds the cheques it carries; saving links them, the entry and
// its journal row in one transaction.
class TfrmSangria : public CashMovementWindow {
    Q_OBJECT
public:
    explicit TfrmSangria(QWidget* parent = nullptr);

    QCheckBox* chkCheque() const { return chkCheque_; }
    QLineEdit* edtCodRec() const { return edtCodRec_; }
    QTableView* grdCheques() const { return grdCheques_; }
    QLabel* lblTotalCheques() const { return lblTotal_; }
    const QList<qint64>& heldCheques() const { return held_; }

    void chkChequeClick();
    // Leaving "Lançamento Cheque:": a free cheque by its code, else the cheque picker.
    void edtCodRecExit();
    // Adds a cheque the picker chose (ignored when held already or no longer free).
    void holdCheque(qint64 codrec);

protected:
    bool saveEntry() override;
    bool movesMoney() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadCheques();

    QCheckBox* chkCheque_ = nullptr;
    QLineEdit* edtCodRec_ = nullptr;
    QTableView* grdCheques_ = nullptr;
    ui::QueryModel* chequesModel_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QList<qint64> held_;
};

// "Lancamento de Abastecimento do Caixa": money an employee brings into the cash.
class TfrmAbastecimento : public CashMovementWindow {
    Q_OBJECT
public:
    explicit TfrmAbastecimento(QWidget* parent = nullptr);

protected:
    bool saveEntry() override;
};

}  // namespace tessaly::cashdesk
