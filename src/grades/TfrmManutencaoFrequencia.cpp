/*
 * Lets staff review and correct a student's attendance for one school year. The "Relação de
 * Alunos" tab filters enrolled students by year, by name prefix and optionally by class. A double
 * click opens the student on "Detalhes", which lists that year's attendance days with counters and
 * a context menu that changes a day's kind. codcli_ and openYear_ are set when a student is opened
 * and are the state that detail loading and editing share; setKind does nothing while codcli_ is
 * 0.
 */
#include "grades/TfrmManutencaoFrequencia.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "grades/Attendance.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/Helpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::grades {

namespace {
// A read-only list with whole-row, single selection; its rows are reached by index and never
// edited in place.
QTableView* ListView(QWidget* parent, const QString& objectName, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
}  // namespace

TfrmManutencaoFrequencia::TfrmManutencaoFrequencia(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmManutencaoFrequencia"));
    setWindowTitle(QStringLiteral("Manutenção de Freqüência Escolar"));
    resize(900, 620);
    addTitle(QStringLiteral("Manutenção de Freqüência Escolar"));
    connect(addExitButton(), &QPushButton::clicked, this, &QDialog::close);

    auto* main = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("pgcFrequencia"));
    main->addWidget(tabs_);

    // "Relação de Alunos"
    auto* listTab = new QWidget(tabs_);
    auto* lv = new QVBoxLayout(listTab);
    auto* filters = new QGridLayout;
    lv->addLayout(filters);
    year_ = new QLineEdit(listTab);
    year_->setObjectName(QStringLiteral("edtAnoLetivo"));
    // Four characters at most; fixYear still replaces any text that is not exactly four digits.
    year_->setMaxLength(4);
    year_->setFixedWidth(70);
    name_ = new QLineEdit(listTab);
    name_->setObjectName(QStringLiteral("edtNome"));
    ui::TypeInUpperCase(name_);
    ui::LimitCharacters(name_, 80);  // characters, as the name's column counts them
    byClass_ = new QCheckBox(QStringLiteral("Filtrar por Turma"), listTab);
    byClass_->setObjectName(QStringLiteral("chkTurma"));
    classes_ = new QComboBox(listTab);
    classes_->setObjectName(QStringLiteral("cbTurma"));
    // Enabled only while "Filtrar por Turma" is checked.
    classes_->setEnabled(false);
    classes_->setMinimumWidth(260);
    filters->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), listTab), 0, 0);
    filters->addWidget(year_, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("Digite o nome do aluno desejado:"), listTab), 0, 1);
    filters->addWidget(name_, 1, 1);
    filters->addWidget(byClass_, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("Selecione a Turma:"), listTab), 0, 3);
    filters->addWidget(classes_, 1, 3);
    filters->setColumnStretch(1, 1);
    studentModel_ = new ui::QueryModel(this);
    studentModel_->setHeaders({QStringLiteral("Código"), QStringLiteral("Aluno")});
    students_ = ListView(listTab, QStringLiteral("grdAlunos"), studentModel_);
    lv->addWidget(students_, 1);
    tabs_->addTab(listTab, QStringLiteral("Relação de Alunos"));

    // "Detalhes"
    auto* detailTab = new QWidget(tabs_);
    auto* dv = new QVBoxLayout(detailTab);
    auto* head = new QFormLayout;
    dv->addLayout(head);
    student_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblAluno"));
    class_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblTurma"));
    shift_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblTurno"));
    head->addRow(QStringLiteral("Aluno:"), student_);
    head->addRow(QStringLiteral("Turma...:"), class_);
    head->addRow(QStringLiteral("Turno:"), shift_);
    dayModel_ = new ui::QueryModel(this);
    dayModel_->setHeaders({QStringLiteral("Data"), QStringLiteral("Dia"), QStringLiteral("Hora"), QStringLiteral("Tipo")});
    days_ = ListView(detailTab, QStringLiteral("grdFrequencia"), dayModel_);
    days_->setItemDelegateForColumn(0, new ui::DateDelegate(days_));
    days_->setContextMenuPolicy(Qt::CustomContextMenu);
    dv->addWidget(days_, 1);
    kinds_ = new QMenu(days_);
    kinds_->setObjectName(QStringLiteral("popTipo"));
    // Each menu entry applies its own kind; the kind is copied into a local so that each action's
    // lambda keeps its value.
    for (const auto& [caption, kind] : {std::pair{QStringLiteral("Falta"), kAbsent},
                                       std::pair{QStringLiteral("Falta Justificada"), kExcused},
                                       std::pair{QStringLiteral("Presente"), kPresent}}) {
        const QString k = kind;
        connect(kinds_->addAction(caption), &QAction::triggered, this, [this, k] { setKind(k); });
    }
    connect(days_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only over an existing row, at the point mapped from viewport to screen
        // coordinates; the chosen kind then applies to the table's current row.
        if (days_->indexAt(at).isValid()) kinds_->popup(days_->viewport()->mapToGlobal(at));
    });
    auto* counters = new QFormLayout;
    dv->addLayout(counters);
    present_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblPresencas"));
    absent_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblFaltas"));
    excused_ = ui::NewBoldLabel(detailTab, QStringLiteral("lblFaltasJustificadas"));
    counters->addRow(QStringLiteral("Presenças...........:"), present_);
    counters->addRow(QStringLiteral("Faltas.................:"), absent_);
    counters->addRow(QStringLiteral("Faltas Justificadas:"), excused_);
    tabs_->addTab(detailTab, QStringLiteral("Detalhes"));

    // A new year is corrected first, and that year's classes are read before the students, so the
    // class filter uses the new list.
    connect(year_, &QLineEdit::editingFinished, this, [this] {
        fixYear();
        loadClasses();
        loadStudents();
    });
    ui::FollowText(name_, [this] { loadStudents(); });
    connect(byClass_, &QCheckBox::toggled, this, [this](bool on) {
        classes_->setEnabled(on);
        loadStudents();
    });
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmManutencaoFrequencia::loadStudents);
    connect(students_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openStudent(index.row()); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // Coming back to the list corrects a year that was left invalid.
        if (tab == 0) fixYear();
    });

    // The window opens on the current year's classes and students.
    year_->setText(QString::number(Clock::today().year()));
    loadClasses();
    loadStudents();
    tabs_->setCurrentIndex(0);
}

