/*
 * Builds the class registry window on cadturmas: a class list filtered by name and school year,
 * and a detail page with the class fields and a panel of the class's disciplines. New rows get the
 * year NewClassYear gives, the session user and defaults for peso2 and turno. rowShown and
 * stateChanged reload or close the discipline list as the shown class changes. Each discipline
 * command (add, remove, itinerary tag, import, auxiliary links) calls a Classes function or a
 * modal dialog and then reloads through reopenDisciplineList. From the class list, a class can be
 * deleted unless it has enrolments, and classes can be copied into copyYear_.
 */
#include "students/TfrmCadTurma.h"

#include "core/Clock.h"
#include "students/Classes.h"
#include "students/ListWindowParts.h"
#include "students/SchoolYears.h"
#include "students/TfrmLancDisciplinaAux.h"
#include "students/TfrmProcDisciplina.h"
#include "students/TfrmProcTumasDisciplinas.h"
#include "students/TfrmProcuraConta.h"
#include "students/TfrmProcuraSerie.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {

// Author stamped on new and copied classes: the session user code as an integer (0 when it is not
// numeric, as QString::toInt gives) and the login.
ClassAuthor turmaSessionAuthor() { return {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin()}; }

// A radio group whose buttons are laid out `perRow` to a row; the field list gives their values.
QGroupBox* turmaRadioGroup(const QString& title, const QStringList& captions, int perRow) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 2, 4, 2);
    // Buttons fill the grid row by row: with perRow 3, caption index 4 goes to row 1, column 1;
    // rgSerie uses perRow 10, so all ten series sit on row 0.
    for (int i = 0; i < captions.size(); ++i)
        grid->addWidget(new QRadioButton(captions.at(i), box), i / perRow, i % perRow);
    return box;
}

QList<ui::Choice> turmaChoices(const QStringList& captions, const QList<QVariant>& values) {
    QList<ui::Choice> out;
    // Captions and values are paired by index, so values needs at least as many entries as
    // captions.
    for (int i = 0; i < captions.size(); ++i) out << ui::Choice{captions.at(i), values.at(i)};
    return out;
}

}  // namespace

