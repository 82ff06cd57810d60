/*
 * Builds the widgets of the enrolment window: the list's filter row and popup menu, the student
 * page generated from the tables in TfrmMatriculaFields.h, and the enrolment page with its fee
 * panel and a running clock. Row columns are bound with addField. The student boxes, masks,
 * captions, check boxes and marital groups are kept in member hashes keyed by column, so the other
 * files of the class can reach them by name. Signals are wired to the exit rules and click
 * handlers declared in the header. The period field has to exist before the class field's finder
 * and picker run, because both read the period code when they are called.
 */
#include "students/enrolment/TfrmMatricula.h"

#include "core/Clock.h"
#include "receivables/StudentPicker.h"
#include "students/ListWindowParts.h"
#include "students/TfrmProcuraPeriodo.h"
#include "students/enrolment/TfrmDocumentos.h"
#include "students/enrolment/TfrmMatriculaFields.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/Picker.h"
#include "ui/RereadingComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::students {

// The enrolment window's pages: the list's filters and popup, the student page with its tabs and
// the enrolment page with the fees.

namespace {

// A width of 0 or less leaves the box's maximum width unchanged.
QLineEdit* newEnrolmentEdit(QWidget* parent, const QString& name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

}  // namespace

// The filter row is inserted above everything else on the list page, but only when that page's
// layout is a QVBoxLayout.
void TfrmMatricula::buildListFilters() {
    auto* layout = qobject_cast<QVBoxLayout*>(listPage()->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), listPage()));
    anoLista_ = newEnrolmentEdit(listPage(), QStringLiteral("edtAnoLista"), 70);
    // Accepts zero to four digits, so the box may be empty while the user types.
    anoLista_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), anoLista_));
    anoLista_->setText(QString::number(ListYear(Clock::today())));
    row->addWidget(anoLista_);
    filtrarTurma_ = new QCheckBox(QStringLiteral("Filtrar por Turma"), listPage());
    filtrarTurma_->setObjectName(QStringLiteral("chkFiltrarTurma"));
    row->addWidget(filtrarTurma_);
    row->addWidget(new QLabel(QStringLiteral("Selecione a Turma:"), listPage()));
    turmaLista_ = new QComboBox(listPage());
    turmaLista_->setObjectName(QStringLiteral("cbTurmaLista"));
    turmaLista_->setMinimumWidth(260);
    // Stays disabled until "Filtrar por Turma" is ticked; the toggled handler below enables it and
    // refreshes the list.
    turmaLista_->setEnabled(false);
    row->addWidget(turmaLista_);
    row->addStretch(1);
    imprimir_ = new QPushButton(QStringLiteral("Imprimir documentos Pendentes"), listPage());
    imprimir_->setObjectName(QStringLiteral("spdImprimir"));
    imprimir_->setToolTip(QStringLiteral("Imprimir documentos Pendentes"));
    imprimir_->setAutoDefault(false);
    row->addWidget(imprimir_);
    if (layout) layout->insertLayout(0, row);
    // Runs once the widgets exist, so the class combo is filled for the starting year before the
    // user touches it.
    reloadListClasses();

    // The classes are reloaded before the list is refreshed, so the class filter matches the newly
    // typed year.
    connect(anoLista_, &QLineEdit::editingFinished, this, [this] {
        reloadListClasses();
        refreshList();
    });
    connect(filtrarTurma_, &QCheckBox::toggled, this, [this](bool on) {
        turmaLista_->setEnabled(on);
        refreshList();
    });
    // `activated` fires only when the user picks an item, so refilling the combo from code does
    // not refresh the list by itself.
    connect(turmaLista_, &QComboBox::activated, this, [this] { refreshList(); });
    connect(imprimir_, &QPushButton::clicked, this, &TfrmMatricula::spdImprimirClick);

    // The list's popup.
    listView()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is parented to the window and reused for every right-click on the list.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* contract = menu->addAction(QStringLiteral("Imprimir Contrato"));
    contract->setObjectName(QStringLiteral("ImprimirContrato1"));
    connect(contract, &QAction::triggered, this, &TfrmMatricula::printContractClick);
    QAction* request = menu->addAction(QStringLiteral("Requerimento de  Matrícula"));
    request->setObjectName(QStringLiteral("RequerimentodeMatrcula1"));
    connect(request, &QAction::triggered, this, &TfrmMatricula::printRequestClick);
    menu->addSeparator();
    QAction* sms = menu->addAction(QStringLiteral("Gerar Arquivo SMS"));
    sms->setObjectName(QStringLiteral("GerarArquivoSMS"));
    connect(sms, &QAction::triggered, this, [this] {
        // The dialog suggests "celulares.xlsx". A cancelled dialog yields no path, and then no
        // file is written.
        const auto path = ui::Dialogs::saveFile(QStringLiteral("Gerar Arquivo SMS"), QStringLiteral("celulares.xlsx"),
                                                QStringLiteral("Planilha (*.xlsx)"), QStringLiteral("xlsx"), this);
        if (path) exportSms(*path);
    });
    // For a scroll area such as the list view, the requested position is in viewport coordinates,
    // which is why it is mapped through the viewport.
    connect(listView(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(listView()->viewport()->mapToGlobal(at)); });
}

