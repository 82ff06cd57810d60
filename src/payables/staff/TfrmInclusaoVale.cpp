/*
 * Runs the voucher entry window: a "Detalhes" tab holds the form and a "Listagem" tab lists the
 * stored vouchers. The `entering_` flag, switched only by setEntering, decides which buttons and
 * boxes work. While it is set, an event filter checks each box as the user leaves it. Saving asks
 * for confirmation, checks every box, passes a VoucherIssue to IssueVoucher, shows the returned
 * number, leaves entry mode and reloads the list. Double-clicking a list row fills the form for
 * viewing only, and Escape and closing are refused during entry.
 */
#include "payables/staff/TfrmInclusaoVale.h"

#include "core/Clock.h"
#include "payables/RegistryParts.h"
#include "payables/staff/StaffVouchers.h"
#include "payables/staff/TfrmFolhaPgto.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::payables {

ui::PickerDefinition PesquisaFuncionarioValePicker() {
    // The payroll's picker without its "active only" condition and without the nickname.
    ui::PickerDefinition definition = ProcFuncFolhaPicker();
    definition.title = QStringLiteral("Pesquisar Funcionário");
    definition.searchCaption = QStringLiteral("Digite o nome de um Funcionário:");
    // removeLast drops whatever column comes last in the payroll picker, so reordering that
    // picker's columns changes which column disappears here.
    definition.list.columns.removeLast();
    definition.list.where.clear();
    return definition;
}

// The colour lambda reads `dtvenc` from the model for each painted row, so the model must outlive
// the view's colouring. The comparison is strict: a voucher due yesterday is red, one due today
// keeps the default colour, and a null or invalid date is never red.
void ShowOverdueVouchersInRed(QTableView* view, ui::QueryModel* model) {
    ui::RowColours colours;
    colours.foreground = [model](const QModelIndex& index) {
        const QDate due = model->value(index.row(), QStringLiteral("dtvenc")).toDate();
        return due.isValid() && due < Clock::today() ? QColor(Qt::red) : QColor();
    };
    ui::SetRowColours(view, colours);
}

namespace {
// dueDate parses the box with "dd/MM/yyyy", so this mask and that format have to change together.
const char* const kVoucherDateMask = "!99/99/0000;1;_";
// Built once on first use. Each key names a column of the voucher list query.
const QList<ui::ListColumn>& voucherEntryColumns() {
    static const QList<ui::ListColumn> columns = {
        {"dtvale", QStringLiteral("Dt. Vale"), ui::ColumnFormat::Date},
        {"dtvenc", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
        {"valor", QStringLiteral("Valor"), ui::ColumnFormat::Money},
        {"codvale", QStringLiteral("Vale")},
        {"codfunc", QStringLiteral("Código")},
        {"nome", QStringLiteral("Nome")},
        {"historico", QString(), ui::ColumnFormat::Text, QString(), true},
    };
    return columns;
}
}  // namespace

// Exit only asks the window to close; canClose refuses while an entry is open. The window opens
// idle, with the list already loaded.
TfrmInclusaoVale::TfrmInclusaoVale(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmInclusaoVale"));
    setWindowTitle(QStringLiteral("Inclusão de Vales"));
    resize(820, 520);

    auto* bar = new QHBoxLayout(topBar());
    novo_ = new QPushButton(QStringLiteral("Novo"), topBar());
    save_ = new QPushButton(QStringLiteral("Salvar"), topBar());
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), topBar());
    exit_ = new QPushButton(QStringLiteral("Sair"), topBar());
    novo_->setObjectName(QStringLiteral("btnNovo"));
    save_->setObjectName(QStringLiteral("btnSalvar"));
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    exit_->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {novo_, save_, cancel_, exit_}) bar->addWidget(b);
    bar->addStretch();
    connect(novo_, &QPushButton::clicked, this, &TfrmInclusaoVale::btnNovoClick);
    connect(save_, &QPushButton::clicked, this, &TfrmInclusaoVale::btnSalvarClick);
    connect(cancel_, &QPushButton::clicked, this, &TfrmInclusaoVale::btnCancelClick);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    work->addWidget(tabs_);
    auto* details = new QWidget(tabs_);
    auto* form = new QFormLayout(details);
    codvale_ = new QLabel(details);
    codvale_->setObjectName(QStringLiteral("lblCodVale"));
    codFunc_ = new ui::CodeField(details);
    codFunc_->setFocusPolicy(Qt::StrongFocus);
    codFunc_->edit()->setObjectName(QStringLiteral("edtCodFunc"));
    codFunc_->setLookup(QStringLiteral("select codfunc, nome from cadfunc where codfunc = :codigo"), QStringLiteral("nome"));
    codFunc_->setPicker(PesquisaFuncionarioValePicker());
    historico_ = new QPlainTextEdit(details);
    historico_->setObjectName(QStringLiteral("memHistorico"));
    historico_->setMaximumHeight(90);
    dtVenc_ = new QLineEdit(details);
    dtVenc_->setObjectName(QStringLiteral("edtDtVenc"));
    dtVenc_->setInputMask(ui::EditMask(QString::fromLatin1(kVoucherDateMask)).inputMask());
    dtVenc_->setMaximumWidth(120);
    valor_ = new QLineEdit(details);
    valor_->setObjectName(QStringLiteral("edtValor"));
    valor_->setAlignment(Qt::AlignRight);
    valor_->setMaximumWidth(160);
    dtvale_ = new QLabel(details);
    dtvale_->setObjectName(QStringLiteral("lblDtVale"));
    form->addRow(QStringLiteral("Número do Vale:"), codvale_);
    form->addRow(QStringLiteral("Cod. Funcionário:"), codFunc_);
    form->addRow(QStringLiteral("Histórico:"), historico_);
    form->addRow(QStringLiteral("Dt. Vencimento:"), dtVenc_);
    form->addRow(QStringLiteral("Valor:"), valor_);
    form->addRow(QStringLiteral("Dt. Vale:"), dtvale_);
    tabs_->addTab(details, QStringLiteral("Detalhes"));

    list_ = new QTableView(tabs_);
    list_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(list_);
    model_ = new ui::QueryModel(this);
    list_->setModel(model_);
    FitColumnsOnLoad(list_);
    tabs_->addTab(list_, QStringLiteral("Listagem"));
    connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { DBGrid1DblClick(i.row()); });

    // Only these four boxes are filtered, so only they are checked when focus leaves them.
    for (QWidget* w : {static_cast<QWidget*>(codFunc_->edit()), static_cast<QWidget*>(historico_),
                       static_cast<QWidget*>(dtVenc_), static_cast<QWidget*>(valor_)})
        w->installEventFilter(this);
    setEntering(false);
    refreshList();
}

