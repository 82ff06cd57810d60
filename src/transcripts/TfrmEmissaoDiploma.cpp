/*
 * Issues school-leaving certificates. A header of school and authorisation boxes is filled from
 * the company and parameters tables, and the logo and level choices, the back-of-certificate boxes
 * and a period, then class, then student chain feed a grid. Choosing a period refills the classes
 * and empties the grid, and choosing a class loads the students enrolled in it with status
 * 'Cursando'. The grid's context menu prints the front from the current row plus the header boxes,
 * or opens a floating panel that re-reads the student and writes back only the boxes changed.
 * While that panel is open the grid is disabled, and both printFront and openStudentEdit refuse.
 * Every method reaches its line edits through boxes_, keyed by object name.
 */
#include "transcripts/TfrmEmissaoDiploma.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "shell/ProgramStart.h"
#include "shell/SchoolSettings.h"
#include "transcripts/Certificates.h"
#include "transcripts/StudentCorrections.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ShownValue.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::transcripts {

namespace {
// Turned into a Qt input mask by ui::EditMask, and shared by the three header date boxes and the
// panel's birth-date box.
const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

// A null or non-date value converts to an invalid QDate and so gives an empty box rather than a
// placeholder text.
QString dateText(const QVariant& value) {
    const QDate d = value.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// What "X" writes of a box of the student panel: its text when the user changed it, else nothing.
std::optional<QString> changedText(const QLineEdit* e) {
    return ui::EditedSinceShown(e) ? std::optional<QString>(e->text()) : std::nullopt;
}
}  // namespace

// Widgets are built from top to bottom, then the combos are filled from the database. reloadHeader
// must come last because it reads logo1_ and the header boxes.
TfrmEmissaoDiploma::TfrmEmissaoDiploma(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmEmissaoDiploma"));
    setWindowTitle(QStringLiteral("Emissão de Certificados"));
    resize(1120, 660);
    addTitle(QStringLiteral("Emissão de Certificados"));
    // The bar gets a single button, so index 0 is "Sair", which closes the window through reject.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* header = new QGridLayout;
    layout->addLayout(header);
    // Puts the caption in column and the edit in column+1, spanning span columns. Every edit is
    // registered in boxes_ under its object name, which is how box() finds it later, and a mask is
    // applied only when one is given.
    const auto add = [&](const char* name, const QString& caption, int row, int column, int span = 1,
                         const QString& mask = {}) {
        auto* label = new QLabel(caption, workArea());
        auto* edit = new QLineEdit(workArea());
        edit->setObjectName(QString::fromLatin1(name));
        if (!mask.isEmpty()) edit->setInputMask(ui::EditMask(mask).inputMask());
        label->setBuddy(edit);
        header->addWidget(label, row, column);
        header->addWidget(edit, row, column + 1, 1, span);
        boxes_.insert(QString::fromLatin1(name), edit);
        return edit;
    };
    // Captions sit in columns 0, 2 and 4 and edits in 1, 3 and 5. For example, edtEscola at column
    // 0 with span 3 covers columns 1 to 3, which leaves columns 4 and 5 on row 0 for the CNPJ.
    add("edtEscola", QStringLiteral("Escola:"), 0, 0, 3);
    add("edtCNPJ", QStringLiteral("CNPJ:"), 0, 4);
    add("edtEndereco", QStringLiteral("Endereço:"), 1, 0, 3);
    add("edtBairro", QStringLiteral("Bairro:"), 1, 4);
    add("edtCidade", QStringLiteral("Cidade:"), 2, 0);
    add("edtCEP", QStringLiteral("CEP:"), 2, 2, 1, QStringLiteral("99.999-999;1;_"));
    add("edtReconhecimento", QStringLiteral("Reconhecimento:"), 2, 4);
    add("edtEmissao", QStringLiteral("Emissão Parecer:"), 3, 0, 1, kDateMask);
    add("edtValidade", QStringLiteral("Validade:"), 3, 2, 1, kDateMask);
    add("edtDtEmissao", QStringLiteral("Data de Emissão:"), 3, 4, 1, kDateMask);
    add("edtMantenedor", QStringLiteral("Mantenedor(a):"), 4, 0, 3);
    add("edtDiretor", QStringLiteral("Diretor(a):"), 4, 4);
    add("edtSecretario", QStringLiteral("Secretário(a):"), 5, 0, 3);
    // Only the edit columns stretch, so the captions keep their natural width when the window is
    // resized.
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 1);