void TfrmMatricula::buildStudentPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* codeRow = new QFormLayout;
    aluno_ = new ui::CodeField(page);
    aluno_->edit()->setObjectName(QStringLiteral("edtCodAluno"));
    // The code is looked up in cadcliente, and the "cliente" column is what the field shows beside
    // it.
    aluno_->setLookup(QStringLiteral("select codcli, cliente from cadcliente where codcli = :codigo"),
                      QStringLiteral("cliente"));
    aluno_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?"));
    aluno_->setKeepFocusWhenDeclined(true);
    aluno_->setPicker(receivables::StudentPickerDefinition(QStringLiteral("Procura de Aluno"), QStringLiteral("Digite o nome do Aluno:")));
    codeRow->addRow(QStringLiteral("Cód. Aluno:"), aluno_);
    // Binds the row's codcli column to this field, so loading and saving an enrolment go through
    // it.
    addField(ui::Field::code(QStringLiteral("codcli"), aluno_));
    connect(aluno_, &ui::CodeField::found, this, [this] { studentExit(); });
    // When no student matches, the student data read earlier and the photo are dropped, and the
    // emptied boxes are shown, so the previous student's details do not linger.
    connect(aluno_, &ui::CodeField::notFound, this, [this] {
        student_.clear();
        photo_->clear();
        showStudent();
    });
    top->addLayout(codeRow, 1);
    photo_ = new QLabel(page);
    photo_->setObjectName(QStringLiteral("ImageAluno"));
    photo_->setToolTip(QStringLiteral("Foto do(a) Aluno(a)."));
    photo_->setFixedSize(110, 130);
    photo_->setFrameShape(QFrame::Box);
    photo_->setAlignment(Qt::AlignCenter);
    top->addWidget(photo_);
    outer->addLayout(top);

    studentBox_ = new QGroupBox(QStringLiteral("Dados do Aluno"), page);
    studentTabs_ = new QTabWidget(page);
    studentTabs_->setObjectName(QStringLiteral("PageControl3"));
    // Both arrays are indexed by EnrolmentStudentPlace. Index 0 is the "Dados do Aluno" group
    // itself rather than a tab, so the loop creates pages from FatherTab on and never uses the
    // empty first caption.
    QGridLayout* grids[5] = {new QGridLayout(studentBox_), nullptr, nullptr, nullptr, nullptr};
    QWidget* tabPages[5] = {studentBox_, nullptr, nullptr, nullptr, nullptr};
    const char* tabCaptions[5] = {"", "Dados do Pai", "Dados da Mãe", "Dados do Responsável", "Demais Dados do Aluno"};
    for (int t = FatherTab; t <= OtherTab; ++t) {
        tabPages[t] = new QWidget;
        grids[t] = new QGridLayout(tabPages[t]);
        studentTabs_->addTab(tabPages[t], QString::fromUtf8(tabCaptions[t]));
    }
    // Counts how many entries each place has received so far; `place` turns that count into a grid
    // cell.
    int placed[5] = {0, 0, 0, 0, 0};
    const int perRow = 3;
    // Each entry takes a label column and a box column. The fifth entry of a tab (i = 4) goes on
    // row 1, with its label in column 2 and its box in column 3.
    auto place = [&](int t, const QString& caption, QWidget* widget) {
        const int i = placed[t]++;
        if (!caption.isEmpty()) grids[t]->addWidget(new QLabel(caption, tabPages[t]), i / perRow, (i % perRow) * 2);
        grids[t]->addWidget(widget, i / perRow, (i % perRow) * 2 + 1);
    };
    for (const EnrolmentStudentColumn& c : kEnrolmentStudentColumns) {
        const QString column = QString::fromLatin1(c.column);
        QLineEdit* edit = newEnrolmentEdit(tabPages[c.place], QStringLiteral("edt_") + column);
        // The match ignores case, so "emailPae", "emailMae" and "emailResponsavel" are also typed
        // in lower case.
        if (column.contains(QLatin1String("email"), Qt::CaseInsensitive)) TypeInLowerCase(edit);
        const ui::EditMask mask(QString::fromLatin1(c.mask));
        // Only masked columns get an entry in studentMasks_; columns whose mask string is empty
        // get neither an input mask nor an entry.
        if (!mask.isEmpty()) {
            edit->setInputMask(mask.inputMask());
            studentMasks_.insert(column, mask);
        }
        studentEdits_.insert(column, edit);
        // The caption is stored without its final colon.
        studentCaptions_.insert(column, QString::fromUtf8(c.caption).chopped(1));
        place(c.place, QString::fromUtf8(c.caption), edit);
    }
    // Each marital group goes on the row after the tab's last field row. FatherTab has 17 entries
    // on rows 0 to 5, so its group lands on row 6 (17/3 + 1).
    for (const auto& [column, where] : kEnrolmentMaritalGroups) {
        auto* group = new QGroupBox(QStringLiteral("Estado Civil:"), tabPages[where]);
        group->setObjectName(QStringLiteral("rgp") + QString::fromLatin1(column));
        auto* row = new QHBoxLayout(group);
        // operator[] creates this column's empty list, which the loop below fills.
        QList<QRadioButton*>& options = studentMarital_[QString::fromLatin1(column)];
        for (const auto& [caption, value] : kEnrolmentMaritalStatus) {
            auto* option = new QRadioButton(QString::fromLatin1(caption), group);
            // The stored text is kept on the button, so reading or setting the group can compare
            // against it.
            option->setProperty("value", QString::fromLatin1(value));
            row->addWidget(option);
            options << option;
        }
        // Spans perRow*2 = 6 columns, the full width of the tab's grid.
        grids[where]->addWidget(group, placed[where] / perRow + 1, 0, 1, perRow * 2);
    }
    // The check boxes sit in their own two-column grid: the k-th box goes on row k/2, column k%2.
    auto* checks = new QWidget(tabPages[OtherTab]);
    auto* checkGrid = new QGridLayout(checks);
    checkGrid->setContentsMargins(0, 0, 0, 0);
    int k = 0;
    for (const auto& [column, caption] : kEnrolmentStudentChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), checks);
        // The object name is "chk" plus the column with its first letter raised, so "bolsista"
        // becomes "chkBolsista".
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(column).left(1).toUpper() +
                           QString::fromLatin1(column).mid(1));
        checkGrid->addWidget(box, k / 2, k % 2);
        studentChecks_.insert(QString::fromLatin1(column), box);
        ++k;
    }
    // Kept apart because this box also decides the fee panels.
    bolsista_ = studentChecks_.value(QStringLiteral("bolsista"));
    // OtherTab has 2 entries, all on row 0, so the check boxes go on row 1 (2/3 + 1) and the
    // school group on row 2.
    grids[OtherTab]->addWidget(checks, placed[OtherTab] / perRow + 1, 0, 1, perRow * 2);
    auto* school = new QGroupBox(QStringLiteral("Colégio Anterior"), tabPages[OtherTab]);
    auto* schoolRow = new QHBoxLayout(school);
    auto* schoolBox = new ui::RereadingComboBox(school);  // the schools are read again each time it opens
    schoolBox->setObjectName(QStringLiteral("cbxColegio"));
    schoolBox->setMinimumWidth(320);
    // Reads colegioAnterior_ only when the popup opens, after the assignment below. It passes the
    // current codcolegio so the same school stays selected after the reload.
    schoolBox->beforePopup = [this] { reloadSchools(colegioAnterior_->currentData()); };
    colegioAnterior_ = schoolBox;
    colegioCidade_ = new QLabel(school);
    colegioCidade_->setObjectName(QStringLiteral("lblColegioCidade"));
    colegioFones_ = new QLabel(school);
    colegioFones_->setObjectName(QStringLiteral("lblColegioFones"));
    schoolRow->addWidget(new QLabel(QStringLiteral("Colégio:"), school));
    schoolRow->addWidget(schoolBox);
    schoolRow->addWidget(colegioCidade_);
    schoolRow->addWidget(colegioFones_, 1);
    grids[OtherTab]->addWidget(school, placed[OtherTab] / perRow + 2, 0, 1, perRow * 2);
    // Every change of selection, by the user or by a reload, updates the city and phone labels.
    connect(schoolBox, &QComboBox::currentIndexChanged, this, [this] { showSchool(); });
    // An extra stretch row after the last used row keeps the boxes at the top. The box columns (1,
    // 3 and 5) take the spare width, while the label columns keep theirs.
    for (int t = StudentGroup; t <= OtherTab; ++t) {
        grids[t]->setRowStretch(grids[t]->rowCount(), 1);
        for (int c = 0; c < perRow; ++c) grids[t]->setColumnStretch(c * 2 + 1, 1);
    }
    // The group's popup opens the student registry.
    studentBox_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* registry = new QAction(QStringLiteral("Cadastro de Alunos"), studentBox_);
    registry->setObjectName(QStringLiteral("CadCliente"));
    studentBox_->addAction(registry);
    // The student registry is opened through the action registered under the name "CadCliente",
    // with this window passed along.
    connect(registry, &QAction::triggered, this, [this] { ui::ActionRegistry::trigger(QStringLiteral("CadCliente"), this); });

    auto* studentArea = new QWidget;
    auto* areaLayout = new QVBoxLayout(studentArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(studentBox_);
    areaLayout->addWidget(studentTabs_, 1);
    // The group and the tabs scroll together, and widgetResizable lets them follow the area's
    // width.
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setWidget(studentArea);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto make = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    editarAluno_ = make(QStringLiteral("EDITAR DADOS DO ALUNO"), QStringLiteral("btnEditarAluno"));
    salvarAluno_ = make(QStringLiteral("SALVAR DADOS DO ALUNO"), QStringLiteral("btnSalvarAluno"));
    cancelarAluno_ = make(QStringLiteral("CANCELAR ALTERAÇÕES"), QStringLiteral("btnCancelarAluno"));
    fotoAluno_ = make(QStringLiteral("FOTO DO ALUNO"), QStringLiteral("btnFotoAluno"));
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(editarAluno_, &QPushButton::clicked, this, &TfrmMatricula::editStudentClick);
    connect(salvarAluno_, &QPushButton::clicked, this, &TfrmMatricula::saveStudentClick);
    connect(cancelarAluno_, &QPushButton::clicked, this, &TfrmMatricula::cancelStudentClick);
    connect(fotoAluno_, &QPushButton::clicked, this, &TfrmMatricula::choosePhotoClick);
}

