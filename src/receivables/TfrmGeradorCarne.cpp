/*
 * A booklet window with two tabs. The first generates a tuition booklet for one enrolment. Leaving
 * the student code box looks up enrolments without a booklet, or opens the student picker, and
 * loads the chosen one. The fee, the instalment count and the first due date then fill the
 * schedule rows through FillBookletSchedule, and Gerar Carnê checks the enrolment again, validates
 * every row and calls GenerateBooklet. The second tab lists open booklets by school year and name
 * and offers printing, unifying, deleting and course correction from a context menu. The busy_
 * flag blocks the box-exit handlers while a dialog or the picker has focus.
 */
#include "receivables/TfrmGeradorCarne.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "receivables/BookletMaintenance.h"
#include "receivables/BookletPrints.h"
#include "receivables/ReceivableTitle.h"
#include "receivables/TfrmProcuraAluno.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {

// One picker replacement shared by every window; while it is empty, runPicker opens
// TfrmProcuraAluno.
TfrmGeradorCarne::PickerRunner& pickerRunner() {
    static TfrmGeradorCarne::PickerRunner runner;
    return runner;
}

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kCaptionBang = QStringLiteral("Atenção!");

// Amount texts of this window: "2.345,67" (points are thousands separators).
std::optional<Money> readAmount(const QString& text) {
    bool ok = false;
    // Dots are removed before parsing, so "2.345,67" is read as 2345,67. Any text that
    // Money::parse rejects gives no value, and callers treat that as invalid.
    const Money m = Money::parse(RemoveDots(text), &ok);
    if (!ok) return std::nullopt;
    return m;
}

QLabel* caption(const QString& text, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    return l;
}

QLineEdit* amountEdit(const QString& objectName, QObject* filter) {
    auto* e = new QLineEdit;
    e->setObjectName(objectName);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only digits, points and commas reach the box, at most 18 characters. For the fee box and the
    // first schedule row, the event filter turns a typed point into a comma.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,18}")), e));
    e->installEventFilter(filter);
    return e;
}

}  // namespace

TfrmGeradorCarne::PickerRunner TfrmGeradorCarne::setPickerRunner(PickerRunner runner) {
    // Returns the previous runner so a caller can put it back.
    PickerRunner previous = pickerRunner();
    pickerRunner() = std::move(runner);
    return previous;
}

