/*
 * Lists the enrolments of the year typed in the top bar on the "Listagem" tab and shows one
 * enrolment on the "Detalhes" tab, where its status can be changed. The list can be narrowed by
 * name prefix, by status word and, optionally, by class. Double-clicking a row, or the list's key,
 * calls openRow, which stores codmatricula_, fills the details and moves to the Opened state.
 * Editar then moves to Editing, where Salvar writes the checked word through ChangeEnrolmentStatus
 * and Cancelar reloads the stored word. state_ is changed only through setState, and it decides
 * which buttons work, whether Escape and closing are allowed, and whether the status radios accept
 * input. Every database error is caught and reported through ui::Dialogs::dbError.
 */
#include "students/enrolment/TfrmStatusMatricula.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "students/ListWindowParts.h"
#include "students/enrolment/EnrolmentStatus.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {
const QStringList& statusFilterWords() {
    static const QStringList words{"Aprovado",  "Cancelado", "Cursando",    "Remanejado", "Reprovado",
                                   "Trancado",  "Transferido", "Desistente", "Todos"};
    return words;
}
}  // namespace

TfrmStatusMatricula::TfrmStatusMatricula(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmStatusMatricula"));
    setWindowTitle(QStringLiteral("Status da Matrícula"));
    resize(900, 600);

    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    // When the top bar has no box layout, a new horizontal layout is made on it.
    if (!bar) bar = new QHBoxLayout(topBar());
    bar->addWidget(new QLabel(QStringLiteral("Período Letivo:"), topBar()));
    // Starts at the current year. The text of this box is the period key that both loadClasses and
    // filtrar read.
    ano_ = new QLineEdit(QString::number(Clock::today().year()), topBar());
    ano_->setObjectName(QStringLiteral("edtAno"));
    ano_->setMaximumWidth(70);
    // Accepts zero to four digits, so the box can be empty while the user types.
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    bar->addWidget(ano_);
    const QList<QPushButton*> buttons = addButtonRow(bar, {{QStringLiteral("Editar [F2]"), QStringLiteral("btnEditar")},
                                                          {QStringLiteral("Salvar [F5]"), QStringLiteral("btnSalvar")},
                                                          {QStringLiteral("Cancelar [F6]"), QStringLiteral("btnCancelar")},
                                                          {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // These indexes assume the returned list follows the order of the pairs passed in.
    editar_ = buttons[0];
    salvar_ = buttons[1];
    cancelar_ = buttons[2];
    sair_ = buttons[3];
    sair_->setToolTip(QStringLiteral("SAIR [ESC]"));

    auto* layout = new QVBoxLayout(workArea());
    pages_ = new QTabWidget(workArea());
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);

    // "Detalhes"
    detalhes_ = new QWidget(pages_);
    auto* details = new QHBoxLayout(detalhes_);
    auto* statusBox = new QGroupBox(QStringLiteral("Status"), detalhes_);
    statusBox->setObjectName(QStringLiteral("rgStatus"));
    auto* statusLayout = new QVBoxLayout(statusBox);
    status_ = new QButtonGroup(statusBox);
    // Each button id is an index into EnrolmentStatusWords(). btnSalvarClick maps checkedId()
    // straight back to a word, and showEnrolment maps a stored word to its button with indexOf.
    for (int i = 0; i < EnrolmentStatusWords().size(); ++i) {
        auto* b = new QRadioButton(EnrolmentStatusWords().at(i), statusBox);
        status_->addButton(b, i);
        statusLayout->addWidget(b);
    }
    details->addWidget(statusBox);
    auto* right = new QVBoxLayout;
    auto* studentBox = new QGroupBox(QStringLiteral("Aluno"), detalhes_);
    auto* studentLayout = new QVBoxLayout(studentBox);
    aluno_ = new QLabel(studentBox);
    aluno_->setObjectName(QStringLiteral("lblAluno"));
    pais_ = new QLabel(studentBox);
    pais_->setObjectName(QStringLiteral("lblResponsaveis"));
    studentLayout->addWidget(aluno_);
    studentLayout->addWidget(new QLabel(QStringLiteral("Dados dos Responsáveis:"), studentBox));
    studentLayout->addWidget(pais_);
    right->addWidget(studentBox);
    auto* enrolmentBox = new QGroupBox(QStringLiteral("Dados da Matrícula"), detalhes_);
    auto* enrolmentLayout = new QVBoxLayout(enrolmentBox);
    matricula_ = new QLabel(enrolmentBox);
    matricula_->setObjectName(QStringLiteral("lblMatricula"));
    enrolmentLayout->addWidget(matricula_);
    right->addWidget(enrolmentBox);
    right->addStretch(1);
    details->addLayout(right, 1);
    pages_->addTab(detalhes_, QStringLiteral("Detalhes"));

    // "Listagem"
    auto* list = new QWidget(pages_);
    auto* listLayout = new QVBoxLayout(list);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Digite o nome do Aluno Desejado:"), list));
    nome_ = new QLineEdit(list);
    nome_->setObjectName(QStringLiteral("edtNome"));
    TypeInUpperCase(nome_);
    nameRow->addWidget(nome_, 1);
    listLayout->addLayout(nameRow);
    auto* filterBox = new QGroupBox(QStringLiteral("Filtros"), list);
    filterBox->setObjectName(QStringLiteral("rgFiltros"));
    auto* filterLayout = new QHBoxLayout(filterBox);
    filtros_ = new QButtonGroup(filterBox);
    for (int i = 0; i < statusFilterWords().size(); ++i) {
        auto* b = new QRadioButton(statusFilterWords().at(i), filterBox);
        filtros_->addButton(b, i);
        filterLayout->addWidget(b);
    }
    filtros_->button(statusFilterWords().size() - 1)->setChecked(true);
    listLayout->addWidget(filterBox);
    auto* classRow = new QHBoxLayout;
    chkTurma_ = new QCheckBox(QStringLiteral("Filtrar por Turma"), list);
    chkTurma_->setObjectName(QStringLiteral("chkTurma"));
    classRow->addWidget(chkTurma_);
    classRow->addWidget(new QLabel(QStringLiteral("Selecione a Turma Desejada:"), list));
    turma_ = new QComboBox(list);
    turma_->setObjectName(QStringLiteral("cbTurma"));
    turma_->setMinimumWidth(280);
    // Stays disabled until chkTurma_ is ticked; the toggled handler below enables it and re-runs
    // the list.
    turma_->setEnabled(false);
    classRow->addWidget(turma_);
    classRow->addStretch(1);
    listLayout->addLayout(classRow);
    model_ = new ui::QueryModel(this);
    // The headings follow the select list built in filtrar: codcli, cliente, status, codmatricula,
    // periodoletivo.
    view_ = NewListGrid(list, model_,
                        {QStringLiteral("Cód. Aluno"), QStringLiteral("Aluno"), QStringLiteral("Status"),
                         QStringLiteral("Cód. Matrícula"), QStringLiteral("Período")},
                        {80, 360, 110, 100});
    listLayout->addWidget(view_, 1);
    pages_->addTab(list, QStringLiteral("Listagem"));

    // Fills the class box before any filtrar runs, so a ticked class filter has a class id to
    // read.
    loadClasses();

    // Re-runs the list as the name is typed.
    ui::FollowText(nome_, [this] { filtrar(); });
    // A new year has other classes, so the box is refilled before the list is run again.
    connect(ano_, &QLineEdit::editingFinished, this, [this] {
        loadClasses();
        filtrar();
    });
    connect(filtros_, &QButtonGroup::idClicked, this, &TfrmStatusMatricula::filtrar);
    connect(chkTurma_, &QCheckBox::toggled, this, [this](bool on) {
        turma_->setEnabled(on);
        filtrar();
    });
    connect(turma_, &QComboBox::activated, this, &TfrmStatusMatricula::filtrar);
    connect(view_, &QTableView::doubleClicked, this, &TfrmStatusMatricula::openRow);
    // Returning to the list drops an Opened enrolment to Idle, which disables Editar. An edit in
    // progress is left untouched.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && state_ != State::Editing) setState(State::Idle);
    });
    connect(editar_, &QPushButton::clicked, this, &TfrmStatusMatricula::btnEditarClick);
    connect(salvar_, &QPushButton::clicked, this, &TfrmStatusMatricula::btnSalvarClick);
    connect(cancelar_, &QPushButton::clicked, this, &TfrmStatusMatricula::btnCancelarClick);
    connect(sair_, &QPushButton::clicked, this, &TfrmStatusMatricula::close);

    pages_->setCurrentIndex(1);
    setState(State::Idle);
    filtrar();
    nome_->setFocus();
}