    auto* choices = new QHBoxLayout;
    layout->addLayout(choices);
    // The first button of each pair starts checked. A click in either group reloads the header,
    // including the level group, whose choice reloadHeader does not read.
    const auto radioGroup = [&](const QString& title, const char* name, const QString& a, const QString& b) {
        auto* group = new QGroupBox(title, workArea());
        group->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(group);
        auto* first = new QRadioButton(a, group);
        auto* second = new QRadioButton(b, group);
        first->setChecked(true);
        l->addWidget(first);
        l->addWidget(second);
        auto* g = new QButtonGroup(group);
        g->addButton(first);
        g->addButton(second);
        connect(g, &QButtonGroup::buttonClicked, this, [this] { reloadHeader(); });
        choices->addWidget(group);
        return std::pair{first, second};
    };
    // Only the first logo button is kept: its checked state picks the company columns in
    // reloadHeader and the logo column in printFront.
    logo1_ = radioGroup(QStringLiteral("Logo Marcar:"), "rgLogo", QStringLiteral("Logo 1"), QStringLiteral("Logo 2")).first;
    logo1_->setObjectName(QStringLiteral("rbLogo1"));
    const auto level = radioGroup(QStringLiteral("Conclusão do:"), "RadioGroup1", QStringLiteral("Ensino Fundamental"),
                                  QStringLiteral("Ensino Médio"));
    medio_ = level.second;
    medio_->setObjectName(QStringLiteral("rbMedio"));
    // The second radio button created in the logo group, found among that group's children.
    logo1_->parentWidget()->findChildren<QRadioButton*>().at(1)->setObjectName(QStringLiteral("rbLogo2"));

