#pragma once

#include "ui/BaseWindow.h"

#include <QDate>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace tessaly::communication {

// "RESPONSAVEL": the users of the vendor's support database; choosing one assigns the ticket.
class TfrmResponsaveis : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmResponsaveis(qint64 ticket, QWidget* parent = nullptr);

    // Reads the users through the vendor connection; false with the reason in error() and the
    // server's or the driver's own words, for support, in errorDetails().
    bool load();
    QString error() const { return error_; }
    QString errorDetails() const { return errorDetails_; }
    QTableWidget* grid() const { return grid_; }
    // Assigns the user of a grid row to the ticket and closes; false for a row that is not there.
    bool chooseRow(int row);
    int chosen() const { return chosen_; }

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    qint64 ticket_;
    QTableWidget* grid_ = nullptr;
    QString error_;
    QString errorDetails_;
    int chosen_ = 0;
};

// "ABERTURA DE CHAMADOS": opens a support ticket for the school, edits it while the window is open,
// and has it assigned to one of the vendor's users.
class TfrmAberturaChamado : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAberturaChamado(QWidget* parent = nullptr);

    qint64 ticket() const { return ticket_; }
    QLineEdit* subject() const { return edtAssunto_; }
    QComboBox* typeList() const { return cbTipo_; }
    QLineEdit* expected() const { return edtPrevisao_; }
    QDate expectedDate() const { return expected_; }
    QPlainTextEdit* description() const { return memoDetalhe_; }
    QPlainTextEdit* solution() const { return memoSolucao_; }
    QLineEdit* customerCode() const { return edtCodigo_; }
    QLabel* customerName() const { return lblCliente_; }
    QPushButton* button(const QString& objectName) const;

    // How the assignee picker is shown; tests drive it here instead of a modal loop.
    void setPickerDriver(std::function<void(TfrmResponsaveis&)> driver) { pickerDriver_ = std::move(driver); }

    void btnNovoClick();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnCancelarClick() {}
    void btnExcluirClick();
    void btnSairClick();
    // A type chosen in the list: the expected date is today plus the type's days.
    void typeChosen(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setEditing(bool editing);
    void showCustomer();
    void openPicker();

    QString companyTaxId_;
    qint64 ticket_ = 0;
    QLineEdit* edtAssunto_ = nullptr;
    QLineEdit* edtAbertura_ = nullptr;
    QLineEdit* edtHora_ = nullptr;
    QComboBox* cbTipo_ = nullptr;
    QLineEdit* edtPrevisao_ = nullptr;
    QDate expected_;
    QLineEdit* edtCnpj_ = nullptr;
    QLineEdit* edtCodigo_ = nullptr;
    QLabel* lblCliente_ = nullptr;
    QLabel* lblFantasia_ = nullptr;
    QLabel* lblTelefones_ = nullptr;
    QPlainTextEdit* memoDetalhe_ = nullptr;
    QPlainTextEdit* memoSolucao_ = nullptr;
    std::function<void(TfrmResponsaveis&)> pickerDriver_;
};

}  // namespace tessaly::communication