// This is the only place that maps state_ onto the window. Editar works only when an enrolment is
// opened, and Salvar and Cancelar only while editing. During an edit, Sair and Escape are off and
// only then is the details page (the status radios) enabled.
void TfrmStatusMatricula::setState(State state) {
    state_ = state;
    editar_->setEnabled(state == State::Opened);
    salvar_->setEnabled(state == State::Editing);
    cancelar_->setEnabled(state == State::Editing);
    sair_->setEnabled(state != State::Editing);
    setEscapeCloses(state != State::Editing);
    detalhes_->setEnabled(state == State::Editing);
}

void TfrmStatusMatricula::loadClasses() {
    // The classes of the year in the box only: a class of another year would list nobody.
    const QVariant chosen = turma_->currentData();
    // Clearing and refilling makes the first added class current, so the previous choice is saved
    // above and looked up again below.
    turma_->clear();
    try {
        for (const db::Row& r : db::Database::main().rows(
                 QStringLiteral("select codturmas, turma from cadturmas where codperiodoletivo = :ano order by turma, codturmas"),
                 {{"ano", DigitsOnly(ano_->text()).toLongLong()}}))
            turma_->addItem(r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codturmas")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Restores the previous class when the same codturmas exists in the new year. Otherwise the
    // first class of the year stays current, or none when the year has no classes.
    const int again = turma_->findData(chosen);
    if (again >= 0) turma_->setCurrentIndex(again);
}

void TfrmStatusMatricula::filtrar() {
    // The name is matched as a prefix: LikeLiteral is applied to the typed text and % is appended,
    // so "ANA" lists every name starting with ANA. An empty name lists everyone.
    db::Params params{{"nome", LikeLiteral(nome_->text()) + QLatin1Char('%')}, {"ano", DigitsOnly(ano_->text()).toLongLong()}};
    // Because cadturmas is joined with an inner join, enrolments whose class row is missing are
    // left out even when the class filter is off.
    QString sql = QStringLiteral(
        "select cadcliente.codcli, cadcliente.cliente, cadmatricula.status, cadmatricula.codmatricula, "
        "cadmatricula.periodoletivo from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
        "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
        "where cadcliente.cliente like :nome and cadmatricula.periodoletivo = :ano");
    const int filter = filtros_->checkedId();
    if (filter >= 0 && filter < statusFilterWords().size() - 1) {
        sql += QStringLiteral(" and cadmatricula.status = :status");
        params.insert(QStringLiteral("status"), statusFilterWords().at(filter));
    }
    if (chkTurma_->isChecked()) {
        sql += QStringLiteral(" and cadturmas.codturmas = :turma");
        // With an empty class box, currentData() is invalid and toInt() gives 0.
        params.insert(QStringLiteral("turma"), turma_->currentData().toInt());
    }
    sql += QStringLiteral(" order by cadcliente.cliente, cadmatricula.codmatricula");
    try {
        model_->load(sql, params);
        // Puts the cursor on the first row so that openRow and the list keys have a current index
        // to use.
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmStatusMatricula::openRow() {
    // Ignored while editing, so a double-click cannot swap the enrolment that is being changed.
    if (state_ == State::Editing) return;
    const QModelIndex index = view_->currentIndex();
    // With an empty list or no cursor, nothing opens and the state stays as it was.
    if (!index.isValid() || model_->rowCount() == 0) return;
    codmatricula_ = model_->value(index.row(), QStringLiteral("codmatricula")).toInt();
    showEnrolment();
    // The tab switch to 0 leaves the state alone, so Opened is set last, after the labels are
    // filled.
    pages_->setCurrentIndex(0);
    setState(State::Opened);
}

// The left joins keep the enrolment readable even without its student or class row; the fields
// from the missing row then print empty.
void TfrmStatusMatricula::showEnrolment() {
    try {
        const auto row = db::Database::main().first(
            QStringLiteral("select m.codmatricula, m.status, m.dtmatricula, m.periodoletivo, t.turma, t.turno, "
                           "c.codcli, c.cliente, c.pai, c.telpai, c.mae, c.telmae from cadmatricula m "
                           "left join cadcliente c on c.codcli = m.codcli left join cadturmas t on t.codturmas = m.codturma "
                           "where m.codmatricula = :m"),
            {{"m", codmatricula_}});
        // If the enrolment is no longer found, the labels and radios keep whatever they showed
        // before.
        if (!row) return;
        auto v = [&](const char* c) { return row->value(QString::fromLatin1(c)).toString(); };
        aluno_->setText(QStringLiteral("Cód. Aluno: %1\nAluno: %2").arg(v("codcli"), v("cliente")));
        pais_->setText(QStringLiteral("Pai: %1   Fone: %2\nMãe: %3   Fone: %4").arg(v("pai"), v("telpai"), v("mae"), v("telmae")));
        matricula_->setText(QStringLiteral("Cód. Matrícula: %1\nTurma: %2\nTurno: %3\nData Matrícula: %4\nAno Letivo: %5")
                                .arg(v("codmatricula"), v("turma"), v("turno"),
                                     row->value(QStringLiteral("dtmatricula")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                     v("periodoletivo")));
        const int word = EnrolmentStatusWords().indexOf(v("status"));
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
        // every button is cleared. A stored word that is not in EnrolmentStatusWords() then leaves
        // no radio checked.
        status_->setExclusive(false);
        for (QAbstractButton* b : status_->buttons()) b->setChecked(false);
        status_->setExclusive(true);
        if (word >= 0) status_->button(word)->setChecked(true);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// Works only from Opened. It shows the details tab and enables the radios for change.
void TfrmStatusMatricula::btnEditarClick() {
    if (state_ != State::Opened) return;
    pages_->setCurrentIndex(0);
    setState(State::Editing);
}

void TfrmStatusMatricula::btnSalvarClick() {
    if (state_ != State::Editing) return;
    // When no radio is checked (the stored word was unknown and none was picked), nothing is
    // written and the edit simply ends.
    const int word = status_->checkedId();
    if (word < 0) {
        setState(State::Idle);
        return;
    }
    try {
        ChangeEnrolmentStatus(db::Database::main(), codmatricula_, EnrolmentStatusWords().at(word));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);  // nothing was written: still editing
        return;
    }
    // After a successful write, the list is re-run because the status column or the filter may now
    // differ, and the details are reloaded from the database.
    setState(State::Idle);
    filtrar();
    showEnrolment();
}

void TfrmStatusMatricula::btnCancelarClick() {
    if (state_ != State::Editing) return;
    // Goes to Idle, not Opened, so Editar stays disabled until a row is opened again.
    setState(State::Idle);
    showEnrolment();  // the stored word again
}

// Closing is refused while an edit is in progress, matching Sair being disabled then.
bool TfrmStatusMatricula::canClose() { return state_ != State::Editing; }

bool TfrmStatusMatricula::handleKey(QKeyEvent* event) {
    // The keypad flag is masked off so it does not count as a modifier.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            if (editar_->isEnabled()) btnEditarClick();
            // The F keys are consumed even when their button is disabled, so they never fall
            // through to the list handling.
            return true;
        case Qt::Key_F5:
            if (salvar_->isEnabled()) btnSalvarClick();
            return true;
        case Qt::Key_F6:
            if (cancelar_->isEnabled()) btnCancelarClick();
            return true;
        default:
            break;
        }
    }
    // Any other key goes to the shared list handler, with openRow as its open action and the name
    // box passed along.
    return HandleListKey(event, view_, [this] { openRow(); }, nome_);
}

}  // namespace tessaly::students