    // These values are printed by printBack exactly as typed, without any check; the defaults are
    // only starting text.
    auto* back = new QGroupBox(QStringLiteral("Dados do Verso:"), workArea());
    auto* backLayout = new QGridLayout(back);
    const auto backBox = [&](const char* name, const QString& caption, int column, const QString& value) {
        backLayout->addWidget(new QLabel(caption, back), 0, column);
        auto* e = new QLineEdit(value, back);
        e->setObjectName(QString::fromLatin1(name));
        backLayout->addWidget(e, 1, column);
        boxes_.insert(QString::fromLatin1(name), e);
    };
    backBox("edtLivro", QStringLiteral("Nº Livro:"), 0, QStringLiteral("01"));
    backBox("edtFolha", QStringLiteral("Nº Folha:"), 1, QStringLiteral("12"));
    backBox("edtNInstituicao", QStringLiteral("Nº Instituição:"), 2, QStringLiteral("32"));
    // Filled once, at construction, with the current date taken from Clock.
    backBox("edtData", QStringLiteral("Data:"), 3, Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    auto* verso = new QPushButton(QStringLiteral("Verso"), back);
    verso->setObjectName(QStringLiteral("btnImprimir"));
    backLayout->addWidget(verso, 1, 4);
    connect(verso, &QPushButton::clicked, this, [this] { printBack(); });
    // Stretch 1 makes the back group take the spare width of the row.
    choices->addWidget(back, 1);
    auto* registry = new QToolButton(workArea());
    registry->setObjectName(QStringLiteral("SpeedButton1"));
    registry->setText(QStringLiteral("Cadastro de Alunos"));
    // Enabled according to the registry's state when the window is built. After the action runs
    // the list is reloaded so that changes made there appear, which does nothing while no class is
    // chosen.
    registry->setEnabled(ui::ActionRegistry::isEnabled(QStringLiteral("CadCliente")));
    connect(registry, &QToolButton::clicked, this, [this] {
        ui::ActionRegistry::trigger(QStringLiteral("CadCliente"), this);
        loadStudents();
    });
    choices->addWidget(registry);

    auto* chain = new QHBoxLayout;
    layout->addLayout(chain);
    chain->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()));
    periods_ = new QComboBox(workArea());
    periods_->setObjectName(QStringLiteral("dbAnoler"));
    periods_->setMinimumWidth(200);
    chain->addWidget(periods_);
    chain->addSpacing(12);
    chain->addWidget(new QLabel(QStringLiteral("Turma:"), workArea()));
    classes_ = new QComboBox(workArea());
    classes_->setObjectName(QStringLiteral("rbTuram"));
    classes_->setMinimumWidth(220);
    chain->addWidget(classes_);
    chain->addStretch(1);
    chain->addWidget(new QLabel(QStringLiteral("Botão direito sobre o aluno: imprimir ou editar"), workArea()));

    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid_);  // the program's compact rows, one row chosen at a time
    // Right-clicking the grid shows the two actions below, each of which works on the grid's
    // current index.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* printItem = new QAction(QStringLiteral("Imprimir Certificado"), grid_);
    printItem->setObjectName(QStringLiteral("ImprimirDiploma1"));
    connect(printItem, &QAction::triggered, this, [this] { printFront(); });
    auto* editItem = new QAction(QStringLiteral("Editar Aluno"), grid_);
    editItem->setObjectName(QStringLiteral("EditarAluno1"));
    connect(editItem, &QAction::triggered, this, [this] { openStudentEdit(); });
    grid_->addAction(printItem);
    grid_->addAction(editItem);
    students_ = new ui::QueryModel(this);
    // Only four headings: the query also returns codcli and numchamada, which loadStudents hides.
    students_->setHeaders({QStringLiteral("ALUNO"), QStringLiteral("NASCIMENTO"), QStringLiteral("NATURALIDADE"),
                           QStringLiteral("ESTADO")});
    grid_->setModel(students_);
    layout->addWidget(grid_, 1);

    // The student edit panel, over the window, dragged by its title.
    editPanel_ = new QFrame(this);
    // A child of the window, not a separate dialog, so it floats over the grid and is moved by
    // eventFilter.
    editPanel_->setObjectName(QStringLiteral("Panel4"));
    editPanel_->setFrameShape(QFrame::Box);
    editPanel_->setAutoFillBackground(true);
    auto* panelLayout = new QGridLayout(editPanel_);
    auto* title = new QLabel(QStringLiteral("EDIÇÃO DO CADASTRO DO ALUNO"), editPanel_);
    title->setObjectName(QStringLiteral("Panel5"));
    title->setStyleSheet(QStringLiteral("background: #1f4e79; color: white; font-weight: bold; padding: 4px;"));
    // The filter recognises this label by its object name "Panel5" in order to drag the panel.
    title->installEventFilter(this);
    auto* close = new QPushButton(QStringLiteral("X"), editPanel_);
    close->setObjectName(QStringLiteral("Button1"));
    close->setFixedWidth(32);
    panelLayout->addWidget(title, 0, 0, 1, 3);
    panelLayout->addWidget(close, 0, 3);
    // Boxes without a mask are typed in capitals; the birth-date box gets the date mask instead.
    const auto panelBox = [&](const char* name, const QString& caption, int row, const QString& mask = {}) {
        panelLayout->addWidget(new QLabel(caption, editPanel_), row, 0);
        auto* e = new QLineEdit(editPanel_);
        e->setObjectName(QString::fromLatin1(name));
        if (mask.isEmpty())
            ui::TypeInUpperCase(e);
        else
            e->setInputMask(ui::EditMask(mask).inputMask());
        panelLayout->addWidget(e, row, 1, 1, 3);
        boxes_.insert(QString::fromLatin1(name), e);
    };
    panelBox("edtAluno", QStringLiteral("ALUNO"), 1);
    panelBox("edtNascimento", QStringLiteral("NASCIMENTO"), 2, kDateMask);
    panelBox("edtNaturalidade", QStringLiteral("NATURALIDADE"), 3);
    panelBox("edtEstado", QStringLiteral("ESTADO"), 4);
    // What is typed goes back to the student's row: no more characters than its columns.
    ui::LimitCharacters(box("edtAluno"), 80);
    ui::LimitCharacters(box("edtNaturalidade"), 30);
    ui::LimitCharacters(box("edtEstado"), 30);
    // The panel has no cancel: "X" saves, and the panel closes only when saveStudentEdit succeeds.
    connect(close, &QPushButton::clicked, this, [this] { saveStudentEdit(); });
    // A fixed size, which openStudentEdit uses to centre the panel and eventFilter uses to keep it
    // inside the window.
    editPanel_->resize(520, 190);
    editPanel_->hide();

    // Both combos start with nothing chosen, so no students load until the user picks. Until a
    // period is chosen, the class list holds every named class of all periods.
    try {
        db::Database& db = db::Database::main();
        for (const db::Row& r : db.rows(QStringLiteral("select codletivo, descricao from cadperiodoletivo "
                                                       "order by codletivo")))
            periods_->addItem(r.value("descricao").toString(), r.value("codletivo"));
        periods_->setCurrentIndex(-1);
        for (const db::Row& r : db.rows(QStringLiteral("select codturmas, turma from cadturmas "
                                                       "where turma is not null order by turma")))
            classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
        classes_->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        // A database error leaves the combos partly or wholly empty, but the window still opens.
        ui::Dialogs::dbError(e, this);
    }
    // activated fires only on a user choice, not on the setCurrentIndex calls in choosePeriod and
    // chooseClass, and passes the code stored as item data.
    connect(periods_, &QComboBox::activated, this,
            [this](int index) { choosePeriod(periods_->itemData(index).toInt()); });
    connect(classes_, &QComboBox::activated, this,
            [this](int index) { chooseClass(classes_->itemData(index).toInt()); });
    // edtDtEmissao is set after reloadHeader and is never touched by it, so a date typed there
    // survives later logo clicks.
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    reloadHeader();
    box("edtDtEmissao")->setText(today);
}

