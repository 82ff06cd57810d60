#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"
#include "print/TextPage.h"
#include "ui/BaseWindow.h"
#include "ui/Picker.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QLineEdit;

namespace tessaly::cashdesk {

// The amount typed in the stand-alone receipt: "1250,50", "1250.50", "1.250,50" and "R$ 1.250,50"
// all read 1.250,50 (with one kind of separator it is the decimal one; with both, the last).
// Nothing when the text is no amount.
std::optional<Money> ReadReceiptAmount(const QString& text);

// What the stand-alone receipt prints; nothing is stored.
struct StandAloneReceipt {
    Money amount;
    QString cliente, endereco, bairro, cidade, uf, referente;
    QString login;  // the dot-matrix page's signature line
    QDate date;
};
// The 33×80 dot-matrix page and the page report with the logo; the company row is read here.
std::unique_ptr<print::TextPage> StandAloneReceiptPage(db::Database& db, const StandAloneReceipt& r);
std::unique_ptr<print::PageReport> StandAloneReceiptReport(db::Database& db, const StandAloneReceipt& r);

// "Pesquisa Aluno Recibo Avulso": the payer, from the program's student picker, with the address the
// receipt takes.
ui::PickerDefinition TfrmPesquisaClienteAvulso();

// "Emissão de Recibo Avulso": a receipt for any payer and amount.
class TfrmReciboAvulso : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmReciboAvulso(QWidget* parent = nullptr);

    QLineEdit* edtValor() const { return edtValor_; }
    QLineEdit* edtExtenso() const { return edtExtenso_; }
    QLineEdit* edtCliente() const { return edtCliente_; }
    QLineEdit* edtEndereco() const { return edtEndereco_; }
    QLineEdit* edtBairro() const { return edtBairro_; }
    QLineEdit* edtCidade() const { return edtCidade_; }
    QLineEdit* edtUF() const { return edtUF_; }
    QLineEdit* edtReferente() const { return edtReferente_; }

    bool edtValorExit();  // false (with a message) when the text is no amount
    void btnPesquisarClick();
    void btnImprimirClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Money amount_;
    QLineEdit* edtValor_ = nullptr;
    QLineEdit* edtExtenso_ = nullptr;
    QLineEdit* edtCliente_ = nullptr;
    QLineEdit* edtEndereco_ = nullptr;
    QLineEdit* edtBairro_ = nullptr;
    QLineEdit* edtCidade_ = nullptr;
    QLineEdit* edtUF_ = nullptr;
    QLineEdit* edtReferente_ = nullptr;
};

}  // namespace tessaly::cashdesk
