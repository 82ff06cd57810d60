/*
 * Builds the "Troca de Numerários / Negociação" window, which replaces the selected titles of one
 * order with new payment means. The constructor reads the current title's historico and the swap
 * reference, loads the means, computes totals with no discount and lists the drafts already stored
 * for the order. Each "Adicionar" stores one draft through AddSwapMeans and refreshDrafts rereads
 * them, so the grid, sum, count and balance always come from stored rows. The discount can change
 * only while no draft exists; "Sair" or Esc settles the swap from the balance: credit after a
 * question, abandon when parts are missing, otherwise conclude and preview the receipt.
 */
#include "cashdesk/TfrmTrocaNumerarios.h"

#include "cashdesk/PaymentPlan.h"
#include "cashdesk/PayoffWindowParts.h"
#include "cashdesk/ReceivingDesk.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/LeaveCheck.h"
#include "ui/Picker.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// A width of 0 leaves the box without a maximum width.
QLineEdit* swapBox(QWidget* parent, const char* name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

}  // namespace

// Bank list searched by names starting with the typed text, ordered by name, keyed by codbanco;
// bankKnown opens it after an unknown bank.
ui::PickerDefinition TfrmListaBancos() {
    ui::PickerDefinition definition;
    definition.title = QStringLiteral("Relação de Bancos");
    definition.searchCaption = QStringLiteral("Digite o Nome do Banco desejado:");
    definition.list.columns = {{QStringLiteral("codbanco"), QStringLiteral("Nº Banco")},
                               {QStringLiteral("banco"), QStringLiteral("Banco")}};
    definition.list.from = QStringLiteral("bancos");
    definition.list.searchColumns = {QStringLiteral("banco")};
    definition.list.match = ui::SearchMatch::StartsWith;
    definition.list.orderBy = QStringLiteral("banco");
    definition.keyColumn = QStringLiteral("codbanco");
    return definition;
}

