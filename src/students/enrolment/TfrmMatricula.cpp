#include "students/enrolment/TfrmMatricula.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/SchoolYears.h"
#include "students/StudentPhoto.h"
#include "students/TfrmProcuraPeriodo.h"
#include "students/enrolment/EnrolmentContracts.h"
#include "students/enrolment/EnrolmentDocuments.h"
#include "students/enrolment/EnrolmentSms.h"
#include "students/enrolment/TfrmDocumentos.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/RereadingComboBox.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QFileDialog>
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
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {

const QString kEnrolmentDuplicateQuestion =
    QStringLiteral("Esse aluno já está cadastrado para esse ano letivo e nessa turma. Deseja alterar esse período letivo?");

// The student columns shown and edited in the window: where, column, caption and the entry mask
// (old notation) or empty. Where: the "Dados do Aluno" group, then the tabs below it.
enum EnrolmentStudentPlace { StudentGroup, FatherTab, MotherTab, GuardianTab, OtherTab };
struct EnrolmentStudentColumn {
    EnrolmentStudentPlace place;
    const char* column;
    const char* caption;
    const char* mask;
};
#define ENROLMENT_CPF_MASK "000.000.000-00;1;_"
#define ENROLMENT_CEP_MASK "00.000-000;1;_"
#define ENROLMENT_PHONE_MASK "!\\(99\\)00000-0000;1;_"
const EnrolmentStudentColumn kEnrolmentStudentColumns[] = {
    {StudentGroup, "cliente", "Nome:", ""},
    {StudentGroup, "endereco", "Endereço:", ""},
    {StudentGroup, "bairro", "Bairro:", ""},
    {StudentGroup, "cidade", "Cidade:", ""},
    {StudentGroup, "uf", "UF:", ""},
    {StudentGroup, "cep", "CEP:", ENROLMENT_CEP_MASK},
    {StudentGroup, "tel1", "Telefone 1:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "tel2", "Telefone 2:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "tel3", "Telefone 3:", ENROLMENT_PHONE_MASK},
    {StudentGroup, "dtnascimento", "Dt. Nascimento:", "!99/99/0000;1;_"},
    {StudentGroup, "nacionalidade", "Nacionalidade:", ""},
    {StudentGroup, "naturalidade", "Naturalidade:", ""},
    {StudentGroup, "EstadoOrigem", "Estado Origem:", ""},
    {StudentGroup, "email", "E-mail:", ""},
    {StudentGroup, "dttransferencia", "Dt. Transferência:", ""},
    {StudentGroup, "rg", "Registro de Nascimento:", ""},
    {StudentGroup, "cpf", "CPF:", ENROLMENT_CPF_MASK},
    {FatherTab, "pai", "Nome do Pai:", ""},
    {FatherTab, "identidadepai", "Identidade:", ""},
    {FatherTab, "cpfpai", "CPF:", ENROLMENT_CPF_MASK},
    {FatherTab, "dtnascimentopai", "Dt. Nascimento:", ""},
    {FatherTab, "enderecopai", "Endereço:", ""},
    {FatherTab, "numeropai", "Número:", ""},
    {FatherTab, "bairropai", "Bairro:", ""},
    {FatherTab, "cidadepai", "Cidade:", ""},
    {FatherTab, "ceppai", "CEP:", ENROLMENT_CEP_MASK},
    {FatherTab, "telcontatopai", "Tel. Contato:", ENROLMENT_PHONE_MASK},
    {FatherTab, "contatopai", "Contato:", ""},
    {FatherTab, "telpai", "Telefone:", ENROLMENT_PHONE_MASK},
    {FatherTab, "emailPae", "E-mail:", ""},
    {FatherTab, "IMEIPai", "IMEI Pai (CELULAR ANDROID):", ""},
    {FatherTab, "profissaopai", "Profissão:", ""},
    {FatherTab, "empresapai", "Empresa:", ""},
    {FatherTab, "telemppai", "Tel. Empresa:", ""},
    {MotherTab, "mae", "Nome da Mãe:", ""},
    {MotherTab, "identidademae", "Identidade:", ""},
    {MotherTab, "cpfmae", "CPF:", ENROLMENT_CPF_MASK},
    {MotherTab, "dtnascimentomae", "Dt. Nascimento:", ""},
    {MotherTab, "enderecomae", "Endereço:", ""},
    {MotherTab, "numeromae", "Número:", ""},
    {MotherTab, "bairromae", "Bairro:", ""},
    {MotherTab, "cidademae", "Cidade:", ""},
    {MotherTab, "cepmae", "CEP:", ENROLMENT_CEP_MASK},
    {MotherTab, "telcontatomae", "Tel. Contato:", ENROLMENT_PHONE_MASK},
    {MotherTab, "contatomae", "Contato:", ""},
    {MotherTab, "telmae", "Telefone:", ENROLMENT_PHONE_MASK},
    {MotherTab, "emailMae", "E-mail:", ""},
    {MotherTab, "IMEIMae", "IMEI Mãe (CELULAR ANDROID):", ""},
    {MotherTab, "profissaomae", "Profissão:", ""},
    {MotherTab, "empresamae", "Empresa:", ""},
    {MotherTab, "telampmae", "Tel. Empresa:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "reponsavel", "Responsável:", ""},
    {GuardianTab, "resp_rg", "RG:", ""},
    {GuardianTab, "resp_cpf", "CPF:", ENROLMENT_CPF_MASK},
    {GuardianTab, "resp_dtnascimento", "Dt. Nascimento:", ""},
    {GuardianTab, "resp_end", "Endereço:", ""},
    {GuardianTab, "resp_numero", "Número:", ""},
    {GuardianTab, "resp_bairro", "Bairro:", ""},
    {GuardianTab, "resp_cidade", "Cidade:", ""},
    {GuardianTab, "resp_uf", "UF:", ""},
    {GuardianTab, "resp_cep", "CEP:", ENROLMENT_CEP_MASK},
    {GuardianTab, "resp_fone", "Telefone:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "resp_celular", "Celular:", ENROLMENT_PHONE_MASK},
    {GuardianTab, "emailResponsavel", "E-mail:", ""},
    {GuardianTab, "IMEIResponsavel", "IMEI Responsável (CELULAR ANDROID):", ""},
    {GuardianTab, "resp_profissao", "Profissão:", ""},
    {GuardianTab, "resp_parentesco", "Parentesco:", ""},
    {GuardianTab, "resp_nacionalidade", "Nacionalidade:", ""},
    {GuardianTab, "resp_naturalidade", "Naturalidade:", ""},
    {OtherTab, "Enfermidade", "Qual Enfermidade:", ""},
    {OtherTab, "Tratamento", "Qual Tratamento:", ""},
};
#undef ENROLMENT_CPF_MASK
#undef ENROLMENT_CEP_MASK
#undef ENROLMENT_PHONE_MASK

// The "S"/"N" boxes of "Demais Dados do Aluno" ("bolsista" also decides the fee panels).
const std::pair<const char*, const char*> kEnrolmentStudentChecks[] = {
    {"TratSaude", "Faz algum tratamento de saúde?"},
    {"PortEnfermidade", "É portador de alguma enfermidade? "},
    {"BolsaFamilia", "Participa do programa Bolsa Família"},
    {"bolsista", "Aluno Bolsita"},
    {"EducReligiosa", "Opção por Educação Religiosa"},
    {"NescEspeciais", "Necessidades Educacionais Especiais"},
};

// The marital-status groups: column, tab.
const std::pair<const char*, EnrolmentStudentPlace> kEnrolmentMaritalGroups[] = {
    {"Pai_EstCivil", FatherTab}, {"Mae_EstCivil", MotherTab}, {"resp_EstCivil", GuardianTab}};
const std::pair<const char*, const char*> kEnrolmentMaritalStatus[] = {
    {"Amasiado", "AMASIADO(A)"}, {"Casado", "CASADO(A)"}, {"Divorciado", "DIVOCIADO(A)"}, {"Solteiro", "SOLTEIRO(A)"}};

// A date column shows "dd/MM/yyyy" and is written back as a date (empty: null).
bool isEnrolmentDateColumn(const QString& column) {
    return column.startsWith(QLatin1String("dtnascimento")) || column == QLatin1String("resp_dtnascimento") ||
           column == QLatin1String("dttransferencia");
}

QString shownStudentValue(const QString& column, const QVariant& value) {
    if (isEnrolmentDateColumn(column)) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QVariant storedStudentValue(const QString& column, const QString& text) {
    if (isEnrolmentDateColumn(column)) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    return text;
}

QLineEdit* newEnrolmentEdit(QWidget* parent, const QString& name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

}  // namespace

int TfrmMatricula::ListYear(const QDate& today) {
    return today < QDate(today.year(), 12, 1) ? today.year() : today.year() + 1;
}

TfrmMatricula::TfrmMatricula(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmMatricula"));
    setWindowTitle(QStringLiteral("Efetuar Matrícula"));
    resize(1100, 680);
    setTable(QStringLiteral("cadmatricula"), QStringLiteral("codmatricula"));
    setInsertStyle(InsertStyle::InsertAtNew);
    CaptionsWithoutKeys(this);
    // Of the record keys only Esc ("Sair [ESC]") works here; F1 to F8 do nothing, and the keyboard
    // reaches the buttons with Tab.
    setButtonKeys({Button::Exit});
    for (Button b : {Button::New, Button::Edit, Button::Save, Button::Cancel, Button::Delete, Button::Exit})
        button(b)->setFocusPolicy(Qt::StrongFocus);
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes da Matrícula"));
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Lista de Alunos Matriculados"));
    tabs()->tabBar()->moveTab(tabs()->indexOf(detailPage()), 0);
    texts().deleteQuestion = QStringLiteral("Deseja relamente excluir esta matrícula?");

    // The list: enrolments of the year (all years when the box is empty), by student name, without
    // the regrouped ones.
    setSearchCaption(QStringLiteral("Digite o nome do aluno:"));
    setList({{"cadmatricula.codcli", "CÓDIGO", ui::ColumnFormat::Code, "00000"},
             {"cadturmas.turma", "TURMA"},
             {"cadcliente.cliente", "ALUNO"},
             {"cadmatricula.codmatricula", "MATRÍCULA"},
             {"cadmatricula.dtmatricula", "DT.MATRÍCULA", ui::ColumnFormat::Date}},
            {"cadcliente.cliente"}, ui::SearchMatch::StartsWith);
    listQuery().build = [this](const QString& text) {
        db::Params params{{"nome", LikeLiteral(text) + QLatin1Char('%')}};
        QString sql = QStringLiteral(
            "select cadmatricula.codcli, cadturmas.turma, cadcliente.cliente, cadmatricula.codmatricula, "
            "cadmatricula.dtmatricula from cadmatricula join cadcliente on cadcliente.codcli = cadmatricula.codcli "
            "left join cadturmas on cadmatricula.codturma = cadturmas.codturmas "
            "where cadcliente.cliente like :nome and coalesce(cadmatricula.status, '') <> 'remanejado'");
        if (filtrarTurma_ && filtrarTurma_->isChecked()) {
            sql += QStringLiteral(" and cadmatricula.codturma = :turma");
            params.insert(QStringLiteral("turma"), turmaLista_->currentData().toInt());
        }
        if (anoLista_ && !anoLista_->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" and cadmatricula.periodoletivo = :ano");
            params.insert(QStringLiteral("ano"), anoLista_->text().trimmed().toInt());
        }
        sql += QStringLiteral(" order by cadcliente.cliente, cadmatricula.codmatricula");
        return std::make_pair(sql, params);
    };
    buildListFilters();
    KeepColumnWidths(listView(), {70, 150, 420, 90});

    pages_ = new QTabWidget(detailPage());
    pages_->setObjectName(QStringLiteral("PageControl2"));
    auto* studentPage = new QWidget;
    auto* enrolmentPage = new QWidget;
    buildStudentPage(studentPage);
    buildEnrolmentPage(enrolmentPage);
    pages_->addTab(studentPage, QStringLiteral("Dados do Aluno"));
    pages_->addTab(enrolmentPage, QStringLiteral("Dados da Matrícula"));
    detailForm()->addRow(pages_);
    addDataControl(pages_);
    setStudentEditing(false);
}

void TfrmMatricula::buildListFilters() {
    auto* layout = qobject_cast<QVBoxLayout*>(listPage()->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), listPage()));
    anoLista_ = newEnrolmentEdit(listPage(), QStringLiteral("edtAnoLista"), 70);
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
    turmaLista_->setEnabled(false);
    row->addWidget(turmaLista_);
    row->addStretch(1);
    imprimir_ = new QPushButton(QStringLiteral("Imprimir documentos Pendentes"), listPage());
    imprimir_->setObjectName(QStringLiteral("spdImprimir"));
    imprimir_->setToolTip(QStringLiteral("Imprimir documentos Pendentes"));
    imprimir_->setAutoDefault(false);
    row->addWidget(imprimir_);
    if (layout) layout->insertLayout(0, row);
    reloadListClasses();

    connect(anoLista_, &QLineEdit::editingFinished, this, [this] {
        reloadListClasses();
        refreshList();
    });
    connect(filtrarTurma_, &QCheckBox::toggled, this, [this](bool on) {
        turmaLista_->setEnabled(on);
        refreshList();
    });
    connect(turmaLista_, &QComboBox::activated, this, [this] { refreshList(); });
    connect(imprimir_, &QPushButton::clicked, this, &TfrmMatricula::spdImprimirClick);

    // The list's popup.
    listView()->setContextMenuPolicy(Qt::CustomContextMenu);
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
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Gerar Arquivo SMS"),
                                                          QStringLiteral("celulares.xlsx"),
                                                          QStringLiteral("Planilha (*.xlsx)"));
        if (!path.isEmpty()) exportSms(path);
    });
    connect(listView(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(listView()->viewport()->mapToGlobal(at)); });
}

