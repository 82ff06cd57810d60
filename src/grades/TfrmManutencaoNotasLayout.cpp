/*
 * Builds the hub's widgets once, from the constructor: a clock in the top bar, the year and class
 * boxes with their labels and the school logo, four filter check boxes, the student grid with two
 * progress bars, a column of command buttons with the card options, two floating panels and the
 * grid's popup menu. Other code finds these widgets by object name through button(), check() and
 * popupAction(), so the names must stay as they are. Signals connect the combos to chooseYear and
 * chooseClass, the check boxes to rebuildStudents and the menu items to the command methods.
 */
#include "grades/TfrmManutencaoNotas.h"

#include "core/Clock.h"
#include "grades/HubPanel.h"
#include "grades/reportcards/CardPrintOptions.h"
#include "students/ListWindowParts.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace tessaly::grades {

// The hub's layout: the year and class boxes, the student list, the buttons, the floating panels
// and the list's popup.

void TfrmManutencaoNotas::buildLayout() {
    addTitle(QStringLiteral("Manutenção do Boletim"));
    QPushButton* exit = addExitButton();
    // The exit button closes the window through QDialog::close.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // The time of day, just before "Sair".
    auto* clock = new QLabel(topBar());
    clock->setObjectName(QStringLiteral("lblHora"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    // The clock is inserted at the exit button's index, which pushes "Sair" one place to the
    // right.
    bar->insertWidget(bar->indexOf(exit), clock);
    auto* tick = new QTimer(this);
    // The clock label is the context object, so the connection ends if the label is destroyed.
    connect(tick, &QTimer::timeout, clock,
            [clock] { clock->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss"))); });
    tick->start(1000);
    // The label is set once at once, so it is not blank during the first second before the timer
    // fires.
    clock->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));

    auto* main = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    auto* yearBox = new QGroupBox(QStringLiteral("Selecione o Período Letivo Desejado:"), workArea());
    auto* yg = new QGridLayout(yearBox);
    years_ = new QComboBox(yearBox);
    years_->setObjectName(QStringLiteral("dbAnoler"));
    // The combo spans four columns. The labels fill rows 1 and 2, and the logo takes column 4
    // across both rows.
    yg->addWidget(years_, 0, 0, 1, 4);
    yearLabel_ = ui::NewBoldLabel(yearBox, QStringLiteral("lblAnoLetivo"));
    descriptionLabel_ = ui::NewBoldLabel(yearBox, QStringLiteral("lblDescricao"));
    startLabel_ = ui::NewBoldLabel(yearBox, QStringLiteral("lblInicio"));
    endLabel_ = ui::NewBoldLabel(yearBox, QStringLiteral("lblFim"));
    yg->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), yearBox), 1, 0);
    yg->addWidget(yearLabel_, 1, 1);
    yg->addWidget(new QLabel(QStringLiteral("Descrição:"), yearBox), 1, 2);
    yg->addWidget(descriptionLabel_, 1, 3);
    yg->addWidget(new QLabel(QStringLiteral("Início:"), yearBox), 2, 0);
    yg->addWidget(startLabel_, 2, 1);
    yg->addWidget(new QLabel(QStringLiteral("Fim..:"), yearBox), 2, 2);
    yg->addWidget(endLabel_, 2, 3);
    auto* logo = new QLabel(yearBox);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // The size is fixed before showSchoolLogo, because the image is scaled to logo->size().
    logo->setFixedSize(140, 48);
    logo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    yg->addWidget(logo, 1, 4, 2, 1);
    showSchoolLogo(logo);
    top->addWidget(yearBox, 1);

    auto* classBox = new QGroupBox(QStringLiteral("Selecione a Turma Desejada:"), workArea());
    auto* cg = new QGridLayout(classBox);
    classes_ = new QComboBox(classBox);
    classes_->setObjectName(QStringLiteral("rbTuram"));
    cg->addWidget(classes_, 0, 0, 1, 4);
    serieLabel_ = ui::NewBoldLabel(classBox, QStringLiteral("lblSerie"));
    turnoLabel_ = ui::NewBoldLabel(classBox, QStringLiteral("lblTurno"));
    cg->addWidget(new QLabel(QStringLiteral("Série:"), classBox), 1, 0);
    cg->addWidget(serieLabel_, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("Turno:"), classBox), 1, 2);
    cg->addWidget(turnoLabel_, 1, 3);
    cg->setColumnStretch(1, 1);
    cg->setRowStretch(2, 1);
    top->addWidget(classBox, 1);

    auto* checks = new QGridLayout;
    main->addLayout(checks);
    const QList<QPair<QString, QString>> boxes{
        {QStringLiteral("chkTransferidos"), QStringLiteral("Mostrar Alunos Transferidos e Desistentes")},
        {QStringLiteral("chkRecuperacao"), QStringLiteral("Mostrar Alunos que ficaram em recuperação")},
        {QStringLiteral("chkMedia"), QStringLiteral("Mostrar Alunos que passaram por média")},
        {QStringLiteral("chkInfantil"), QStringLiteral("Mostrar Somente Infantil")}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* c = new QCheckBox(boxes.at(i).second, workArea());
        c->setObjectName(boxes.at(i).first);
        // Two boxes per row: index i goes to row i / 2, column i % 2. For example, chkMedia (i =
        // 2) lands at row 1, column 0, and chkInfantil at row 1, column 1.
        checks->addWidget(c, i / 2, i % 2);
    }
    printLink_ = new QLabel(QStringLiteral("<a href=\"imprimir\">Clique aqui para IMPRIMIR</a>"), workArea());
    printLink_->setObjectName(QStringLiteral("lblImprimirRecuperacao"));
    printLink_->hide();
    // Sits in column 2 of the second row, and is shown only while chkRecuperacao is ticked.
    checks->addWidget(printLink_, 1, 2);
    checks->setColumnStretch(2, 1);

    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);
    auto* titleRow = new QHBoxLayout;
    studentBar_ = new QProgressBar(workArea());
    studentBar_->setObjectName(QStringLiteral("pbAlunos"));
    disciplineBar_ = new QProgressBar(workArea());
    disciplineBar_->setObjectName(QStringLiteral("pbDisciplinas"));
    // Both bars stay hidden until a check shows them.
    studentBar_->hide();
    disciplineBar_->hide();
    auto* listTitle = ui::NewBoldLabel(workArea(), QStringLiteral("lblSelecioneAluno"));
    listTitle->setText(QStringLiteral("SELECIONE O ALUNO DESEJADO"));
    titleRow->addWidget(studentBar_, 1);
    titleRow->addWidget(listTitle);
    titleRow->addWidget(disciplineBar_, 1);
    left->addLayout(titleRow);
    // Shown while the list is one kept from an earlier choice of year or class (refreshCount()).
    auto* listOrigin = ui::NewBoldLabel(workArea(), QStringLiteral("lblListaMantida"));
    listOrigin->setStyleSheet(QStringLiteral("color: #b00000;"));
    listOrigin->hide();
    left->addWidget(listOrigin);
    students_ = new ui::QueryModel(this);
    studentView_ = new QTableView(workArea());
    studentView_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(studentView_);
    studentView_->setModel(students_);
    // With CustomContextMenu, a right-click emits customContextMenuRequested. Its point is in
    // viewport coordinates, so it is mapped to global before the popup opens.
    studentView_->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(studentView_, 1);
    countLabel_ = ui::NewBoldLabel(workArea(), QStringLiteral("lblQtAlunos"));
    left->addWidget(countLabel_);

    auto* buttons = new QVBoxLayout;
    body->addLayout(buttons);
    const QList<QPair<QString, QString>> commands{
        {QStringLiteral("btnMapaNotas"), QStringLiteral("Imprimir Mapa de Notas")},
        {QStringLiteral("btnRelacaoNotas"), QStringLiteral("Imprimir Relação de Notas")},
        {QStringLiteral("btnRecuperacaoSemestral"),
         QStringLiteral("Imprimir Relação de Alunos em Recuperação Semestral")},
        {QStringLiteral("btnChecarDisciplinas"), QStringLiteral("Checar Disciplinas do Boletim")},
        {QStringLiteral("btnRecuperacao"), QStringLiteral("Mostrar Alunos em Recuperação")},
        {QStringLiteral("btnBlocoNotas"), QStringLiteral("Bloco de Notas")},
        {QStringLiteral("btnClassificacao"), QStringLiteral("Classificação Bimestral")}};
    for (const auto& c : commands) {
        auto* b = new QPushButton(c.second, workArea());
        b->setObjectName(c.first);
        b->setAutoDefault(false);
        // Every command button starts disabled. Of them, only btnChecarDisciplinas and
        // btnRecuperacao are connected in this method.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    cardOptions_ = new CardPrintOptions(workArea());
    buttons->addWidget(cardOptions_);
    buttons->addStretch(1);

    // activated fires only on a user's pick, not on setCurrentIndex, so filling a combo in code
    // does not re-run the choice.
    connect(years_, qOverload<int>(&QComboBox::activated), this, &TfrmManutencaoNotas::chooseYear);
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmManutencaoNotas::chooseClass);
    connect(studentView_, &QTableView::doubleClicked, this, [this] { openStudent(); });
    connect(studentView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(studentView_->viewport()->mapToGlobal(at)); });
    connect(check(QStringLiteral("chkTransferidos")), &QCheckBox::clicked, this,
            [this] { rebuildStudents(StudentListKind::Class); });
    // Ticking shows the print link and lists StayedInRecovery. Unticking hides the link and goes
    // back to the Class list.
    connect(check(QStringLiteral("chkRecuperacao")), &QCheckBox::clicked, this, [this](bool on) {
        printLink_->setVisible(on);
        rebuildStudents(on ? StudentListKind::StayedInRecovery : StudentListKind::Class);
    });
    connect(check(QStringLiteral("chkMedia")), &QCheckBox::clicked, this,
            [this](bool on) { rebuildStudents(on ? StudentListKind::PassedByAverage : StudentListKind::Class); });
    // The class combo is refilled first, then its current index is chosen again, so the student
    // list follows the new class list.
    connect(check(QStringLiteral("chkInfantil")), &QCheckBox::clicked, this, [this] {
        loadClasses();
        chooseClass(classes_->currentIndex());
    });
    connect(button(QStringLiteral("btnChecarDisciplinas")), &QPushButton::clicked, this,
            &TfrmManutencaoNotas::checkReportCardClick);
    connect(button(QStringLiteral("btnRecuperacao")), &QPushButton::clicked, this,
            &TfrmManutencaoNotas::toggleRecoveryButton);

    // The first RowColours member is left empty. The second takes each row's colour from its
    // status column.
    ui::SetRowColours(
        studentView_,
        ui::RowColours{{}, [this](const QModelIndex& i) {
                           return StudentStatusColour(students_->value(i.row(), QStringLiteral("status")).toString());
                       }});
}

