#include "grades/TfrmManutencaoNotas.h"

#include "core/Clock.h"
#include "grades/GradeStore.h"
#include "grades/GradeWindows.h"
#include "grades/GradeWords.h"
#include "grades/HubPanel.h"
#include "grades/TFrmManutencaoNotacao.h"
#include "grades/TfrmRelDisciplinas.h"
#include "grades/prints/HubPrintCommands.h"
#include "grades/reportcards/CardPrintOptions.h"
#include "grades/reportcards/ReportCardRuns.h"
#include "print/PageReport.h"
#include "students/ListWindowParts.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::grades {

namespace {

const QString kFinished = QStringLiteral("Processo concluído com sucesso!!!");

QLabel* BoldLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Lets the user drag a floating panel by its body or its title.
class PanelDrag : public QObject {
public:
    PanelDrag(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) return false;
                grab_ = e->globalPosition().toPoint() - panel_->pos();
                dragging_ = true;
                return true;
            }
            case QEvent::MouseMove:
                if (!dragging_) return false;
                panel_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_);
                return true;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                return false;
            default:
                return false;
        }
    }

private:
    QWidget* panel_;
    QPoint grab_;
    bool dragging_ = false;
};

}  // namespace

QFrame* NewPanel(QWidget* parent, const QString& name, const QString& title, QPushButton** close) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f4f4f4; border: 2px solid #3c6e9e; }").arg(name));
    auto* layout = new QVBoxLayout(panel);
    auto* titleRow = new QHBoxLayout;
    auto* caption = new QLabel(title, panel);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    titleRow->addWidget(caption, 1);
    auto* drag = new PanelDrag(panel);
    panel->installEventFilter(drag);
    caption->installEventFilter(drag);
    caption->setCursor(Qt::SizeAllCursor);
    *close = new QPushButton(QStringLiteral("X"), panel);
    (*close)->setObjectName(QStringLiteral("btnFechar"));
    (*close)->setFixedWidth(28);
    (*close)->setAutoDefault(false);
    titleRow->addWidget(*close);
    layout->addLayout(titleRow);
    panel->hide();
    return panel;
}

void Centre(QWidget* panel, QWidget* on) {
    panel->adjustSize();
    panel->move((on->width() - panel->width()) / 2, (on->height() - panel->height()) / 2);
    panel->raise();
    panel->show();
}

QColor StudentStatusColour(const QString& status) {
    if (SameWord(status, words::Transferido)) return QColor(Qt::red);
    if (SameWord(status, words::Desistente)) return QColor(Qt::blue);
    return {};
}

QColor DisciplineLineColour(const QString& situacao) {
    return SameWord(situacao, words::Recuperacao) ? QColor(Qt::red) : QColor();
}

TfrmManutencaoNotas::TfrmManutencaoNotas(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmManutencaoNotas"));
    setWindowTitle(QStringLiteral("Manutenção do Boletim"));
    resize(1100, 680);
    buildLayout();
    buildPanels();
    buildPopup();
    prints_ = new prints::HubPrintCommands(*this);
    loadYears();
}