// The order of the addField calls below matches the comment further down: DocPendente and Colegio
// first, then the period before the class.
void TfrmMatricula::buildEnrolmentPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    docPendente_ = new QGroupBox(QStringLiteral("Pendência de Documentos:"), page);
    docPendente_->setObjectName(QStringLiteral("rgDocPendente"));
    {
        auto* l = new QHBoxLayout(docPendente_);
        docSim_ = new QRadioButton(QStringLiteral("Sim"), docPendente_);
        l->addWidget(docSim_);
        l->addWidget(new QRadioButton(QStringLiteral("Não"), docPendente_));
    }
    // Stores "S" for Sim and "N" for Não in DocPendente.
    addField(ui::Field::radio(QStringLiteral("DocPendente"), {{"Sim", "S"}, {"Não", "N"}}, docPendente_));
    connect(docSim_, &QRadioButton::clicked, this, [this] {
        // Opens the documents dialog only while the row is being edited and a student code above 0
        // is typed. It is modal, with the student's code and name, the enrolment's key and the
        // period code.
        if (!isEditing() || aluno_->code().toLongLong() <= 0) return;
        TfrmDocumentos documents(aluno_->code().toLongLong(), student_.value(QStringLiteral("cliente")).toString(),
                                 currentKey().toInt(), periodo_->code().toInt(), this);
        documents.exec();
    });
    form->addRow(docPendente_);
    colegio_ = new QGroupBox(QStringLiteral("Opção:"), page);
    {
        auto* l = new QHBoxLayout(colegio_);
        l->addWidget(new QRadioButton(QStringLiteral("Colégio"), colegio_));
        l->addWidget(new QRadioButton(QStringLiteral("Escola"), colegio_));
    }
    // Hidden but still bound, so the Colegio column keeps being read and written through it.
    colegio_->hide();
    addField(ui::Field::radio(QStringLiteral("Colegio"), {{"Colégio", "S"}, {"Escola", "N"}}, colegio_));

    // The period is bound before the class: the class is looked up within the shown year.
    periodo_ = new ui::CodeField(page);
    periodo_->edit()->setObjectName(QStringLiteral("edtPeriodo"));
    periodo_->setLookup(QStringLiteral("select codletivo, descricao, inicio, fim from cadperiodoletivo where codletivo = :codigo"),
                        QStringLiteral("descricao"));
    periodo_->setNotFoundQuestion(
        QStringLiteral("Esse período não foi encontrado em nosso registros. Deseja pesquisar em uma lista?"));
    periodo_->setKeepFocusWhenDeclined(true);
    periodo_->setPicker(TfrmProcuraPeriodo::pickerDefinition());
    addField(ui::Field::code(QStringLiteral("periodoletivo"), periodo_));
    turma_ = new ui::CodeField(page);
    turma_->edit()->setObjectName(QStringLiteral("edtCodTurma"));
    turma_->setFinder(
        [this](const QString& code) -> std::optional<db::Row> {
            // The period code is read on each lookup. With code 2012, class 5 is found only if its
            // codperiodoletivo is 2012; with a code below 2011, class 5 is found by its code
            // alone. A non-numeric code becomes 0.
            const int year = periodo_->code().toInt();
            // Classes of older years were not tied to a school year.
            if (year >= 2011)
                return db::Database::main().first(
                    QStringLiteral("select * from cadturmas where codturmas = :c and codperiodoletivo = :a"),
                    {{"c", code.toInt()}, {"a", year}});
            return db::Database::main().first(QStringLiteral("select * from cadturmas where codturmas = :c"),
                                              {{"c", code.toInt()}});
        },
        QStringLiteral("turma"));
    // The definition is rebuilt each time a picker is made, so its year filter follows the period
    // typed at that moment.
    turma_->setPickerFactory([this](QWidget* owner) {
        ui::PickerDefinition pickerDef;
        pickerDef.title = QStringLiteral("Procura Turmas");
        pickerDef.searchCaption = QStringLiteral("Digite o nome da turma desejada:");
        pickerDef.keyColumn = QStringLiteral("codturmas");
        pickerDef.list.columns = {{"codturmas", "Código"}, {"turma", "Turma"}, {"turno", "Turno"}};
        pickerDef.list.from = QStringLiteral("cadturmas");
        pickerDef.list.searchColumns = {QStringLiteral("turma")};
        // Rows are matched by the start of the class name and ordered by that name.
        pickerDef.list.match = ui::SearchMatch::StartsWith;
        pickerDef.list.orderBy = QStringLiteral("turma");
        const int year = periodo_->code().toInt();
        if (year >= 2011) {
            pickerDef.list.where = QStringLiteral("codperiodoletivo = :ano");
            pickerDef.list.params = {{"ano", year}};
        }
        return std::make_unique<ui::Picker>(pickerDef, owner);
    });
    addField(ui::Field::code(QStringLiteral("codturma"), turma_));
    // Only a found class runs classExit; an unknown code does not.
    connect(turma_, &ui::CodeField::found, this, [this] { classExit(); });
    form->addRow(QStringLiteral("Cód. Turma:"), turma_);
    auto* courseRow = new QHBoxLayout;
    curso_ = newEnrolmentEdit(page, QStringLiteral("edtCodCurso"), 80);
    // Both course boxes are read-only and not bound with addField, so only code fills them.
    curso_->setReadOnly(true);
    cursoNome_ = newEnrolmentEdit(page, QStringLiteral("edtCurso"));
    cursoNome_->setReadOnly(true);
    courseRow->addWidget(curso_);
    courseRow->addWidget(cursoNome_, 1);
    form->addRow(QStringLiteral("Cód. Curso:"), courseRow);
    turno_ = newEnrolmentEdit(page, QStringLiteral("edtTurno"), 160);
    turno_->setReadOnly(true);
    form->addRow(QStringLiteral("Turno:"), turno_);
    form->addRow(QStringLiteral("Período Letivo:"), periodo_);
    // Made before the class (whose picker reads it) but drawn after the shift: Tab reaches it there (the
    // box with its code field, which Tab stops at for it).
    periodo_->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(turno_, periodo_);
    auto* who = new QHBoxLayout;
    // Four read-only boxes that never take focus, so Tab skips them. They are added to info_ in
    // this order: user code, user, enrolment date, booklet generated.
    for (const auto& [caption, name] : {std::pair{"Cód. Usuário:", "edtCodUsur"}, std::pair{"Usuário:", "edtUsuario"},
                                        std::pair{"Dt. Matrícula:", "edtDtMatricula"}, std::pair{"Carnê Gerado", "edtCarneGerado"}}) {
        who->addWidget(new QLabel(QString::fromUtf8(caption), page));
        QLineEdit* edit = newEnrolmentEdit(page, QString::fromLatin1(name), 120);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        who->addWidget(edit);
        info_ << edit;
    }
    who->addStretch(1);
    form->addRow(who);

    outer->addLayout(form);

    feePanel_ = new QGroupBox(QStringLiteral("Valores"), page);
    feePanel_->setObjectName(QStringLiteral("pnlValores"));
    auto* fees = new QFormLayout(feePanel_);
    parcelas_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtNumMensalidade"), 60);
    parcelas_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), parcelas_));
    // A new row starts with 12 instalments; the validator allows up to three digits.
    addField(ui::Field::integer(QStringLiteral("numparcelasmensalidade"), parcelas_).initial(12));
    fees->addRow(QStringLiteral("Número de Mensalidades"), parcelas_);
    mensalidade_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlMensalidade"), 140);
    addField(ui::Field::money(QStringLiteral("vlmensalidade"), mensalidade_));
    fees->addRow(QStringLiteral("Valor da Mensalidade:"), mensalidade_);
    total_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlTotal"), 140);
    // Read-only but bound, so the total shown is saved with the row.
    total_->setReadOnly(true);
    addField(ui::Field::money(QStringLiteral("vltotal"), total_));
    fees->addRow(QStringLiteral("Total das Parcelas SEM DESCONTO"), total_);
    descontado_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlDescontado"), 140);
    addField(ui::Field::money(QStringLiteral("VlDescontado"), descontado_));
    fees->addRow(QStringLiteral("Valor com DESCONTO:"), descontado_);
    dtVenc_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtDtVencMatricula"), 110);
    addField(ui::Field::date(QStringLiteral("dtvencmatricula"), dtVenc_));
    fees->addRow(QStringLiteral("Dt. Venc. Matrícula:"), dtVenc_);
    vlMatricula_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlMatricula"), 140);
    addField(ui::Field::money(QStringLiteral("vlmatricula"), vlMatricula_));
    fees->addRow(QStringLiteral("Valor da Matrícula:"), vlMatricula_);
    outer->addWidget(feePanel_);
    outer->addStretch(1);
    // The time and the date in words, refreshed every second.
    auto* clockRow = new QHBoxLayout;
    auto* time = new QLabel(page);
    time->setObjectName(QStringLiteral("pnlHora"));
    auto* today = new QLabel(page);
    today->setObjectName(QStringLiteral("pnlData"));
    clockRow->addWidget(time);
    clockRow->addWidget(today, 1);
    outer->addLayout(clockRow);
    // Shows the time as HH:mm:ss, and the weekday, two-digit day, month name and four-digit year
    // in Brazilian Portuguese.
    auto refresh = [time, today] {
        const QDateTime now = Clock::now();
        time->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        today->setText(QStringLiteral(" Hoje é ") + brazil.toString(now.date(), QStringLiteral("dddd")) +
                       QStringLiteral(" , ") + brazil.toString(now.date(), QStringLiteral("dd")) + QStringLiteral(" de ") +
                       brazil.toString(now.date(), QStringLiteral("MMMM")) + QStringLiteral(" de ") +
                       brazil.toString(now.date(), QStringLiteral("yyyy")));
    };
    // Run once now so the labels are not blank until the first tick.
    refresh();
    auto* timer = new QTimer(page);
    // The page is the connection's context and the timer's parent, so both stop when the page is
    // destroyed.
    connect(timer, &QTimer::timeout, page, refresh);
    timer->start(1000);

    // The save checks the fee itself: its message taking the focus does not check it again.
    ui::OnEditingFinished(parcelas_, this, [this] { instalmentsExit(); });
    // The return value of monthlyFeeExit is not used here.
    ui::OnEditingFinished(mensalidade_, this, [this] { monthlyFeeExit(); });
    ui::OnEditingFinished(vlMatricula_, this, [this] { enrolmentFeeExit(); });
}

}  // namespace tessaly::students