TfrmGeradorCarne::TfrmGeradorCarne(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmGeradorCarne"));
    setWindowTitle(QStringLiteral("Gerador de Carnês"));
    resize(1000, 640);

    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(6, 4, 6, 4);
    addTitle(QStringLiteral("Gerador de Carnês"));
    connect(addExitButton(), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    layout->setContentsMargins(6, 6, 6, 6);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs_->addTab(first, QStringLiteral("Gerador de Carnês"));
    tabs_->addTab(second, QStringLiteral("Impressão de Carnês"));
    layout->addWidget(tabs_);
    // Both tabs are built before the defaults below are set, because periodo_ lives in the second
    // tab and the schedule widgets in the first.
    buildGeneratorTab(first);
    buildBookletsTab(second);

    // Window creation: fee 0,00, twelve instalments from today, the booklet currency.
    mensalidade_->setText(QStringLiteral("0,00"));
    parcelas_->setText(QStringLiteral("12"));
    vencimento_->setText(Clock::today().toString(kDateFormat));
    periodo_->setText(QString::number(Clock::today().year()));
    // The currency is read before fillSchedule so that each row shows its name.
    readCurrency();
    fillSchedule();
    // unload leaves Gerar Carnê disabled until an enrolment is loaded. The booklet list is read on
    // the first show, not here.
    unload();
}

TfrmGeradorCarne::~TfrmGeradorCarne() = default;

void TfrmGeradorCarne::buildGeneratorTab(QWidget* tab) {
    auto* v = new QVBoxLayout(tab);

    auto* head = new QGridLayout;
    head->setHorizontalSpacing(8);
    codAluno_ = new QLineEdit;
    codAluno_->setObjectName(QStringLiteral("edtCodAluno"));
    codAluno_->setMaximumWidth(90);
    // Only digits, at most ten. A box emptied by the user becomes "0" when it is left.
    codAluno_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), codAluno_));
    codAluno_->installEventFilter(this);
    aluno_ = new QLabel;
    aluno_->setObjectName(QStringLiteral("lblAluno"));
    aluno_->setStyleSheet(QStringLiteral("font-weight: bold"));
    matricula_ = new QLabel;
    matricula_->setObjectName(QStringLiteral("lblMatricula"));
    head->addWidget(caption(QStringLiteral("Aluno:")), 0, 0);
    head->addWidget(codAluno_, 0, 1);
    head->addWidget(aluno_, 0, 2, 1, 3);
    head->addWidget(matricula_, 0, 5, 1, 3);

    codCurso_ = new QLineEdit;
    codCurso_->setObjectName(QStringLiteral("edtCodCurso"));
    codCurso_->setReadOnly(true);
    codCurso_->setFocusPolicy(Qt::NoFocus);
    codCurso_->setMaximumWidth(90);
    curso_ = new QLabel;
    curso_->setObjectName(QStringLiteral("lblCurso"));
    head->addWidget(caption(QStringLiteral("Curso:")), 1, 0);
    head->addWidget(codCurso_, 1, 1);
    head->addWidget(curso_, 1, 2, 1, 6);

    mensalidade_ = amountEdit(QStringLiteral("edtValorMensalidade"), this);
    mensalidade_->setMaximumWidth(110);
    vencimento_ = new QLineEdit;
    vencimento_->setObjectName(QStringLiteral("edtPrimeiroVencimento"));
    vencimento_->setInputMask(QStringLiteral("99/99/9999;_"));
    vencimento_->setMaximumWidth(100);
    vencimento_->setToolTip(
        QStringLiteral("Aqui deve-se informar a data do primeiro vencimento da primeira mensalidade."));
    vencimento_->installEventFilter(this);
    parcelas_ = new QLineEdit;
    parcelas_->setObjectName(QStringLiteral("edtQtParcelas"));
    parcelas_->setMaximumWidth(50);
    parcelas_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), parcelas_));
    parcelas_->setToolTip(QStringLiteral("Aqui deve-se informar a quantidade de parcelas"));
    parcelas_->installEventFilter(this);
    // The discounted value is only shown from the loaded enrolment and is never typed.
    desconto_ = new QLineEdit;
    desconto_->setObjectName(QStringLiteral("edtValorDesconto"));
    desconto_->setReadOnly(true);
    desconto_->setFocusPolicy(Qt::NoFocus);
    desconto_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    desconto_->setMaximumWidth(110);
    head->addWidget(caption(QStringLiteral("Valor da Mensalidade:")), 2, 0);
    head->addWidget(mensalidade_, 2, 1);
    head->addWidget(caption(QStringLiteral("Primeiro Vencimento:")), 2, 2);
    head->addWidget(vencimento_, 2, 3);
    head->addWidget(caption(QStringLiteral("Quantidade de Parcelas:")), 2, 4);
    head->addWidget(parcelas_, 2, 5);
    head->addWidget(caption(QStringLiteral("Valor com Desconto:")), 2, 6);
    head->addWidget(desconto_, 2, 7);
    head->setColumnStretch(8, 1);
    v->addLayout(head);

    // The schedule: two columns of six rows, each "nn", value, due date, currency, collection reference.
    auto* box = new QGroupBox(QStringLiteral("Parcelas"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Headers are repeated for each half at column offsets 0 and 6. Column 5, left empty, becomes
    // a narrow gap between the halves.
    for (int half = 0; half < 2; ++half) {
        const int c = half * 6;
        grid->addWidget(caption(QStringLiteral("Valor")), 0, c + 1);
        grid->addWidget(caption(QStringLiteral("Vencimento")), 0, c + 2);
        grid->addWidget(caption(QStringLiteral("Moeda")), 0, c + 3);
        grid->addWidget(caption(QStringLiteral("Nosso Número")), 0, c + 4);
    }
    grid->setColumnMinimumWidth(5, 24);
    for (int k = 1; k <= kScheduleRows; ++k) {
        const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        ScheduleLine line;
        line.number = new QLabel(nn);
        line.number->setObjectName(QStringLiteral("lblParcela") + nn);
        line.value = amountEdit(QStringLiteral("edtValor") + nn, this);
        line.value->setMaximumWidth(100);
        // Only the first row's value can be typed in; fillSchedule writes the others.
        if (k == 1) {
            line.value->setToolTip(QStringLiteral("Essa primeira parcela pode se referir à mensalidade"));
        } else {
            line.value->setReadOnly(true);
            line.value->setFocusPolicy(Qt::NoFocus);
        }
        line.due = new QLineEdit;
        line.due->setObjectName(QStringLiteral("edtVencimento") + nn);
        line.due->setReadOnly(true);
        line.due->setFocusPolicy(Qt::NoFocus);
        line.due->setMaximumWidth(95);
        line.currency = new QLabel;
        line.currency->setObjectName(QStringLiteral("lblMoeda") + nn);
        line.reference = new QLineEdit;
        line.reference->setObjectName(QStringLiteral("edtNossoNumero") + nn);
        ui::LimitCharacters(line.reference, 20);
        line.reference->setMaximumWidth(150);
        // The first six rows go in the left half and the rest in the right half: k = 8 gives grid
        // row 1 + 7 % 6 = 2 at column offset 7 / 6 * 6 = 6.
        const int row = 1 + (k - 1) % 6;
        const int c = (k - 1) / 6 * 6;
        grid->addWidget(line.number, row, c);
        grid->addWidget(line.value, row, c + 1);
        grid->addWidget(line.due, row, c + 2);
        grid->addWidget(line.currency, row, c + 3);
        grid->addWidget(line.reference, row, c + 4);
        // lines_ follows k, so lines_.at(k) is instalment k + 1 and lines_.first() holds the only
        // editable value.
        lines_ << line;
    }
    grid->setColumnStretch(11, 1);
    v->addWidget(box);

    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(caption(QStringLiteral("Total:")));
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("lblTotal"));
    total_->setStyleSheet(QStringLiteral("font-weight: bold"));
    total_->setMinimumWidth(110);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(total_);
    v->addLayout(totalRow);

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> row =
        addButtonRow(buttons,
                     {{QStringLiteral("Gerar Carnê"), QStringLiteral("btnGerarCarne")},
                      {QStringLiteral("Gerar Boleto Bancário"), QStringLiteral("btnGerarBoleto")},
                      {QStringLiteral("Cadastro de Turmas"), QStringLiteral("btnTurmas")}},
                     -1);
    gerar_ = row.at(0);
    boleto_ = row.at(1);
    turmas_ = row.at(2);
    // Bank collection slips are not made by this program.
    boleto_->setEnabled(false);
    // The classes button takes whether the CadTurmas action is enabled when the window is built.
    turmas_->setEnabled(ui::ActionRegistry::isEnabled(QStringLiteral("CadTurmas")));
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);
    connect(gerar_, &QPushButton::clicked, this, &TfrmGeradorCarne::btnGerarCarneClick);
    connect(turmas_, &QPushButton::clicked, this, &TfrmGeradorCarne::btnTurmasClick);
}

