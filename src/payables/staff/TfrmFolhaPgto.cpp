/*
 * Runs the payroll window on the payables table. The list tab shows payslips by due-date period,
 * optionally only open ones, and can print one payslip or all of them. The detail tab has the
 * payslip header fields, one bound box per payroll amount placed in salary, deduction and earning
 * groups, and the employee's open vouchers beside them. Leaving an amount box triggers
 * recomputeNet, which shows the stored net until netAmountsChanged finds a changed amount that
 * enters the net. checkRow guards the employee and a zero net, and saveRow inserts a new payslip
 * or updates only the changed columns; a payslip with dtpagamento set is refused for editing and
 * deletion.
 */
#include "payables/staff/TfrmFolhaPgto.h"

#include "core/Clock.h"
#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "payables/staff/Payroll.h"
#include "print/PrintSink.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace tessaly::payables {

// Lists only employees with ativo 'S', matched by name prefix and ordered by name then code, so
// two employees with the same name stay in a fixed order; the chosen row's codfunc is the key
// handed back.
ui::PickerDefinition ProcFuncFolhaPicker() {
    ui::PickerDefinition definition;
    definition.title = QStringLiteral("Procura de Funcionário");
    definition.searchCaption = QStringLiteral("Digite o nome do(a) funcionário(a) desejado(a):");
    definition.list.columns = {{"codfunc", QStringLiteral("Código")}, {"nome", QStringLiteral("Nome")},
                         {"apelido", QStringLiteral("Apelido")}};
    definition.list.from = QStringLiteral("cadfunc");
    definition.list.where = QStringLiteral("ativo = 'S'");
    definition.list.searchColumns = {QStringLiteral("nome")};
    definition.list.match = ui::SearchMatch::StartsWith;
    definition.list.orderBy = QStringLiteral("nome, codfunc");
    definition.keyColumn = QStringLiteral("codfunc");
    return definition;
}

namespace {

// The amount boxes: the deductions, then the earnings, as the window groups them.
const char* const kPayrollDeductions[] = {"Faltas", "VlFaltas", "INSS", "Confederativa", "Vales", "Sindicato", "FGTS",
                                          "adiantsalario", "gas", "carvelon", "valesandalia", "valecombustivel"};
const char* const kPayrollEarnings[] = {"SalFamilia", "Premio", "QtHrExtra", "VlHrExtra", "VlComissao",
                                        "VlAdNoturno", "VlInsalubridade", "feriasfunc", "valerefeicao"};

// column is the row column the box is bound to; caption is both the form label and the field label
// used in refusal messages; name is the widget's object name.
struct PayrollBox {
    const char* column;
    const char* caption;
    const char* name;
};
// The constructor creates and binds the boxes in this order, and it is also their row order inside
// each group. amountsOfBoxes and newRowValues walk the same list, so a column added here is bound,
// zeroed for new rows and read for the net.
const PayrollBox kPayrollBoxes[] = {
    {"SalBase", "Sal. Base:", "edtSalBase"},
    {"Faltas", "Qt. Faltas:", "edtFaltas"},
    {"VlFaltas", "Vl. Faltas:", "edtVlFaltas"},
    {"INSS", "INSS:", "edtINSS"},
    {"Confederativa", "Confederativa:", "edtConfederativa"},
    {"Vales", "Vales:", "edtVales"},
    {"Sindicato", "Sindicato:", "edtSindicato"},
    {"FGTS", "FGTS:", "edtFGTS"},
    {"adiantsalario", "Adiant. Salário:", "edtAdiantSalario"},
    {"gas", "Gás:", "edtGas"},
    {"carvelon", "Carvelon:", "edtCarvelon"},
    {"valesandalia", "Vale Sandália:", "edtValeSandalia"},
    {"valecombustivel", "Vale Combustivel:", "edtValeCombustivel"},
    {"SalFamilia", "Sal. Família:", "edtSalFamilia"},
    {"Premio", "Prêmio:", "edtPremio"},
    {"QtHrExtra", "Qt. Hr. Extra Diurnas:", "edtQtHoras"},
    {"VlHrExtra", "Vl. Hr. Extra:", "edtVlHrExtra"},
    {"VlComissao", "Vl. Comissão:", "edtVlComissao"},
    {"VlAdNoturno", "Adicional Noturno:", "edtVlAdNoturno"},
    {"VlInsalubridade", "Insalubridade:", "edtVlInsalubridade"},
    {"feriasfunc", "Ferias:", "edtFerias"},
    {"valerefeicao", "Vale Refeição:", "edtValeRefeicao"},
};

// Only these two columns hold counts: they are bound as two-decimal numbers and parsed as
// PayQuantity, and every other box is money.
bool isQuantity(const QString& column) { return column == QLatin1String("Faltas") || column == QLatin1String("QtHrExtra"); }

// Adds a titled group box to the row and returns its form layout, so the caller adds labelled
// boxes straight into that group.
QFormLayout* payrollGroup(QWidget* parent, QHBoxLayout* row, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    auto* form = new QFormLayout(box);
    row->addWidget(box);
    return form;
}

}  // namespace