TfrmCadTurma::TfrmCadTurma(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadTurma"));
    setWindowTitle(QStringLiteral("Cadastro de Tumas"));
    resize(960, 720);
    setTable(QStringLiteral("cadturmas"), QStringLiteral("codturmas"));
    // The class row exists while it is being filled in, which lets btnIncluirClick require a
    // nonzero classCode during insertion.
    setInsertStyle(InsertStyle::InsertAtNew);
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    CaptionsWithoutKeys(this);
    btnCriar_ = new QPushButton(QStringLiteral("Cadastrar &Turmas"), topBar());
    btnCriar_->setObjectName(QStringLiteral("btnCriar"));
    btnCriar_->setAutoDefault(false);
    btnCriar_->setFocusPolicy(Qt::ClickFocus);
    // Stays hidden until updateCriarButton finds the class list empty.
    btnCriar_->hide();
    buttonBar()->insertWidget(buttonBar()->count() - 2, btnCriar_);
    connect(btnCriar_, &QPushButton::clicked, this, &TfrmCadTurma::criarTurmaClick);

    // ---- list tab: name and year
    setSearchCaption(QStringLiteral("DIGITE NO NOME DA TURMA DESEJADA"));
    searchEdit()->setObjectName(QStringLiteral("edt"));
    edit1_ = new QLineEdit(listPage());
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaximumWidth(90);
    edit1_->setText(QString::number(Clock::today().year()));
    // The label and the field go in at positions 2 and 3 of the list page's vertical layout; if
    // that layout is not a QVBoxLayout, the year edit is not placed in it.
    if (auto* layout = qobject_cast<QVBoxLayout*>(listPage()->layout())) {
        auto* yearLabel = new QLabel(QStringLiteral("ANO LETIVO"), listPage());
        layout->insertWidget(2, yearLabel);
        layout->insertWidget(3, edit1_);
    }
    TypeInUpperCase(edit1_);
    // Leaving the field checks the year and reloads the list.
    connect(edit1_, &QLineEdit::editingFinished, this, &TfrmCadTurma::edtAnoExit);

    setList({{"codturmas", QStringLiteral("CÓDIGO")},
             {"turma", QStringLiteral("TURMA")},
             {"turno", QStringLiteral("TURNO")},
             {"codperiodoletivo", QStringLiteral("ANO LETIVO")}},
            {QStringLiteral("turma")}, ui::SearchMatch::StartsWith);
    // The list query is rebuilt on each search from the typed text and the year in edit1_, so a
    // new year only takes effect when the list is refreshed, as edtAnoExit does.
    listQuery().build = [this](const QString& text) {
        return std::make_pair(ClassListSql(), ClassListParams(text, listYear()));
    };
    // After every reload of the class list, the code decides again whether the create button
    // shows.
    connect(listModel(), &QAbstractItemModel::modelReset, this, &TfrmCadTurma::updateCriarButton);
    KeepColumnWidths(listView(), {70, 300, 120});

    // Computed once, so the action caption and the target year in criarTurmaClick stay the same
    // for the life of the window.
    copyYear_ = ClassCopyYear(Clock::today());
    listView()->setContextMenuPolicy(Qt::ActionsContextMenu);
    actExcluirTurma_ = new QAction(QStringLiteral("Excluir"), listView());
    actCriarTurma_ = new QAction(QStringLiteral("Criar Turma %1").arg(copyYear_), listView());
    listView()->addAction(actExcluirTurma_);
    listView()->addAction(actCriarTurma_);
    connect(actExcluirTurma_, &QAction::triggered, this, &TfrmCadTurma::excluirTurmaClick);
    connect(actCriarTurma_, &QAction::triggered, this, &TfrmCadTurma::criarTurmaClick);

    // ---- details tab: the class
    auto* codigo = new QLineEdit;
    codigo->setObjectName(QStringLiteral("edtCodTurma"));
    codigo->setMaximumWidth(90);
    auto* periodo = new QLineEdit;
    periodo->setMaximumWidth(90);
    auto* carga = new QLineEdit;
    carga->setMaximumWidth(90);
    auto* turma = new QLineEdit;
    codSerie_ = new ui::CodeField;
    codSerie_->edit()->setObjectName(QStringLiteral("edtCodSerie"));
    codConta_ = new ui::CodeField;
    codConta_->edit()->setObjectName(QStringLiteral("edtCodConta"));

    const QStringList turnos{QStringLiteral("Matutino"), QStringLiteral("Vespertino"), QStringLiteral("Noturno")};
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    const QStringList niveis{QStringLiteral("Infantil"), QStringLiteral("Fundamental"), QStringLiteral("Médio")};
    const QStringList series{QStringLiteral("Infantil"), QStringLiteral("1º"), QStringLiteral("2º"),
                             QStringLiteral("3º"),       QStringLiteral("4º"), QStringLiteral("5º"),
                             QStringLiteral("6º"),       QStringLiteral("7º"), QStringLiteral("8º"),
                             QStringLiteral("9º")};
    const QStringList opcoes{QStringLiteral("Colégio"), QStringLiteral("Escola")};
    const QStringList notas{QStringLiteral("2"), QStringLiteral("3")};
    QGroupBox* rgTurno = turmaRadioGroup(QStringLiteral("Turno:"), turnos, 3);
    QGroupBox* rgPeso = turmaRadioGroup(QStringLiteral("Pêso \"2\""), simNao, 2);
    QGroupBox* rgNivel = turmaRadioGroup(QStringLiteral("Nível:"), niveis, 3);
    QGroupBox* rgSerie = turmaRadioGroup(QStringLiteral("Série Histórico:"), series, 10);
    QGroupBox* rgOpcao = turmaRadioGroup(QStringLiteral("Opção:"), opcoes, 2);
    QGroupBox* rgNotas = turmaRadioGroup(QStringLiteral("Qtde. Notas:"), notas, 2);
    rgTurno->setObjectName(QStringLiteral("rgTurno"));
    rgPeso->setObjectName(QStringLiteral("rgPeso"));
    rgNivel->setObjectName(QStringLiteral("rgNivel"));
    rgSerie->setObjectName(QStringLiteral("rgSerieHistorico"));
    rgOpcao->setObjectName(QStringLiteral("rgColegio"));
    rgNotas->setObjectName(QStringLiteral("rgQtNotas"));

    QFormLayout* form = detailForm();
    // Code, year and workload share a line, so the disciplines below keep their room.
    auto* numbers = new QWidget;
    auto* numbersLine = new QHBoxLayout(numbers);
    numbersLine->setContentsMargins(0, 0, 0, 0);
    numbersLine->addWidget(codigo);
    numbersLine->addSpacing(16);
    numbersLine->addWidget(new QLabel(QStringLiteral("Período")));
    numbersLine->addWidget(periodo);
    numbersLine->addSpacing(16);
    numbersLine->addWidget(new QLabel(QStringLiteral("Carga Horária:")));
    numbersLine->addWidget(carga);
    numbersLine->addStretch(1);
    form->addRow(QStringLiteral("Código"), numbers);
    form->addRow(QStringLiteral("Série / Curso:"), codSerie_);
    form->addRow(QStringLiteral("Turma"), turma);
    form->addRow(QStringLiteral("Cód Conta Gerencial:"), codConta_);
    auto* radios = new QWidget;
    auto* radioGrid = new QGridLayout(radios);
    radioGrid->setContentsMargins(0, 0, 0, 0);
    radioGrid->addWidget(rgTurno, 0, 0);
    radioGrid->addWidget(rgPeso, 0, 1);
    radioGrid->addWidget(rgOpcao, 0, 2);
    radioGrid->addWidget(rgNivel, 1, 0);
    radioGrid->addWidget(rgNotas, 1, 1);
    // The series group spans all three columns so its ten buttons fit on one row.
    radioGrid->addWidget(rgSerie, 2, 0, 1, 3);
    radioGrid->setColumnStretch(0, 1);
    radioGrid->setColumnStretch(1, 1);
    radioGrid->setColumnStretch(2, 1);
    form->addRow(radios);

    addField(ui::Field::integer(QStringLiteral("codturmas"), codigo).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::integer(QStringLiteral("codperiodoletivo"), periodo).label(QStringLiteral("Período")));
    addField(ui::Field::integer(QStringLiteral("cargaHoraria"), carga).label(QStringLiteral("Carga Horária:")));
    addField(ui::Field::code(QStringLiteral("serie"), codSerie_).label(QStringLiteral("Série / Curso:")));
    addField(ui::Field::text(QStringLiteral("turma"), turma).label(QStringLiteral("Turma")).upper().maxLength(40));
    addField(ui::Field::code(QStringLiteral("codconta"), codConta_).label(QStringLiteral("Cód Conta Gerencial:")));
    // Stored values follow caption order: turno stores the caption itself, peso2 and Colegio store
    // S or N, grauhistorico stores 0 to 2, and QtNotas stores 2 or 3.
    addField(ui::Field::radio(QStringLiteral("turno"), turmaChoices(turnos, {turnos[0], turnos[1], turnos[2]}), rgTurno)
                 .label(QStringLiteral("Turno:")));
    addField(ui::Field::radio(QStringLiteral("peso2"), turmaChoices(simNao, {QStringLiteral("S"), QStringLiteral("N")}),
                              rgPeso)
                 .label(QStringLiteral("Pêso \"2\"")));
    addField(ui::Field::radio(QStringLiteral("grauhistorico"), turmaChoices(niveis, {0, 1, 2}), rgNivel)
                 .label(QStringLiteral("Nível:")));
    // Infantil is stored as 0 and each numbered series as its number, so 5º stores 5.
    addField(ui::Field::radio(QStringLiteral("seriehistorico"), turmaChoices(series, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                              rgSerie)
                 .label(QStringLiteral("Série Histórico:")));
    addField(ui::Field::radio(QStringLiteral("Colegio"),
                              turmaChoices(opcoes, {QStringLiteral("S"), QStringLiteral("N")}), rgOpcao)
                 .label(QStringLiteral("Opção:")));
    addField(ui::Field::radio(QStringLiteral("QtNotas"), turmaChoices(notas, {2, 3}), rgNotas)
                 .label(QStringLiteral("Qtde. Notas:")));

    // Only products with revenda 'C' count as a series or course; :codigo is bound to the typed
    // code.
    codSerie_->setLookup(
        QStringLiteral("select codprod, descricao from cadprod where revenda = 'C' and codprod = :codigo"),
        QStringLiteral("descricao"));
    codSerie_->setNotFoundQuestion(
        QStringLiteral("Esse curso ou série não foram encontrados em nossos cadastros. "
                       "Deseja procurar em uma lista agora?"));
    codSerie_->setPickerFactory([](QWidget* parent) { return std::make_unique<TfrmProcuraSerie>(parent); });
    codConta_->setLookup(QStringLiteral("select codconta, descricao from cadcontagerencial where codconta = :codigo"),
                         QStringLiteral("descricao"));
    codConta_->setPickerFactory([](QWidget* parent) { return std::make_unique<TfrmProcuraConta>(parent); });
    // An unknown account opens the list at once, without a question (once the exit rule is over).
    codConta_->setNotFoundStep([this](const QString&) { codConta_->openPicker(); });

    // ---- details tab: the class's disciplines
    auto* panel = new QGroupBox(QStringLiteral("RELAÇÃO DE DISCIPLINAS"), detailPage());
    panel->setObjectName(QStringLiteral("pnlDisciplinas"));
    auto* panelLayout = new QVBoxLayout(panel);
    auto* line = new QHBoxLayout;
    codDisc_ = new ui::CodeField(panel);
    codDisc_->edit()->setObjectName(QStringLiteral("edtCodDisc"));
    codDisc_->setLookup(
        QStringLiteral("select coddisciplina, disciplina from caddisciplina where coddisciplina = :codigo"),
        QStringLiteral("disciplina"));
    codDisc_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrado essa discplina nos cadastros do banco. "
                       "Deseja procurá-la em uma lista agora?"));
    codDisc_->setPickerFactory([](QWidget* parent) { return std::make_unique<TfrmProcDisciplina>(parent); });
    btnIncluir_ = new QPushButton(QStringLiteral("Incluir Disciplina"), panel);
    btnIncluir_->setObjectName(QStringLiteral("btnIncluir"));
    btnIncluir_->setAutoDefault(false);
    // Stays disabled until the typed discipline code is found in caddisciplina; a code that is not
    // found disables it again.
    btnIncluir_->setEnabled(false);
    line->addWidget(new QLabel(QStringLiteral("Cód. Disciplina:"), panel));
    line->addWidget(codDisc_, 1);
    line->addWidget(btnIncluir_);
    panelLayout->addLayout(line);
    connect(codDisc_, &ui::CodeField::found, this, [this] { btnIncluir_->setEnabled(true); });
    connect(codDisc_, &ui::CodeField::notFound, this, [this] { btnIncluir_->setEnabled(false); });
    connect(btnIncluir_, &QPushButton::clicked, this, &TfrmCadTurma::btnIncluirClick);

    disciplineModel_ = new ui::QueryModel(this);
    disciplineView_ = NewListGrid(
        panel, disciplineModel_,
        {QStringLiteral("CÓDIGO"), QStringLiteral("DISCIPLINA"), QStringLiteral("TURNO"), QStringLiteral("ITINERÁRIO")},
        {70, 260, 110}, QStringLiteral("DBGrid2"));
    panelLayout->addWidget(disciplineView_, 1);
    // A double-click opens the auxiliary-discipline window for the discipline under the cursor.
    connect(disciplineView_, &QTableView::doubleClicked, this, &TfrmCadTurma::lancarDisciplinaAuxiliarClick);

    disciplineView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    actExcluirDisciplina_ = new QAction(QStringLiteral("Excluir Disciplina"), disciplineView_);
    actImportar_ = new QAction(QStringLiteral("Importar Disciplinas"), disciplineView_);
    actAuxiliar_ = new QAction(QStringLiteral("Lançar Disciplina Auxiliar"), disciplineView_);
    itineraryMenu_ = new QMenu(QStringLiteral("Intinerário Informativo"), disciplineView_);
    // Passes an empty code, which setItinerary hands to SetItinerary to take the discipline out of
    // the itinerary.
    QAction* none = itineraryMenu_->addAction(QStringLiteral("Retirar do Intinerário Informativo"));
    connect(none, &QAction::triggered, this, [this] { setItinerary(QString()); });
    for (const Itinerary& it : Itineraries()) {
        QAction* a = itineraryMenu_->addAction(it.label);
        a->setData(it.code);
        // The code is copied into a local, so each lambda captures its own value rather than the
        // loop reference.
        const QString code = it.code;
        connect(a, &QAction::triggered, this, [this, code] { setItinerary(code); });
    }
    disciplineView_->addAction(actExcluirDisciplina_);
    disciplineView_->addAction(actImportar_);
    disciplineView_->addAction(actAuxiliar_);
    // The submenu joins the grid's context menu through its menu action.
    disciplineView_->addAction(itineraryMenu_->menuAction());
    connect(actExcluirDisciplina_, &QAction::triggered, this, &TfrmCadTurma::excluirDisciplinaClick);
    connect(actImportar_, &QAction::triggered, this, &TfrmCadTurma::importarDisciplinasClick);
    connect(actAuxiliar_, &QAction::triggered, this, &TfrmCadTurma::lancarDisciplinaAuxiliarClick);

    if (auto* layout = qobject_cast<QVBoxLayout*>(detailPage()->layout())) {
        // The panel takes the room the stretch after the form would take.
        QLayoutItem* stretch = layout->takeAt(layout->count() - 1);
        // takeAt gives the removed item to the caller, so it is deleted here.
        delete stretch;
        layout->addWidget(panel, 1);
    }
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    // Disabled until stateChanged sees an edit.
    detailPage()->setEnabled(false);
}

