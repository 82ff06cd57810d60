/*
 * A window that settles one title with late charges. It reads the interest, daily late fee and
 * fine rates, the cash means and the interest account from the parameters at opening, computes the
 * charges on the title's value and days past due, takes a discount from the cashier, and settles
 * the title through SettleWithInterest. The charges computed at opening (charges_) and the
 * discount accepted when the discount field is left (discount_) are what the payoff receives. The
 * desk's list is read again after a successful payoff and whenever the window is left through
 * "Sair".
 */
#include "cashdesk/TfrmBaixaComJuros.h"

#include "cashdesk/PayoffWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

// salesTitle only chooses the window's object name and caption; the payoff is the same for both
// kinds of title.
TfrmBaixaComJuros::TfrmBaixaComJuros(const DeskTitle& title, bool salesTitle, DeskRefresh refreshDesk, QWidget* parent)
    : ui::BaseWindow(parent), title_(title), refreshDesk_(std::move(refreshDesk)) {
    setObjectName(salesTitle ? QStringLiteral("frmBaixaComJurosPedido") : QStringLiteral("frmBaixaComJuros"));
    setWindowTitle(salesTitle ? QStringLiteral("Baixa com Juros o Pedido") : QStringLiteral("Baixa com Juros"));
    // Only "Sair" closes: it reads the desk's list again.
    setEscapeCloses(false);
    QPushButton* exit = addExitButton();
    connect(exit, &QPushButton::clicked, this, [this] { btnSairClick(); });
    // Esc does not close this window: Tab reaches "Sair", and the focus goes there once the title is paid.
    exit->setFocusPolicy(Qt::StrongFocus);

    // The rates and accounts are read once here and hold for as long as the window is open; a
    // parameter changed meanwhile is not seen by this window.
    const ui::NamedRow p = ui::Parameters::read();
    rates_ = LateChargeRates::fromValues(p.value(QStringLiteral("PercJuros")), p.value(QStringLiteral("VlMora")),
                                         p.value(QStringLiteral("VlMulta")));
    cashMeans_ = p.text(QStringLiteral("moedadinheiro")).toInt();
    // An empty parameter leaves interestAccount_ without a value, and SettleWithInterest then
    // receives no interest account.
    if (!p.text(QStringLiteral("contajurosrecebidos")).isEmpty())
        interestAccount_ = p.text(QStringLiteral("contajurosrecebidos")).toInt();

    auto* body = new QVBoxLayout(workArea());
    QFormLayout* form = PayoffTitleGroup(body, title_);
    form->addRow(QStringLiteral("Dias de Atraso:"), PayoffValue(QStringLiteral("lblDias"), QString::number(title_.atraso)));

    body->addWidget(PayoffGroup(QStringLiteral("Dados do Recebimento:"), &form));
    form->addRow(QStringLiteral("% Juros:"),
                 PayoffValue(QStringLiteral("lblPercJuros"),
                             Money::fromScaled(rates_.interestPercent4, 4, Rounding::HalfAwayFromZero).format() +
                                 QStringLiteral(" %")));
    form->addRow(QStringLiteral("Vl. Mora:"), PayoffValue(QStringLiteral("lblVlMora"), rates_.latePerDay.format()));
    form->addRow(QStringLiteral("Vl. Multa:"), PayoffValue(QStringLiteral("lblVlMulta"), rates_.fine.format()));
    lblJuros_ = PayoffValue(QStringLiteral("lblJuros"));
    lblMora_ = PayoffValue(QStringLiteral("lblMora"));
    lblMulta_ = PayoffValue(QStringLiteral("lblMulta"));
    lblTaxas_ = PayoffValue(QStringLiteral("lblTaxas"));
    lblReceber_ = PayoffValue(QStringLiteral("lblReceber"));
    edtDesconto_ = new QLineEdit(QStringLiteral("0,00"));
    edtDesconto_->setObjectName(QStringLiteral("edtDesconto"));
    edtDesconto_->setAlignment(Qt::AlignRight);
    edtDesconto_->setMaximumWidth(160);
    // Anything but "N" lets the cashier grant a discount.
    edtDesconto_->setEnabled(ui::Session::CurrentMayChangeInterest() != QLatin1String("N"));
    form->addRow(QStringLiteral("Valor dos Juros:"), lblJuros_);
    form->addRow(QStringLiteral("Valor Mora:"), lblMora_);
    form->addRow(QStringLiteral("Valor Multa:"), lblMulta_);
    form->addRow(QStringLiteral("Valor das Taxas:"), lblTaxas_);
    form->addRow(QStringLiteral("Valor Desconto:"), edtDesconto_);
    form->addRow(QStringLiteral("Valor a Receber:"), lblReceber_);

    body->addWidget(PayoffGroup(QStringLiteral("Valor Atual do Título:"), &form));
    lblSaldo_ = PayoffValue(QStringLiteral("lblSaldo"));
    form->addRow(QStringLiteral("Valor em Aberto:"), lblSaldo_);
    btnProcessar_ = PayoffProcessRows(form, title_);
    connect(btnProcessar_, &QPushButton::clicked, this, [this] { btnProcessarClick(); });
    ui::OnEditingFinished(edtDesconto_, this, [this] { edtDescontoExit(); });

    CalculateLateCharges();
    (edtDesconto_->isEnabled() ? static_cast<QWidget*>(edtDesconto_) : btnProcessar_)->setFocus();
}