void TfrmManutencaoNotas::showSchoolLogo(QLabel* logo) {
    // The picture stored with the school; any failure leaves the logo empty.
    try {
        // Reads FotoEmpresa from one cadempresa row. The image is kept in schoolPicture_ even when
        // it is null, for the report cards.
        const QImage image = print::PageReport::pictureFromBlob(
            db::Database::main().scalar(QStringLiteral("select FotoEmpresa from cadempresa limit 1")).toByteArray());
        schoolPicture_ = image;
        // The logo is scaled to fit 140x48 with its aspect ratio kept.
        if (!image.isNull())
            logo->setPixmap(
                QPixmap::fromImage(image.scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const db::DbError&) {
        // Only a DbError is caught here.
        logo->clear();
    }
}

void TfrmManutencaoNotas::buildPanels() {
    QPushButton* close = nullptr;
    // NewPanel hands back the panel's close button through &close. The same variable is reused for
    // the roll-call panel.
    transferPanel_ =
        NewPanel(this, QStringLiteral("pnlTransferencia"), QStringLiteral("SELECIONE A NOVA TURMA DO ALUNO"), &close);
    connect(close, &QPushButton::clicked, this, &TfrmManutencaoNotas::closeTransferPanel);
    // The cast relies on NewPanel giving its panels a QVBoxLayout.
    auto* tl = static_cast<QVBoxLayout*>(transferPanel_->layout());
    transferStudent_ = ui::NewBoldLabel(transferPanel_, QStringLiteral("lblAlunoTransferencia"));
    tl->addWidget(transferStudent_);
    tl->addWidget(new QLabel(QStringLiteral("TURMA"), transferPanel_));
    targetCombo_ = new QComboBox(transferPanel_);
    targetCombo_->setObjectName(QStringLiteral("cbNovaTurma"));
    targetCombo_->setMinimumWidth(320);
    tl->addWidget(targetCombo_);
    targetInfo_ = new QLabel(transferPanel_);
    targetInfo_->setObjectName(QStringLiteral("lblNovaTurma"));
    tl->addWidget(targetInfo_);
    transferButton_ = new QPushButton(QStringLiteral("TRANSFERIR"), transferPanel_);
    transferButton_->setObjectName(QStringLiteral("btnTransferir"));
    transferButton_->setAutoDefault(false);
    tl->addWidget(transferButton_);
    connect(transferButton_, &QPushButton::clicked, this, &TfrmManutencaoNotas::confirmTransfer);
    // The info line follows the combo. An index out of range, such as the -1 from clear() in
    // transferClick, empties it.
    connect(targetCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0 || i >= targetRows_.size()) {
            targetInfo_->clear();
            return;
        }
        const db::Row& r = targetRows_.at(i);
        targetInfo_->setText(QStringLiteral("TURMA: %1   SÉRIE: %2   GRAU: %3   TURNO: %4   PESO 2: %5")
                                 .arg(r.value("turma").toString(), r.value("seriehistorico").toString(),
                                      r.value("grauhistorico").toString(), r.value("turno").toString(),
                                      r.value("peso2").toString()));
    });

    rollCallPanel_ =
        NewPanel(this, QStringLiteral("pnlNumeroChamada"), QStringLiteral("MODIFICAR NÚMERO DA CHAMADA"), &close);
    auto* rl = static_cast<QVBoxLayout*>(rollCallPanel_->layout());
    rl->addWidget(new QLabel(QStringLiteral("ALUNO(A)"), rollCallPanel_));
    rollCallStudent_ = ui::NewBoldLabel(rollCallPanel_, QStringLiteral("lblAlunoChamada"));
    rl->addWidget(rollCallStudent_);
    rl->addWidget(new QLabel(QStringLiteral("NÚMERO DA CHAMADA"), rollCallPanel_));
    rollCallEdit_ = new QLineEdit(rollCallPanel_);
    rollCallEdit_->setObjectName(QStringLiteral("edtNumChamada"));
    // Typed text is put in upper case as the user types.
    students::TypeInUpperCase(rollCallEdit_);
    rl->addWidget(rollCallEdit_);
    // Leaving the box and pressing the panel's close button both go through rollCallLeft. So
    // closing an unedited number just hides the panel, while an edited one is written first.
    ui::OnEditingFinished(rollCallEdit_, this, [this] { rollCallLeft(); });
    connect(close, &QPushButton::clicked, this,
            [this] { ui::RunEditingStep(rollCallEdit_, [this] { rollCallLeft(); }); });
}