void TfrmManutencaoNotas::buildLayout() {
    addTitle(QStringLiteral("Manutenção do Boletim"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    auto* clock = new QLabel(topBar());
    clock->setObjectName(QStringLiteral("lblHora"));
    bar->addWidget(clock);
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, clock,
            [clock] { clock->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss"))); });
    tick->start(1000);
    clock->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
    auto* exit = new QPushButton(QStringLiteral("Sair [ESC]"), topBar());
    exit->setObjectName(QStringLiteral("btnSair"));
    exit->setAutoDefault(false);
    exit->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    auto* main = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    auto* yearBox = new QGroupBox(QStringLiteral("Selecione o Período Letivo Desejado:"), workArea());
    auto* yg = new QGridLayout(yearBox);
    years_ = new QComboBox(yearBox);
    years_->setObjectName(QStringLiteral("dbAnoler"));
    yg->addWidget(years_, 0, 0, 1, 4);
    yearLabel_ = BoldLabel(yearBox, QStringLiteral("lblAnoLetivo"));
    descriptionLabel_ = BoldLabel(yearBox, QStringLiteral("lblDescricao"));
    startLabel_ = BoldLabel(yearBox, QStringLiteral("lblInicio"));
    endLabel_ = BoldLabel(yearBox, QStringLiteral("lblFim"));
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
    serieLabel_ = BoldLabel(classBox, QStringLiteral("lblSerie"));
    turnoLabel_ = BoldLabel(classBox, QStringLiteral("lblTurno"));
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
        checks->addWidget(c, i / 2, i % 2);
    }
    printLink_ = new QLabel(QStringLiteral("<a href=\"imprimir\">Clique aqui para IMPRIMIR</a>"), workArea());
    printLink_->setObjectName(QStringLiteral("lblImprimirRecuperacao"));
    printLink_->hide();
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
    studentBar_->hide();
    disciplineBar_->hide();
    auto* listTitle = BoldLabel(workArea(), QStringLiteral("lblSelecioneAluno"));
    listTitle->setText(QStringLiteral("SELECIONE O ALUNO DESEJADO"));
    titleRow->addWidget(studentBar_, 1);
    titleRow->addWidget(listTitle);
    titleRow->addWidget(disciplineBar_, 1);
    left->addLayout(titleRow);
    students_ = new ui::QueryModel(this);
    studentView_ = new QTableView(workArea());
    studentView_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(studentView_);
    studentView_->setModel(students_);
    studentView_->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(studentView_, 1);
    countLabel_ = BoldLabel(workArea(), QStringLiteral("lblQtAlunos"));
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
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    cardOptions_ = new CardPrintOptions(workArea());
    buttons->addWidget(cardOptions_);
    buttons->addStretch(1);

    connect(years_, qOverload<int>(&QComboBox::activated), this, &TfrmManutencaoNotas::chooseYear);
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmManutencaoNotas::chooseClass);
    connect(studentView_, &QTableView::doubleClicked, this, [this] { openStudent(); });
    connect(studentView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(studentView_->viewport()->mapToGlobal(at)); });
    connect(check(QStringLiteral("chkTransferidos")), &QCheckBox::clicked, this,
            [this] { rebuildStudents(StudentListKind::Class); });
    connect(check(QStringLiteral("chkRecuperacao")), &QCheckBox::clicked, this, [this](bool on) {
        printLink_->setVisible(on);
        rebuildStudents(on ? StudentListKind::StayedInRecovery : StudentListKind::Class);
    });
    connect(check(QStringLiteral("chkMedia")), &QCheckBox::clicked, this,
            [this](bool on) { rebuildStudents(on ? StudentListKind::PassedByAverage : StudentListKind::Class); });
    connect(check(QStringLiteral("chkInfantil")), &QCheckBox::clicked, this, [this] {
        loadClasses();
        chooseClass(classes_->currentIndex());
    });
    connect(button(QStringLiteral("btnChecarDisciplinas")), &QPushButton::clicked, this,
            &TfrmManutencaoNotas::checkReportCardClick);
    connect(button(QStringLiteral("btnRecuperacao")), &QPushButton::clicked, this,
            &TfrmManutencaoNotas::toggleRecoveryButton);

    ui::SetRowColours(
        studentView_,
        ui::RowColours{{}, [this](const QModelIndex& i) {
                           return StudentStatusColour(students_->value(i.row(), QStringLiteral("status")).toString());
                       }});
}