void TfrmGeradorCarne::buildBookletsTab(QWidget* tab) {
    auto* v = new QVBoxLayout(tab);
    auto* filters = new QHBoxLayout;
    filters->addWidget(caption(QStringLiteral("PERÍODO LETIVO")));
    periodo_ = new QLineEdit;
    periodo_->setObjectName(QStringLiteral("edtPeriodo"));
    periodo_->setMaximumWidth(70);
    periodo_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), periodo_));
    periodo_->installEventFilter(this);
    filters->addWidget(periodo_);
    nome_ = new QLineEdit;
    nome_->setObjectName(QStringLiteral("edtNome"));
    nome_->setPlaceholderText(QStringLiteral("DIGITE O NOME DO ALUNO QUE DESEJA ENCONTRAR"));
    filters->addWidget(nome_, 1);
    v->addLayout(filters);
    // The name filter reloads the booklet list as it changes; the year box reloads only on Enter,
    // through eventFilter.
    ui::FollowText(nome_, [this] { searchBooklets(); });

    model_ = new ui::QueryModel(this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    ui::SetupGrid(grid_);
    // Extended selection serves Unir Carnês and Excluir Carnê, which act on every selected row;
    // the print items and Corrigir use only the current row.
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grid_, 1);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a menu entry, names it when a name is given and connects it to the slot; only Corrigir
    // Curso has no object name.
    const auto item = [this](const QString& text, const char* name, void (TfrmGeradorCarne::*slot)()) {
        QAction* action = menu_->addAction(text);
        if (name) action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    imprimirCarne_ = item(QStringLiteral("Imprimir Carnê do Aluno Selecionado"), "ImprimirCarne",
                          &TfrmGeradorCarne::imprimirCarneClick);
    unirCarnes_ = item(QStringLiteral("Unir Carnês"), "UnirCarnes", &TfrmGeradorCarne::unirCarnesClick);
    excluirCarne_ = item(QStringLiteral("Excluir Carnê"), "ExcluirCarne", &TfrmGeradorCarne::excluirCarneClick);
    imprimirUnificado_ = item(QStringLiteral("Imprimir Carnê Unificado"), "ImprimirCarneUnificado",
                              &TfrmGeradorCarne::imprimirCarneUnificadoClick);
    imprimirSemValores_ = item(QStringLiteral("Imprimir Carnê do Aluno Selecionado (Sem Valores)"),
                               "ImprimirCarneSemValores", &TfrmGeradorCarne::imprimirCarneSemValoresClick);
    corrigirCurso_ = item(QStringLiteral("Corrigir Curso"), nullptr, &TfrmGeradorCarne::corrigirCursoClick);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    // Stays hidden until Corrigir Curso fills the list of courses, and hides again after a
    // correction or Sair.
    pnlCurso_ = new QGroupBox(QStringLiteral("Selecione o Curso"));
    pnlCurso_->setObjectName(QStringLiteral("pnlCurso"));
    auto* p = new QVBoxLayout(pnlCurso_);
    cursos_ = new QListWidget;
    cursos_->setObjectName(QStringLiteral("lstCursos"));
    cursos_->setMaximumHeight(140);
    p->addWidget(cursos_);
    auto* pb = new QHBoxLayout;
    const QList<QPushButton*> row = addButtonRow(pb, {{QStringLiteral("Corrigir"), QStringLiteral("btnCorrigir")},
                                                      {QStringLiteral("Sai&r"), QStringLiteral("btnSairCurso")}});
    corrigir_ = row.at(0);
    connect(corrigir_, &QPushButton::clicked, this, &TfrmGeradorCarne::btnCorrigirClick);
    connect(row.at(1), &QPushButton::clicked, this, &TfrmGeradorCarne::btnSairCursoClick);
    p->addLayout(pb);
    pnlCurso_->setVisible(false);
    v->addWidget(pnlCurso_);
}