void TfrmManutencaoNotas::buildPopup() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item {
        const char* name;
        const char* text;
        // A member-function pointer. It is null for items that trigger no command.
        void (TfrmManutencaoNotas::*slot)();
        bool separatorAfter;
    };
    // Commands attach to an item by its object name, never by its caption.
    const Item items[] = {
        {"ImprimiroBoletimdesseAluno1", "Imprimir o Boletim desse Aluno", &TfrmManutencaoNotas::reportCardClick, false},
        {"ImprimirBoltimNotaFinal1", "Imprimir Boltim Nota Final", &TfrmManutencaoNotas::finalGradeCardClick, false},
        {"VisualizaNotasdaTurma1", "Visualiza Notas da Turma", nullptr, false},
        {"ManutencaodeHistorico1", "Manutenção de Histórico", &TfrmManutencaoNotas::transcriptRowsClick, true},
        {"ImprimirTodososBoletinsdessaTurma1", "Imprimir Todos os Boletins dessa Turma",
         &TfrmManutencaoNotas::classReportCardsClick, true},
        {"MudaralunodeTurma1", "Mudar aluno de Turma", &TfrmManutencaoNotas::transferClick, true},
        {"Verificarasdisciplinasdestealuno1", "Verificar as disciplinas deste aluno",
         &TfrmManutencaoNotas::checkStudentClick, false},
        {"Verificarasdisciplinasdestaturma1", "Verificar as disciplinas desta turma",
         &TfrmManutencaoNotas::checkClassClick, true},
        {"Verificahistoricoescolardestealuno1", "Verifica histórico escolar deste aluno",
         &TfrmManutencaoNotas::checkTranscriptClick, true},
        {"Mudarnumerodachamada1", "Mudar número da chamada", &TfrmManutencaoNotas::rollCallClick, false},
        {"OrganizarNumerodaChamada1", "Organizar Número da Chamada", &TfrmManutencaoNotas::renumberClick, true},
        {"Corrigirnotasdessealuno1", "Corrigir notas desse aluno", &TfrmManutencaoNotas::correctGradesClick, false},
        {"ImprimiroConceitoNotao1", "Imprimir o Conceito(Notação)", nullptr, false},
    };
    // Items are added in table order, with a separator after each one flagged separatorAfter.
    for (const Item& item : items) {
        QAction* a = popup_->addAction(QString::fromUtf8(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
        if (item.slot)
            connect(a, &QAction::triggered, this, item.slot);
        // Without a slot: "Visualiza Notas da Turma", enabled by the hub's print commands when they attach
        // to it, and "Imprimir o Conceito(Notação)", which prints nothing.
        if (!item.slot || (item.slot == &TfrmManutencaoNotas::transcriptRowsClick &&
                           !ui::ActionRegistry::hasWindow(QStringLiteral("TfrmManutencaoHistorico"))))
            a->setEnabled(false);
        if (item.separatorAfter) popup_->addSeparator();
    }
    const struct {
        const char* name;
        const char* text;
        void (TfrmManutencaoNotas::*slot)(int);
        int group;
    } concepts[] = {
        {"ImprimiroConceitodessealuno1", "Imprimir o Conceito desse aluno", &TfrmManutencaoNotas::studentConceptsClick, 1},
        {"ImprimirTodososconceitosdessaturma1", "Imprimir Todos os conceitos dessa turma",
         &TfrmManutencaoNotas::classConceptsClick, 2}};
    for (const auto& c : concepts) {
        QMenu* sub = popup_->addMenu(QString::fromUtf8(c.text));
        sub->menuAction()->setObjectName(QString::fromLatin1(c.name));
        // Four bimester actions per submenu, named N<k>Bimestre<group>. For example, the third
        // bimester of the class submenu is N3Bimestre2.
        for (int k = 1; k <= 4; ++k) {
            QAction* a = sub->addAction(QStringLiteral("%1º Bimestre").arg(k));
            a->setObjectName(QStringLiteral("N%1Bimestre%2").arg(k).arg(c.group));
            // The member pointer and k are captured by value, so each action calls its own slot
            // with its own bimester. For example, N3Bimestre2 calls classConceptsClick(3).
            connect(a, &QAction::triggered, this, [this, slot = c.slot, k] { (this->*slot)(k); });
        }
    }
}

}  // namespace tessaly::grades