// selected_ holds the titles being swapped; current_ is the title whose client, order and dates
// fill the head and the receipt.
TfrmTrocaNumerarios::TfrmTrocaNumerarios(const QList<qint64>& selected, const DeskTitle& current, QWidget* parent)
    : ui::BaseWindow(parent), selected_(selected), current_(current) {
    setObjectName(QStringLiteral("frmTrocaNumerarios"));
    setWindowTitle(QStringLiteral("Troca de Numerários / Negociação"));
    // Esc is handled in handleKey, where it runs "Sair" instead of closing.
    setEscapeCloses(false);
    resize(1000, 640);
    addTitle(QStringLiteral("Troca de Numerários / Negociação"));
    connect(addExitButton(), &QPushButton::clicked, this, [this] { btnSairClick(); });

    auto* body = new QVBoxLayout(workArea());
    body->setContentsMargins(8, 6, 8, 6);
    auto* head = new QGroupBox(QStringLiteral("Títulos"), workArea());
    auto* headGrid = new QGridLayout(head);
    auto* lblCliente = PayoffValue(QStringLiteral("lblCliente"), current_.cliente);
    lblCliente->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblValor_ = PayoffValue(QStringLiteral("lblValor"));
    auto* lblPedido = PayoffValue(QStringLiteral("lblPedido"), QString::number(current_.numped));
    edtDesconto_ = swapBox(head, "edtDesconto", 120);
    edtDesconto_->setText(QStringLiteral("0,00"));
    edtDesconto_->setAlignment(Qt::AlignRight);
    headGrid->addWidget(new QLabel(QStringLiteral("Cliente:")), 0, 0);
    headGrid->addWidget(lblCliente, 0, 1, 1, 5);
    headGrid->addWidget(new QLabel(QStringLiteral("Valor..:")), 1, 0);
    headGrid->addWidget(lblValor_, 1, 1);
    headGrid->addWidget(new QLabel(QStringLiteral("Pedido:")), 1, 2);
    headGrid->addWidget(lblPedido, 1, 3);
    headGrid->addWidget(new QLabel(QStringLiteral("Desconto Global:")), 1, 4);
    headGrid->addWidget(edtDesconto_, 1, 5);
    headGrid->setColumnStretch(1, 1);
    headGrid->setColumnStretch(3, 1);
    body->addWidget(head);

    auto* entry = new QGroupBox(QStringLiteral("Novo Numerário"), workArea());
    auto* g = new QGridLayout(entry);
    edtParcela_ = swapBox(entry, "edtParcela", 60);
    cmbMoeda_ = new QComboBox(entry);
    cmbMoeda_->setObjectName(QStringLiteral("cmbMoeda"));
    cmbMoeda_->setMinimumWidth(180);
    edtVencimento_ = swapBox(entry, "edtVencimento", 110);
    // The mask gives dd/MM/yyyy, the format btnAdicionarClick parses and writes back.
    edtVencimento_->setInputMask(ui::EditMask(QStringLiteral("00/00/0000;1;_")).inputMask());
    edtValor_ = swapBox(entry, "edtValor", 120);
    edtValor_->setAlignment(Qt::AlignRight);
    edtDocumento_ = swapBox(entry, "edtDocumento");
    edtAutorizacao_ = swapBox(entry, "edtAutorizacao");
    edtNumCheque_ = swapBox(entry, "edtNumCheque");
    edtNumBanco_ = swapBox(entry, "edtNumBanco", 80);
    edtNossoNumero_ = swapBox(entry, "edtNossoNumero");
    edtHistorico_ = swapBox(entry, "edtHistorico");
    edtHistorico_->setEnabled(false);
    // One digits-only validator, owned by the window, serves both the cheque and the bank number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    edtNumCheque_->setValidator(digits);
    edtNumBanco_->setValidator(digits);
    // "0" is the value of each extra field that does not apply; chooseMeans resets the card and
    // cheque fields to it when another means is chosen.
    for (QLineEdit* e : {edtDocumento_, edtAutorizacao_, edtNumCheque_, edtNumBanco_, edtNossoNumero_})
        e->setText(QStringLiteral("0"));
    // These stay disabled until a means of their kind is chosen in chooseMeans.
    edtNumCheque_->setEnabled(false);
    edtNumBanco_->setEnabled(false);
    edtNossoNumero_->setEnabled(false);
    btnAdicionar_ = new QPushButton(QStringLiteral("&Adicionar"), entry);
    btnAdicionar_->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar_->setAutoDefault(false);
    int col = 0;
    // Each call places a label and its widget and moves col on; row 2 puts "Nosso Número:" at 0–1,
    // "Histórico Global:" at 2 with its box over 3–5, leaving col 6 for "Adicionar".
    auto put = [&](int row, const QString& caption, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(caption, entry), row, col);
        g->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    put(0, QStringLiteral("Parcela"), edtParcela_);
    put(0, QStringLiteral("Moeda"), cmbMoeda_);
    put(0, QStringLiteral("Vencimento"), edtVencimento_);
    put(0, QStringLiteral("Valor"), edtValor_);
    col = 0;
    put(1, QStringLiteral("Documento"), edtDocumento_);
    put(1, QStringLiteral("Autorização"), edtAutorizacao_);
    put(1, QStringLiteral("Nº Cheque:"), edtNumCheque_);
    put(1, QStringLiteral("Nº Banco:"), edtNumBanco_);
    col = 0;
    put(2, QStringLiteral("Nosso Número:"), edtNossoNumero_);
    put(2, QStringLiteral("Histórico Global:"), edtHistorico_, 3);
    g->addWidget(btnAdicionar_, 2, col);
    body->addWidget(entry);

    grid_ = PaymentDraftsGrid(workArea(), QStringLiteral("grdNumerarios"),
                              {QStringLiteral("Parcela"), QStringLiteral("Forma"), QStringLiteral("Vencimento"),
                               QStringLiteral("Valor"), QStringLiteral("Autorização"), QStringLiteral("Documento"),
                               QStringLiteral("Nº Cheque"), QStringLiteral("Nº Banco"), QStringLiteral("NossoNumero")},
                              [this] { ExcluirLancamentoClick(); });
    body->addWidget(grid_, 1);

    const PaymentDraftTotals totals = AddPaymentDraftTotals(body);
    lblValorParcelas_ = totals.sum;
    lblQtdeParcelas_ = totals.count;
    lblSaldo_ = totals.balance;

    connect(btnAdicionar_, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    ui::OnEditingFinished(edtDesconto_, this, [this] { edtDescontoExit(); });
    ui::OnEditingFinished(edtNumBanco_, this, [this] { edtNumBancoExit(); });
    // An emptied cheque number becomes "0" on leaving, the value used when no cheque applies.
    connect(edtNumCheque_, &QLineEdit::editingFinished, this, [this] {
        if (edtNumCheque_->text().isEmpty()) edtNumCheque_->setText(QStringLiteral("0"));
    });
    // activated fires only on a user choice, so the reloads in refreshMeans do not call
    // chooseMeans.
    connect(cmbMoeda_, &QComboBox::activated, this, [this](int i) { chooseMeans(cmbMoeda_->itemData(i).toInt()); });
    // The filter reloads the means on each mouse press, so means added elsewhere show up when the
    // list opens.
    cmbMoeda_->installEventFilter(this);

    // A database error is shown and the window still opens, with an empty history or reference.
    try {
        db::Database& db = db::Database::main();
        historico_ = db.scalar(QStringLiteral("select historico from contasreceber where codrec = :c"),
                               {{"c", current_.codrec}})
                         .toString();
        reference_ = SwapReference(db, selected_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    edtHistorico_->setText(historico_);
    refreshMeans();
    // No means is selected at start, so "Adicionar" warns until one is chosen.
    cmbMoeda_->setCurrentIndex(-1);
    recompute(Money());
    refreshDrafts();
    // The next parcel number follows the stored drafts: two drafts give "3".
    edtParcela_->setText(QString::number(drafts_.size() + 1));
    edtVencimento_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
}

// discount_ changes only when the totals load; after a database error the previous totals stay and
// are shown again.
void TfrmTrocaNumerarios::recompute(const Money& discount) {
    try {
        totals_ = LoadSwapTotals(db::Database::main(), selected_, discount, current_.dtvencimento);
        discount_ = discount;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    lblValor_->setText(totals_.amountToPay.format());
}

void TfrmTrocaNumerarios::refreshMeans() {
    // The current means is kept by code across the reload; if it no longer exists findData gives
    // -1 and the choice is cleared.
    const QVariant chosen = cmbMoeda_->currentData();
    try {
        const QList<db::Row> rows = db::Database::main().rows(QStringLiteral("select codmoeda, moeda from cadmoeda order by moeda"));
        cmbMoeda_->clear();
        for (const db::Row& r : rows)
            cmbMoeda_->addItem(r.value(QStringLiteral("moeda")).toString(), r.value(QStringLiteral("codmoeda")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    cmbMoeda_->setCurrentIndex(chosen.isValid() ? cmbMoeda_->findData(chosen) : -1);
}

bool TfrmTrocaNumerarios::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbMoeda_ && event->type() == QEvent::MouseButtonPress) refreshMeans();
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmTrocaNumerarios::refreshDrafts() {
    try {
        // On a database error the grid and labels keep their previous contents.
        drafts_ = SwapDrafts(db::Database::main(), current_.numped);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    draftsSum_ = Money();
    grid_->setRowCount(int(drafts_.size()));
    for (int r = 0; r < drafts_.size(); ++r) {
        const SwapMeans& d = drafts_.at(r);
        draftsSum_ += d.valor;
        const QStringList cells{QString::number(d.parcela), d.forma, d.dtvencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                d.valor.format(), d.autorizacao, d.documento, d.numCheque, QString::number(d.numBanco),
                                d.nossoNumero};
        for (int c = 0; c < cells.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    lblValorParcelas_->setText(draftsSum_.format());
    // The count is shown with two digits: 3 drafts give "03".
    lblQtdeParcelas_->setText(QStringLiteral("%1").arg(drafts_.size(), 2, 10, QLatin1Char('0')));
    // Balance is the amount to pay less the drafts: 500,00 with drafts of 200,00 and 150,00 gives
    // 150,00.
    lblSaldo_->setText((totals_.amountToPay - draftsSum_).format());
    // The discount is settled before the first means.
    edtDesconto_->setEnabled(drafts_.isEmpty());
}

void TfrmTrocaNumerarios::chooseMeans(int codmoeda) {
    // Also re-enables "Adicionar", which bankKnown disables after an unknown bank.
    cmbMoeda_->setCurrentIndex(cmbMoeda_->findData(codmoeda));
    btnAdicionar_->setEnabled(true);
    QString kind;
    try {
        kind = db::Database::main()
                   .scalar(QStringLiteral("select tipo from cadmoeda where codmoeda = :c"), {{"c", codmoeda}})
                   .toString();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The means' tipo decides the extra fields: CC opens Documento and Autorização, CH Nº Cheque
    // and Nº Banco, DS Nosso Número; any other tipo leaves all of them closed.
    const bool card = kind == QLatin1String("CC"), cheque = kind == QLatin1String("CH"), slip = kind == QLatin1String("DS");
    for (QLineEdit* e : {edtDocumento_, edtAutorizacao_}) {
        // Fields that apply keep what was typed; the others are reset to "0" and disabled.
        if (!card) e->setText(QStringLiteral("0"));
        e->setEnabled(card);
    }
    for (QLineEdit* e : {edtNumCheque_, edtNumBanco_}) {
        if (!cheque) e->setText(QStringLiteral("0"));
        e->setEnabled(cheque);
    }
    edtNossoNumero_->setEnabled(slip);
}

// A database error leaves known false, so it is handled like an unknown bank: warning, bank list,
// "Adicionar" disabled and false.
bool TfrmTrocaNumerarios::bankKnown() {
    bool known = false;
    try {
        known = db::Database::main()
                    .first(QStringLiteral("select codbanco from bancos where codbanco = :b"),
                           {{"b", edtNumBanco_->text().toInt()}})
                    .has_value();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    if (known) return true;
    ui::Dialogs::warn(QStringLiteral("O banco informado não existe."), ui::Dialogs::attention(), this);
    ui::Picker banks(TfrmListaBancos(), this);
    banks.setObjectName(QStringLiteral("frmListaBancos"));
    banks.choose();
    btnAdicionar_->setEnabled(false);
    return false;
}

void TfrmTrocaNumerarios::edtNumBancoExit() {
    // An emptied box is treated as bank "0" before the lookup.
    if (edtNumBanco_->text().isEmpty()) edtNumBanco_->setText(QStringLiteral("0"));
    if (bankKnown()) btnAdicionar_->setEnabled(true);
}

void TfrmTrocaNumerarios::edtDescontoExit() {
    // An emptied discount is read as zero.
    if (edtDesconto_->text().trimmed().isEmpty()) edtDesconto_->setText(QStringLiteral("0"));
    const auto typed = TypedAmount(edtDesconto_->text());
    // A negative or unreadable discount is refused and the previous discount stays in force.
    if (!typed || typed->isNegative()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    // A discount above totals_.S gets one message and one reaching totals_.titles another; either
    // way the totals are not recomputed.
    if (*typed > totals_.S) {
        ui::Dialogs::warn(QStringLiteral("O valor do desconto supera o valor do título!"), ui::Dialogs::attention(), this);
        return;
    }
    // A discount of the whole amount would swap the titles for nothing.
    if (*typed >= totals_.titles) {
        ui::Dialogs::warn(DiscountTakesEverythingMessage(), ui::Dialogs::attention(), this);
        return;
    }
    // Totals are recomputed first so the balance in refreshDrafts uses the new amount to pay.
    recompute(*typed);
    refreshDrafts();
}

void TfrmTrocaNumerarios::btnAdicionarClick() {
    if (cmbMoeda_->currentIndex() < 0) {
        ui::Dialogs::warn(QStringLiteral("Escolha a forma de pagamento."), ui::Dialogs::attention(), this);
        return;
    }
    const auto amount = TypedAmount(edtValor_->text());
    // Only a positive amount can be added; "0,00" is refused.
    if (!amount || *amount <= Money()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        return;
    }
    // An unreadable date gives an invalid QDate, which is still stored in the draft but gives no
    // next due date below.
    const QDate due = QDate::fromString(edtVencimento_->text(), QStringLiteral("dd/MM/yyyy"));
    const Money balance = totals_.amountToPay - draftsSum_;
    const QString exceeds = QStringLiteral("O valor das parcelas supera ou já iguala ao valor do pedido. Deseja continuar?");
    // When drafts already cover the amount exactly, the user must confirm before adding more.
    if (!drafts_.isEmpty() && balance == Money() && !ui::Dialogs::ask(exceeds, ui::Dialogs::attention(), this)) return;
    // Also asks when the new amount would take the drafts above totals_.S, or when they already
    // exceed the amount to pay.
    if ((draftsSum_ + *amount > totals_.S || balance.isNegative()) &&
        !ui::Dialogs::ask(exceeds, ui::Dialogs::attention(), this))
        return;
    SwapMeans m;
    m.parcela = edtParcela_->text().toInt();
    m.dtvencimento = due;
    m.codmoeda = cmbMoeda_->currentData().toInt();
    m.valor = *amount;
    m.documento = edtDocumento_->text();
    m.autorizacao = edtAutorizacao_->text();
    m.numCheque = edtNumCheque_->text();
    m.numBanco = edtNumBanco_->text().toInt();
    m.nossoNumero = edtNossoNumero_->text();
    QString refusal;
    try {
        // The draft is stored at once; a non-empty return is a refusal and nothing was added.
        refusal = AddSwapMeans(db::Database::main(), current_.numped, m);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // This refusal is handled by bankKnown, which warns, opens the bank list and disables
    // "Adicionar".
    if (refusal == QLatin1String("O banco informado não existe.")) {
        bankKnown();
        return;
    }
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return;
    }
    // After a stored draft the parcel number moves on by one and the due date moves to
    // NextPlanDueDate of the last one.
    refreshDrafts();
    edtParcela_->setText(QString::number(m.parcela + 1));
    edtParcela_->setFocus();
    if (due.isValid()) edtVencimento_->setText(NextPlanDueDate(due).toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmTrocaNumerarios::ExcluirLancamentoClick() {
    // The callback deletes the stored draft of the chosen row by its codforma; the grid is reread
    // only when a draft was removed.
    if (RemoveChosenDraft(this, grid_, drafts_.size(),
                          [this](int row) { RemoveSwapMeans(db::Database::main(), drafts_.at(row).codforma); }))
        refreshDrafts();
}

void TfrmTrocaNumerarios::leave() {
    leaving_ = true;
    close();
}

void TfrmTrocaNumerarios::btnSairClick() {
    // The decision uses the drafts as stored now.
    refreshDrafts();
    // With no drafts the discount goes back to zero before the balance is taken.
    if (drafts_.isEmpty()) {
        recompute(Money());
        refreshDrafts();
    }
    const Money balance = totals_.amountToPay - draftsSum_;
    // Drafts above the amount to pay go on, after a yes, to conclude the swap and leave the excess
    // as credit.
    if (balance.isNegative()) {
        if (!ui::Dialogs::ask(QStringLiteral("O valor das parcelas supera ou já iguala ao valor do pedido. Deseja "
                                             "continuar e gerar crédito?"),
                              ui::Dialogs::attention(), this))
            return;
    } else if (balance > Money() && !drafts_.isEmpty()) {
        if (!ui::Dialogs::ask(QStringLiteral("Por favor informe o resto das parcelas, caso contrário excluirei todo o "
                                             "parcelamento. Deseja realmente fechar esta rotina?"),
                              ui::Dialogs::attention(), this))
            return;
        try {
            AbandonSwap(db::Database::main(), current_.numped);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
        leave();
        return;
    }
    // Reached with an exact balance, an accepted excess, or no drafts; with no drafts nothing is
    // concluded but the receipt is still shown.
    db::Database& db = db::Database::main();
    try {
        if (!drafts_.isEmpty()) {
            const ui::NamedRow parameters = ui::Parameters::read();
            // An account parameter with no digits gives no account to the clerk.
            const QString account = DigitsOnly(parameters.text(QStringLiteral("contavendamerc")));
            SwapClerk clerk{ui::Session::CurrentUserCode().toInt(),
                            ui::Session::CurrentLogin(),
                            ui::Session::CurrentEmployeeCode().toInt(),
                            ui::Session::CurrentCashDesk().toInt(),
                            account.isEmpty() ? std::nullopt : std::optional<int>(account.toInt()),
                            ui::Session::CashSessionOpen() != QLatin1String("N")};
            const SwapOutcome done =
                ConcludeCurrencySwap(db, {current_.numped, current_.codcli, historico_, totals_, discount_, current_.codrec},
                                     clerk);
            // On a refusal the drafts are reread and the totals recomputed when the titles
            // changed, so the screen matches the stored data; the window stays open.
            if (!done.done) {
                refreshDrafts();
                // What is shown follows the titles as they are now.
                if (done.changed) recompute(discount_);
                ui::Dialogs::warn(done.refusal, ui::Dialogs::attention(), this);
                return;
            }
            concluded_ = true;
        }
        SwapReceipt receipt{current_.cliente, totals_.amountToPay, reference_, current_.dtfaturamento,
                            current_.dtvencimento, ui::Session::CurrentLogin(), Clock::now()};
        print::Preview(*SwapReceiptPage(db, receipt));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Closes through leave only after the receipt preview.
    leave();
}

bool TfrmTrocaNumerarios::handleKey(QKeyEvent* event) {
    // Esc always runs "Sair" here, with its questions, rather than closing the window.
    if (event->key() == Qt::Key_Escape) {
        btnSairClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::cashdesk