// The database work runs on the first show only. Discounted fees are normalised, then the booklet
// list is read even when normalising failed.
void TfrmGeradorCarne::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    try {
        NormaliseDiscountedFees(db::Database::main());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    searchBooklets();
    codAluno_->setFocus();
}

bool TfrmGeradorCarne::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Amount boxes: a typed point or comma is the decimal comma.
        if (key->text() == QLatin1String(".") &&
            (watched == mensalidade_ || (!lines_.isEmpty() && watched == lines_.first().value))) {
            static_cast<QLineEdit*>(watched)->insert(QStringLiteral(","));
            return true;
        }
        // Enter in the year box searches; the event still goes on to the base class.
        if (watched == periodo_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) searchBooklets();
    }
    // Exits are ignored while busy_ is set. Otherwise the focus lost to a message box or to the
    // picker opened by one handler would run another handler.
    if (ui::LeftByUser(event) && !busy_) {
        if (watched == codAluno_)
            edtCodAlunoExit();
        else if (watched == vencimento_)
            edtPrimeiroVencimentoExit();
        else if (watched == mensalidade_)
            edtMensalidadeExit();
        else if (watched == parcelas_)
            edtQtParcelasExit();
        else if (!lines_.isEmpty() && watched == lines_.first().value)
            edtValor01Exit();
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

// Shows the error with busy_ set, so that the box losing focus to the message does not run its
// exit again, and then puts the focus back in the box.
void TfrmGeradorCarne::refuse(QLineEdit* edit, const QString& text, const QString& caption) {
    busy_ = true;
    ui::Dialogs::error(text, caption, this);
    ui::TakeFocusBack(edit, true);
    busy_ = false;
}

// A failed read leaves no currency. fillSchedule then blanks the currency labels, and
// btnGerarCarneClick refuses to generate.
void TfrmGeradorCarne::readCurrency() {
    try {
        currency_ = ReadBookletCurrency(db::Database::main());
    } catch (const db::DbError& e) {
        currency_.reset();
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmGeradorCarne::fillSchedule() {
    // What is not valid leaves the rows as they are; the exits say why.
    const auto count = InstalmentCount(parcelas_->text());
    const QDate first = QDate::fromString(vencimento_->text(), kDateFormat);
    const auto fee = readAmount(mensalidade_->text());
    if (!count || !first.isValid() || !fee) return;
    const BookletSchedule s = FillBookletSchedule(first, *fee, *count);
    // Every row is rewritten from the schedule, including rows beyond the count, and an invalid
    // due date shows as an empty box.
    for (int k = 0; k < kScheduleRows; ++k) {
        const ScheduleLine& line = lines_.at(k);
        line.value->setText(s.rows[k].value.format());
        line.due->setText(s.rows[k].due.isValid() ? s.rows[k].due.toString(kDateFormat) : QString());
        line.currency->setText(currency_ ? currency_->name : QString());
    }
    total_->setText(s.total.format());
}

void TfrmGeradorCarne::clearSchedule() {
    for (const ScheduleLine& line : lines_) {
        line.value->clear();
        line.due->clear();
        line.currency->clear();
    }
    total_->clear();
}

// Adds every row whose text parses; an empty or unreadable row adds nothing. It is used after the
// first row is edited, because fillSchedule would overwrite that edit.
void TfrmGeradorCarne::updateTotal() {
    Money total;
    for (const ScheduleLine& line : lines_)
        if (const auto v = readAmount(line.value->text())) total += *v;
    total_->setText(total.format());
}

// Forgets the enrolment and blanks its labels. The fee, count, date and schedule boxes keep their
// text.
void TfrmGeradorCarne::unload() {
    enrolment_.reset();
    gerar_->setEnabled(false);
    aluno_->clear();
    matricula_->clear();
    codCurso_->clear();
    curso_->clear();
}

// busy_ is held while the picker is open, so focus moving into it does not run exit handlers. The
// chosen row gives its codmatricula.
std::optional<int> TfrmGeradorCarne::runPicker() {
    busy_ = true;
    std::optional<int> chosen;
    if (pickerRunner()) {
        chosen = pickerRunner()(this);
    } else {
        TfrmProcuraAluno picker(this);
        if (const auto row = picker.choose()) chosen = row->value(QStringLiteral("codmatricula")).toInt();
    }
    busy_ = false;
    return chosen;
}

// One enrolment found is loaded directly. None found opens the picker. Several found ask first,
// and a No loads the first one found.
void TfrmGeradorCarne::edtCodAlunoExit() {
    if (codAluno_->text().trimmed().isEmpty()) codAluno_->setText(QStringLiteral("0"));
    QList<BookletEnrolment> found;
    try {
        found = EnrolmentsWithoutBooklet(db::Database::main(), codAluno_->text());
    } catch (const db::DbError& e) {
        unload();
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Only the first enrolment's account is checked; a zero account stops everything before any
    // choice is made.
    if (!found.isEmpty() && found.first().codconta == 0) {
        unload();
        busy_ = true;
        ui::Dialogs::warn(
            QStringLiteral("Por favor, verifique no cadastro da turma deste aluno o código da conta gerencial."),
            ui::Dialogs::attention(), this);
        busy_ = false;
        return;
    }
    std::optional<BookletEnrolment> chosen;
    bool openPicker = found.isEmpty();
    if (found.size() > 1) {
        busy_ = true;
        openPicker = ui::Dialogs::ask(QStringLiteral("Foi encontrada mais de uma matrícula para este aluno em nossos "
                                                     "registros. Deseja pesquisar em uma lista?"),
                                      kCaptionBang, this);
        busy_ = false;
    }
    if (openPicker) {
        const auto code = runPicker();
        try {
            // The picked codmatricula is looked up again. When the lookup returns nothing or
            // fails, the window unloads below.
            if (code) chosen = EnrolmentWithoutBooklet(db::Database::main(), *code);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    } else {
        chosen = found.first();
    }
    // Ending without an enrolment, because the picker was cancelled or the lookup was empty,
    // clears what was shown.
    if (!chosen) {
        unload();
        return;
    }
    loadEnrolment(*chosen);
}

void TfrmGeradorCarne::loadEnrolment(const BookletEnrolment& e) {
    // Starts from a clean header. The course check comes last, so when the course is missing or
    // cannot be read, the schedule is shown but Gerar Carnê stays disabled.
    unload();
    enrolment_ = e;
    codAluno_->setText(QString::number(e.codcli));
    aluno_->setText(e.cliente);
    matricula_->setText(QStringLiteral("Matrícula: %1  Turma: %2").arg(e.codmatricula).arg(e.turma));
    // Left as shown, the fee and the count are not checked when their boxes are left (a missing one included).
    ui::ShowText(mensalidade_, e.vlmensalidade ? e.vlmensalidade->format() : QString());
    ui::ShowText(parcelas_, e.numparcelas ? QString::number(*e.numparcelas) : QString());
    // The discounted value is shown without thousands points.
    desconto_->setText(RemoveDots(e.VlDescontado.format()));
    // The schedule of this enrolment alone: none while its fee or count is missing.
    clearSchedule();
    fillSchedule();
    codCurso_->setText(QString::number(e.codcurso));
    std::optional<Course> course;
    try {
        course = FindCourse(db::Database::main(), e.codcurso);
    } catch (const db::DbError& err) {
        ui::Dialogs::dbError(err, this);
        return;
    }
    if (!course) {
        busy_ = true;
        ui::Dialogs::warn(QStringLiteral("Não foi encontrado este curso em nossos registros. Por favor verifique na "
                                         "matrícula desse aluno se está preenchida corretamente"),
                          kCaptionBang, this);
        busy_ = false;
        return;
    }
    curso_->setText(course->descricao);
    gerar_->setEnabled(true);
}

bool TfrmGeradorCarne::edtPrimeiroVencimentoExit() {
    readCurrency();
    QDate date = QDate::fromString(vencimento_->text(), kDateFormat);
    if (!date.isValid()) {
        refuse(vencimento_, QStringLiteral("Por favor, informe uma data válida para o primeiro vencimento."),
               ui::Dialogs::attention());
        return false;
    }
    // A date before today is only offered to be replaced by today; answering No keeps the past
    // date.
    if (date < Clock::today()) {
        busy_ = true;
        const bool change =
            ui::Dialogs::ask(QStringLiteral("A data informada é menor que a atual. Deseja alterá-la para a atual?"),
                             ui::Dialogs::attention(), this);
        busy_ = false;
        if (change) {
            vencimento_->setText(Clock::today().toString(kDateFormat));
            ui::TakeFocusBack(vencimento_);
        }
    }
    // readCurrency ran first, so the rows show the currency as the parameters hold it now.
    fillSchedule();
    return true;
}

bool TfrmGeradorCarne::edtMensalidadeExit() {
    if (!ui::EditedSinceShown(mensalidade_)) return true;
    readCurrency();
    const auto fee = readAmount(mensalidade_->text());
    // Empty, unreadable, zero and negative fees are refused; an accepted fee is rewritten in
    // Money's format before the schedule is filled again.
    if (mensalidade_->text().trimmed().isEmpty() || !fee || fee->isNegative() || fee->isZero()) {
        refuse(mensalidade_, QStringLiteral("Por favor, informe um valor válido para a mensalidade a ser gerada"),
               ui::Dialogs::attention());
        return false;
    }
    mensalidade_->setText(fee->format());
    fillSchedule();
    return true;
}

bool TfrmGeradorCarne::edtQtParcelasExit() {
    if (!ui::EditedSinceShown(parcelas_)) return true;
    readCurrency();
    const auto count = InstalmentCount(parcelas_->text());
    // InstalmentCount decides which counts are valid; the message states 1 to 12.
    if (!count) {
        refuse(parcelas_, QStringLiteral("Por favor informe a quantidade de parcelas que seja entre 1 e 12."),
               ui::Dialogs::attention());
        return false;
    }
    // The box is rewritten from the parsed count before the schedule is filled again.
    parcelas_->setText(QString::number(*count));
    fillSchedule();
    return true;
}

bool TfrmGeradorCarne::edtValor01Exit() {
    QLineEdit* value = lines_.first().value;
    // An emptied first row takes the fee's text. Zero is accepted here, unlike the fee, and only
    // the total is recomputed, so the other rows keep the schedule's values.
    if (value->text().trimmed().isEmpty()) value->setText(mensalidade_->text());
    const auto v = readAmount(value->text());
    if (!v || v->isNegative()) {
        refuse(value, QStringLiteral("Por favor, informe um valor válido para a primeira parcela."),
               ui::Dialogs::attention());
        return false;
    }
    value->setText(v->format());
    updateTotal();
    return true;
}

void TfrmGeradorCarne::btnTurmasClick() { ui::ActionRegistry::trigger(QStringLiteral("CadTurmas"), this); }

// The order matters. The enrolment is read again before the question, then the boxes are checked,
// then the account and the currency, and only then is the request built row by row.
void TfrmGeradorCarne::btnGerarCarneClick() {
    if (!enrolment_) return;
    db::Database& db = db::Database::main();
    // The enrolment as it stands now: another workstation may have generated its booklet.
    std::optional<BookletEnrolment> current;
    try {
        current = EnrolmentWithoutBooklet(db, enrolment_->codmatricula);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Finding no enrolment without a booklet unloads the window, so a second click cannot try
    // again.
    if (!current) {
        unload();
        ui::Dialogs::warn(QStringLiteral("O carnê desta matrícula já foi gerado."), ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer gerar o carnê agora?"), kCaptionBang, this)) return;

    const auto fee = readAmount(mensalidade_->text());
    // The code and course boxes are checked as well, but they share the fee's message.
    if (!fee || fee->isZero() || fee->isNegative() || codAluno_->text().trimmed().isEmpty() ||
        codCurso_->text().trimmed().isEmpty()) {
        refuse(mensalidade_,
               QStringLiteral("Não posso gerar um boleto pelo fato de não haver valor de mensalidade informado."),
               ui::Dialogs::attention());
        return;
    }
    const auto count = InstalmentCount(parcelas_->text());
    if (!count) {
        refuse(parcelas_, QStringLiteral("Por favor informe a quantidade de parcelas que seja entre 1 e 12."),
               ui::Dialogs::attention());
        return;
    }
    if (!QDate::fromString(vencimento_->text(), kDateFormat).isValid()) {
        refuse(vencimento_, QStringLiteral("Por favor, informe uma data válida para o primeiro vencimento."),
               ui::Dialogs::attention());
        return;
    }
    // The account comes from the enrolment just read again, not from the one loaded earlier.
    if (current->codconta == 0) {
        ui::Dialogs::warn(
            QStringLiteral(
                "Por favor, verifique no cadastro da turma deste aluno o campo do código da conta gerencial."),
            ui::Dialogs::attention(), this);
        return;
    }
    readCurrency();
    if (!currency_) {
        ui::Dialogs::warn(QStringLiteral("A moeda de carnê informada nos parâmetros do sistema não é uma moeda do tipo "
                                         "carnê (CN). Os títulos não chegariam ao caixa: por favor, verifique os "
                                         "parâmetros do sistema antes de gerar o carnê."),
                          ui::Dialogs::attention(), this);
        return;
    }

    BookletRequest request;
    request.codmatricula = current->codmatricula;
    request.codcli = current->codcli;
    // The course comes from the box that loadEnrolment filled with the enrolment's codcurso.
    request.codprod = codCurso_->text().toInt();
    request.fee = *fee;
    request.count = *count;
    request.codconta = current->codconta;
    request.colegio = current->colegio;
    request.VlDescontado = current->VlDescontado;
    for (int k = 0; k < kScheduleRows; ++k) {
        const ScheduleLine& line = lines_.at(k);
        const auto value = readAmount(line.value->text());
        // Every row must parse and be zero or more. Any failure points at the first row, because
        // it is the only editable one.
        if (!value || value->isNegative()) {
            refuse(lines_.first().value, QStringLiteral("Por favor, informe um valor válido para a primeira parcela."),
                   ui::Dialogs::attention());
            return;
        }
        // A reference that CollectionReference rejects stops generation in that row's box; the
        // message names the row label, for example "07".
        if (!CollectionReference(line.reference->text())) {
            refuse(line.reference,
                   QStringLiteral("O Nosso Número da parcela %1 tem mais de 15 dígitos. Por favor, corrija-o.")
                       .arg(line.number->text()),
                   ui::Dialogs::attention());
            return;
        }
        request.rows << BookletRequest::Row{QDate::fromString(line.due->text(), kDateFormat), *value,
                                            line.reference->text()};
    }
    request.userCode = ui::Session::CurrentUserCode();
    request.login = ui::Session::CurrentLogin();
    // An empty employee code is sent as "0".
    request.employeeCode = ui::Session::CurrentEmployeeCode().trimmed().isEmpty() ? QStringLiteral("0")
                                                                                  : ui::Session::CurrentEmployeeCode();
    request.today = Clock::today();

    BookletResult result;
    try {
        result = GenerateBooklet(db, request);
    } catch (const db::DbError& e) {
        // Nothing of the booklet stays: its transaction rolled back.
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (result.outcome != BookletResult::Outcome::Generated) {
        // AlreadyGenerated also unloads, so the same enrolment is not tried again; other refusals
        // keep it loaded for correction.
        if (result.outcome == BookletResult::Outcome::AlreadyGenerated) unload();
        ui::Dialogs::warn(result.message, ui::Dialogs::attention(), this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Carnê gerado com sucesso."), QStringLiteral("Informação."), this);
    // Ready for the next enrolment: the schedule starts again from today, without references.
    unload();
    for (const ScheduleLine& line : lines_) {
        line.due->clear();
        line.reference->clear();
    }
    vencimento_->setText(Clock::today().toString(kDateFormat));
    // With the due dates cleared and today as the first date, fillSchedule lays out a new schedule
    // from the fee and count left in the boxes.
    fillSchedule();
    searchBooklets();
    if (ui::Dialogs::ask(QStringLiteral("Deseja imprimir o carnê agora?"), ui::Dialogs::attention(), this))
        printNewBooklet(result.numped);
    codAluno_->setFocus();
}

void TfrmGeradorCarne::printNewBooklet(qint64 numped) {
    // This second question picks the layout. Inkjet previews the booklet page report with a
    // discount line built from the stub messages; otherwise stub page A is previewed.
    const bool inkjet = ui::Dialogs::ask(QStringLiteral("Deseja imprimir o carnê na impressora Jato de Tinta?"),
                                         ui::Dialogs::attention(), this);
    try {
        db::Database& db = db::Database::main();
        const StubCompany company = ReadStubCompany(db);
        const QList<StubRow> rows = BookletStubRows(db, numped);
        if (inkjet)
            print::Preview(BookletPageReport(company, rows, true, InkjetDiscountLine(ReadStubMessages(db, numped))));
        else
            print::Preview(StubPageA(company, rows));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmGeradorCarne::searchBooklets() {
    // DigitsOnly turns an empty year into 0; the year and the name both go to
    // OpenBookletsStatement.
    const int year = DigitsOnly(periodo_->text()).toInt();
    const auto [sql, params] = OpenBookletsStatement(year, nome_->text());
    try {
        model_->load(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::ApplyColumns(
        grid_, model_,
        {ui::ListColumn(QStringLiteral("codcli"), QStringLiteral("CÓDIGO"), ui::ColumnFormat::Code,
                        QStringLiteral("00000")),
         ui::ListColumn(QStringLiteral("cliente"), QStringLiteral("ALUNO")),
         ui::ListColumn(QStringLiteral("vlliq"), QStringLiteral("TOTAL EM ABERTO"), ui::ColumnFormat::Money),
         ui::ListColumn(QStringLiteral("periodoletivo"), QStringLiteral("PERÍODO")),
         ui::ListColumn(QStringLiteral("numped"), QStringLiteral("PEDIDO"), ui::ColumnFormat::Text, {}, true),
         ui::ListColumn(QStringLiteral("codmatricula"), QStringLiteral("MATRÍCULA"), ui::ColumnFormat::Text, {},
                        true)});
    // Widths are set by position, so columns 0 to 2 are taken to be code, student and open total.
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 420);
    grid_->setColumnWidth(2, 140);
}

// Each item carries the course's codprod under Qt::UserRole, and btnCorrigirClick reads it back.
void TfrmGeradorCarne::corrigirCursoClick() {
    cursos_->clear();
    try {
        for (const Course& c : Courses(db::Database::main())) {
            auto* item = new QListWidgetItem(c.descricao, cursos_);
            item->setData(Qt::UserRole, c.codprod);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    pnlCurso_->setVisible(true);
    cursos_->setFocus();
}

// Needs both a current booklet and a chosen course. The panel hides only after a successful
// correction, and the list is not reloaded.
void TfrmGeradorCarne::btnCorrigirClick() {
    const QModelIndex current = grid_->currentIndex();
    QListWidgetItem* course = cursos_->currentItem();
    if (!current.isValid() || !course) {
        ui::Dialogs::warn(QStringLiteral("Selecione um carnê na lista e o curso correto."), ui::Dialogs::attention(),
                          this);
        return;
    }
    const qint64 numped = model_->value(current.row(), QStringLiteral("numped")).toLongLong();
    try {
        CorrectBookletCourse(db::Database::main(), numped, course->data(Qt::UserRole).toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    pnlCurso_->setVisible(false);
}

void TfrmGeradorCarne::btnSairCursoClick() { pnlCurso_->setVisible(false); }

QList<int> TfrmGeradorCarne::selectedBookletRows() const {
    QList<int> rows;
    // selectedRows counts only rows whose every column is selected.
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) rows << index.row();
    return rows;
}

void TfrmGeradorCarne::restoreCurrent(qint64 numped) {
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->value(r, QStringLiteral("numped")).toLongLong() == numped) {
            grid_->setCurrentIndex(model_->index(r, 0));
            return;
        }
    }
}

void TfrmGeradorCarne::imprimirCarneClick() { printSelectedBooklet(true); }

void TfrmGeradorCarne::imprimirCarneSemValoresClick() { printSelectedBooklet(false); }

// With values, stub page B is previewed together with the stub messages; without values, the
// booklet page report is previewed.
void TfrmGeradorCarne::printSelectedBooklet(bool withValues) {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    const qint64 numped = model_->value(current.row(), QStringLiteral("numped")).toLongLong();
    try {
        db::Database& db = db::Database::main();
        const StubCompany company = ReadStubCompany(db);
        const QList<StubRow> rows = BookletStubRows(db, numped);
        if (withValues)
            print::Preview(StubPageB(company, rows, ReadStubMessages(db, numped)));
        else
            print::Preview(BookletPageReport(company, rows, false));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmGeradorCarne::imprimirCarneUnificadoClick() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja unificar estes alunos em um carnê?"), ui::Dialogs::attention(), this))
        return;
    const qint64 codcli = model_->value(current.row(), QStringLiteral("codcli")).toLongLong();
    try {
        const UnifiedStubRows unified = UnifiedBookletRows(db::Database::main(), codcli);
        // A unified booklet, with CodUni above zero, previews its leaves; otherwise the warning
        // appears and the student's own leaves are still previewed.
        if (unified.CodUni > 0) {
            print::Preview(UnifiedLeaves(unified.rows));
            return;
        }
        ui::Dialogs::warn(QStringLiteral("Não há carnê unificado para este aluno."), ui::Dialogs::attention(), this);
        print::Preview(StudentLeaves(unified.rows));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmGeradorCarne::unirCarnesClick() {
    QList<qint64> students;
    // The students of every selected row go to UnifyBooklets in one call; the list is not reloaded
    // afterwards.
    for (int row : selectedBookletRows()) students << model_->value(row, QStringLiteral("codcli")).toLongLong();
    UnifyResult result;
    try {
        result = UnifyBooklets(db::Database::main(), students);
    } catch (const db::DbError& e) {
        // Nothing of the unified booklet stays: its transaction rolled back.
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (result.outcome == UnifyResult::Outcome::Unified)
        ui::Dialogs::info(result.message, ui::Dialogs::information(), this);
    else
        ui::Dialogs::warn(result.message, ui::Dialogs::attention(), this);
}

void TfrmGeradorCarne::excluirCarneClick() {
    const QModelIndex current = grid_->currentIndex();
    // The current numped is kept before any deletion so the cursor can return to it after the
    // reload; it is 0 when no row was current.
    const qint64 currentOrder =
        current.isValid() ? model_->value(current.row(), QStringLiteral("numped")).toLongLong() : 0;
    QList<BookletRow> chosen;
    // Each row's values are copied first, so each question and each DeleteBooklet call use the row
    // as listed.
    for (int row : selectedBookletRows()) {
        BookletRow b;
        b.numped = model_->value(row, QStringLiteral("numped")).toLongLong();
        b.codcli = model_->value(row, QStringLiteral("codcli")).toLongLong();
        b.codmatricula = model_->value(row, QStringLiteral("codmatricula")).toInt();
        b.cliente = model_->value(row, QStringLiteral("cliente")).toString();
        b.openTotal = Money::fromVariant(model_->value(row, QStringLiteral("vlliq")));
        chosen << b;
    }
    for (const BookletRow& b : chosen) {
        // Each booklet is confirmed on its own; a No skips only that one.
        if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente excluir o carnê com o controle %1").arg(b.numped),
                              ui::Dialogs::attention(), this))
            continue;
        try {
            const DeleteResult result = DeleteBooklet(db::Database::main(), b, ui::Session::CurrentLogin());
            if (result.outcome == DeleteResult::Outcome::Deleted)
                ui::Dialogs::info(result.message, ui::Dialogs::information(), this);
            else
                ui::Dialogs::warn(result.message, ui::Dialogs::attention(), this);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            // A database error stops the remaining deletions; those already done stay done.
            break;
        }
    }
    // The list reloads once after the loop, whatever happened, and the cursor goes back to the
    // booklet that was current if it is still listed.
    searchBooklets();
    restoreCurrent(currentOrder);
}

}  // namespace tessaly::receivables
