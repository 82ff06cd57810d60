/*
 * Shows the classes of the current calendar year's school period and, for the chosen class, its
 * disciplines and its 'Cursando' students, and lets a right-click on the discipline list include
 * or exclude the current discipline for the class. The constructor looks up the period whose key
 * equals the current year; only when one exists are the year box and the class list filled.
 * Picking a class runs loadClass, which reloads both lists. Both menu commands go through
 * applyDiscipline, which asks, runs the database step, reloads the class and selects the
 * discipline again. year_ is set once in the constructor and every query filters on it.
 */
#include "transcripts/TfrmIncluiExcluirDisciplinas.h"

#include "core/Clock.h"
#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptGradeFields.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::transcripts {

TfrmIncluiExcluirDisciplinas::TfrmIncluiExcluirDisciplinas(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("frmIncluiExcluirDisciplinas"));
    setWindowTitle(QStringLiteral("Incluir e Excluir Disciplinas por Turma"));
    resize(1100, 640);
    addTitle(QStringLiteral("Incluir e Excluir Disciplinas por Turma"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QGridLayout;
    auto bold = [this](const QString& name) { return TranscriptValueLabel(workArea(), name); };
    years_ = new QComboBox(workArea());
    years_->setObjectName(QStringLiteral("cbAnoLetivo"));
    auto* descricao = bold(QStringLiteral("lblDescricao"));
    auto* inicio = bold(QStringLiteral("lblInicio"));
    auto* fim = bold(QStringLiteral("lblFim"));
    head->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), workArea()), 0, 0);
    head->addWidget(years_, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Descrição:"), workArea()), 0, 2);
    head->addWidget(descricao, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Início:"), workArea()), 0, 4);
    head->addWidget(inicio, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("Fim:"), workArea()), 0, 6);
    head->addWidget(fim, 0, 7);
    classes_ = new QComboBox(workArea());
    classes_->setObjectName(QStringLiteral("cbTurma"));
    classes_->setMinimumWidth(260);
    serie_ = bold(QStringLiteral("lblSerie"));
    turno_ = bold(QStringLiteral("lblTurno"));
    head->addWidget(new QLabel(QStringLiteral("Turma:"), workArea()), 1, 0);
    head->addWidget(classes_, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Série:"), workArea()), 1, 2);
    head->addWidget(serie_, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Turno:"), workArea()), 1, 4);
    head->addWidget(turno_, 1, 5);
    // The eight label/value columns take only their natural width; the empty ninth column absorbs
    // the extra space.
    head->setColumnStretch(8, 1);
    layout->addLayout(head);

    auto* lists = new QHBoxLayout;
    auto* dbox = new QGroupBox(QStringLiteral("Disciplinas da Turma (botão direito: incluir ou excluir)"), workArea());
    auto* dl = new QVBoxLayout(dbox);
    disciplines_ = new QTableView(dbox);
    disciplines_->setObjectName(QStringLiteral("DBGridDisciplinas"));
    ui::SetupGrid(disciplines_);
    disciplineModel_ = new ui::QueryModel(this);
    // The first two columns carry codes and get no title; loadClass hides them after each load.
    disciplineModel_->setHeaders({QString(), QString(), QStringLiteral("Disciplina"), QStringLiteral("Turno")});
    disciplines_->setModel(disciplineModel_);
    dl->addWidget(disciplines_);
    lists->addWidget(dbox, 1);
    auto* sbox = new QGroupBox(QStringLiteral("Alunos cursando"), workArea());
    auto* sl = new QVBoxLayout(sbox);
    students_ = new QTableView(sbox);
    students_->setObjectName(QStringLiteral("DBGridAlunos"));
    ui::SetupGrid(students_);
    studentModel_ = new ui::QueryModel(this);
    studentModel_->setHeaders({QString(), QString(), QStringLiteral("Nº Chamada"), QStringLiteral("Alunos")});
    students_->setModel(studentModel_);
    sl->addWidget(students_);
    lists->addWidget(sbox, 1);
    layout->addLayout(lists, 1);

    disciplines_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(disciplines_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Incluir Disciplina"), this, &TfrmIncluiExcluirDisciplinas::incluirDisciplinaClick);
        menu.addAction(QStringLiteral("Excluir Disciplina"), this, &TfrmIncluiExcluirDisciplinas::excluirDisciplinaClick);
        // Both items are greyed unless a row is current and its coddisciplina is nonzero, so an
        // empty list or no selection still shows the menu but runs nothing.
        for (QAction* a : menu.actions()) a->setEnabled(currentDiscipline() > 0);
        menu.exec(disciplines_->viewport()->mapToGlobal(at));
    });
    // Each user change of class reloads both lists; loadClasses blocks this signal while it
    // refills the box.
    connect(classes_, &QComboBox::currentIndexChanged, this, [this] { loadClass(); });

    // The current calendar year's period; without one the lists stay empty.
    year_ = Clock::today().year();
    try {
        const auto period = db::Database::main().first(
            QStringLiteral("select * from cadperiodoletivo where codletivo = :y"), {{QStringLiteral("y"), year_}});
        // With no matching period the year box and the class box stay empty, currentClass returns
        // 0 and the lists never load.
        if (period) {
            years_->addItem(QString::number(year_), year_);
            descricao->setText(period->value("descricao").toString());
            inicio->setText(ui::FormatDate(period->value("inicio")));
            fim->setText(ui::FormatDate(period->value("fim")));
            loadClasses();
        }
    } catch (const db::DbError& e) {
        // A read error is reported and the window still opens, empty.
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmIncluiExcluirDisciplinas::loadClasses() {
    // Blocks currentIndexChanged during clear, add and the final setCurrentIndex(-1), so loadClass
    // does not run once per item and no class is loaded until one is picked.
    const QSignalBlocker block(classes_);
    classes_->clear();
    // Only classes whose trimmed name is longer than two characters, ordered by grade, series,
    // name and code.
    for (const db::Row& r : db::Database::main().rows(
             QStringLiteral("select codturmas, turma, turno from cadturmas where codperiodoletivo = :y "
                            "and length(trim(turma)) > 2 order by grauhistorico, seriehistorico, turma, codturmas"),
             {{QStringLiteral("y"), year_}})) {
        classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
        // The shift is kept in a second role of the same item so loadClass can read it without
        // another query.
        classes_->setItemData(classes_->count() - 1, r.value("turno"), Qt::UserRole + 1);
    }
    classes_->setCurrentIndex(-1);
}

bool TfrmIncluiExcluirDisciplinas::pickClass(int codturmas) {
    // Returns false when the code is not in the box; otherwise the change of index is not blocked
    // here, so loadClass runs.
    const int index = classes_->findData(codturmas);
    if (index < 0) return false;
    classes_->setCurrentIndex(index);
    return true;
}

int TfrmIncluiExcluirDisciplinas::currentClass() const {
    // Index -1 (nothing chosen, or an empty box) gives 0, which applyDiscipline treats as no
    // class.
    return classes_->currentIndex() < 0 ? 0 : classes_->currentData().toInt();
}

int TfrmIncluiExcluirDisciplinas::currentDiscipline() const {
    const QModelIndex current = disciplines_->currentIndex();
    // Read from the model by column name, not by view column; 0 means no current row.
    return current.isValid() ? disciplineModel_->value(current.row(), QStringLiteral("coddisciplina")).toInt() : 0;
}

bool TfrmIncluiExcluirDisciplinas::pickDiscipline(int coddisciplina) {
    for (int r = 0; r < disciplineModel_->rowCount(); ++r)
        if (disciplineModel_->value(r, QStringLiteral("coddisciplina")).toInt() == coddisciplina) {
            // Column 2 is selected because columns 0 and 1 are hidden.
            disciplines_->setCurrentIndex(disciplineModel_->index(r, 2));
            return true;
        }
    return false;
}

void TfrmIncluiExcluirDisciplinas::loadClass() {
    const int turma = currentClass();
    serie_->setText(classes_->currentText());
    turno_->setText(classes_->currentData(Qt::UserRole + 1).toString());
    try {
        disciplineModel_->load(QStringLiteral("select d.coddisciplina, cd.coddisciplinah, cd.disciplina, d.turno "
                                              "from disciplinas d join caddisciplina cd on cd.coddisciplina = d.coddisciplina "
                                              "where d.codturma = :t order by cd.disciplina, d.coddisciplina"),
                               {{QStringLiteral("t"), turma}});
        disciplineModel_->fetchAll();
        // Grouping by codcli gives one row per student even with several 'Cursando' enrolments in
        // this class and year; min keeps the lowest values, e.g. call numbers 5 and 12 show as 5.
        studentModel_->load(QStringLiteral("select m.codcli, min(m.codmatricula) codmatricula, min(m.numchamada) numchamada, "
                                           "c.cliente from cadmatricula m join cadcliente c on c.codcli = m.codcli "
                                           "where m.periodoletivo = :y and m.codturma = :t and m.status = 'Cursando' "
                                           "group by m.codcli, c.cliente order by numchamada, c.cliente"),
                            {{QStringLiteral("y"), year_}, {QStringLiteral("t"), turma}});
        studentModel_->fetchAll();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Columns 0 and 1 hold the codes (coddisciplina and coddisciplinah, codcli and codmatricula);
    // they are hidden again even after a failed load.
    for (int c : {0, 1}) {
        disciplines_->setColumnHidden(c, true);
        students_->setColumnHidden(c, true);
    }
    disciplines_->setColumnWidth(2, 300);
    students_->setColumnWidth(2, 100);
}

// Order of steps: both codes nonzero, user confirmation, the database step, reload, reselect,
// report; a database error returns before the reload, so the lists keep what they showed.
void TfrmIncluiExcluirDisciplinas::applyDiscipline(const QString& question, const QString& done, bool include) {
    const int turma = currentClass();
    const int discipline = currentDiscipline();
    if (!turma || !discipline) {
        ui::Dialogs::warn(QStringLiteral("Escolha a turma e a disciplina."), ui::Dialogs::attention(), this);
        return;
    }
    if (!ui::Dialogs::ask(question, ui::Dialogs::attention(), this)) return;
    try {
        (include ? IncludeClassDiscipline : ExcludeClassDiscipline)(db::Database::main(), year_, turma, discipline);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Reloads before reselecting; if the discipline no longer appears in the class's list,
    // pickDiscipline returns false and no row is current.
    loadClass();
    pickDiscipline(discipline);
    ui::Dialogs::info(done, ui::Dialogs::information(), this);
}

void TfrmIncluiExcluirDisciplinas::incluirDisciplinaClick() {
    applyDiscipline(QStringLiteral("Deseja inserir esta disciplina nos boltins destes alunos?"),
                    QStringLiteral("Disciplina inclusa com sucesso!!!"), true);
}

void TfrmIncluiExcluirDisciplinas::excluirDisciplinaClick() {
    applyDiscipline(QStringLiteral("Deseja excluir esta disciplina dos boletins destes alunos?"),
                    QStringLiteral("Disciplina excluída com sucesso!!!"), false);
}

}  // namespace tessaly::transcripts