void TfrmManutencaoNotas::showSchoolLogo(QLabel* logo) {
    // The picture stored with the school; any failure leaves the logo empty.
    try {
        const QImage image = print::PageReport::pictureFromBlob(
            db::Database::main().scalar(QStringLiteral("select FotoEmpresa from cadempresa limit 1")).toByteArray());
        schoolPicture_ = image;
        if (!image.isNull())
            logo->setPixmap(
                QPixmap::fromImage(image.scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const db::DbError&) {
        logo->clear();
    }
}

void TfrmManutencaoNotas::buildPanels() {
    QPushButton* close = nullptr;
    transferPanel_ =
        NewPanel(this, QStringLiteral("pnlTransferencia"), QStringLiteral("SELECIONE A NOVA TURMA DO ALUNO"), &close);
    connect(close, &QPushButton::clicked, this, &TfrmManutencaoNotas::closeTransferPanel);
    auto* tl = static_cast<QVBoxLayout*>(transferPanel_->layout());
    transferStudent_ = BoldLabel(transferPanel_, QStringLiteral("lblAlunoTransferencia"));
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
    rollCallStudent_ = BoldLabel(rollCallPanel_, QStringLiteral("lblAlunoChamada"));
    rl->addWidget(rollCallStudent_);
    rl->addWidget(new QLabel(QStringLiteral("NÚMERO DA CHAMADA"), rollCallPanel_));
    rollCallEdit_ = new QLineEdit(rollCallPanel_);
    rollCallEdit_->setObjectName(QStringLiteral("edtNumChamada"));
    students::TypeInUpperCase(rollCallEdit_);
    rl->addWidget(rollCallEdit_);
    connect(rollCallEdit_, &QLineEdit::editingFinished, this, &TfrmManutencaoNotas::rollCallLeft);
    connect(close, &QPushButton::clicked, this, &TfrmManutencaoNotas::rollCallLeft);
}

void TfrmManutencaoNotas::buildPopup() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item {
        const char* name;
        const char* text;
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
        for (int k = 1; k <= 4; ++k) {
            QAction* a = sub->addAction(QStringLiteral("%1º Bimestre").arg(k));
            a->setObjectName(QStringLiteral("N%1Bimestre%2").arg(k).arg(c.group));
            connect(a, &QAction::triggered, this, [this, slot = c.slot, k] { (this->*slot)(k); });
        }
    }
}

QAction* TfrmManutencaoNotas::popupAction(const QString& objectName) const {
    return popup_->findChild<QAction*>(objectName);
}

QPushButton* TfrmManutencaoNotas::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

QCheckBox* TfrmManutencaoNotas::check(const QString& objectName) const { return findChild<QCheckBox*>(objectName); }

// ---------------------------------------------------------------- selection

void TfrmManutencaoNotas::loadYears() {
    try {
        yearRows_ = db::Database::main().rows(
            QStringLiteral("select codletivo, descricao, inicio, fim from cadperiodoletivo order by codletivo desc"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    years_->clear();
    int current = 0;
    for (int i = 0; i < yearRows_.size(); ++i) {
        years_->addItem(yearRows_.at(i).value(QStringLiteral("descricao")).toString());
        if (yearRows_.at(i).value(QStringLiteral("codletivo")).toInt() == Clock::today().year()) current = i;
    }
    if (yearRows_.isEmpty()) return;
    years_->setCurrentIndex(current);
    showYearLabels();
    loadClasses();
    chooseClass(classes_->currentIndex());
}

void TfrmManutencaoNotas::showYearLabels() {
    const int i = years_->currentIndex();
    const db::Row r = i >= 0 && i < yearRows_.size() ? yearRows_.at(i) : db::Row{};
    yearLabel_->setText(r.value(QStringLiteral("codletivo")).toString());
    descriptionLabel_->setText(r.value(QStringLiteral("descricao")).toString());
    startLabel_->setText(ui::FormatDate(r.value(QStringLiteral("inicio"))));
    endLabel_->setText(ui::FormatDate(r.value(QStringLiteral("fim"))));
}

void TfrmManutencaoNotas::loadClasses() {
    classRows_.clear();
    const int year = currentYear();
    try {
        db::Database& db = db::Database::main();
        const ListStatement own = HubClassList(year, check(QStringLiteral("chkInfantil"))->isChecked());
        classRows_ = db.rows(own.sql, own.params);
        if (classRows_.isEmpty()) {
            const ListStatement fallback = HubFallbackClassList(year);
            classRows_ = db.rows(fallback.sql, fallback.params);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    classes_->clear();
    for (const db::Row& r : classRows_) classes_->addItem(r.value(QStringLiteral("turma")).toString());
    if (!classRows_.isEmpty()) classes_->setCurrentIndex(0);
}

void TfrmManutencaoNotas::chooseYear(int index) {
    if (index < 0 || index >= yearRows_.size()) return;
    showYearLabels();
    loadClasses();
    // The old class's students do not belong to the new year: the list waits for a class choice.
    emptyStudents();
}

void TfrmManutencaoNotas::chooseClass(int index) {
    const db::Row cls = index >= 0 && index < classRows_.size() ? classRows_.at(index) : db::Row{};
    serieLabel_->setText(cls.value(QStringLiteral("turma")).toString());
    turnoLabel_->setText(cls.value(QStringLiteral("turno")).toString());
    if (currentYear() != Clock::today().year() && ui::Session::CurrentMayChangeGrades() != QLatin1String("S")) {
        emptyStudents();
        ui::Dialogs::warn(QStringLiteral("Você não tem permissão para alterar notas fora do período letivo"),
                          ui::Dialogs::attention(), this);
        return;
    }
    button(QStringLiteral("btnRecuperacao"))->setEnabled(true);
    int disciplines = 0;
    if (!cls.isEmpty()) {
        try {
            disciplines = db::Database::main()
                              .scalar(QStringLiteral("select count(*) from disciplinas d join caddisciplina c "
                                                     "on c.coddisciplina = d.coddisciplina where d.codturma = :t"),
                                      {{QStringLiteral("t"), cls.value(QStringLiteral("codturmas"))}})
                              .toInt();
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    if (disciplines == 0)
        ui::Dialogs::info(
            QStringLiteral("Não existem disciplinas cadastradas nessa turma. Por favor, cadastre-as antes de "
                           "continuar"),
            ui::Dialogs::attention(), this);
    rebuildStudents(StudentListKind::Class);
    for (const char* name :
         {"btnClassificacao", "btnRecuperacaoSemestral", "btnMapaNotas", "btnRelacaoNotas", "btnBlocoNotas"})
        button(QString::fromLatin1(name))->setEnabled(!cls.isEmpty());
    if (students_->rowCount() > 0) {
        button(QStringLiteral("btnChecarDisciplinas"))->setEnabled(true);
    } else {
        ui::Dialogs::info(
            QStringLiteral("Não foram encontrados alunos matriculados nessa turma e nesse período letivo"),
            ui::Dialogs::attention(), this);
    }
}

void TfrmManutencaoNotas::rebuildStudents(StudentListKind kind) {
    listStudents(kind, check(QStringLiteral("chkTransferidos"))->isChecked());
}

void TfrmManutencaoNotas::listStudents(StudentListKind kind, bool showTransferred) {
    const db::Row cls = currentClass();
    if (cls.isEmpty() || currentYear() == 0) {
        emptyStudents();
        return;
    }
    studentList_ = HubStudentList(currentYear(), cls.value(QStringLiteral("codturmas")).toInt(), kind, showTransferred);
    try {
        students_->setHeaders({QStringLiteral("CÓDIGO"), QStringLiteral("ALUNO"), QStringLiteral("CHAMADA"),
                               QStringLiteral("TURMA"), QStringLiteral("ANO"), QStringLiteral("MATRÍCULA"),
                               QStringLiteral("SITUAÇÃO")});
        students_->load(studentList_.sql, studentList_.params);
    } catch (const db::DbError& e) {
        students_->close();
        ui::Dialogs::dbError(e, this);
    }
    // CHAMADA, CÓDIGO, MATRÍCULA, ALUNO.
    QHeaderView* header = studentView_->horizontalHeader();
    for (int logical : {3, 4, 6}) studentView_->setColumnHidden(logical, true);
    header->moveSection(header->visualIndex(2), 0);
    header->moveSection(header->visualIndex(5), 2);
    studentView_->setColumnWidth(2, 70);
    studentView_->setColumnWidth(0, 70);
    studentView_->setColumnWidth(5, 90);
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
}

void TfrmManutencaoNotas::emptyStudents() {
    students_->close();
    studentList_ = {};
    refreshCount();
}

void TfrmManutencaoNotas::refreshCount() {
    countLabel_->setText(QStringLiteral("Qt. Alunos: %1").arg(students_->rowCount(), 2, 10, QLatin1Char('0')));
}

void TfrmManutencaoNotas::toggleRecoveryButton() {
    QPushButton* b = button(QStringLiteral("btnRecuperacao"));
    recoveryListed_ = !recoveryListed_;
    rebuildStudents(recoveryListed_ ? StudentListKind::RecoveryButton : StudentListKind::AllCurrent);
    b->setText(recoveryListed_ ? QStringLiteral("Mostrar Todos os Alunos")
                               : QStringLiteral("Mostrar Alunos em Recuperação"));
}

int TfrmManutencaoNotas::currentYear() const {
    const int i = years_->currentIndex();
    return i >= 0 && i < yearRows_.size() ? yearRows_.at(i).value(QStringLiteral("codletivo")).toInt() : 0;
}

db::Row TfrmManutencaoNotas::currentClass() const {
    const int i = classes_->currentIndex();
    return i >= 0 && i < classRows_.size() ? classRows_.at(i) : db::Row{};
}

void TfrmManutencaoNotas::selectStudent(int row) {
    if (row < 0 || row >= students_->rowCount()) return;
    studentView_->setCurrentIndex(students_->index(row, 1));
    studentView_->selectRow(row);
}

HubSelection TfrmManutencaoNotas::selection() const {
    HubSelection s;
    s.year = currentYear();
    s.classRow = currentClass();
    const int row = studentRow();
    if (row >= 0) s.student = students_->rowAt(row);
    s.studentList = studentList_;
    s.showTransferred = check(QStringLiteral("chkTransferidos"))->isChecked();
    return s;
}

int TfrmManutencaoNotas::studentRow() const {
    const QModelIndex i = studentView_->currentIndex();
    return i.isValid() && i.row() < students_->rowCount() ? i.row() : -1;
}

int TfrmManutencaoNotas::studentCount() const { return students_->rowCount(); }

bool TfrmManutencaoNotas::moveStudent(StudentMove move) {
    const int n = students_->rowCount();
    if (n == 0) return false;
    int row = studentRow();
    switch (move) {
        case StudentMove::First:
            row = 0;
            break;
        case StudentMove::Previous:
            row = qMax(0, row - 1);
            break;
        case StudentMove::Next:
            row = qMin(n - 1, row + 1);
            break;
        case StudentMove::Last:
            row = n - 1;
            break;
    }
    selectStudent(row);
    return true;
}

QList<StudentRef> TfrmManutencaoNotas::listedStudents() const {
    QList<StudentRef> out;
    for (int r = 0; r < students_->rowCount(); ++r)
        out << StudentRef{students_->value(r, QStringLiteral("codcli")).toInt(),
                          students_->value(r, QStringLiteral("codmatricula")).toInt()};
    return out;
}

// ---------------------------------------------------------------- report cards

CardRunInput TfrmManutencaoNotas::cardInput(bool wholeList) {
    CardRunInput in;
    in.year = currentYear();
    in.classRow = currentClass();
    in.hubPicture = schoolPicture_;
    const auto ref = [this](int r) {
        return CardStudentRef{students_->value(r, QStringLiteral("codcli")).toInt(),
                              students_->value(r, QStringLiteral("codmatricula")).toInt(),
                              students_->value(r, QStringLiteral("cliente")).toString(),
                              students_->value(r, QStringLiteral("numchamada")).toInt(), r + 1};
    };
    if (wholeList) {
        students_->fetchAll();
        for (int r = 0; r < students_->rowCount(); ++r) in.students << ref(r);
    } else if (studentRow() >= 0) {
        in.students << ref(studentRow());
    }
    return in;
}

void TfrmManutencaoNotas::reportCardClick() {
    const CardRunInput in = cardInput(false);
    if (in.students.isEmpty()) return;
    try {
        ReportCardPrinter(db::Database::main()).printStudent(in, cardOptions_->choice());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::classReportCardsClick() {
    if (studentRow() < 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja imprimir todos os boletins de uma vez dessa turma?"),
                          ui::Dialogs::attention(), this))
        return;
    const CardRunInput in = cardInput(true);
    try {
        ReportCardPrinter(db::Database::main()).printClass(in, cardOptions_->choice());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::finalGradeCardClick() {
    const CardRunInput in = cardInput(false);
    if (in.students.isEmpty()) return;
    try {
        ReportCardPrinter(db::Database::main()).printFinalGrade(in);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::studentConceptsClick(int bimester) {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    try {
        ReportCardPrinter(db::Database::main()).printConcepts(s.year, bimester, s.codcli(), 0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoNotas::classConceptsClick(int bimester) {
    const HubSelection s = selection();
    if (s.codturma() == 0) return;
    try {
        ReportCardPrinter(db::Database::main()).printConcepts(s.year, bimester, 0, s.codturma());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// ---------------------------------------------------------------- opening a student

void TfrmManutencaoNotas::openStudent() {
    const HubSelection s = selection();
    if (!s.hasStudent() || s.codturma() == 0) return;
    try {
        disciplineBar_->show();
        disciplineBar_->setRange(0, 0);
        EnsureStudentGradeRows(db::Database::main(), s.year, s.codturma(), StudentRef{s.codcli(), s.codmatricula()});
        if (s.seriehistorico() != 0) CheckTranscriptRows(db::Database::main(), s.year, s.codturma(), s.codcli());
        disciplineBar_->hide();
    } catch (const db::DbError& e) {
        disciplineBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (s.seriehistorico() != 0) {
        TfrmRelDisciplinas chooser(*this, this);
        RunModal(chooser);
    } else {
        TFrmManutencaoNotacao concepts(*this, this);
        RunModal(concepts);
    }
    raise();
    activateWindow();
}

bool TfrmManutencaoNotas::handleKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && studentView_->hasFocus()) {
        openStudent();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- class transfer

void TfrmManutencaoNotas::transferClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente mudar a turma desse aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        const ListStatement targets = TransferTargets(s.classRow);
        targetRows_ = db::Database::main().rows(targets.sql, targets.params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    targetCombo_->clear();
    for (const db::Row& r : targetRows_) targetCombo_->addItem(r.value(QStringLiteral("turma")).toString());
    transferStudent_->setText(QStringLiteral("ALUNO (A): %1").arg(s.studentName()));
    transferButton_->setEnabled(true);
    studentView_->setEnabled(false);
    Centre(transferPanel_, this);
}

void TfrmManutencaoNotas::confirmTransfer() {
    const int i = targetCombo_->currentIndex();
    if (i < 0 || i >= targetRows_.size()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente transferir esse aluno de turma?"), ui::Dialogs::attention(),
                          this))
        return;
    transferButton_->setEnabled(false);
    const TransferOutcome out = TransferStudent(db::Database::main(), selection().codmatricula(),
                                                targetRows_.at(i).value(QStringLiteral("codturmas")).toInt());
    if (!out.done) {
        ui::Dialogs::warn(TransferRefusedMessage(), ui::Dialogs::attention(), this);
        return;
    }
    closeTransferPanel();
    students_->reload();
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
    ui::Dialogs::info(QStringLiteral("Transferência de turma realizada com sucesso!!!"), ui::Dialogs::information(),
                      this);
}

void TfrmManutencaoNotas::closeTransferPanel() {
    transferButton_->setEnabled(true);
    transferPanel_->hide();
    studentView_->setEnabled(true);
}

// ---------------------------------------------------------------- roll call

void TfrmManutencaoNotas::rollCallClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    rollCallEnrolment_ = s.codmatricula();
    rollCallStudent_->setText(s.studentName());
    rollCallEdit_->setText(s.student.value(QStringLiteral("numchamada")).toString());
    studentView_->setEnabled(false);
    Centre(rollCallPanel_, this);
    rollCallEdit_->setFocus();
    rollCallEdit_->selectAll();
}

void TfrmManutencaoNotas::rollCallLeft() {
    if (rollCallEnrolment_ == 0) return;  // the panel is closed
    const QString typed = rollCallEdit_->text();
    if (typed.trimmed().isEmpty()) return;  // a blank number keeps the panel open
    try {
        if (!SetRollCallNumber(db::Database::main(), rollCallEnrolment_, typed)) {
            ui::Dialogs::warn(RollCallNotANumberMessage(), ui::Dialogs::attention(), this);
            rollCallEdit_->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    const int enrolment = rollCallEnrolment_;
    rollCallEnrolment_ = 0;
    rollCallPanel_->hide();
    studentView_->setEnabled(true);
    students_->reload();
    refreshCount();
    for (int r = 0; r < students_->rowCount(); ++r)
        if (students_->value(r, QStringLiteral("codmatricula")).toInt() == enrolment) selectStudent(r);
}

void TfrmManutencaoNotas::renumberClick() {
    const db::Row cls = currentClass();
    if (cls.isEmpty()) return;
    if (currentYear() != Clock::today().year()) {
        ui::Dialogs::warn(QStringLiteral("Ano letivo diferente do atual"), ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Organizar número da chamada?"), ui::Dialogs::question(), this)) return;
    try {
        RenumberRollCall(db::Database::main(), currentYear(), cls.value(QStringLiteral("codturmas")).toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    students_->reload();
    if (students_->rowCount() > 0) selectStudent(0);
    refreshCount();
}

// ---------------------------------------------------------------- row checks

void TfrmManutencaoNotas::checkStudentClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar as disciplinas deste aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    disciplineBar_->show();
    disciplineBar_->setRange(0, 0);
    try {
        FillStudentGradeRows(db::Database::main(), s.year, s.codturma(), {StudentRef{s.codcli(), s.codmatricula()}});
    } catch (const db::DbError& e) {
        disciplineBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    disciplineBar_->hide();
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
}

void TfrmManutencaoNotas::checkClassClick() {
    const HubSelection s = selection();
    if (s.codturma() == 0 || students_->rowCount() == 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar as disciplinas desta turma?"), ui::Dialogs::attention(),
                          this))
        return;
    studentBar_->show();
    studentBar_->setRange(0, students_->rowCount());
    studentBar_->setValue(0);
    try {
        // One set-based pass for the whole list.
        FillStudentGradeRows(db::Database::main(), s.year, s.codturma(), listedStudents());
    } catch (const db::DbError& e) {
        studentBar_->hide();
        ui::Dialogs::dbError(e, this);
        return;
    }
    studentBar_->setValue(students_->rowCount());
    studentBar_->hide();
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
    selectStudent(0);
}

void TfrmManutencaoNotas::checkReportCardClick() {
    const HubSelection s = selection();
    if (s.year == Clock::today().year() && s.codturma() != 0) {
        try {
            CheckClassGradeRows(db::Database::main(), s.year, s.codturma(), listedStudents());
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
    }
    ui::Dialogs::info(kFinished, ui::Dialogs::information(), this);
    button(QStringLiteral("btnChecarDisciplinas"))->setEnabled(false);
}

void TfrmManutencaoNotas::transcriptRowsClick() {
    // The transcript rows window reads this hub's selection through HubNavigator.
    if (!selection().hasStudent()) return;
    ui::ActionRegistry::openWindow(QStringLiteral("TfrmManutencaoHistorico"), this);
}

void TfrmManutencaoNotas::correctGradesClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    try {
        CorrectStudentGrades(db::Database::main(), s.codmatricula());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Notas corrigidas com sucesso!!!"), ui::Dialogs::attention(), this);
}

void TfrmManutencaoNotas::checkTranscriptClick() {
    const HubSelection s = selection();
    if (!s.hasStudent()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja verificar o histórico escolar deste aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        CheckTranscriptRows(db::Database::main(), s.year, s.codturma(), s.codcli());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::warn(QStringLiteral("Verificação de histórico feita com sucesso."), ui::Dialogs::attention(), this);
}

}  // namespace tessaly::grades