// Returns the edit that add, backBox or panelBox registered under that object name.
QLineEdit* TfrmEmissaoDiploma::box(const QString& name) const { return boxes_.value(name); }

// Both queries take a single row. The second logo selects the alternative company columns under
// the same aliases, so one set of setText calls serves both logos. A missing row becomes an empty
// Row and empties the boxes, and any text typed into these boxes is overwritten.
void TfrmEmissaoDiploma::reloadHeader() {
    try {
        db::Database& db = db::Database::main();
        const bool first = logo1_->isChecked();
        const db::Row c =
            db.first(first ? QStringLiteral("select e.fantasia, e.endereco, e.bairro, e.cidade, e.cnpj, e.cep "
                                            "from cadempresa e limit 1")
                           : QStringLiteral("select e.fantasia2 fantasia, e.endereco2 endereco, e.bairro2 bairro, "
                                            "e.cidade2 cidade, e.cnpj2 cnpj, e.cep2 cep from cadempresa e limit 1"))
                .value_or(db::Row{});
        const db::Row p = db.first(QStringLiteral("select parecer, EmissaoParecer, validadeparecer, diretor, "
                                                  "secretario, mantenedor from cadparametos limit 1"))
                              .value_or(db::Row{});
        box("edtEscola")->setText(c.value("fantasia").toString());
        box("edtEndereco")->setText(c.value("endereco").toString());
        box("edtBairro")->setText(c.value("bairro").toString());
        box("edtCEP")->setText(c.value("cep").toString());
        box("edtCidade")->setText(c.value("cidade").toString());
        box("edtCNPJ")->setText(c.value("cnpj").toString());
        box("edtReconhecimento")->setText(p.value("parecer").toString());
        box("edtEmissao")->setText(dateText(p.value("EmissaoParecer")));
        box("edtValidade")->setText(dateText(p.value("validadeparecer")));
        box("edtMantenedor")->setText(p.value("mantenedor").toString());
        box("edtDiretor")->setText(p.value("diretor").toString());
        box("edtSecretario")->setText(p.value("secretario").toString());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// The combo is resynchronised only when the code is found in it. Clearing class_ and closing the
// model empties the grid until a class of the new period is chosen.
void TfrmEmissaoDiploma::choosePeriod(int codletivo) {
    period_ = codletivo;
    const int at = periods_->findData(codletivo);
    if (at >= 0) periods_->setCurrentIndex(at);
    classes_->clear();
    class_ = 0;
    students_->close();
    try {
        for (const db::Row& r :
             db::Database::main().rows(QStringLiteral("select codturmas, turma from cadturmas where turma is not null "
                                                      "and codperiodoletivo = :ano order by turma"),
                                       {{"ano", codletivo}}))
            classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    classes_->setCurrentIndex(-1);
}

// Records the class and loads its students for the period in period_.
void TfrmEmissaoDiploma::chooseClass(int codturmas) {
    class_ = codturmas;
    const int at = classes_->findData(codturmas);
    if (at >= 0) classes_->setCurrentIndex(at);
    loadStudents();
}

// A class_ of 0 means no class is chosen; the grid then keeps whatever it shows.
void TfrmEmissaoDiploma::loadStudents() {
    if (class_ == 0) return;
    // Grouping by student with min(numchamada) collapses a student enrolled more than once in the
    // class into a single row, placed by the lowest roll-call number.
    try {
        // One row per student, in roll-call order.
        students_->load(QStringLiteral("select c.cliente, c.dtnascimento, c.naturalidade, c.EstadoOrigem, c.codcli, "
                                       "min(m.numchamada) numchamada "
                                       "from cadcliente c join cadmatricula m on m.codcli = c.codcli "
                                       "where m.periodoletivo = :ano and m.codturma = :turma and m.status = 'Cursando' "
                                       "group by c.codcli, c.cliente, c.dtnascimento, c.naturalidade, c.EstadoOrigem "
                                       "order by numchamada, c.cliente"),
                        {{"ano", period_}, {"turma", class_}});
        // Columns 4 and 5 are codcli and numchamada, in the select's order. They are hidden from
        // view, but codcli is still read by openStudentEdit.
        grid_->setColumnHidden(4, true);
        grid_->setColumnHidden(5, true);
        grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Room for the headings and for a town's or a state's full name.
        grid_->setColumnWidth(1, 110);
        grid_->setColumnWidth(2, 220);
        grid_->setColumnWidth(3, 170);
        // Selecting the first row lets a right-click act on a student straight away.
        if (students_->rowCount() > 0) grid_->selectRow(0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmEmissaoDiploma::classCount() const { return classes_->count(); }
int TfrmEmissaoDiploma::studentCount() const { return students_->rowCount(); }
void TfrmEmissaoDiploma::setCurrentStudent(int row) { grid_->selectRow(row); }
// Uses isHidden rather than isVisible, so it reports the panel's own state even while the window
// itself is not shown.
bool TfrmEmissaoDiploma::studentEditOpen() const { return !editPanel_->isHidden(); }

// Returns false without doing anything when there is no current row, when the edit panel is open,
// when the issue date is not a date, or on a database error. Otherwise it fills CertificateInput
// from the grid row and the header boxes and previews the front.
bool TfrmEmissaoDiploma::printFront() {
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid() || studentEditOpen()) return false;
    // When the text is not a date, TypedDate gives no value, and nothing is printed.
    const auto issued = TypedDate(box("edtDtEmissao")->text());
    if (!issued) {
        ui::Dialogs::warn(QStringLiteral("Data de Emissão inválida. Informe a data como dd/mm/aaaa."), ui::Dialogs::attention(), this);
        return false;
    }
    const db::Row row = students_->rowAt(at.row());
    CertificateInput in;
    in.medio = medio_->isChecked();
    in.cliente = row.value("cliente").toString();
    in.naturalidade = row.value("naturalidade").toString();
    in.estadoOrigem = row.value("EstadoOrigem").toString();
    in.dtnascimento = row.value("dtnascimento").toDate();
    // The school year comes from the period chosen in the combo, not from the student row.
    in.anoLetivo = period_;
    in.escola = box("edtEscola")->text();
    in.endereco = box("edtEndereco")->text();
    in.cidade = box("edtCidade")->text();
    in.reconhecimento = box("edtReconhecimento")->text();
    in.emissaoParecer = box("edtEmissao")->text();
    in.validade = box("edtValidade")->text();
    in.mantenedor = box("edtMantenedor")->text();
    in.diretor = box("edtDiretor")->text();
    in.secretario = box("edtSecretario")->text();
    in.emissao = *issued;
    try {
        db::Database& db = db::Database::main();
        // Reads logotipo or logotipo2 according to the logo choice; the file name is then resolved
        // inside the photo folder.
        const QString logo = db.scalar(logo1_->isChecked() ? QStringLiteral("select logotipo from cadempresa limit 1")
                                                           : QStringLiteral("select logotipo2 from cadempresa limit 1"))
                                 .toString();
        const bool alternative = shell::SchoolSettings::read(db).diplomaModeloAlternativo;
        const auto report =
            CertificateFront(CertificateValues(in), in.medio, alternative, print::PageReport::loadPicture(shell::PhotoFilePath(shell::PhotoFolder(db), logo)));
        print::Preview(*report);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

// Needs no database and no selected student: the four back boxes are printed as typed, and the
// result is always true.
bool TfrmEmissaoDiploma::printBack() {
    const auto report = CertificateBack(box("edtNInstituicao")->text(), box("edtFolha")->text(),
                                        box("edtLivro")->text(), box("edtData")->text());
    print::Preview(*report);
    return true;
}

// Re-reads the student by codcli instead of using the grid row, so the panel shows the stored
// values even if another workstation has changed them since the list was loaded.
bool TfrmEmissaoDiploma::openStudentEdit() {
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid() || studentEditOpen()) return false;
    const int codcli = students_->value(at.row(), QStringLiteral("codcli")).toInt();
    try {
        const auto row = db::Database::main().first(
            QStringLiteral("select cliente, dtnascimento, naturalidade, EstadoOrigem from cadcliente where codcli = :c"),
            {{"c", codcli}});
        // The student was deleted meanwhile: the list is reloaded so the row disappears, and the
        // panel stays closed.
        if (!row) {
            ui::Dialogs::warn(QStringLiteral("O aluno não está mais cadastrado."), ui::Dialogs::attention(), this);
            loadStudents();
            return false;
        }
        // Shown in capitals (a date the box cannot show, empty); "X" writes back only what was changed.
        ui::ShowText(box("edtAluno"), row->value("cliente").toString());
        ui::ShowText(box("edtNascimento"), dateText(row->value("dtnascimento")));
        ui::ShowText(box("edtNaturalidade"), row->value("naturalidade").toString());
        ui::ShowText(box("edtEstado"), row->value("EstadoOrigem").toString());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // editing_ is set only after the panel is filled, and it names the row that saveStudentEdit
    // writes.
    editing_ = codcli;
    // The panel is centred in the window. Disabling the grid stops the current row from changing
    // while the panel is open.
    editPanel_->move((width() - editPanel_->width()) / 2, (height() - editPanel_->height()) / 2);
    editPanel_->show();
    editPanel_->raise();
    grid_->setEnabled(false);
    box("edtAluno")->setFocus();
    return true;
}

// Name, town and state are sent only when edited. The birth date is handled separately because its
// box shows a mask even when empty.
bool TfrmEmissaoDiploma::saveStudentEdit() {
    if (!studentEditOpen()) return false;
    CertificateStudent student{changedText(box("edtAluno")), changedText(box("edtNaturalidade")),
                               changedText(box("edtEstado")), std::nullopt};
    // The birth date left alone stays as stored, also one the box cannot show (a zero date).
    if (QLineEdit* birth = box("edtNascimento"); ui::EditedSinceShown(birth)) {
        const QString typed = birth->text();
        // A mask left with no digits counts as emptied and clears the stored date. A complete
        // valid date replaces it, and anything else warns and keeps the panel open with focus on
        // the box.
        if (std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); })) {
            student.dtnascimento = QDate();  // emptied: the date is cleared
        } else if (const auto date = TypedDate(typed)) {
            student.dtnascimento = *date;
        } else {
            ui::Dialogs::warn(QStringLiteral("Data de nascimento inválida. Informe a data como dd/mm/aaaa."), ui::Dialogs::attention(), this);
            birth->setFocus();
            return false;
        }
    }
    try {
        // A result of 0 means no row was updated, and the panel stays open.
        if (SaveCertificateStudent(db::Database::main(), editing_, student) == 0) {
            // Deleted at another workstation: the panel stays open with the values as typed.
            ui::Dialogs::warn(ui::Dialogs::deletedMeanwhile(), ui::Dialogs::attention(), this);
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    editPanel_->hide();
    grid_->setEnabled(true);
    // The row is remembered by position, not by student, and is reselected only if the reloaded
    // list still has that many rows.
    const int current = grid_->currentIndex().row();
    loadStudents();
    if (current >= 0 && current < students_->rowCount()) grid_->selectRow(current);
    // 0 marks that no student is being edited.
    editing_ = 0;
    return true;
}

// A press records the offset between the cursor and the panel's top-left corner, and each move
// places the panel at the cursor minus that offset. Both events are consumed; all other objects
// and events go to BaseWindow.
bool TfrmEmissaoDiploma::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == QLatin1String("Panel5")) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - editPanel_->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint to = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragFrom_;
            // Clamped so the panel stays inside the window, for example x from 0 to 600 for a
            // 1120-wide window and the 520-wide panel. std::max(0, ...) keeps the range valid when
            // the window is smaller than the panel.
            editPanel_->move(std::clamp(to.x(), 0, std::max(0, width() - editPanel_->width())),
                             std::clamp(to.y(), 0, std::max(0, height() - editPanel_->height())));
            return true;
        }
    }
    return BaseWindow::eventFilter(watched, event);
}

}  // namespace tessaly::transcripts
