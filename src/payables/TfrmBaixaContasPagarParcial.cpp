/*
 * Pays part of one open payable: reads the title, takes the amount paid, its currency and cash
 * account, and passes them to PayInPart, which leaves the rest open. The constructor builds the
 * widgets, fills the two lists and reads the title; loadTitle sets value_ and loaded_, which
 * showBalance and btnProcessarClick then rely on. Leaving the amount box runs Edit1Exit through
 * the event filter, which computes the balance and enables processing. btnProcessarClick reacts to
 * each PartialResult and calls refresh_ so the opener's list follows any change.
 */
#include "payables/TfrmBaixaContasPagarParcial.h"

#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::payables {

// build comes first because loadLists and loadTitle write into its widgets; a list error is shown
// inside loadLists and does not stop the title from loading.
TfrmBaixaContasPagarParcial::TfrmBaixaContasPagarParcial(qint64 coddebito, std::function<void()> refresh, QWidget* parent)
    : ui::BaseWindow(parent), coddebito_(coddebito), refresh_(std::move(refresh)) {
    build();
    loadLists();
    try {
        if (!loadTitle()) ui::Dialogs::warn(PaidMeanwhileText(), ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmBaixaContasPagarParcial::loadTitle() {
    // Cleared first, so a title found paid or a read that throws leaves loaded_ false and
    // processing off at the next showBalance.
    loaded_ = false;
    const auto title = db::Database::main().first(
        QStringLiteral("select contaspagar.*, cadfornec.fantasia, cadfornec.fornecedor, cadfunc.nome, "
                       "cadcontagerencial.descricao from contaspagar "
                       "left join cadfornec on contaspagar.codfornec = cadfornec.codfornec "
                       "left join cadfunc on contaspagar.codfunc = cadfunc.codfunc "
                       "left join cadcontagerencial on contaspagar.codconta = cadcontagerencial.codconta "
                       "where contaspagar.dtpagamento is null and contaspagar.coddebito = :id"),
        {{QStringLiteral("id"), coddebito_}});
    if (!title) return false;
    // value_ comes from the same row as the labels and is sent later as p.shown, the value the
    // treasurer saw.
    value_ = Money::fromVariant(title->value(QStringLiteral("valor")));
    const QString nome = title->value(QStringLiteral("fornecedor")).toString();
    fantasia_->setText(title->value(QStringLiteral("fantasia")).toString());
    // Supplier titles show the supplier's name; when it is empty, the employee's name from the
    // other left join is shown.
    fornecedor_->setText(nome.isEmpty() ? title->value(QStringLiteral("nome")).toString() : nome);
    vencimento_->setText(ui::FormatDate(title->value(QStringLiteral("dtvencimento"))));
    vencimentoSaldo_->setText(vencimento_->text());
    // A title without a value shows none; the sums below count it as zero.
    valor_->setText(ui::FormatMoney(title->value(QStringLiteral("valor"))));
    conta_->setText(title->value(QStringLiteral("descricao")).toString());
    tipo_->setText(title->value(QStringLiteral("tipo")).toString());
    historico_->setText(title->value(QStringLiteral("historico")).toString());
    loaded_ = true;
    return true;
}

void TfrmBaixaContasPagarParcial::build() {
    setObjectName(QStringLiteral("frmBaixaContasPagarParcial"));
    setWindowTitle(QStringLiteral("Pagamento Parcial de Títulos de Fornecedor"));
    addTitle(QStringLiteral("Pagamento Parcial de Títulos de Fornecedor"));
    resize(640, 480);
    auto* outer = new QVBoxLayout(workArea());

    auto* data = new QGroupBox(QStringLiteral("Dados do Título a Ser Baixado:"), workArea());
    auto* dataForm = new QFormLayout(data);
    // The title's data is read-only, but its text can be selected with the mouse.
    auto label = [data](const QString& name) {
        auto* l = new QLabel(data);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    fantasia_ = label(QStringLiteral("lblFantasia"));
    fornecedor_ = label(QStringLiteral("lblFornecedor"));
    vencimento_ = label(QStringLiteral("lblVencimento"));
    valor_ = label(QStringLiteral("lblValor"));
    conta_ = label(QStringLiteral("lblConta"));
    tipo_ = label(QStringLiteral("lblTipo"));
    dataForm->addRow(QStringLiteral("Fornecedor..:"), fantasia_);
    dataForm->addRow(QStringLiteral("Razão Social:"), fornecedor_);
    dataForm->addRow(QStringLiteral("Vencimento.:"), vencimento_);
    dataForm->addRow(QStringLiteral("Valor..........:"), valor_);
    dataForm->addRow(QStringLiteral("Conta Gerencial:"), conta_);
    dataForm->addRow(QStringLiteral("Tipo................:"), tipo_);
    outer->addWidget(data);
    historico_ = new QLabel(workArea());
    historico_->setObjectName(QStringLiteral("lblHistorico"));
    historico_->setWordWrap(true);
    auto* hist = new QFormLayout;
    hist->addRow(QStringLiteral("Histórico:"), historico_);
    outer->addLayout(hist);

    auto* paid = new QGroupBox(QStringLiteral("Dados do Recebimento Parcial:"), workArea());
    auto* paidForm = new QFormLayout(paid);
    edit1_ = new QLineEdit(paid);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaximumWidth(140);
    // Lets eventFilter see this box's focus-outs.
    edit1_->installEventFilter(this);
    moeda_ = new QComboBox(paid);
    moeda_->setObjectName(QStringLiteral("lkMoeda"));
    banco_ = new QComboBox(paid);
    banco_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    paidForm->addRow(QStringLiteral("Valor Recebido:"), edit1_);
    paidForm->addRow(QStringLiteral("Moeda:"), moeda_);
    paidForm->addRow(QStringLiteral("Caixa ou Banco:"), banco_);
    outer->addWidget(paid);

    auto* balance = new QGroupBox(QStringLiteral("Saldo do Recebimento Parcial:"), workArea());
    auto* balanceForm = new QFormLayout(balance);
    edit2_ = new QLineEdit(balance);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setReadOnly(true);
    // Tab skips the balance box; only showBalance writes to it.
    edit2_->setFocusPolicy(Qt::NoFocus);
    edit2_->setMaximumWidth(140);
    vencimentoSaldo_ = new QLabel(balance);
    balanceForm->addRow(QStringLiteral("Valor do Saldo em Aberto:"), edit2_);
    balanceForm->addRow(QStringLiteral("Data de Vencimento:"), vencimentoSaldo_);
    outer->addWidget(balance);

    auto* bar = new QHBoxLayout;
    outer->addStretch(1);
    outer->addLayout(bar);
    const QList<QPushButton*> buttons = addButtonRow(
        bar, {{QStringLiteral("Atualizar [F5]"), QStringLiteral("btnProcessar")}, {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    processar_ = buttons[0];
    // Stays off until showBalance finds a positive balance on a loaded title.
    processar_->setEnabled(false);
    connect(processar_, &QPushButton::clicked, this, &TfrmBaixaContasPagarParcial::btnProcessarClick);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::close);
}

void TfrmBaixaContasPagarParcial::loadLists() {
    try {
        db::Database& db = db::Database::main();
        int cash = -1;
        for (const db::Row& m : db.rows(QStringLiteral("select codmoeda, moeda from cadmoeda order by codmoeda"))) {
            moeda_->addItem(m.value(QStringLiteral("moeda")).toString(), m.value(QStringLiteral("codmoeda")));
            // The first currency named exactly DINHEIRO becomes the default; without one the first
            // item is chosen, and an empty list leaves no selection, so currentData gives an
            // invalid QVariant.
            if (cash < 0 && m.value(QStringLiteral("moeda")).toString() == QLatin1String("DINHEIRO")) cash = moeda_->count() - 1;
        }
        moeda_->setCurrentIndex(cash >= 0 ? cash : (moeda_->count() > 0 ? 0 : -1));
        for (const db::Row& b : db.rows(QStringLiteral("select codbanco, banco from cadbanco order by codbanco")))
            banco_->addItem(b.value(QStringLiteral("banco")).toString(), b.value(QStringLiteral("codbanco")));
        banco_->setCurrentIndex(banco_->count() > 0 ? 0 : -1);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmBaixaContasPagarParcial::eventFilter(QObject* watched, QEvent* event) {
    // Only focus-outs the user made run Edit1Exit, so focus moved by code raises no warning; the
    // event always goes on to the base filter.
    if (watched == edit1_ && LeftByUser(event)) Edit1Exit();
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmBaixaContasPagarParcial::Edit1Exit() {
    // An empty box is read as 0.
    if (edit1_->text().trimmed().isEmpty()) edit1_->setText(QStringLiteral("0"));
    if (!showBalance())
        ui::Dialogs::warn(QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido."),
                          ui::Dialogs::attention(), this);
}

bool TfrmBaixaContasPagarParcial::showBalance() {
    bool ok = false;
    const Money paid = Money::parse(edit1_->text(), &ok);
    const auto balance = ok ? PartialBalance(value_, paid) : std::nullopt;
    // The difference is shown whenever the text parses, even when it is no valid balance: value
    // 100 and 120 paid show the negative difference with processing off. Text that does not parse
    // clears the box.
    edit2_->setText(ok ? (value_ - paid).format() : QString());
    // Processing needs both a loaded title and a positive balance.
    processar_->setEnabled(loaded_ && balance.has_value());
    return balance.has_value();
}

bool TfrmBaixaContasPagarParcial::btnProcessarClick() {
    // Also stops a direct call while the button is off.
    if (!processar_->isEnabled()) return false;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja processar esse pagamento?"), ui::Dialogs::attention(), this)) return false;
    bool ok = false;
    PartialPayment p;
    p.coddebito = coddebito_;
    p.shown = value_;
    // The amount is parsed again from the box at click time; if it does not parse, result stays
    // NoBalance and PayInPart is not called.
    p.paid = Money::parse(edit1_->text(), &ok);
    p.codmoeda = moeda_->currentData();
    p.codbanco = banco_->currentData();
    p.userCode = ui::Session::CurrentUserCode();
    p.login = ui::Session::CurrentLogin();
    PartialResult result = PartialResult::NoBalance;
    try {
        if (ok) result = PayInPart(db::Database::main(), p);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    switch (result) {
        case PartialResult::Done:
            // The opener's list is refreshed before the message, so it already shows the payment.
            if (refresh_) refresh_();
            ui::Dialogs::info(QStringLiteral("Operação concluída com sucesso!!!"), ui::Dialogs::attention(), this);
            close();
            return true;
        case PartialResult::Changed: {
            // Nothing was written. The title is read again and its new value shown; the amount typed
            // stays, with the balance it now leaves, for the treasurer to check and process again.
            if (refresh_) refresh_();
            bool stillOpen = false;
            try {
                // A read that throws closes the window, as it can no longer show the title's
                // current value.
                stillOpen = loadTitle();
            } catch (const db::DbError& e) {
                ui::Dialogs::dbError(e, this);
                close();
                return false;
            }
            if (stillOpen) {
                // Recomputes the balance on the new value_ and sets the button from it, e.g. value
                // now 80 with 50 typed leaves 30.
                showBalance();
                ui::Dialogs::warn(PartialChangedText(), ui::Dialogs::attention(), this);
            } else {
                ui::Dialogs::warn(PaidMeanwhileText(), ui::Dialogs::attention(), this);
                close();
            }
            return false;
        }
        // The title was found paid: warning, refreshed list, and the window closes.
        case PartialResult::AlreadyPaid:
            ui::Dialogs::warn(PaidMeanwhileText(), ui::Dialogs::attention(), this);
            if (refresh_) refresh_();
            close();
            return false;
        case PartialResult::NoBalance:
            // Turned off so the same amount cannot be sent again until the box is left with a new
            // value.
            processar_->setEnabled(false);
            ui::Dialogs::warn(QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido."),
                              ui::Dialogs::attention(), this);
            return false;
    }
    // Reached only for a value outside the four PartialResult cases.
    return false;
}

}  // namespace tessaly::payables