// "Sair" is disabled during entry, which handleKey also relies on to swallow Escape.
void TfrmInclusaoVale::setEntering(bool on) {
    entering_ = on;
    novo_->setEnabled(!on);
    exit_->setEnabled(!on);
    save_->setEnabled(on);
    cancel_->setEnabled(on);
    codFunc_->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(historico_), static_cast<QWidget*>(dtVenc_), static_cast<QWidget*>(valor_)})
        w->setEnabled(on);
    // Leaving entry mode clears any highlight on the four boxes, such as the cyan left by a save
    // that found empty fields.
    if (!on)
        for (QWidget* w : {static_cast<QWidget*>(codFunc_->edit()), static_cast<QWidget*>(historico_),
                           static_cast<QWidget*>(dtVenc_), static_cast<QWidget*>(valor_)})
            paintEdit(w, QColor());
}

void TfrmInclusaoVale::refreshList() {
    // A database error is shown in a dialog and not thrown, so the constructor's first load cannot
    // abort building the window.
    try {
        const auto q = OpenVoucherListQuery();
        model_->load(q.first, q.second);
        ui::ApplyColumns(list_, model_, voucherEntryColumns());
        ShowOverdueVouchersInRed(list_, model_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmInclusaoVale::btnNovoClick() {
    // Ignored during an entry, so a second click cannot wipe what was typed. The voucher date
    // shown is always today's.
    if (entering_) return;
    codvale_->clear();
    codFunc_->clear();
    historico_->clear();
    dtVenc_->clear();
    valor_->clear();
    dtvale_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    tabs_->setCurrentIndex(0);
    setEntering(true);
    codFunc_->edit()->setFocus(Qt::OtherFocusReason);
}

// Only the number and date labels are cleared. The other boxes keep their text until the next
// "Novo" clears them.
void TfrmInclusaoVale::btnCancelClick() {
    if (!entering_) return;
    codvale_->clear();
    dtvale_->clear();
    setEntering(false);
}

// An empty or half-typed box, or an impossible day such as the 31st of February, gives an invalid
// QDate.
QDate TfrmInclusaoVale::dueDate() const {
    return QDate::fromString(dtVenc_->text(), QStringLiteral("dd/MM/yyyy"));
}

// Ignored during an entry so a row cannot overwrite typing. Outside entry the boxes are disabled,
// so the row is only viewed.
void TfrmInclusaoVale::DBGrid1DblClick(int row) {
    if (entering_ || row < 0 || row >= model_->rowCount()) return;
    const db::Row r = model_->rowAt(row);
    codvale_->setText(ui::StoredText(r.value(QStringLiteral("codvale"))));
    codFunc_->setCode(r.value(QStringLiteral("codfunc")));
    historico_->setPlainText(r.value(QStringLiteral("historico")).toString());
    dtVenc_->setText(ui::FormatDate(r.value(QStringLiteral("dtvenc"))));
    valor_->setText(ui::FormatMoney(r.value(QStringLiteral("valor"))));
    dtvale_->setText(ui::FormatDate(r.value(QStringLiteral("dtvale"))));
    tabs_->setCurrentIndex(0);
}

// Each box has its own rule. An employee code that is blank or "0" asks for a selection. A code
// that fails the field's lookup against `cadfunc` is reported as unknown. The amount must be
// accepted by VoucherValue. The history must not be blank. Any other widget passes. On failure the
// message is shown and focus is pulled back to the box.
bool TfrmInclusaoVale::exitCheck(QWidget* box) {
    QString message;
    if (box == codFunc_->edit()) {
        if (codFunc_->code().trimmed().isEmpty() || codFunc_->code() == QLatin1String("0")) {
            message = QStringLiteral("Por favor, selecione um funcionário");
        } else if (!codFunc_->check()) {
            message = QStringLiteral("Funcionário inexistentente, por favor, verifique se digitou corretamente o código dele.");
        }
    } else if (box == dtVenc_) {
        if (!dueDate().isValid()) message = QStringLiteral("Por favor, informe um vencimento");
    } else if (box == valor_) {
        if (!VoucherValue(valor_->text())) message = VoucherValueText();
    } else if (box == historico_) {
        if (historico_->toPlainText().trimmed().isEmpty()) message = QStringLiteral("Por favor, digite um histórico");
    }
    if (message.isEmpty()) {
        paintEdit(box, QColor());
        return true;
    }
    ui::Dialogs::info(message, ui::Dialogs::attention(), this);
    ui::TakeFocusBack(box);
    return false;
}

bool TfrmInclusaoVale::eventFilter(QObject* watched, QEvent* event) {
    if (entering_ && LeftByUser(event)) {
        // Leaving towards "Cancelar" does not nag.
        QWidget* next = QApplication::focusWidget();
        // The focus widget at this moment is where focus is going, so leaving towards "Cancelar"
        // skips the check. The event is always passed on to the base class.
        if (next != cancel_) exitCheck(static_cast<QWidget*>(watched));
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

bool TfrmInclusaoVale::btnSalvarClick() {
    if (!entering_) return false;
    // Answering no cancels the whole entry, not only the save.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja gravar esse vale?"), ui::Dialogs::attention(), this)) {
        btnCancelClick();
        return false;
    }
    const bool filled = !codFunc_->code().trimmed().isEmpty() && dueDate().isValid() &&
                        !valor_->text().trimmed().isEmpty() && !historico_->toPlainText().trimmed().isEmpty();
    // All four boxes are highlighted, even the filled ones, and focus returns to the employee.
    if (!filled) {
        ui::Dialogs::info(QStringLiteral("Por favor, verifique os campos em destaques e veja se estão preenchidos"),
                          ui::Dialogs::attention(), this);
        for (QWidget* w : {static_cast<QWidget*>(codFunc_->edit()), static_cast<QWidget*>(historico_),
                           static_cast<QWidget*>(dtVenc_), static_cast<QWidget*>(valor_)})
            paintEdit(w, QColor(0, 255, 255));
        codFunc_->edit()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The value and the employee are checked again: the boxes may not have been left.
    if (!exitCheck(valor_) || !exitCheck(codFunc_->edit())) return false;
    VoucherIssue issue;
    issue.codfunc = codFunc_->code().toLongLong();
    issue.historico = historico_->toPlainText();
    issue.dtvenc = dueDate();
    // exitCheck(valor_) has just passed, so VoucherValue yields a value here.
    issue.valor = *VoucherValue(valor_->text());
    issue.userCode = ui::Session::CurrentUserCode();
    issue.login = ui::Session::CurrentLogin();
    try {
        const qint64 codvale = IssueVoucher(db::Database::main(), issue);
        codvale_->setText(QString::number(codvale));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // setEntering and refreshList run only after IssueVoucher returns.
        return false;  // nothing written; the entry stays open
    }
    setEntering(false);
    refreshList();
    ui::Dialogs::info(QStringLiteral("Vale gravado com sucesso!"), ui::Dialogs::attention(), this);
    return true;
}

bool TfrmInclusaoVale::handleKey(QKeyEvent* event) {
    // Escape is swallowed while "Sair" is disabled, that is during an entry.
    if (event->key() == Qt::Key_Escape && !exit_->isEnabled()) return true;
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::payables