void TfrmBaixaComJuros::CalculateLateCharges() {
    // The charges are computed once, from the value shown and the days past due as read for the
    // desk. SettleWithInterest refuses the title if its stored value or its days past due are no
    // longer these.
    charges_ = cashdesk::CalculateLateCharges(title_.value(), title_.atraso, rates_);
    lblJuros_->setText(charges_.interest.format());
    lblMora_->setText(charges_.lateFee.format());
    lblMulta_->setText(charges_.fine.format());
    lblTaxas_->setText(charges_.charges().format());
    lblReceber_->setText(charges_.total().format());
    // The open balance shows the charges less the discount currently accepted.
    lblSaldo_->setText(charges_.balance(discount_).format());
}

void TfrmBaixaComJuros::edtDescontoExit() {
    // An emptied field counts as a zero discount rather than as an invalid amount.
    if (edtDesconto_->text().trimmed().isEmpty()) edtDesconto_->setText(QStringLiteral("0"));
    const auto typed = TypedAmount(edtDesconto_->text());
    // Text that is not an amount, or a negative amount, resets the discount to zero and shows the
    // full total as the balance.
    if (!typed || typed->isNegative()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        discount_ = Money();
        edtDesconto_->setText(QStringLiteral("0,00"));
        lblSaldo_->setText(charges_.total().format());
        return;
    }
    // Nothing (or less than nothing) left to receive is no payment: refused like a bad amount.
    if (charges_.balance(*typed) <= Money()) {
        ui::Dialogs::warn(DiscountTakesEverythingMessage(), ui::Dialogs::attention(), this);
        discount_ = Money();
        edtDesconto_->setText(QStringLiteral("0,00"));
        lblSaldo_->setText(charges_.total().format());
        return;
    }
    discount_ = *typed;
    // A discount above the interest and late fee together needs the cashier's confirmation. If the
    // cashier declines, the discount goes back to zero, exactly as with a rejected amount.
    if (charges_.discountExceedsInterestAndLateFee(discount_) &&
        !ui::Dialogs::ask(QStringLiteral("O desconto está maior a soma dos valores de Juros e Mora!!!"),
                          ui::Dialogs::attention(), this)) {
        discount_ = Money();
        edtDesconto_->setText(QStringLiteral("0"));
        lblSaldo_->setText(charges_.total().format());
        return;
    }
    lblSaldo_->setText(charges_.balance(discount_).format());
}

void TfrmBaixaComJuros::btnProcessarClick() {
    // After a successful payoff the button is disabled, so this returns at once and the title
    // cannot be settled twice from this window.
    if (!btnProcessar_->isEnabled()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja processar o recebimento deste título com juros?"),
                          ui::Dialogs::attention(), this))
        return;
    // When no cashier is available to receive, nothing is attempted and the window stays as it is.
    const auto cashier = SessionCashier(cashMeans_, this);
    if (!cashier) return;
    // When RunPayoff reports that the title was not settled, the method stops here without the
    // success message and the window keeps its state.
    if (!RunPayoff(this, btnProcessar_, refreshDesk_, [&] {
            return SettleWithInterest(db::Database::main(), title_.seen(), charges_, discount_, *cashier,
                                      interestAccount_);
        }))
        return;
    ui::Dialogs::info(QStringLiteral("Título baixado com sucesso!!!"), ui::Dialogs::attention(), this);
    if (refreshDesk_) refreshDesk_();
    // Both controls are disabled because the title is already settled, so no further discount or
    // payoff can be sent from this window.
    btnProcessar_->setEnabled(false);
    edtDesconto_->setEnabled(false);
}

// Leaving always refreshes the desk's list first, so it shows whatever changed while this window
// was open.
void TfrmBaixaComJuros::btnSairClick() {
    if (refreshDesk_) refreshDesk_();
    close();
}

}  // namespace tessaly::cashdesk