bool TfrmMatricula::exportSms(const QString& path) {
    const QString year = anoLista_->text().trimmed();
    QList<db::Row> rows;
    try {
        rows = SmsRows(db::Database::main(), year.isEmpty() ? std::nullopt : std::optional<int>(year.toInt()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (rows.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não há informação a ser gerada"), ui::Dialogs::attention(), this);
        return false;
    }
    QString error;
    if (!SmsSheet(rows).save(path, &error)) {
        ui::Dialogs::error(error, ui::Dialogs::attention(), this);
        return false;
    }
    print::OpenFile(path);
    return true;
}

void TfrmMatricula::reloadListClasses() {
    turmaLista_->clear();
    try {
        for (const db::Row& r : db::Database::main().rows(
                 QStringLiteral("select codturmas, turma from cadturmas where codperiodoletivo = :ano "
                                "order by grauhistorico, seriehistorico, turma"),
                 {{"ano", anoLista_->text().trimmed().toInt()}}))
            turmaLista_->addItem(r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codturmas")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmMatricula::buildStudentPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* codeRow = new QFormLayout;
    aluno_ = new ui::CodeField(page);
    aluno_->edit()->setObjectName(QStringLiteral("edtCodAluno"));
    aluno_->setLookup(QStringLiteral("select codcli, cliente from cadcliente where codcli = :codigo"),
                      QStringLiteral("cliente"));
    aluno_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrado esse aluno em nossos registros. Deja procurar em uma lista?"));
    aluno_->setKeepFocusWhenDeclined(true);
    aluno_->setPicker(StudentPickerDefinition(QStringLiteral("Procura de Aluno"), QStringLiteral("Digite o nome do Aluno:")));
    codeRow->addRow(QStringLiteral("Cód. Aluno:"), aluno_);
    addField(ui::Field::code(QStringLiteral("codcli"), aluno_));
    connect(aluno_, &ui::CodeField::found, this, [this] { studentExit(); });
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
    QGridLayout* grids[5] = {new QGridLayout(studentBox_), nullptr, nullptr, nullptr, nullptr};
    QWidget* tabPages[5] = {studentBox_, nullptr, nullptr, nullptr, nullptr};
    const char* tabCaptions[5] = {"", "Dados do Pai", "Dados da Mãe", "Dados do Responsável", "Demais Dados do Aluno"};
    for (int t = FatherTab; t <= OtherTab; ++t) {
        tabPages[t] = new QWidget;
        grids[t] = new QGridLayout(tabPages[t]);
        studentTabs_->addTab(tabPages[t], QString::fromUtf8(tabCaptions[t]));
    }
    int placed[5] = {0, 0, 0, 0, 0};
    const int perRow = 3;
    auto place = [&](int t, const QString& caption, QWidget* widget) {
        const int i = placed[t]++;
        if (!caption.isEmpty()) grids[t]->addWidget(new QLabel(caption, tabPages[t]), i / perRow, (i % perRow) * 2);
        grids[t]->addWidget(widget, i / perRow, (i % perRow) * 2 + 1);
    };
    for (const EnrolmentStudentColumn& c : kEnrolmentStudentColumns) {
        const QString column = QString::fromLatin1(c.column);
        QLineEdit* edit = newEnrolmentEdit(tabPages[c.place], QStringLiteral("edt_") + column);
        if (column.contains(QLatin1String("email"), Qt::CaseInsensitive)) TypeInLowerCase(edit);
        const ui::EditMask mask(QString::fromLatin1(c.mask));
        if (!mask.isEmpty()) {
            edit->setInputMask(mask.inputMask());
            studentMasks_.insert(column, mask);
        }
        studentEdits_.insert(column, edit);
        studentCaptions_.insert(column, QString::fromUtf8(c.caption).chopped(1));
        place(c.place, QString::fromUtf8(c.caption), edit);
    }
    for (const auto& [column, where] : kEnrolmentMaritalGroups) {
        auto* group = new QGroupBox(QStringLiteral("Estado Civil:"), tabPages[where]);
        group->setObjectName(QStringLiteral("rgp") + QString::fromLatin1(column));
        auto* row = new QHBoxLayout(group);
        QList<QRadioButton*>& options = studentMarital_[QString::fromLatin1(column)];
        for (const auto& [caption, value] : kEnrolmentMaritalStatus) {
            auto* option = new QRadioButton(QString::fromLatin1(caption), group);
            option->setProperty("value", QString::fromLatin1(value));
            row->addWidget(option);
            options << option;
        }
        grids[where]->addWidget(group, placed[where] / perRow + 1, 0, 1, perRow * 2);
    }
    auto* checks = new QWidget(tabPages[OtherTab]);
    auto* checkGrid = new QGridLayout(checks);
    checkGrid->setContentsMargins(0, 0, 0, 0);
    int k = 0;
    for (const auto& [column, caption] : kEnrolmentStudentChecks) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), checks);
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(column).left(1).toUpper() +
                           QString::fromLatin1(column).mid(1));
        checkGrid->addWidget(box, k / 2, k % 2);
        studentChecks_.insert(QString::fromLatin1(column), box);
        ++k;
    }
    bolsista_ = studentChecks_.value(QStringLiteral("bolsista"));
    grids[OtherTab]->addWidget(checks, placed[OtherTab] / perRow + 1, 0, 1, perRow * 2);
    auto* school = new QGroupBox(QStringLiteral("Colégio Anterior"), tabPages[OtherTab]);
    auto* schoolRow = new QHBoxLayout(school);
    auto* schoolBox = new ui::RereadingComboBox(school);  // the schools are read again each time it opens
    schoolBox->setObjectName(QStringLiteral("cbxColegio"));
    schoolBox->setMinimumWidth(320);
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
    connect(schoolBox, &QComboBox::currentIndexChanged, this, [this] { showSchool(); });
    for (int t = StudentGroup; t <= OtherTab; ++t) {
        grids[t]->setRowStretch(grids[t]->rowCount(), 1);
        for (int c = 0; c < perRow; ++c) grids[t]->setColumnStretch(c * 2 + 1, 1);
    }
    // The group's popup opens the student registry.
    studentBox_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* registry = new QAction(QStringLiteral("Cadastro de Alunos"), studentBox_);
    registry->setObjectName(QStringLiteral("CadCliente"));
    studentBox_->addAction(registry);
    connect(registry, &QAction::triggered, this, [this] { ui::ActionRegistry::trigger(QStringLiteral("CadCliente"), this); });

    auto* studentArea = new QWidget;
    auto* areaLayout = new QVBoxLayout(studentArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(studentBox_);
    areaLayout->addWidget(studentTabs_, 1);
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
    addField(ui::Field::radio(QStringLiteral("DocPendente"), {{"Sim", "S"}, {"Não", "N"}}, docPendente_));
    connect(docSim_, &QRadioButton::clicked, this, [this] {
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
    turma_->setPickerFactory([this](QWidget* owner) {
        ui::PickerDefinition pickerDef;
        pickerDef.title = QStringLiteral("Procura Turmas");
        pickerDef.searchCaption = QStringLiteral("Digite o nome da turma desejada:");
        pickerDef.keyColumn = QStringLiteral("codturmas");
        pickerDef.list.columns = {{"codturmas", "Código"}, {"turma", "Turma"}, {"turno", "Turno"}};
        pickerDef.list.from = QStringLiteral("cadturmas");
        pickerDef.list.searchColumns = {QStringLiteral("turma")};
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
    connect(turma_, &ui::CodeField::found, this, [this] { classExit(); });
    form->addRow(QStringLiteral("Cód. Turma:"), turma_);
    auto* courseRow = new QHBoxLayout;
    curso_ = newEnrolmentEdit(page, QStringLiteral("edtCodCurso"), 80);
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
    auto* who = new QHBoxLayout;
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
    addField(ui::Field::integer(QStringLiteral("numparcelasmensalidade"), parcelas_).initial(12));
    fees->addRow(QStringLiteral("Número de Mensalidades"), parcelas_);
    mensalidade_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlMensalidade"), 140);
    addField(ui::Field::money(QStringLiteral("vlmensalidade"), mensalidade_));
    fees->addRow(QStringLiteral("Valor da Mensalidade:"), mensalidade_);
    total_ = newEnrolmentEdit(feePanel_, QStringLiteral("edtVlTotal"), 140);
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
    auto refresh = [time, today] {
        const QDateTime now = Clock::now();
        time->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        today->setText(QStringLiteral(" Hoje é ") + brazil.toString(now.date(), QStringLiteral("dddd")) +
                       QStringLiteral(" , ") + brazil.toString(now.date(), QStringLiteral("dd")) + QStringLiteral(" de ") +
                       brazil.toString(now.date(), QStringLiteral("MMMM")) + QStringLiteral(" de ") +
                       brazil.toString(now.date(), QStringLiteral("yyyy")));
    };
    refresh();
    auto* timer = new QTimer(page);
    connect(timer, &QTimer::timeout, page, refresh);
    timer->start(1000);

    connect(parcelas_, &QLineEdit::editingFinished, this, &TfrmMatricula::instalmentsExit);
    connect(mensalidade_, &QLineEdit::editingFinished, this, &TfrmMatricula::monthlyFeeExit);
    connect(vlMatricula_, &QLineEdit::editingFinished, this, &TfrmMatricula::enrolmentFeeExit);
}

// ---- the row

void TfrmMatricula::newRowValues(db::Row& values) {
    loadStudent(0);
    curso_->clear();
    cursoNome_->clear();
    turno_->clear();
    codcurso_.reset();
    lastSave_ = {};
    const QDate today = Clock::today();
    const int year = NewClassYear(today);
    try {
        EnsureSchoolYear(database(), year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    values.insert(QStringLiteral("dtmatricula"), today);
    values.insert(QStringLiteral("codusur"), ui::Session::CurrentUserCode().toInt());
    values.insert(QStringLiteral("usuario"), ui::Session::CurrentLogin());
    values.insert(QStringLiteral("carnegerado"), QStringLiteral("N"));
    values.insert(QStringLiteral("contasrecebergerado"), QStringLiteral("N"));
    values.insert(QStringLiteral("dtvencmatricula"), today);
    values.insert(QStringLiteral("status"), QStringLiteral("Cursando"));
    values.insert(QStringLiteral("Colegio"), QStringLiteral("S"));
    values.insert(QStringLiteral("periodoletivo"), year);
    values.insert(QStringLiteral("vlmatricula"), QStringLiteral("0.00"));
    values.insert(QStringLiteral("numparcelasmensalidade"), 12);
    if (info_.size() == 4) {
        info_[0]->setText(ui::Session::CurrentUserCode());
        info_[1]->setText(ui::Session::CurrentLogin());
        info_[2]->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        info_[3]->setText(QStringLiteral("N"));
    }
}

void TfrmMatricula::rowShown(const db::Row& row) {
    pendingPhoto_.reset();
    if (info_.size() == 4) {
        info_[0]->setText(row.value(QStringLiteral("codusur")).toString());
        info_[1]->setText(row.value(QStringLiteral("usuario")).toString());
        info_[2]->setText(row.value(QStringLiteral("dtmatricula")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        info_[3]->setText(row.value(QStringLiteral("carnegerado")).toString());
    }
    curso_->setText(row.value(QStringLiteral("codcurso")).toString());
    turno_->setText(row.value(QStringLiteral("turno")).toString());
    codcurso_ = row.value(QStringLiteral("codcurso")).isNull() ? std::nullopt
                                                                : std::optional<int>(row.value(QStringLiteral("codcurso")).toInt());
    cursoNome_->clear();
    if (codcurso_) {
        try {
            cursoNome_->setText(db::Database::main()
                                    .scalar(QStringLiteral("select descricao from cadprod where revenda = 'C' and codprod = :c"),
                                            {{"c", *codcurso_}})
                                    .toString());
        } catch (const db::DbError&) {
            cursoNome_->clear();  // only the caption beside the code
        }
    }
    const qint64 codcli = row.value(QStringLiteral("codcli")).toLongLong();
    loadStudent(codcli);
    if (!row.isEmpty() && state() == State::Browsing && !turma_->isFound())
        ui::Dialogs::warn(QStringLiteral("Por favor, informar TURMA do aluno"), ui::Dialogs::attention(), this);
    pages_->setCurrentIndex(0);
}

void TfrmMatricula::stateChanged() {
    if (!isEditing()) setStudentEditing(false);
    editarAluno_->setEnabled(isEditing() && !student_.isEmpty() && !salvarAluno_->isEnabled());
}

bool TfrmMatricula::confirmCancel(bool isNew) {
    return ui::Dialogs::ask(isNew ? QStringLiteral("Deseja cancelar esta matrícula?")
                                  : QStringLiteral("Deseja cancelar as alterações realizadas nesta matrícula?"),
                            ui::Dialogs::attention(), this);
}

bool TfrmMatricula::canClose() {
    // A new enrolment is stored from Novo on: leaving asks as Cancelar does, so no row is left behind.
    if (isEditing()) btnCancelarClick();
    return !isEditing();
}

bool TfrmMatricula::canDelete(const db::Row& row) {
    if (row.value(QStringLiteral("carnegerado")).toString() == QLatin1String("S"))
        return ui::Dialogs::ask(QStringLiteral("Não posso excluir esta matrícula pelo fato de já existir um carnê gerado. "
                                               "Deseja excluir mesmo assim?"),
                                ui::Dialogs::attention(), this);
    return true;
}

// ---- the student

void TfrmMatricula::loadStudent(qint64 codcli) {
    student_.clear();
    pendingPhoto_.reset();
    try {
        if (codcli > 0) {
            if (const auto row = db::Database::main().first(QStringLiteral("select * from cadcliente where codcli = :c"),
                                                             {{"c", codcli}}))
                student_ = *row;
        }
        const QImage picture = student_.isEmpty() ? QImage() : StudentPhoto::load(db::Database::main(), codcli);
        if (picture.isNull())
            photo_->clear();
        else
            photo_->setPixmap(QPixmap::fromImage(picture).scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    showStudent();
}

void TfrmMatricula::showStudent() {
    for (auto it = studentEdits_.constBegin(); it != studentEdits_.constEnd(); ++it)
        it.value()->setText(shownStudentValue(it.key(), student_.value(it.key())));
    for (auto it = studentChecks_.constBegin(); it != studentChecks_.constEnd(); ++it)
        it.value()->setChecked(student_.value(it.key()).toString() == QLatin1String("S"));
    for (auto it = studentMarital_.constBegin(); it != studentMarital_.constEnd(); ++it) {
        const QString value = student_.value(it.key()).toString();
        for (QRadioButton* option : it.value()) {
            option->setAutoExclusive(false);
            option->setChecked(option->property("value").toString() == value);
            option->setAutoExclusive(true);
        }
    }
    reloadSchools(student_.value(QStringLiteral("codcolegio")));
    feePanel_->setVisible(!IsScholarshipHolder(student_.value(QStringLiteral("bolsista"))));
}

void TfrmMatricula::reloadSchools(const QVariant& chosen) {
    const QSignalBlocker block(colegioAnterior_);
    colegioAnterior_->clear();
    try {
        schools_ = db::Database::main().rows(
            QStringLiteral("select codcolegio, colegio, cidade, tel1, tel2 from cadcolegio order by colegio"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    int index = -1;
    for (const db::Row& r : std::as_const(schools_)) {
        colegioAnterior_->addItem(r.value(QStringLiteral("colegio")).toString(), r.value(QStringLiteral("codcolegio")));
        if (!chosen.isNull() && r.value(QStringLiteral("codcolegio")).toString() == chosen.toString())
            index = colegioAnterior_->count() - 1;
    }
    colegioAnterior_->setCurrentIndex(index);
    showSchool();
}

void TfrmMatricula::showSchool() {
    const int i = colegioAnterior_->currentIndex();
    const db::Row school = i >= 0 && i < schools_.size() ? schools_.at(i) : db::Row();
    colegioCidade_->setText(school.value(QStringLiteral("cidade")).toString());
    QStringList phones;
    for (const char* c : {"tel1", "tel2"})
        if (!school.value(QString::fromLatin1(c)).toString().trimmed().isEmpty())
            phones << school.value(QString::fromLatin1(c)).toString();
    colegioFones_->setText(phones.join(QStringLiteral(" / ")));
}

void TfrmMatricula::setStudentEditing(bool on) {
    for (QLineEdit* e : std::as_const(studentEdits_)) e->setReadOnly(!on);
    for (QCheckBox* c : std::as_const(studentChecks_)) c->setEnabled(on);
    for (const QList<QRadioButton*>& group : std::as_const(studentMarital_))
        for (QRadioButton* option : group) option->setEnabled(on);
    colegioAnterior_->setEnabled(on);
    editarAluno_->setEnabled(!on && isEditing() && !student_.isEmpty());
    salvarAluno_->setEnabled(on);
    cancelarAluno_->setEnabled(on);
    fotoAluno_->setEnabled(on);
}

QString TfrmMatricula::studentText(const QString& column) const {
    const QLineEdit* edit = studentEdits_.value(column);
    if (!edit) return {};
    const auto mask = studentMasks_.constFind(column);
    return mask == studentMasks_.constEnd() ? edit->text() : mask->stored(edit->displayText());
}

bool TfrmMatricula::studentBoxesComplete() {
    for (const EnrolmentStudentColumn& c : kEnrolmentStudentColumns) {
        const QString column = QString::fromLatin1(c.column);
        QLineEdit* edit = studentEdits_.value(column);
        const auto mask = studentMasks_.constFind(column);
        bool refused = mask != studentMasks_.constEnd() && mask->fill(edit->displayText()) == ui::EditMask::Fill::Partial;
        const QString text = studentText(column);
        if (isEnrolmentDateColumn(column) && !text.isEmpty() &&
            !QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
            refused = true;
        if (refused) {
            ui::Dialogs::warn(QStringLiteral("O campo \"%1\" do aluno está incompleto ou inválido. Complete-o ou "
                                             "apague-o antes de salvar.")
                                  .arg(studentCaptions_.value(column)),
                              ui::Dialogs::attention(), this);
            pages_->setCurrentIndex(0);
            if (c.place != StudentGroup) studentTabs_->setCurrentIndex(c.place - 1);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

db::Row TfrmMatricula::studentChanges() const {
    db::Row changes;
    if (student_.isEmpty()) return changes;
    for (auto it = studentEdits_.constBegin(); it != studentEdits_.constEnd(); ++it) {
        const QString text = studentText(it.key());
        if (text != shownStudentValue(it.key(), student_.value(it.key())))
            changes.insert(it.key(), storedStudentValue(it.key(), text));
    }
    for (auto it = studentChecks_.constBegin(); it != studentChecks_.constEnd(); ++it)
        if ((student_.value(it.key()).toString() == QLatin1String("S")) != it.value()->isChecked())
            changes.insert(it.key(), it.value()->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    for (auto it = studentMarital_.constBegin(); it != studentMarital_.constEnd(); ++it)
        for (QRadioButton* option : it.value())
            if (option->isChecked() && option->property("value").toString() != student_.value(it.key()).toString())
                changes.insert(it.key(), option->property("value").toString());
    const QVariant school = colegioAnterior_->currentIndex() >= 0 ? colegioAnterior_->currentData() : QVariant();
    if (school.isValid() && school.toString() != student_.value(QStringLiteral("codcolegio")).toString())
        changes.insert(QStringLiteral("codcolegio"), school.toLongLong());
    return changes;
}

void TfrmMatricula::studentExit() {
    const qint64 codcli = aluno_->code().toLongLong();
    if (codcli != student_.value(QStringLiteral("codcli")).toLongLong()) loadStudent(codcli);
    if (student_.isEmpty()) return;
    if (IsScholarshipHolder(student_.value(QStringLiteral("bolsista"))))
        ui::Dialogs::info(QStringLiteral("Esse aluno é Bolsista, portanto não será cobrado valor nenhum de mensalidade ou matrícula"),
                          ui::Dialogs::attention(), this);
    setStudentEditing(false);
}

void TfrmMatricula::editStudentClick() {
    if (student_.isEmpty()) return;  // refused silently: no student loaded
    setStudentEditing(true);
}

void TfrmMatricula::saveStudentClick() {
    const qint64 codcli = student_.value(QStringLiteral("codcli")).toLongLong();
    if (codcli <= 0 || !studentBoxesComplete()) return;
    const db::Row changes = studentChanges();
    try {
        db::Transaction tx(db::Database::main());
        WriteStudentChanges(db::Database::main(), codcli, changes);
        if (pendingPhoto_) StudentPhoto::store(db::Database::main(), codcli, *pendingPhoto_);
        tx.commit();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);  // the typed values stay, still editing
        return;
    }
    loadStudent(codcli);
    setStudentEditing(false);
}

void TfrmMatricula::cancelStudentClick() {
    pendingPhoto_.reset();
    loadStudent(student_.value(QStringLiteral("codcli")).toLongLong());
    setStudentEditing(false);
}

void TfrmMatricula::choosePhotoClick() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Foto do Aluno"), QString(),
                                                      QStringLiteral("JPG (*.jpg *.jpeg)"));
    if (file.isEmpty()) {
        setPendingPhoto(std::nullopt);
        return;
    }
    QString error;
    const QByteArray jpeg = StudentPhoto::readFile(file, &error);
    if (jpeg.isEmpty()) {
        ui::Dialogs::warn(error, ui::Dialogs::attention(), this);
        return;
    }
    setPendingPhoto(jpeg);
}

void TfrmMatricula::setPendingPhoto(const std::optional<QByteArray>& jpeg) {
    // Cancelling the picture dialog clears the photo; either way it is written with the student row.
    pendingPhoto_ = jpeg.value_or(QByteArray());
    QImage image;
    if (!pendingPhoto_->isEmpty()) image.loadFromData(*pendingPhoto_);
    if (image.isNull())
        photo_->clear();
    else
        photo_->setPixmap(QPixmap::fromImage(image).scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---- the enrolment's exits

bool TfrmMatricula::askDuplicate() {
    const qint64 codcli = aluno_->code().toLongLong();
    if (codcli <= 0) return true;
    bool duplicate = false;
    try {
        duplicate = HasOtherEnrolmentInYear(db::Database::main(), codcli, periodo_->code().toInt(), currentKey().toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (!duplicate) return true;
    if (ui::Dialogs::ask(kEnrolmentDuplicateQuestion, ui::Dialogs::attention(), this)) {
        periodo_->edit()->setFocus();
        recomputeTotal();
    } else {
        btnCancelarClick();
    }
    return false;
}

void TfrmMatricula::classExit() {
    if (!askDuplicate()) return;
    const auto row = turma_->row();
    if (!row) return;
    const QString colegio = row->value(QStringLiteral("Colegio")).toString();
    const QList<QRadioButton*> options = colegio_->findChildren<QRadioButton*>();
    if (options.size() == 2) options.at(colegio == QLatin1String("N") ? 1 : 0)->setChecked(true);
    turno_->setText(row->value(QStringLiteral("turno")).toString());
    // The course is the class's course product; its price is the monthly fee (0 without one).
    const int serie = row->value(QStringLiteral("serie")).toInt();
    codcurso_ = serie;
    curso_->setText(QString::number(serie));
    std::optional<db::Row> course;
    try {
        course = db::Database::main().first(
            QStringLiteral("select codprod, descricao, punit from cadprod where revenda = 'C' and codprod = :c"), {{"c", serie}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (!course)
        ui::Dialogs::info(QStringLiteral("Não foi encontrado esse curso em nosso registros. Por favor, vá ao cadastro de "
                                         "turmas e verifique se nele há algum curso informado corretamente."),
                          ui::Dialogs::attention(), this);
    cursoNome_->setText(course ? course->value(QStringLiteral("descricao")).toString() : QString());
    const Money fee = course ? Money::fromVariant(course->value(QStringLiteral("punit"))) : Money();
    mensalidade_->setText(fee.format());
    recomputeTotal();
}

std::optional<Money> TfrmMatricula::typedMoney(QLineEdit* edit) const {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return Money();
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    if (!ok) return std::nullopt;
    return m;
}

void TfrmMatricula::recomputeTotal() {
    const auto fee = typedMoney(mensalidade_);
    const int count = parcelas_->text().trimmed().toInt();
    if (fee && count > 0) total_->setText((*fee * count).format());
}

void TfrmMatricula::instalmentsExit() {
    const int count = parcelas_->text().trimmed().toInt();
    if (count == 0) {
        parcelas_->setText(QStringLiteral("12"));
        recomputeTotal();
    } else if (count > 12) {
        ui::Dialogs::error(QStringLiteral("O número de mensalidades não poderá ultrapassar 12 parcelas"),
                           ui::Dialogs::attention(), this);
        parcelas_->setText(QStringLiteral("12"));
        recomputeTotal();
        parcelas_->setFocus();
    } else {
        recomputeTotal();
    }
}

bool TfrmMatricula::monthlyFeeExit() {
    const auto fee = typedMoney(mensalidade_);
    if (!fee || *fee < Money()) {
        ui::Dialogs::error(QStringLiteral("Por favor, digite um valor válido para a mensalidade."),
                           ui::Dialogs::attention(), this);
        mensalidade_->setFocus();
        return false;
    }
    recomputeTotal();
    return true;
}

void TfrmMatricula::enrolmentFeeExit() { askDuplicate(); }

// ---- Salvar

bool TfrmMatricula::checkRow(db::Row& values, bool isNew) {
    (void)values;
    (void)isNew;
    if (!studentBoxesComplete()) return false;
    auto refuse = [this](const QString& text, QWidget* focus) {
        ui::Dialogs::warn(text, ui::Dialogs::attention(), this);
        focus->setFocus();
        return false;
    };
    if (aluno_->code().trimmed().isEmpty() || aluno_->code().toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informado o código do aluno, por favor, informe antes de prosseguir."),
                      aluno_->edit());
    if (DigitsOnly(turma_->code()).toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informada a TURMA do aluno, por favor, informe antes de prosseguir."),
                      turma_->edit());
    if (DigitsOnly(periodo_->code()).toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informado o PERÍODO LETIVO do aluno, por favor, informe antes de prosseguir."),
                      periodo_->edit());
    // The save checks again under its locks; asked here, the user can still change the period.
    try {
        if (HasDuplicateEnrolment(database(), aluno_->code().toLongLong(), DigitsOnly(periodo_->code()).toInt(),
                                  DigitsOnly(turma_->code()).toInt(), currentKey().toInt())) {
            if (ui::Dialogs::ask(kEnrolmentDuplicateQuestion, ui::Dialogs::attention(), this))
                periodo_->edit()->setFocus();
            else
                btnCancelarClick();
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (!monthlyFeeExit()) return false;
    const auto fee = typedMoney(vlMatricula_);
    if (!fee || *fee < Money()) return refuse(QStringLiteral("Por favor, digite um valor válido para a matrícula."), vlMatricula_);
    // The contract and the fee question come before any write: no box is open while the save holds
    // its locks, and the contract shows the enrolment as it is about to be stored.
    PrintCustomerContract();
    feeAnswer_ = false;
    if (FeeTitleDue(student_.value(QStringLiteral("bolsista")), currentRow().value(QStringLiteral("contasrecebergerado")), *fee))
        feeAnswer_ = ui::Dialogs::ask(QStringLiteral("Deseja gerar o contas a receber da matrícula agora?"),
                                      ui::Dialogs::attention(), this);
    return true;
}

void TfrmMatricula::saveRow(db::Row& values, bool isNew) {
    (void)isNew;
    EnrolmentSaveRequest request;
    EnrolmentValues& e = request.enrolment;
    e.codmatricula = currentKey().toInt();
    e.codcli = aluno_->code().toLongLong();
    e.codturma = DigitsOnly(turma_->code()).toInt();
    e.periodoletivo = DigitsOnly(periodo_->code()).toInt();
    e.codcurso = codcurso_;
    e.turno = turno_->text();
    e.Colegio = values.value(QStringLiteral("Colegio")).toString();
    if (e.Colegio.isEmpty()) e.Colegio = QStringLiteral("S");
    e.DocPendente = values.value(QStringLiteral("DocPendente")).toString();
    e.dtvencmatricula = values.value(QStringLiteral("dtvencmatricula")).toDate();
    e.vlmatricula = typedMoney(vlMatricula_).value_or(Money());
    e.vlmensalidade = typedMoney(mensalidade_).value_or(Money());
    e.numparcelasmensalidade = parcelas_->text().toInt();
    e.vltotal = e.vlmensalidade * e.numparcelasmensalidade;
    if (!descontado_->text().trimmed().isEmpty()) e.VlDescontado = typedMoney(descontado_);
    request.studentChanges = studentChanges();
    request.photo = pendingPhoto_;
    auto text = [this](const char* column) { return studentEdits_.value(QString::fromLatin1(column))->text(); };
    request.payer = {text("reponsavel"), text("resp_end"),     text("resp_cidade"), text("resp_uf"),
                     text("resp_fone"),  text("resp_celular"), text("resp_cpf"),    text("resp_rg")};
    request.generateFee = feeAnswer_;
    request.userCode = ui::Session::CurrentUserCode().toInt();
    request.login = ui::Session::CurrentLogin();
    request.today = Clock::today();
    lastSave_ = WriteEnrolmentSave(database(), request);
    if (lastSave_.duplicate)
        // Saved from another workstation since the check before the transaction: nothing is written.
        throw db::DbError(QStringLiteral("Esse aluno já está cadastrado para esse ano letivo e nessa turma. "
                                         "Nada foi gravado."),
                          {}, {});
}

void TfrmMatricula::afterSave(const db::Row& values, bool isNew) {
    (void)values;
    (void)isNew;
    if (lastSave_.feeOrder > 0)
        ui::Dialogs::info(QStringLiteral("Contas a receber lançado com sucesso. Lembre-se usar a rotina do caixa e receber "
                                         "esse valor do cliente."),
                          ui::Dialogs::information(), this);
}

// ---- the documents of an enrolment

db::Row TfrmMatricula::shownStudent() const {
    db::Row row = student_;
    const db::Row changes = studentChanges();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) row.insert(it.key(), it.value());
    return row;
}

void TfrmMatricula::PrintCustomerContract() {
    try {
        db::Database& db = db::Database::main();
        const ContractSettings settings = ReadContractSettings(db);
        if (!settings.contract) return;
        const db::Row company = ContractCompany(db);
        const db::Row schoolClass = turma_->row().value_or(db::Row());
        const int year = DigitsOnly(periodo_->code()).toInt();
        std::optional<Money> discounted;
        if (!descontado_->text().trimmed().isEmpty()) discounted = typedMoney(descontado_);
        const db::Row student = shownStudent();
        print::Preview(EnrolmentContract(
            company, ContractParameters(student, schoolClass, year, typedMoney(mensalidade_).value_or(Money()), discounted),
            ContractClauses()));
        if (settings.terms) print::Preview(PedagogicalTerms(company, student, year));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);  // the save goes on without the print
    }
}

void TfrmMatricula::printContractClick() {
    const QModelIndex index = listView()->currentIndex();
    if (!index.isValid() || isEditing()) return;
    if (!loadRow(listModel()->value(index.row(), QStringLiteral("codmatricula")))) return;
    if (!turma_->isFound()) {
        if (!ui::Dialogs::ask(QStringLiteral("Não foi informado a TURMA desse aluno. Deseja informar agora?"),
                              ui::Dialogs::attention(), this))
            return;
        btnAlterarClick();
        pages_->setCurrentIndex(1);
    }
    PrintCustomerContract();
}

void TfrmMatricula::printRequestClick() {
    const QModelIndex index = listView()->currentIndex();
    if (!index.isValid() || isEditing()) return;
    const int codmatricula = listModel()->value(index.row(), QStringLiteral("codmatricula")).toInt();
    try {
        db::Database& db = db::Database::main();
        const auto enrolment = db.first(QStringLiteral("select codcli, codturma from cadmatricula where codmatricula = :m"),
                                        {{"m", codmatricula}});
        if (!enrolment) return;
        const db::Row student = db.first(QStringLiteral("select * from cadcliente where codcli = :c"),
                                         {{"c", enrolment->value(QStringLiteral("codcli"))}})
                                    .value_or(db::Row());
        const db::Row schoolClass = db.first(QStringLiteral("select * from cadturmas where codturmas = :t"),
                                             {{"t", enrolment->value(QStringLiteral("codturma"))}})
                                        .value_or(db::Row());
        print::Preview(EnrolmentRequest(ContractCompany(db), codmatricula, student, schoolClass));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// ---- the pending documents

void TfrmMatricula::spdImprimirClick() {
    const int year = anoLista_->text().trimmed().toInt();
    std::optional<int> turma;
    QString className;
    if (filtrarTurma_->isChecked() && turmaLista_->currentIndex() >= 0) {
        turma = turmaLista_->currentData().toInt();
        className = turmaLista_->currentText();
    }
    QList<db::Row> rows;
    try {
        rows = PendingDocumentRows(db::Database::main(), year, turma);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (rows.isEmpty()) {
        ui::Dialogs::info(QStringLiteral("NÃO HÁ DOCUMENTOS PENDENTES"), QStringLiteral("ATENÇÃO"), this);
        return;
    }
    const print::TextPage page = PendingDocumentsPage(rows, ui::Session::CurrentLogin(), Clock::now(), className);
    print::Preview(page);
}

}  // namespace tessaly::students