TfrmCadTurma::~TfrmCadTurma() = default;

// ---------------------------------------------------------------- state

int TfrmCadTurma::listYear() const { return edit1_->text().trimmed().toInt(); }

// Key of the shown record; 0 when the key is empty or not numeric.
int TfrmCadTurma::classCode() const { return currentKey().toInt(); }

int TfrmCadTurma::currentDiscipline() const {
    const QModelIndex index = disciplineView_->currentIndex();
    // No selected discipline reads as 0, which the discipline commands treat as nothing to do.
    if (!index.isValid()) return 0;
    return disciplineModel_->value(index.row(), QStringLiteral("coddisciplina")).toInt();
}

void TfrmCadTurma::newRowValues(db::Row& values) {
    // The year comes from today's date through NewClassYear, not from the list's year field.
    const int year = NewClassYear(Clock::today());
    try {
        // A failure is reported but does not stop the insert; the row still gets the year.
        EnsureSchoolYear(database(), year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    const ClassAuthor author = turmaSessionAuthor();
    values.insert(QStringLiteral("codperiodoletivo"), year);
    values.insert(QStringLiteral("codusuario"), author.userCode);
    values.insert(QStringLiteral("usuario"), author.login);
    // Defaults for a new class: no weight 2 and the morning shift.
    values.insert(QStringLiteral("peso2"), QStringLiteral("N"));
    values.insert(QStringLiteral("turno"), QStringLiteral("Matutino"));
}

void TfrmCadTurma::stateChanged() {
    detailPage()->setEnabled(isEditing());
    // Class deletion and copying work on the list, so they are blocked while a record is being
    // edited; their handlers also check isEditing.
    actExcluirTurma_->setEnabled(!isEditing());
    actCriarTurma_->setEnabled(!isEditing());
    if (state() == State::Inserting) {
        // A new class starts with its discipline list and the lookups closed.
        closeDisciplineList();
        codDisc_->clear();
        btnIncluir_->setEnabled(false);
    }
}

void TfrmCadTurma::rowShown(const db::Row& row) {
    codDisc_->clear();
    btnIncluir_->setEnabled(false);
    // An empty row means no class is shown, so the list is closed rather than queried.
    if (row.isEmpty())
        closeDisciplineList();
    else
        reopenDisciplineList();
}

void TfrmCadTurma::closeDisciplineList() { disciplineModel_->close(); }

void TfrmCadTurma::reopenDisciplineList() {
    // The selected discipline is remembered before the reload, so the cursor can be put back on it
    // afterwards.
    const int keep = currentDiscipline();
    const int code = classCode();
    // A class with no key has nothing to load, so the list is closed instead.
    if (code == 0) {
        closeDisciplineList();
        return;
    }
    try {
        disciplineModel_->load(ClassDisciplinesSql(), ClassDisciplinesParams(code));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // After a database error, no selection is restored.
        return;
    }
    // The cursor goes back to the kept discipline; if it is gone, it falls back to the first row.
    // For example, after discipline 12 is deleted and rows 7 and 15 remain in that order, the
    // cursor lands on 7.
    for (int r = 0; r < disciplineModel_->rowCount(); ++r)
        if (disciplineModel_->value(r, QStringLiteral("coddisciplina")).toInt() == keep) {
            disciplineView_->setCurrentIndex(disciplineModel_->index(r, 0));
            return;
        }
    if (disciplineModel_->rowCount() > 0) disciplineView_->setCurrentIndex(disciplineModel_->index(0, 0));
}

void TfrmCadTurma::updateCriarButton() {
    // The create button shows only when the filtered list is empty, and its caption carries the
    // typed year on a second line.
    const bool empty = listModel()->rowCount() == 0;
    btnCriar_->setVisible(empty);
    if (empty) btnCriar_->setText(QStringLiteral("Criar Turmas \n") + edit1_->text());
}

void TfrmCadTurma::edtAnoExit() {
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // Anything but exactly four digits, such as 23 or 20a4, falls back to the current year; the
    // list is reloaded either way.
    if (!fourDigits.match(edit1_->text().trimmed()).hasMatch()) edit1_->setText(QString::number(Clock::today().year()));
    refreshList();
}

// ---------------------------------------------------------------- disciplines of the class

void TfrmCadTurma::btnIncluirClick() {
    // Guards against calls made while not editing or before the class has a key, even when the
    // button is enabled.
    if (!btnIncluir_->isEnabled() || !isEditing() || classCode() == 0) return;
    const int discipline = codDisc_->code().trimmed().toInt();
    try {
        // AddClassDiscipline returns false when the discipline is already in the class; the shift
        // currently set in the form is passed along with it.
        if (!AddClassDiscipline(database(), classCode(), discipline, binder().value(QStringLiteral("turno")))) {
            ui::Dialogs::info(QStringLiteral("Essa Disciplina já está incluída na lista abaixo."),
                              ui::Dialogs::attention(), this);
            codDisc_->edit()->setFocus(Qt::OtherFocusReason);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The list is reloaded and the button disabled even after an error, so a code must be found
    // again before the next inclusion.
    reopenDisciplineList();
    btnIncluir_->setEnabled(false);
}

void TfrmCadTurma::excluirDisciplinaClick() {
    const int discipline = currentDiscipline();
    if (discipline == 0 || classCode() == 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que deseja excluir essa disciplina?"), ui::Dialogs::question(),
                          this))
        return;
    try {
        // The list is reloaded even after an error, so it shows what the database holds.
        RemoveClassDiscipline(database(), classCode(), discipline);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reopenDisciplineList();
}

void TfrmCadTurma::setItinerary(const QString& code) {
    const int discipline = currentDiscipline();
    if (discipline == 0 || classCode() == 0) return;
    try {
        // Qualified so that it calls the free function rather than this member of the same name.
        students::SetItinerary(database(), classCode(), discipline, code);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    reopenDisciplineList();
}

void TfrmCadTurma::importarDisciplinasClick() {
    if (classCode() == 0) return;
    // A modal picker for this class and its current shift; the list is reloaded however the picker
    // was closed.
    TfrmProcTumasDisciplinas picker(classCode(), binder().value(QStringLiteral("turno")), this);
    picker.exec();
    reopenDisciplineList();
}

void TfrmCadTurma::lancarDisciplinaAuxiliarClick() {
    // The links belong to the class shown here, whatever row the class list points at.
    const int discipline = currentDiscipline();
    if (discipline == 0 || classCode() == 0) return;
    TfrmLancDisciplinaAux window(classCode(), discipline, this);
    window.exec();
}

// ---------------------------------------------------------------- the class list

void TfrmCadTurma::excluirTurmaClick() {
    // Works on the row under the list cursor, not on the shown record, and only when nothing is
    // being edited.
    if (isEditing()) return;
    const QModelIndex index = listView()->currentIndex();
    if (!index.isValid()) return;
    const int code = listModel()->value(index.row(), QStringLiteral("codturmas")).toInt();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir essa turma?"), ui::Dialogs::attention(), this)) return;
    try {
        // A class with enrolments is kept; the user is warned and the list is not reloaded.
        if (DeleteClass(database(), code) == ClassDeletion::HasEnrolments) {
            ui::Dialogs::warn(QStringLiteral("Existem alunos matriculados nessa turma"), ui::Dialogs::attention(),
                              this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    refreshList();
}

void TfrmCadTurma::criarTurmaClick() {
    // Copying is refused while a record is being edited, before any question is asked.
    if (isEditing()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja criar a turma para %1").arg(copyYear_), ui::Dialogs::attention(),
                          this))
        return;
    try {
        // Copying uses the name text and the year that filter the list, writes into copyYear_ and
        // stamps the session user.
        CopyClassesToYear(database(), edtNome()->text(), listYear(), copyYear_, turmaSessionAuthor());
    } catch (const db::DbError& e) {
        // Nothing of the copy is kept: it runs in one transaction.
        ui::Dialogs::dbError(e, this);
        return;
    }
    // After the copy, the filters switch to the target year with no name text, so the new classes
    // show in the list.
    edit1_->setText(QString::number(copyYear_));
    edtNome()->clear();
    refreshList();
    ui::Dialogs::info(QStringLiteral("Criada turma com sucesso!!!"), ui::Dialogs::attention(), this);
}

}  // namespace tessaly::students
