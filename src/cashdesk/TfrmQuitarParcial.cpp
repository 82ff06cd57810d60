/*
 * A window for receiving part of one desk title. The constructor lays out the title, the amount
 * box, the remainder and the process button, which starts disabled. Leaving the amount box
 * (edtValorRecebidoExit) parses the amount, shows the remainder and enables the button only for a
 * true partial amount; handleKey runs that same exit once on Enter or Tab. btnProcessarClick reads
 * the parameters and the session cashier, settles through RunPayoff with SettlePartial, refreshes
 * the desk and accepts. "Sair" refreshes the desk and closes.
 */
#include "cashdesk/TfrmQuitarParcial.h"

#include "cashdesk/PayoffWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

// Delegates to Money::formatPlain; used for the remainder label.
QString PlainAmount(const Money& amount) { return amount.formatPlain(); }

TfrmQuitarParcial::TfrmQuitarParcial(const DeskTitle& title, bool salesTitle, DeskRefresh refreshDesk, QWidget* parent)
    : ui::BaseWindow(parent), title_(title), refreshDesk_(std::move(refreshDesk)) {
    setObjectName(salesTitle ? QStringLiteral("frmQuitarParcialPedido") : QStringLiteral("frmQuitarParcial"));
    setWindowTitle(salesTitle ? QStringLiteral("Quitação Parcial de Pedido") : QStringLiteral("Quitar Parcial"));
    // The sales window closes with Esc (without reading the desk's list again); the tuition one only with "Sair".
    setEscapeCloses(salesTitle);
    QPushButton* exit = addExitButton();
    // "Sair" goes through btnSairClick, so the desk list is re-read, unlike closing with Esc.
    connect(exit, &QPushButton::clicked, this, [this] { btnSairClick(); });
    // Shift+Tab from the amount reaches "Sair" (Esc does not close the tuition window).
    exit->setFocusPolicy(Qt::StrongFocus);

    auto* body = new QVBoxLayout(workArea());
    // PayoffTitleGroup adds the title's details and returns its form. form is then handed to each
    // PayoffGroup by address, so the rows added after each call land in the layout that call left
    // in form.
    QFormLayout* form = PayoffTitleGroup(body, title_);

    body->addWidget(PayoffGroup(QStringLiteral("Dados do Recebimento Parcial:"), &form));
    edtValorRecebido_ = new QLineEdit;
    edtValorRecebido_->setObjectName(QStringLiteral("edtValorRecebido"));
    edtValorRecebido_->setAlignment(Qt::AlignRight);
    edtValorRecebido_->setMaximumWidth(160);
    form->addRow(QStringLiteral("Valor Recebido:"), edtValorRecebido_);

    body->addWidget(PayoffGroup(QStringLiteral("Saldo do Recebimento Parcial:"), &form));
    lblSaldo_ = PayoffValue(QStringLiteral("lblSaldo"));
    form->addRow(QStringLiteral("Valor do Saldo em Aberto:"), lblSaldo_);
    // PayoffProcessRows adds the process rows for this title and returns the "Processar
    // Recebimento" button.
    btnProcessar_ = PayoffProcessRows(form, title_);
    btnProcessar_->setEnabled(false);  // until an amount has been tested
    connect(btnProcessar_, &QPushButton::clicked, this, [this] { btnProcessarClick(); });
    // editingFinished also fires when focus leaves the box. handleKey blocks it while running the
    // exit itself, so the check never runs twice for one keystroke.
    connect(edtValorRecebido_, &QLineEdit::editingFinished, this, [this] { edtValorRecebidoExit(); });
    edtValorRecebido_->setFocus();
}

void TfrmQuitarParcial::edtValorRecebidoExit() {
    // An empty box becomes "0". It then parses and is refused as not above zero, instead of being
    // reported as unreadable.
    if (edtValorRecebido_->text().trimmed().isEmpty()) edtValorRecebido_->setText(QStringLiteral("0"));
    const auto typed = TypedAmount(edtValorRecebido_->text());
    // An unreadable amount disables the button. received_ keeps its earlier value, but it cannot
    // be processed while the button is off.
    if (!typed) {
        btnProcessar_->setEnabled(false);
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    received_ = *typed;
    // Example: a title of 200 with 50 received shows "150". With 200 received the remainder is 0
    // and the amount is refused. With 250 received it is -50 and refused as well.
    const Money remainder = title_.value() - received_;
    lblSaldo_->setText(PlainAmount(remainder));
    // Nothing, or the whole value or more, is not a partial payment ("Quitar" receives it all).
    const bool valid = received_ > Money() && remainder > Money();
    btnProcessar_->setEnabled(valid);
    if (!valid)
        ui::Dialogs::warn(QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, corrija o "
                                         "valor recebido."),
                          ui::Dialogs::attention(), this);
}

void TfrmQuitarParcial::btnProcessarClick() {
    // btnProcessarClick is public and wired to the button. This guard keeps a direct call from
    // settling an amount that failed the check.
    if (!btnProcessar_->isEnabled()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja processar esse recebimento?"), ui::Dialogs::attention(), this)) return;
    const ui::NamedRow p = ui::Parameters::read();
    // The "moedadinheiro" parameter names the cash payment means for the session cashier. No
    // cashier stops the payoff before anything is written.
    const auto cashier = SessionCashier(p.text(QStringLiteral("moedadinheiro")).toInt(), this);
    if (!cashier) return;
    std::optional<int> salesAccount;
    // An empty "contavendamerc" parameter leaves the sales account unset; otherwise its integer
    // value is passed to the settlement.
    if (!p.text(QStringLiteral("contavendamerc")).isEmpty()) salesAccount = p.text(QStringLiteral("contavendamerc")).toInt();
    // RunPayoff receives the button and the desk refresh along with the settlement. A false result
    // ends here without the success message. title_.seen() passes the title as it was read.
    if (!RunPayoff(this, btnProcessar_, refreshDesk_, [&] {
            return SettlePartial(db::Database::main(), title_.seen(), received_, *cashier, salesAccount);
        }))
        return;
    // On success the desk list is re-read before the message, so the remainder title is already
    // listed when the window closes.
    if (refreshDesk_) refreshDesk_();
    ui::Dialogs::info(QStringLiteral("Operação concluída com sucesso!!!"), ui::Dialogs::attention(), this);
    accept();
}

bool TfrmQuitarParcial::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is dropped so keypad Enter counts like Return. Any other modifier, such
    // as Shift+Tab, falls through to the base handler.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool onward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
    // Only unmodified Enter, Return or Tab pressed in the amount box is taken over; everything
    // else keeps the base behaviour.
    if (!onward || mods != Qt::NoModifier || QApplication::focusWidget() != edtValorRecebido_)
        return ui::BaseWindow::handleKey(event);
    {
        // The exit runs once, here: a warning box or the move to the button must not run it again
        // as the box loses the focus.
        const QSignalBlocker once(edtValorRecebido_);
        edtValorRecebidoExit();
        // Focus moves on only when the amount was accepted. Otherwise it stays in the box for
        // correction.
        if (btnProcessar_->isEnabled()) btnProcessar_->setFocus(Qt::TabFocusReason);
    }
    // The key is consumed even for a refused amount, so Tab does not move on to the next control.
    return true;
}

void TfrmQuitarParcial::btnSairClick() {
    // Leaving re-reads the desk list, because a payoff may have been attempted while the window
    // was open.
    if (refreshDesk_) refreshDesk_();
    close();
}

}  // namespace tessaly::cashdesk