void TfrmManutencaoFrequencia::fixYear() {
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // Only exactly four digits are kept; for example, "23" or "20a4" become the current year.
    if (!fourDigits.match(year_->text()).hasMatch()) year_->setText(QString::number(Clock::today().year()));
}

void TfrmManutencaoFrequencia::loadClasses() {
    // The chosen class is remembered by its code and chosen again if the refilled list still has
    // it.
    const QVariant chosen = classes_->currentData();
    classes_->clear();
    try {
        for (const db::Row& r : db::Database::main().rows(
                 "select codturmas, turma from cadturmas where codperiodoletivo = :y order by turma",
                 {{"y", year_->text().toInt()}}))
            classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    const int at = classes_->findData(chosen);
    if (at >= 0) classes_->setCurrentIndex(at);
}

void TfrmManutencaoFrequencia::loadStudents() {
    fixYear();
    QString sql = QStringLiteral(
        "select cadcliente.codcli, cadcliente.cliente, cadmatricula.periodoletivo, cadturmas.turma, cadturmas.turno "
        "from cadcliente join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
        "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
        "where cadmatricula.periodoletivo = :y and cadcliente.cliente like :n");
    // The name matches as a prefix because "%" is appended to LikeLiteral's result; for example,
    // "ANA" finds "ANA MARIA" and "ANAHI".
    db::Params params{{"y", year_->text().toInt()}, {"n", LikeLiteral(name_->text()) + '%'}};
    if (byClass_->isChecked()) {
        sql += QStringLiteral(" and cadturmas.codturmas = :t");
        // With the filter on but no class in the list, code 0 is compared instead of an invalid
        // value.
        params.insert("t", classes_->currentData().isValid() ? classes_->currentData() : QVariant(0));
    }
    sql += QStringLiteral(" order by cadcliente.cliente");
    try {
        studentModel_->load(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Only code and name are visible; period, class and shift stay in the model for openStudent.
    for (int c = 2; c < studentModel_->columnCount(); ++c) students_->setColumnHidden(c, true);
}

void TfrmManutencaoFrequencia::openStudent(int row) {
    // Rows out of range are ignored.
    if (row < 0 || row >= studentModel_->rowCount()) return;
    const db::Row r = studentModel_->rowAt(row);
    codcli_ = r.value("codcli").toInt();
    // The year comes from the enrolment row, not from the year box, so a later edit of the box
    // does not change the open detail.
    openYear_ = r.value("periodoletivo").toInt();
    student_->setText(r.value("cliente").toString());
    class_->setText(r.value("turma").toString());
    shift_->setText(r.value("turno").toString());
    tabs_->setCurrentIndex(1);
    loadDays();
}

void TfrmManutencaoFrequencia::loadDays() {
    try {
        // Lists the days from January 1 to December 31 of the opened year, in date order; the
        // counters come from CountAttendance for the same student and year.
        dayModel_->load(
            "select data, dia, time_format(hora, '%H:%i') hora, tipo from frequencia "
            "where codcli = :c and data between :from and :to order by data",
            {{"c", codcli_}, {"from", QDate(openYear_, 1, 1)}, {"to", QDate(openYear_, 12, 31)}});
        const AttendanceCounts n = CountAttendance(db::Database::main(), codcli_, openYear_);
        present_->setText(QString::number(n.present));
        absent_->setText(QString::number(n.absent));
        excused_->setText(QString::number(n.excused));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmManutencaoFrequencia::setKind(const QString& kind) {
    const int row = days_->currentIndex().row();
    // Nothing changes before a student is opened or while no day is current.
    if (codcli_ == 0 || row < 0) return;
    const QDate day = dayModel_->value(row, QStringLiteral("data")).toDate();
    try {
        // The change is recorded with the logged user's code and login.
        SetAttendanceKind(db::Database::main(), codcli_, day, kind, ui::Session::CurrentUserCode(),
                          ui::Session::CurrentLogin());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The list is reloaded even after an error so that the list and the counters show what is
    // stored, and the same row position is selected again.
    loadDays();
    days_->selectRow(row);
}

}  // namespace tessaly::grades
