/*
 * Builds the cash withdrawal and cash supply windows: a shared base lays out the "Detalhes da
 * Nova" form and the "Listagem" tab of open entries, and each subclass supplies its own saveEntry.
 * "Sair" checks that a cashier employee is chosen when money moves, asks whether to save, runs
 * saveEntry and closes; a false from saveEntry keeps the window open. The withdrawal adds a list
 * of held cheques: codes typed in "Lançamento Cheque:" or chosen in the cheque picker go into
 * held_, are shown with their total, and are sent with the entry only when "Sangria de Cheque" is
 * checked. Deleting from "Listagem" needs the session's cancel right for the window's kind and
 * always reloads the list.
 */
#include "cashdesk/TfrmSangria.h"

#include "cashdesk/CashMovementPrints.h"
#include "cashdesk/TfrmBuscaCheque55.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// Typed text turns upper case as it is typed, the cursor kept.
void keepMovementTextUpper(QLineEdit* edit) {
    // textEdited fires only on user edits, not on setText, so the setText inside the handler does
    // not run the handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // Text that is already upper case is left alone, which avoids a setText that would move
        // the cursor for no change.
        if (text == text.toUpper()) return;
        // setText puts the cursor at the end, so its position is saved first and restored after;
        // typing "ab" in the middle of "XY" keeps the cursor after the new "B".
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

// The active staff, "" (code 0) first.
void fillMovementEmployees(QComboBox* box) {
    box->clear();
    // The empty item carries code 0, so index 0 means no employee, and chooseEmployee falls back
    // to it for unknown codes.
    box->addItem(QString(), 0);
    for (const db::Row& r :
         db::Database::main().rows("select codfunc, nome from cadfunc where ativo = 'S' order by nome"))
        box->addItem(r.value("nome").toString(), r.value("codfunc").toInt());
}

// Reads the code stored with the item; the empty item gives 0, and with no current item the
// invalid QVariant also converts to 0.
int chosenEmployee(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

// ---------------------------------------------------------------- shared window

CashMovementWindow::CashMovementWindow(Kind kind, QWidget* parent) : ui::BaseWindow(parent), kind_(kind) {
    // Every caption and object name that differs between the two windows is chosen from this flag.
    const bool out = kind == Kind::Withdrawal;
    setWindowTitle(out ? QStringLiteral("Lancamento de Sangria do Caixa")
                       : QStringLiteral("Lancamento de Abastecimento do Caixa"));
    resize(900, 600);
    addTitle(out ? QStringLiteral("SANGRIA") : QStringLiteral("Abastecimento"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    // Only the supply caption mentions Esc, because only the supply's handleKey turns Esc into
    // "Sair".
    auto* sair = addButtonRow(bar, {{out ? QStringLiteral("Sair") : QStringLiteral("Sair [ESC]"),
                                     QStringLiteral("btnSair")}})
                     .first();
    connect(sair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    // Esc of the supply saves like "Sair"; the withdrawal leaves only through "Sair".
    setEscapeCloses(false);

    auto* body = new QVBoxLayout(workArea());
    body->setContentsMargins(6, 4, 6, 4);
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(tabs_);

    // Exposed through details() so that TfrmSangria can append its cheque row and grid under the
    // common form.
    details_ = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details_);
    auto* form = new QFormLayout;
    cmbOther_ = new QComboBox;
    // The same combo is the destination employee for a withdrawal and the origin employee for a
    // supply.
    cmbOther_->setObjectName(out ? QStringLiteral("cmbFuncDest") : QStringLiteral("cmbFuncOrigem"));
    cmbCashier_ = new QComboBox;
    cmbCashier_->setObjectName(QStringLiteral("cmbFuncCaixa"));
    // Both combos get the same active-staff list, each starting with the empty code-0 item.
    for (QComboBox* b : {cmbOther_, cmbCashier_}) {
        b->setMinimumWidth(360);
        fillMovementEmployees(b);
    }
    edtValor_ = new QLineEdit;
    edtValor_->setObjectName(QStringLiteral("edtValor"));
    edtValor_->setMaximumWidth(160);
    edtValor_->setAlignment(Qt::AlignRight);
    edtHistorico_ = new QLineEdit;
    edtHistorico_->setObjectName(QStringLiteral("edtHistorico"));
    // The history is capped at 70 characters and forced to upper case as it is typed.
    ui::LimitCharacters(edtHistorico_, 70);
    keepMovementTextUpper(edtHistorico_);
    form->addRow(out ? QStringLiteral("Funcionário Destino:") : QStringLiteral("Funcionário Origem:"), cmbOther_);
    form->addRow(QStringLiteral("Valor:"), edtValor_);
    form->addRow(QStringLiteral("Historico"), edtHistorico_);
    form->addRow(QStringLiteral("Funcionário do Caixa:"), cmbCashier_);
    detailsLayout->addLayout(form);
    tabs_->addTab(details_, QStringLiteral("Detalhes da Nova"));

    auto* listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(listPage);
    grdList_ = new QTableView;
    grdList_->setObjectName(QStringLiteral("grdListagem"));
    ui::SetupGrid(grdList_);
    listModel_ = new ui::QueryModel(this);
    grdList_->setModel(listModel_);
    listLayout->addWidget(grdList_);
    tabs_->addTab(listPage, QStringLiteral("Listagem"));

    // Only "Excluir Lançamento" is connected; the receipt action is added disabled.
    listMenu_ = new QMenu(this);
    connect(listMenu_->addAction(QStringLiteral("Excluir Lançamento")), &QAction::triggered, this,
            [this] { ExcluirLanamento1Click(); });
    listMenu_->addAction(out ? QStringLiteral("Imprimir Recibo da Sangria")
                             : QStringLiteral("Imprimir Recibo de Abastecimento"))
        ->setEnabled(false);
    grdList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // "Excluir Lançamento" acts on the row under the mouse.
        const QModelIndex under = grdList_->indexAt(at);
        if (under.isValid()) grdList_->selectRow(under.row());
        // For a scroll area the requested position is in viewport coordinates, the same ones
        // indexAt takes, so it is mapped from the viewport to place the menu.
        listMenu_->popup(grdList_->viewport()->mapToGlobal(at));
    });
    // The list is loaded once here and again after each deletion; saving closes the window, so no
    // reload follows a save.
    reloadList();
    // Typing starts with the first field ("Sair" comes first in the tab order).
    cmbOther_->setFocus();
}

void CashMovementWindow::chooseEmployee(QComboBox* box, int codfunc) {
    // findData gives -1 for a code not in the list, which selects the empty item; codfunc 0 also
    // lands on it.
    const int at = box->findData(codfunc);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void CashMovementWindow::reloadList() {
    // Every open entry, also one without the other employee, so that each can be deleted.
    const bool out = kind_ == Kind::Withdrawal;
    // Both queries alias the key as "codigo", so ExcluirLanamento1Click reads the code by one
    // name; the left join keeps entries whose employee code has no cadfunc row, with a null name.
    const QString sql =
        out ? QStringLiteral("select s.CodSangria as codigo, s.DtSangria, s.HrSangria, cadfunc.nome, s.Valor, s.Historico "
                             "from cadsangria s left join cadfunc on cadfunc.codfunc = s.CodFuncDest "
                             "where s.DtEncerramentoCaixa is null order by s.CodSangria")
            : QStringLiteral("select a.CodAbastecimento as codigo, a.DtAbastecimento, a.HrAbastecimento, cadfunc.nome, "
                             "a.Valor, a.Historico from cadabastecimento a left join cadfunc on cadfunc.codfunc = "
                             "a.CodFuncOrigem where a.DtEncerramentoCaixa is null order by a.CodAbastecimento");
    listModel_->load(sql);
    ui::ApplyColumns(grdList_, listModel_,
                     {{"codigo", "", ui::ColumnFormat::Text, {}, true},
                      {out ? "DtSangria" : "DtAbastecimento", "Data", ui::ColumnFormat::Date},
                      {out ? "HrSangria" : "HrAbastecimento", "Hora"},
                      {"nome", "Nome"},
                      {"Valor", "Valor", ui::ColumnFormat::Money},
                      {"Historico", "Historico"}});
    grdList_->resizeColumnsToContents();
}

// An empty field counts as a zero value and succeeds; "-5" or unreadable text shows "Valor
// inválido.", puts the focus on the field and returns false so saving stops.
bool CashMovementWindow::readValue(Money* value) {
    const QString text = edtValor_->text().trimmed();
    if (text.isEmpty()) {
        *value = Money();
        return true;
    }
    bool ok = false;
    *value = Money::parse(text, &ok);
    if (!ok || *value < Money()) {
        ui::Dialogs::warn(QStringLiteral("Valor inválido."), ui::Dialogs::attention(), this);
        edtValor_->setFocus();
        return false;
    }
    return true;
}

// Unreadable text counts as no money here, so "abc" does not demand a cashier; readValue then
// refuses it when saving.
bool CashMovementWindow::movesMoney() const {
    bool ok = false;
    const Money v = Money::parse(edtValor_->text().trimmed(), &ok);
    return ok && v != Money();
}

MovementAuthor CashMovementWindow::author() const {
    return {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin(),
            ui::Session::CurrentCashDesk().toInt(), ui::Session::CurrentBranchCode().toInt()};
}

void CashMovementWindow::btnSairClick() {
    const bool out = kind_ == Kind::Withdrawal;
    // The cashier employee is required only when the entry moves money, so an empty entry can be
    // left without one.
    if (chosenEmployee(cmbCashier_) == 0 && movesMoney()) {
        ui::Dialogs::warn(out ? QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi retirada a sangria")
                              : QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi dado o abastecimento"),
                          ui::Dialogs::attention(), this);
        return;
    }
    // Answering no skips saving and still reaches accept, so the typed entry is dropped.
    if (ui::Dialogs::ask(out ? QStringLiteral("Deseja salvar esta sangria?")
                             : QStringLiteral("Deseja salvar este abastecimento?"),
                         ui::Dialogs::question(), this)) {
        try {
            // A false return means saveEntry already showed its refusal; the window stays open.
            if (!saveEntry()) return;
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
    }
    // Reached after a successful save or when the user chose not to save.
    accept();
}

void CashMovementWindow::ExcluirLanamento1Click() {
    const QModelIndex at = grdList_->currentIndex();
    if (!at.isValid()) return;
    const bool out = kind_ == Kind::Withdrawal;
    // The same right value is passed on to DeleteWithdrawal or DeleteSupply; only "S" gets past
    // this check.
    const QString right = out ? ui::Session::CurrentMayCancelWithdrawal() : ui::Session::CurrentMayCancelSupply();
    if (right != QLatin1String("S")) {
        ui::Dialogs::info(QStringLiteral("Seu usuário não tem permissão para excluir esse tipo de lançamento"),
                          ui::Dialogs::information(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Deseja Excluir este lançamento?"), ui::Dialogs::question(), this)) return;
    // The entry code comes from the "codigo" column of the current row.
    const qint64 code = listModel_->value(at.row(), QStringLiteral("codigo")).toLongLong();
    try {
        const QString refusal =
            out ? DeleteWithdrawal(database(), code, right) : DeleteSupply(database(), code, right);
        // A non-empty string is a refusal to show; an empty one means the entry was deleted.
        if (!refusal.isEmpty()) ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Reloaded after a deletion, a refusal or a database error alike.
    reloadList();
}

bool CashMovementWindow::handleKey(QKeyEvent* event) {
    // Esc runs "Sair" only for the supply; the withdrawal passes it to the base class, with
    // setEscapeCloses(false) set in the constructor.
    if (event->key() == Qt::Key_Escape && kind_ == Kind::Supply) {
        btnSairClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

// ---------------------------------------------------------------- withdrawal

TfrmSangria::TfrmSangria(QWidget* parent) : CashMovementWindow(Kind::Withdrawal, parent) {
    setObjectName(QStringLiteral("frmSangria"));
    // details() holds the QVBoxLayout made in the base constructor, so this cast finds it.
    auto* layout = qobject_cast<QVBoxLayout*>(details()->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Lançamento Cheque:")));
    // Starts at "0", which edtCodRecExit reads as no code and answers with the picker.
    edtCodRec_ = new QLineEdit(QStringLiteral("0"));
    edtCodRec_->setObjectName(QStringLiteral("edtCodRec"));
    edtCodRec_->setMaximumWidth(120);
    // The filter lets eventFilter notice when the user leaves this box.
    edtCodRec_->installEventFilter(this);
    row->addWidget(edtCodRec_);
    chkCheque_ = new QCheckBox(QStringLiteral("Sangria de Cheque"));
    chkCheque_->setObjectName(QStringLiteral("chkCheque"));
    row->addWidget(chkCheque_);
    row->addStretch(1);
    layout->addLayout(row);
    grdCheques_ = new QTableView;
    grdCheques_->setObjectName(QStringLiteral("grdCheques"));
    ui::SetupGrid(grdCheques_);
    chequesModel_ = new ui::QueryModel(this);
    grdCheques_->setModel(chequesModel_);
    layout->addWidget(grdCheques_, 1);
    lblTotal_ = new QLabel;
    lblTotal_->setObjectName(QStringLiteral("lblTotalCheques"));
    lblTotal_->setAlignment(Qt::AlignRight);
    layout->addWidget(lblTotal_);
    connect(chkCheque_, &QCheckBox::clicked, this, [this] { chkChequeClick(); });
    connect(grdCheques_, &QTableView::doubleClicked, this, [this] { reloadCheques(); });
    // Applies the unchecked state at start: value editable, cheque code disabled.
    chkChequeClick();
    // With no cheques held the query matches nothing and the total reads zero.
    reloadCheques();
}

void TfrmSangria::chkChequeClick() {
    const bool cheques = chkCheque_->isChecked();
    edtValor()->setEnabled(!cheques);
    edtCodRec_->setEnabled(cheques);
}

bool TfrmSangria::movesMoney() const {
    // Held cheques count only while "Sangria de Cheque" is checked; otherwise only a non-zero
    // value does.
    return (chkCheque_->isChecked() && !held_.isEmpty()) || CashMovementWindow::movesMoney();
}

void TfrmSangria::edtCodRecExit() {
    // Non-digits are dropped; an empty or all-letter text gives 0 and opens the picker.
    const qint64 code = DigitsOnly(edtCodRec_->text()).toLongLong();
    // A code already held, or one FreeChequeValue rejects, also falls through to the picker.
    if (code > 0 && !held_.contains(code) && FreeChequeValue(database(), code)) {
        holdCheque(code);
        return;
    }
    // The picker calls holdCheque for each cheque chosen; exec keeps it modal until it closes.
    TfrmBuscaCheque55 picker([this](qint64 codrec) { holdCheque(codrec); }, this);
    picker.exec();
}

void TfrmSangria::holdCheque(qint64 codrec) {
    // Duplicates are ignored, and freeness is checked again because a cheque chosen in the picker
    // may have been taken since it was listed.
    if (held_.contains(codrec) || !FreeChequeValue(database(), codrec)) return;
    held_.append(codrec);
    reloadCheques();
}

void TfrmSangria::reloadCheques() {
    // One named parameter per held code: two cheques give "in (:c0,:c1)" with c0 and c1 bound to
    // their codes.
    QStringList marks;
    db::Params params;
    for (int i = 0; i < held_.size(); ++i) {
        marks << QStringLiteral(":c%1").arg(i);
        params.insert(QStringLiteral("c%1").arg(i), held_.at(i));
    }
    // With nothing held the list becomes "in (null)", which keeps the SQL valid and matches no
    // row.
    chequesModel_->load(QStringLiteral("select contasreceber.codrec, contasreceber.numped, contasreceber.dtvencimento, "
                                       "contasreceber.vlliq, contasreceber.NumCheque, cadcliente.cliente "
                                       "from contasreceber left join cadcliente on cadcliente.codcli = contasreceber.codcli "
                                       "where contasreceber.codrec in (%1) order by cadcliente.cliente")
                            .arg(marks.isEmpty() ? QStringLiteral("null") : marks.join(QLatin1Char(','))),
                        params);
    ui::ApplyColumns(grdCheques_, chequesModel_,
                     {{"codrec", "", ui::ColumnFormat::Text, {}, true},
                      {"numped", "PEDIDO"},
                      {"dtvencimento", "VENCIMENTO", ui::ColumnFormat::Date},
                      {"vlliq", "VALOR", ui::ColumnFormat::Money},
                      {"NumCheque", "NUMERO"},
                      {"cliente", "CLIENTE"}});
    Money total;
    // Every row is fetched before summing, so the total covers all held cheques.
    chequesModel_->fetchAll();
    for (int r = 0; r < chequesModel_->rowCount(); ++r)
        total += Money::fromVariant(chequesModel_->value(r, QStringLiteral("vlliq")));
    lblTotal_->setText(QStringLiteral("Total dos cheques: ") + total.format());
}

bool TfrmSangria::saveEntry() {
    Withdrawal w;
    if (!readValue(&w.value)) return false;
    w.destinationEmployee = cmbOutroFuncionario()->currentData().toInt();
    w.cashierEmployee = cmbFuncionarioCaixa()->currentData().toInt();
    w.history = edtHistorico()->text();
    w.ofCheques = chkCheque_->isChecked();
    // Unchecked, the held cheques stay in the cash.
    if (w.ofCheques) w.cheques = held_;
    // The outcome carries either the new entry code or the refusal text.
    const MovementOutcome outcome = SaveWithdrawal(database(), w, author());
    if (!outcome.saved()) {
        ui::Dialogs::warn(outcome.refusal, ui::Dialogs::attention(), this);
        // A cheque taken meanwhile is dropped from the list; the others stay held.
        held_ = StillFreeCheques(database(), held_);
        reloadCheques();
        return false;
    }
    // The receipt is previewed only when one was built; the save counts as done either way.
    if (auto receipt = WithdrawalReceipt(database(), outcome.code, ui::Session::CurrentLogin())) print::Preview(*receipt);
    return true;
}

bool TfrmSangria::eventFilter(QObject* watched, QEvent* event) {
    // In the pass of the key that leaves the box: the picker it may open takes the keys typed after it.
    if (watched == edtCodRec_ && ui::LeftByUser(event) && isVisible() && edtCodRec_->isEnabled()) edtCodRecExit();
    return CashMovementWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- supply

TfrmAbastecimento::TfrmAbastecimento(QWidget* parent) : CashMovementWindow(Kind::Supply, parent) {
    setObjectName(QStringLiteral("frmAbastecimento"));
    // Smaller than the withdrawal, which has the cheque grid; the stretch keeps the form at the
    // top of the tab.
    resize(900, 420);
    qobject_cast<QVBoxLayout*>(details()->layout())->addStretch(1);
}

// Same steps as the withdrawal without cheques: read the value, build the entry, save, show a
// refusal or preview the receipt.
bool TfrmAbastecimento::saveEntry() {
    Supply s;
    if (!readValue(&s.value)) return false;
    s.originEmployee = cmbOutroFuncionario()->currentData().toInt();
    s.cashierEmployee = cmbFuncionarioCaixa()->currentData().toInt();
    s.history = edtHistorico()->text();
    const MovementOutcome outcome = SaveSupply(database(), s, author());
    if (!outcome.saved()) {
        ui::Dialogs::warn(outcome.refusal, ui::Dialogs::attention(), this);
        return false;
    }
    if (auto receipt = SupplyReceipt(database(), outcome.code, ui::Session::CurrentLogin())) print::Preview(*receipt);
    return true;
}

}  // namespace tessaly::cashdesk