TfrmFolhaPgto::TfrmFolhaPgto(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmFolhaPgto"));
    setWindowTitle(QStringLiteral("Folha de Pagamento"));
    setTable(QStringLiteral("contaspagar"), QStringLiteral("coddebito"));
    resize(1200, 700);
    // The list tab is renamed, and the built-in search box is hidden below because the list
    // query's build function ignores the search text.
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Olerites"));
    searchLabel()->hide();
    searchEdit()->hide();

    // ---- list tab: period, open only, observation, search
    d1_ = new QDateEdit(listPage());
    d1_->setObjectName(QStringLiteral("d1"));
    d2_ = new QDateEdit(listPage());
    d2_->setObjectName(QStringLiteral("d2"));
    for (QDateEdit* d : {d1_, d2_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    const QDate today = Clock::today();
    // The period defaults to the first day of the current month through today, for example 01/05
    // to 17/05 when today is 17/05.
    d1_->setDate(QDate(today.year(), today.month(), 1));
    d2_->setDate(today);
    openOnly_ = new QCheckBox(QStringLiteral("Somente em aberto"), listPage());
    openOnly_->setChecked(true);
    obs_ = new QLineEdit(listPage());
    obs_->setObjectName(QStringLiteral("edtObs"));
    // Upper-cases what the user types. setText moves the cursor to the end, so the cursor position
    // is saved and restored. setText does not emit textEdited, so this handler does not call
    // itself.
    connect(obs_, &QLineEdit::textEdited, obs_, [this](const QString& t) {
        const int at = obs_->cursorPosition();
        obs_->setText(t.toUpper());
        obs_->setCursorPosition(at);
    });
    printObs_ = new QCheckBox(QStringLiteral("Imprimir esta observação"), listPage());
    auto* search = new QPushButton(QStringLiteral("Pesquisar [F5]"), listPage());
    search->setObjectName(QStringLiteral("btnPesquisa"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Período de Vencimento:"), listPage()));
    filters->addWidget(d1_);
    filters->addWidget(new QLabel(QStringLiteral("a"), listPage()));
    filters->addWidget(d2_);
    filters->addWidget(openOnly_);
    filters->addWidget(search);
    filters->addStretch();
    auto* obsRow = new QHBoxLayout;
    obsRow->addWidget(new QLabel(QStringLiteral("Observação:"), listPage()));
    obsRow->addWidget(obs_, 1);
    obsRow->addWidget(printObs_);
    // Both rows are inserted at index 0, so filters, inserted second, ends up above the
    // observation row. If the page layout is not a QVBoxLayout, neither row is placed.
    if (auto* box = qobject_cast<QVBoxLayout*>(listPage()->layout())) {
        box->insertLayout(0, obsRow);
        box->insertLayout(0, filters);
    }
    connect(search, &QPushButton::clicked, this, &TfrmFolhaPgto::btnPesquisaClick);
    // Ticking or clearing "Somente em aberto" reruns the search at once, with the same period
    // check as the button.
    connect(openOnly_, &QCheckBox::clicked, this, &TfrmFolhaPgto::btnPesquisaClick);

    auto* printOne = new QAction(QStringLiteral("Imprimir Holerite deste Funcionário"), this);
    auto* printAll = new QAction(QStringLiteral("Imprimir Todos"), this);
    connect(printOne, &QAction::triggered, this, &TfrmFolhaPgto::ImprimirHoleritedesteFuncionrio1Click);
    connect(printAll, &QAction::triggered, this, &TfrmFolhaPgto::ImprimirTodos1Click);
    listView()->addAction(printOne);
    listView()->addAction(printAll);
    // The two print actions become the list's right-click menu.
    listView()->setContextMenuPolicy(Qt::ActionsContextMenu);

    setList({{"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
             {"dtlancamento", QStringLiteral("Lançamento"), ui::ColumnFormat::Date},
             {"coddebito", QStringLiteral("Lançamento")},
             {"codfunc", QStringLiteral("Código")},
             {"nome", QStringLiteral("Funcionário")},
             {"vlpago", QStringLiteral("Valor"), ui::ColumnFormat::Money}},
            {});
    // The list is rebuilt from the period and the open-only flag at each refresh; the typed search
    // text passed in is not used.
    listQuery().build = [this](const QString&) {
        return PayslipListQuery(d1_->date(), d2_->date(), openOnly_->isChecked());
    };

    // ---- detail tab
    codFunc_ = new ui::CodeField;
    // Both a found and a not-found lookup reload the voucher panel, so it follows whatever code
    // was typed; loadVouchers clears the panel for a code of 0 or less.
    codFunc_->setFocusPolicy(Qt::StrongFocus);
    codFunc_->edit()->setObjectName(QStringLiteral("edtCodFunc"));
    codFunc_->setLookup(QStringLiteral("select codfunc, nome from cadfunc where codfunc = :codigo"), QStringLiteral("nome"));
    codFunc_->setNotFoundQuestion(QStringLiteral("Não foi encontrado este funcionário. Deseja procurar em uma lista?"));
    codFunc_->setPicker(ProcFuncFolhaPicker());
    connect(codFunc_, &ui::CodeField::found, this, [this](const db::Row&) { loadVouchers(); });
    connect(codFunc_, &ui::CodeField::notFound, this, [this](const QString&) { loadVouchers(); });

    addField(ui::Field::integer(QStringLiteral("coddebito")).label(QStringLiteral("Lançamento:")).readOnly());
    addField(ui::Field::code(QStringLiteral("codfunc"), codFunc_).label(QStringLiteral("Código Funcionário:")));
    addField(ui::Field::date(QStringLiteral("dtvencimento")).label(QStringLiteral("Dt. Vencimento:")).required());
    addField(ui::Field::date(QStringLiteral("dtlancamento")).label(QStringLiteral("Dt. Lançamento:")).readOnly());
    addField(ui::Field::text(QStringLiteral("historico")).label(QStringLiteral("Histórico:")).upper().maxLength(500));
    addField(ui::Field::radio(QStringLiteral("tipo"), {{QStringLiteral("Olerite "), QStringLiteral("O")},
                                                        {QStringLiteral("Pagamento Extra"), QStringLiteral("P")},
                                                        {QStringLiteral("Adiantamento"), QStringLiteral("D")}})
                 .label(QStringLiteral("Tipo:")));
    addField(ui::Field::money(QStringLiteral("vlpago")).label(QStringLiteral("Vl. Líquido:")).readOnly());
    SpreadFormRows(detailForm(), 2);

    // The amounts in their two groups, created by the binder and placed here.
    auto* groups = new QHBoxLayout;
    QFormLayout* salary = payrollGroup(detailPage(), groups, QStringLiteral("Salário:"));
    QFormLayout* deductions = payrollGroup(detailPage(), groups, QStringLiteral("Descontos:"));
    QFormLayout* earnings = payrollGroup(detailPage(), groups, QStringLiteral("Vencimentos:"));
    auto* panel = new QGroupBox(QStringLiteral("Vales"), detailPage());
    groups->addWidget(panel);
    // Each box is bound to its column through addField with its own QLineEdit, so the binder reads
    // and writes that widget. SalBase goes to the salary group, a column listed in
    // kPayrollDeductions goes to deductions, and anything else goes to earnings. For example, INSS
    // goes to deductions and Premio goes to earnings.
    for (const PayrollBox& box : kPayrollBoxes) {
        const QString column = QString::fromLatin1(box.column);
        auto* edit = new QLineEdit(detailPage());
        edit->setObjectName(QString::fromLatin1(box.name));
        edit->setAlignment(Qt::AlignRight);
        // The caption names the box in the message that refuses what it holds.
        addField((isQuantity(column) ? ui::Field::decimal(column, 2, edit) : ui::Field::money(column, edit))
                     .label(QString::fromUtf8(box.caption)));
        QFormLayout* form = earnings;
        if (column == QLatin1String("SalBase")) form = salary;
        for (const char* d : kPayrollDeductions)
            if (column == QLatin1String(d)) form = deductions;
        form->addRow(QString::fromUtf8(box.caption), edit);
        // Routes this box's focus-out through eventFilter, which zero-fills it and refreshes the
        // net.
        edit->installEventFilter(this);
    }
    (void)kPayrollEarnings;

    auto* panelLayout = new QVBoxLayout(panel);
    // A read-only table of the employee's open vouchers (due date and amount) with their sum;
    // "Atualizar" reads them again.
    vouchers_ = new QTableView(panel);
    vouchers_->setObjectName(QStringLiteral("grdVales"));
    voucherModel_ = new QStandardItemModel(0, 2, this);
    voucherModel_->setHorizontalHeaderLabels({QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    vouchers_->setModel(voucherModel_);
    vouchers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vouchers_->verticalHeader()->hide();
    vouchers_->horizontalHeader()->setStretchLastSection(true);
    panelLayout->addWidget(vouchers_);
    auto* sumRow = new QHBoxLayout;
    voucherSum_ = new QLabel(QStringLiteral("0,00"), panel);
    voucherSum_->setObjectName(QStringLiteral("lblValorVales"));
    auto* refresh = new QPushButton(QStringLiteral("Atualizar"), panel);
    refresh->setObjectName(QStringLiteral("SpeedButton1"));
    sumRow->addWidget(new QLabel(QStringLiteral("Valor:"), panel));
    sumRow->addWidget(voucherSum_, 1);
    sumRow->addWidget(refresh);
    panelLayout->addLayout(sumRow);
    connect(refresh, &QPushButton::clicked, this, &TfrmFolhaPgto::loadVouchers);
    if (auto* box = qobject_cast<QVBoxLayout*>(detailPage()->layout())) box->addLayout(groups, 1);

    // "Novo" first checks the payroll account.
    button(Button::New)->disconnect();
    connect(button(Button::New), &QPushButton::clicked, this, &TfrmFolhaPgto::btnNovoFolhaClick);
    texts().required = QStringLiteral("Existem campos que faltam ser preenchidos, por favor, verique");
    texts().deleteQuestion.clear();  // asked in canDelete, after the payment is checked
    // saveRow raises RowDeletedMeanwhile also when the payslip was paid elsewhere, so this case
    // uses the paid refusal text.
    texts().deletedMeanwhile = PaidRefusalText();
    FitColumnsOnLoad(listView());
    FitColumnsOnLoad(vouchers_);
}

// Refuses a reversed period, for example 10/05 to 01/05; equal start and end dates are allowed.
void TfrmFolhaPgto::btnPesquisaClick() {
    if (d1_->date() > d2_->date()) {
        ui::Dialogs::warn(QStringLiteral("A data inicial é posterior à data final."), ui::Dialogs::attention(), this);
        return;
    }
    refreshList();
}

void TfrmFolhaPgto::btnNovoFolhaClick() {
    // F1 calls this directly, so the button's enabled state is checked here as well.
    if (!button(Button::New)->isEnabled()) return;
    int account = 0;
    try {
        // The CodContFolha parameter is read as text and converted with toInt, so an empty or
        // non-numeric value becomes 0 and is refused below as unset. A database error stops here
        // after being reported.
        account = ui::Parameters::read(database()).text(QStringLiteral("CodContFolha")).toInt();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (account == 0) {
        ui::Dialogs::warn(QStringLiteral("Por favor, informe uma conta para o parâmetro: Conta Folha de Pagamento"),
                          ui::Dialogs::attention(), this);
        return;
    }
    btnNovoClick();
}

// F1 starts a new payslip (subject to the New button being enabled), F5 searches only while no
// record is being edited, and every other key goes to the base window.
bool TfrmFolhaPgto::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        btnNovoFolhaClick();
        return true;
    }
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier && !isEditing()) {
        btnPesquisaClick();
        return true;
    }
    return ui::RegistryWindow::handleKey(event);
}

// Acts only while editing, on line edits carrying this filter (the amount boxes). A blank box
// becomes "0" so that it parses as a number before the net is recomputed. The base filter still
// receives the event, so the focus change itself is not swallowed.
bool TfrmFolhaPgto::eventFilter(QObject* watched, QEvent* event) {
    if (isEditing() && event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (edit->text().trimmed().isEmpty()) edit->setText(QStringLiteral("0"));
            recomputeNet();
        }
    }
    return ui::RegistryWindow::eventFilter(watched, event);
}

namespace {
// The amounts of the boxes as they show them; nothing when a box holds no number.
std::optional<PayslipAmounts> amountsOfBoxes(const ui::RecordBinder& binder) {
    // Builds a row from the box texts exactly as typed. A single unparsable box, such as "12,3x",
    // makes the whole result empty, so no partial net is ever computed.
    db::Row row;
    for (const PayrollBox& box : kPayrollBoxes) {
        const QString column = QString::fromLatin1(box.column);
        auto* edit = qobject_cast<QLineEdit*>(binder.widget(column));
        const QString text = edit ? edit->text().trimmed() : QString();
        bool ok = false;
        if (isQuantity(column)) row.insert(column, PayQuantity::parse(text, &ok).toSql());
        else row.insert(column, Money::parse(text, &ok).toSql());
        if (!ok) return std::nullopt;
    }
    return PayslipAmounts::fromRow(row);
}
}  // namespace

// Checks only the columns for which EntersNetPay is true. Each column is compared through the
// binder as a one-column row against the payslip as shown, and the loop stops at the first
// difference.
bool TfrmFolhaPgto::netAmountsChanged() {
    const ui::RecordBinder& fields = binder();
    for (const PayrollBox& box : kPayrollBoxes) {
        const QString column = QString::fromLatin1(box.column);
        if (EntersNetPay(column) && fields.changed({{column, fields.value(column)}}, column)) return true;
    }
    return false;
}

// While no net amount differs, the stored net from the original row is put back, so boxes edited
// and then returned to their old values show the stored net again. Otherwise the net of the boxes
// is shown, or an empty value when any box does not parse.
void TfrmFolhaPgto::recomputeNet() {
    const QString net = QStringLiteral("vlpago");
    if (!netAmountsChanged()) {
        binder().setValue(net, ui::RowValue(binder().original(), net));
        return;
    }
    const std::optional<PayslipAmounts> amounts = amountsOfBoxes(binder());
    binder().setValue(net, amounts ? QVariant(ComputeNetPay(*amounts).toSql()) : QVariant());
}

// The table is cleared first, so a code of 0 or less, or a failed read, leaves the table empty and
// the sum at a default-constructed Money. OpenVouchers finishes before any row is appended, so a
// database error never leaves a partial list.
void TfrmFolhaPgto::loadVouchers() {
    voucherModel_->removeRows(0, voucherModel_->rowCount());
    const qint64 codfunc = codFunc_->code().toLongLong();
    Money sum;
    if (codfunc > 0) {
        try {
            const QList<db::Row> open = OpenVouchers(database(), codfunc);
            for (const db::Row& v : open) {
                auto* due = new QStandardItem(ui::FormatDate(v.value(QStringLiteral("dtvenc"))));
                auto* value = new QStandardItem(ui::FormatMoney(v.value(QStringLiteral("valor"))));
                value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                voucherModel_->appendRow({due, value});
            }
            sum = VoucherSum(open);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    voucherSum_->setText(sum.format());
}

// A new payslip is marked with olerite 'S', starts with employee 0 (which checkRow refuses until a
// real one is found), uses today for both dates, and has every amount box and the net at "0".
void TfrmFolhaPgto::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("olerite"), QStringLiteral("S"));
    values.insert(QStringLiteral("tipo"), QStringLiteral("A"));
    values.insert(QStringLiteral("codfunc"), 0);
    values.insert(QStringLiteral("dtlancamento"), Clock::today());
    values.insert(QStringLiteral("dtvencimento"), Clock::today());
    for (const PayrollBox& box : kPayrollBoxes) values.insert(QString::fromLatin1(box.column), QStringLiteral("0"));
    values.insert(QStringLiteral("vlpago"), QStringLiteral("0"));
}

// Only a payslip with a null dtpagamento may be edited; a paid one gets the paid refusal message
// instead.
bool TfrmFolhaPgto::canEdit(const db::Row& row) {
    if (ui::RowValue(row, QStringLiteral("dtpagamento")).isNull()) return true;
    ui::Dialogs::warn(PaidRefusalText(), ui::Dialogs::attention(), this);
    return false;
}

bool TfrmFolhaPgto::checkRow(db::Row& values, bool isNew) {
    // The employee typed is checked; the one stored is kept as it is (removed from the staff since).
    const qint64 codfunc = ui::RowValue(values, QStringLiteral("codfunc")).toLongLong();
    // The employee is checked only on a new payslip or when codfunc changed, and it must be above
    // 0 and found by the lookup. An unchanged code on an old payslip passes even if that employee
    // is no longer listed.
    if ((isNew || binder().changed(values, QStringLiteral("codfunc"))) && (codfunc <= 0 || !codFunc_->isFound())) {
        ui::Dialogs::warn(QStringLiteral("Por favor, informe um funcionário cadastrado."), ui::Dialogs::attention(), this);
        codFunc_->edit()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Runs first so that the net box matches the amounts before the row is saved.
    recomputeNet();
    // The net is computed from the amounts as they are stored: a box left alone gives its stored value.
    // A payslip whose amounts nobody changed keeps the net it has.
    if ((isNew || netAmountsChanged()) && ComputeNetPay(PayslipAmounts::fromRow(values)).isZero()) {
        ui::Dialogs::warn(PayslipZeroNetText(), ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmFolhaPgto::saveRow(db::Row& values, bool isNew) {
    if (isNew) {
        PayslipHeader header;
        header.codfunc = ui::RowValue(values, QStringLiteral("codfunc")).toLongLong();
        const QString tipo = ui::RowValue(values, QStringLiteral("tipo")).toString();
        // An empty tipo is stored as "A", the same value newRowValues starts with.
        header.tipo = tipo.isEmpty() ? QStringLiteral("A") : tipo;
        header.dtvencimento = ui::RowValue(values, QStringLiteral("dtvencimento")).toDate();
        header.historico = ui::RowValue(values, QStringLiteral("historico")).toString();
        // The account parameter is read again at save time, and a database error here propagates
        // to the caller. The key returned by InsertPayslip is written into values under the key
        // column.
        const int account = ui::Parameters::read(database()).text(QStringLiteral("CodContFolha")).toInt();
        values.insert(keyColumn(), InsertPayslip(database(), header, PayslipAmounts::fromRow(values), account,
                                                 ui::Session::CurrentLogin(), ui::Session::CurrentUserCode(),
                                                 ui::Session::CurrentBranchCode()));
        return;
    }
    // Only what the user changed is written. Paid (or removed) at another workstation since it was
    // loaded: nothing is written.
    if (!UpdateOpenPayslip(database(), currentKey().toLongLong(), binder().changedValues(values)))
        throw ui::RowDeletedMeanwhile{};
}

// A paid payslip is refused and Delete is disabled for it. Otherwise the single delete question is
// asked here, because the window's own delete question was cleared in the constructor.
bool TfrmFolhaPgto::canDelete(const db::Row& row) {
    if (!ui::RowValue(row, QStringLiteral("dtpagamento")).isNull()) {
        ui::Dialogs::warn(PayslipPaidDeleteText(), ui::Dialogs::attention(), this);
        button(Button::Delete)->setEnabled(false);
        return false;
    }
    return ui::Dialogs::ask(QStringLiteral("Deseja excluir este registro?"), ui::Dialogs::attention(), this);
}

void TfrmFolhaPgto::deleteRow(const db::Row& row) {
    // DeleteOpenPayslip returns false when nothing was deleted, for example when the payslip was
    // paid or removed since it was loaded; CheckDeletion then receives the paid refusal text.
    if (!DeleteOpenPayslip(database(), ui::RowValue(row, keyColumn()).toLongLong()))
        CheckDeletion(PayslipPaidDeleteText());
}

void TfrmFolhaPgto::rowShown(const db::Row& row) {
    (void)row;
    // The voucher panel follows the employee of each payslip shown.
    loadVouchers();
}

// The refusal in canEdit comes only after a click; this disables Edit up front whenever the shown
// row is paid and no edit is in progress.
void TfrmFolhaPgto::stateChanged() {
    // A paid payslip is only shown and printed.
    if (!isEditing() && hasRow() && !ui::RowValue(currentRow(), QStringLiteral("dtpagamento")).isNull())
        button(Button::Edit)->setEnabled(false);
}

// An empty selection is reported instead of opening an empty preview. The observation text is
// printed only when its box is ticked; otherwise an empty string is passed.
void TfrmFolhaPgto::printRows(const QList<db::Row>& rows) {
    if (rows.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não lançamentos a serem exibidos."), ui::Dialogs::attention(), this);
        return;
    }
    const QString obs = printObs_->isChecked() ? obs_->text() : QString();
    print::Preview(PayslipPrintout(rows, ReadCompany(database()), obs));
}

void TfrmFolhaPgto::ImprimirHoleritedesteFuncionrio1Click() {
    // Re-reads the selected payslip by its coddebito, joined with the employee name. With no valid
    // current row the list stays empty and printRows shows its warning.
    const QModelIndex current = listView()->currentIndex();
    QList<db::Row> rows;
    try {
        if (current.isValid() && listModel())
            rows = database().rows(QStringLiteral("select contaspagar.*, cadfunc.nome from contaspagar join cadfunc on "
                                                  "cadfunc.codfunc = contaspagar.codfunc where contaspagar.coddebito = :id"),
                                   {{QStringLiteral("id"), listModel()->value(current.row(), QStringLiteral("coddebito"))}});
        printRows(rows);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmFolhaPgto::ImprimirTodos1Click() {
    try {
        const auto q = PayslipListQuery(d1_->date(), d2_->date(), openOnly_->isChecked(), true);
        printRows(database().rows(q.first, q.second));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::payables
