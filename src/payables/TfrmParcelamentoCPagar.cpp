/*
 * Enters a series of instalment payables for one supplier and management account. The constructor
 * builds the form, fills in today's issue date and a first due date 30 days ahead, and leaves the
 * inputs disabled. Novo enables the inputs and resets them. Processar checks the inputs in a fixed
 * order, asks for confirmation, fills an InstalmentSeries and passes it to InsertInstalments. A
 * success disables the inputs again, while a database error leaves them open. setOpen switches the
 * buttons and every box in inputs_ together; F1 and F6 press Novo and Cancelar, and a right-click
 * menu opens the registries.
 */
#include "payables/TfrmParcelamentoCPagar.h"

#include "core/Clock.h"
#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "students/library/TfrmProcFornec.h"
#include "students/TfrmProcuraConta.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {

// The date must match dd/MM/yyyy exactly; a blank or part-filled masked box gives an invalid
// QDate, which Processar refuses.
QDate ReadDate(const QLineEdit* edit) { return QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy")); }
QString ShowDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

void UpperCase(QLineEdit* edit) {
    // textEdited comes only from user edits and not from setText, so upper-casing does not call
    // itself again. The cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

}  // namespace

TfrmParcelamentoCPagar::TfrmParcelamentoCPagar(QWidget* parent) : ui::BaseWindow(parent) {
    build();
    // These defaults are shown before the first Novo; setOpen(false) keeps them read-only until
    // Novo is pressed.
    emissao_->setText(ShowDate(Clock::today()));
    vencimento_->setText(ShowDate(Clock::today().addDays(30)));
    months_->setChecked(true);
    setOpen(false);
}

void TfrmParcelamentoCPagar::build() {
    setObjectName(QStringLiteral("frmParcelamentoCPagar"));
    setWindowTitle(QStringLiteral("Parcelamento de Contas a Pagar"));
    addTitle(QStringLiteral("Parcelamento de Contas a Pagar"));
    resize(760, 460);
    auto* outer = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    outer->addLayout(form);

    supplier_ = new ui::CodeField(workArea());
    supplier_->edit()->setObjectName(QStringLiteral("edtCodFornec"));
    // The lookup also selects fantasia, so the found handler can show the trade name beside the
    // code.
    supplier_->setLookup(QStringLiteral("select codfornec, fornecedor, fantasia from cadfornec where codfornec = :codigo"),
                         QStringLiteral("fornecedor"));
    supplier_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrada esse fornecedor em nossos registros, deseja procurar em uma lista?"));
    supplier_->setPickerFactory([](QWidget* p) { return std::make_unique<students::TfrmProcFornec>(p); });
    fantasia_ = new QLabel(workArea());
    fantasia_->setObjectName(QStringLiteral("lblFantasia"));
    // The trade-name label follows the lookup: filled on found, and cleared on not found or when
    // the field is cleared.
    connect(supplier_, &ui::CodeField::found, this,
            [this](const db::Row& r) { fantasia_->setText(r.value(QStringLiteral("fantasia")).toString()); });
    connect(supplier_, &ui::CodeField::notFound, this, [this] { fantasia_->clear(); });
    connect(supplier_, &ui::CodeField::cleared, this, [this] { fantasia_->clear(); });
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(supplier_, 3);
    supplierRow->addWidget(fantasia_, 2);
    form->addRow(QStringLiteral("Código Fornecedor:"), supplierRow);

    account_ = new ui::CodeField(workArea());
    account_->edit()->setObjectName(QStringLiteral("edtConta"));
    account_->setLookup(QStringLiteral("select codconta, descricao from cadcontagerencial where codconta = :codigo"),
                        QStringLiteral("descricao"));
    account_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrada essa conta em nossos registros, deseja procurar em uma lista?"));
    account_->setPickerFactory([](QWidget* p) { return std::make_unique<students::TfrmProcuraConta>(p); });
    form->addRow(QStringLiteral("Conta Gerencial:"), account_);

    valor_ = new QLineEdit(workArea());
    valor_->setObjectName(QStringLiteral("edtValor"));
    valor_->setMaximumWidth(140);
    valor_->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Valor: (DA PARCELA)"), valor_);
    dias_ = new QSpinBox(workArea());
    dias_->setObjectName(QStringLiteral("edtDias"));
    // Dias runs from 1 to 31 and starts at 30; Parcelas allows 1 to 1000 instalments.
    dias_->setRange(1, 31);
    dias_->setValue(30);
    parcelas_ = new QSpinBox(workArea());
    parcelas_->setObjectName(QStringLiteral("edtParcelas"));
    parcelas_->setRange(1, 1000);
    auto* counts = new QHBoxLayout;
    counts->addWidget(dias_);
    counts->addWidget(new QLabel(QStringLiteral("Parcelas:"), workArea()));
    counts->addWidget(parcelas_);
    counts->addStretch(1);
    form->addRow(QStringLiteral("Dias:"), counts);
    historico_ = new QLineEdit(workArea());
    historico_->setObjectName(QStringLiteral("edtHistorico"));
    ui::LimitCharacters(historico_, 500);
    UpperCase(historico_);
    form->addRow(QStringLiteral("Histórico:"), historico_);
    nota_ = new QLineEdit(workArea());
    nota_->setObjectName(QStringLiteral("edtNota"));
    nota_->setMaximumWidth(140);
    UpperCase(nota_);
    // The filter lets eventFilter put 0 into an empty Nota box when the user leaves it.
    nota_->installEventFilter(this);
    form->addRow(QStringLiteral("Nota:"), nota_);
    vencimento_ = new QLineEdit(workArea());
    vencimento_->setObjectName(QStringLiteral("edtVencimento"));
    emissao_ = new QLineEdit(workArea());
    emissao_->setObjectName(QStringLiteral("edtEmissao"));
    for (QLineEdit* d : {vencimento_, emissao_}) {
        // Both date boxes take digits in the day/month/year shape, with '_' shown for blanks.
        d->setInputMask(QStringLiteral("00/00/0000;_"));
        d->setMaximumWidth(100);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(vencimento_);
    dates->addWidget(new QLabel(QStringLiteral("Emissão:"), workArea()));
    dates->addWidget(emissao_);
    dates->addStretch(1);
    form->addRow(QStringLiteral("1º Vencimento:"), dates);
    auto* step = new QGroupBox(QStringLiteral("Tipo:"), workArea());
    auto* stepRow = new QHBoxLayout(step);
    days_ = new QRadioButton(QStringLiteral("Incluir Dias"), step);
    months_ = new QRadioButton(QStringLiteral("Incluir Mês"), step);
    stepRow->addWidget(days_);
    stepRow->addWidget(months_);
    stepRow->addStretch(1);
    form->addRow(step);
    // setOpen enables or disables everything in this list together; the four buttons are not in
    // it.
    inputs_ = {supplier_, account_, valor_, dias_, parcelas_, historico_, nota_, vencimento_, emissao_, step};

    auto* bar = new QHBoxLayout;
    outer->addStretch(1);
    outer->addLayout(bar);
    const QList<QPushButton*> buttons = addButtonRow(bar, {{QStringLiteral("Novo [F1]"), QStringLiteral("btnNovo")},
                                                           {QStringLiteral("Processar"), QStringLiteral("btnInserir")},
                                                           {QStringLiteral("Cancelar [F6]"), QStringLiteral("btnCancelar")},
                                                           {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    novo_ = buttons[0];
    inserir_ = buttons[1];
    cancelar_ = buttons[2];
    sair_ = buttons[3];
    connect(novo_, &QPushButton::clicked, this, &TfrmParcelamentoCPagar::btnNovoClick);
    connect(inserir_, &QPushButton::clicked, this, &TfrmParcelamentoCPagar::btnInserirClick);
    connect(cancelar_, &QPushButton::clicked, this, &TfrmParcelamentoCPagar::btnCancelarClick);
    // Sair closes the window whether or not the inputs are open.
    connect(sair_, &QPushButton::clicked, this, &QDialog::close);

    // The right-click menu opens the registries through their actions (the user's rights apply).
    menu_ = new QMenu(this);
    connect(menu_->addAction(QStringLiteral("Fornecedores")), &QAction::triggered, this,
            [this] { ui::ActionRegistry::trigger(QStringLiteral("CadForncedor"), this); });
    connect(menu_->addAction(QStringLiteral("Cadastro de Contas Gerenciais")), &QAction::triggered, this,
            [this] { ui::ActionRegistry::trigger(QStringLiteral("CadContaGerencial"), this); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click position, mapped to screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

void TfrmParcelamentoCPagar::setOpen(bool open) {
    // Novo is available only while the inputs are closed, and Processar and Cancelar only while
    // they are open.
    novo_->setEnabled(!open);
    inserir_->setEnabled(open);
    cancelar_->setEnabled(open);
    for (QWidget* w : inputs_) w->setEnabled(open);
}

void TfrmParcelamentoCPagar::btnNovoClick() {
    // The enabled state is checked again, so a direct call while the inputs are open does nothing.
    if (!novo_->isEnabled()) return;
    setOpen(true);
    supplier_->clear();
    // The code 0 is set with Check::None, so no lookup or not-found question runs when the form
    // opens.
    supplier_->setCode(QStringLiteral("0"), ui::CodeField::Check::None);
    account_->clear();
    account_->setCode(QStringLiteral("0"), ui::CodeField::Check::None);
    valor_->setText(QStringLiteral("0"));
    parcelas_->setValue(1);
    historico_->clear();
    nota_->setText(QStringLiteral("0"));
    emissao_->setText(ShowDate(Clock::today()));
    dias_->setValue(30);
    // The first due date is cleared, unlike the default of 30 days the constructor shows, so it
    // must be typed before Processar accepts the series.
    vencimento_->clear();
    supplier_->edit()->setFocus(Qt::OtherFocusReason);
    supplier_->edit()->selectAll();
}

void TfrmParcelamentoCPagar::btnCancelarClick() {
    if (!cancelar_->isEnabled()) return;
    setOpen(false);
}

// Leaving either code box runs the field's own check, and its answer is returned as it is.
bool TfrmParcelamentoCPagar::edtCodFornecExit() { return supplier_->check(); }
bool TfrmParcelamentoCPagar::edtContaExit() { return account_->check(); }

void TfrmParcelamentoCPagar::edtNotaExit() {
    // Any blank or space-only note becomes "0", so the number parse below accepts it.
    if (nota_->text().trimmed().isEmpty()) nota_->setText(QStringLiteral("0"));
}

bool TfrmParcelamentoCPagar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nota_ && LeftByUser(event)) edtNotaExit();
    return ui::BaseWindow::eventFilter(watched, event);
}

// Shows an error or a warning, moves the focus, and always returns false, so callers can return
// its result directly.
bool TfrmParcelamentoCPagar::refuse(const QString& text, QWidget* focus, bool error) {
    if (error)
        ui::Dialogs::error(text, ui::Dialogs::attention(), this);
    else
        ui::Dialogs::warn(text, ui::Dialogs::attention(), this);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmParcelamentoCPagar::btnInserirClick() {
    if (!inserir_->isEnabled()) return false;
    // The checks run in order: history, account, supplier, value, note, first due date and issue
    // date, and the first failure stops the others. A history such as "ABC", under five characters
    // after trimming, is refused here.
    if (historico_->text().trimmed().size() < 5)
        return refuse(QStringLiteral("Por favor, informar um histórico"), historico_);
    if (!account_->isFound())
        return refuse(QStringLiteral("Selecione uma conta gerencial antes de prosseguir"), account_->edit());
    if (!supplier_->isFound())
        return refuse(QStringLiteral("Selecione um fornecedor antes de prosseguir"), supplier_->edit());
    const auto value = PayableValue(valor_->text());
    // Only an invalid value is reported with an error dialog; the other failures only warn.
    if (!value) return refuse(QStringLiteral("Não existe um valor válido para o(s) lançamento(s)."), valor_, true);
    edtNotaExit();
    bool notaOk = false;
    const qint64 nota = nota_->text().trimmed().toLongLong(&notaOk);
    // The note must parse as a whole number from 0 up to 2147483647, the largest 32-bit int. For
    // example, "12A" fails the parse and "-1" fails the range check.
    if (!notaOk || nota < 0 || nota > 2147483647)
        return refuse(QStringLiteral("O número da nota deve ser um número inteiro (sem letras, pontos ou espaços)."), nota_);
    const QDate firstDue = ReadDate(vencimento_);
    if (!firstDue.isValid())
        return refuse(QStringLiteral("O 1º vencimento não é uma data válida. Digite a data no formato dd/mm/aaaa."),
                      vencimento_);
    const QDate issued = ReadDate(emissao_);
    if (!issued.isValid())
        return refuse(QStringLiteral("A data de emissão não é uma data válida. Digite a data no formato dd/mm/aaaa."),
                      emissao_);
    // Answering no returns without writing and keeps the inputs open.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja processar as parcelas agora?"), ui::Dialogs::attention(), this))
        return false;

    InstalmentSeries s;
    // The codes come from the looked-up rows, not from the typed text; both fields were checked as
    // found above.
    s.codfornec = supplier_->row()->value(QStringLiteral("codfornec")).toLongLong();
    s.codconta = account_->row()->value(QStringLiteral("codconta")).toInt();
    s.historico = historico_->text();
    s.firstDue = firstDue;
    s.count = parcelas_->value();
    // The radio button picks the step mode, and the Dias value is carried in both modes.
    s.mode = days_->isChecked() ? StepMode::Days : StepMode::Months;
    s.days = dias_->value();
    s.valor = *value;
    s.numnota = nota;
    s.issued = issued;
    s.tipo = QStringLiteral("A");
    // The session's login, user and branch are recorded with the series.
    s.login = ui::Session::CurrentLogin();
    s.userCode = ui::Session::CurrentUserCode();
    s.branchCode = ui::Session::CurrentBranchCode();
    try {
        InsertInstalments(db::Database::main(), s);
    } catch (const db::DbError& e) {
        // Nothing was written: the window stays open with what was typed.
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // After a success the inputs are disabled but keep their values until Novo resets them.
    ui::Dialogs::info(QStringLiteral("Lançamentos feitos com sucesso."), ui::Dialogs::information(), this);
    setOpen(false);
    return true;
}

bool TfrmParcelamentoCPagar::handleKey(QKeyEvent* event) {
    // F1 and F6 without modifiers are always consumed, even when their button is disabled; every
    // other key goes to the base window.
    if (event->modifiers() == Qt::NoModifier) {
        QPushButton* b = event->key() == Qt::Key_F1 ? novo_ : event->key() == Qt::Key_F6 ? cancelar_ : nullptr;
        if (b) {
            if (b->isEnabled()) b->click();
            return true;
        }
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::payables
