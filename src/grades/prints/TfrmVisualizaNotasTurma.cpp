/*
 * Shows one student's grade per discipline of their class and steps through a list of students.
 * The constructor builds the labels and a grid bound to a QueryModel. It loads the student rows
 * once from the hub's stored statement and starts at the hub's current codcli, or at the first
 * row. anteriorClick and proximoClick move current_ within bounds. Each call to showStudent closes
 * the model, fills the labels and reloads the grid with that student's grade query.
 */
#include "grades/prints/TfrmVisualizaNotasTurma.h"

#include "core/Fixed4.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ShownValue.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

namespace {

// Grades as "##,##0.00"; an empty grade stays empty.
class GradeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null grade gives an empty cell rather than a zero; any other value is read as Fixed4 and
    // printed with two decimals.
    QString displayText(const QVariant& value, const QLocale&) const override {
        return value.isNull() ? QString() : Fixed4::fromVariant(value).format(2);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Grade cells are right-aligned so the decimals line up down the column.
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

}  // namespace

TfrmVisualizaNotasTurma::TfrmVisualizaNotasTurma(const HubSelection& hub, QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmVisualizaNotasTurma"));
    setWindowTitle(QStringLiteral("Visualização das Notas"));
    resize(820, 520);
    addTitle(QStringLiteral("Visualização das Notas"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Anterior"), QStringLiteral("btnAnterior")},
                                       {QStringLiteral("Próximo"), QStringLiteral("btnProximo")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmVisualizaNotasTurma::anteriorClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmVisualizaNotasTurma::proximoClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    student_ = new QLabel(workArea());
    student_->setObjectName(QStringLiteral("lblAluno"));
    class_ = new QLabel(workArea());
    class_->setObjectName(QStringLiteral("lblTurma"));
    year_ = new QLabel(workArea());
    year_->setObjectName(QStringLiteral("lblPeriodo"));
    form->addRow(QStringLiteral("Aluno:"), student_);
    form->addRow(QStringLiteral("Turma:"), class_);
    form->addRow(QStringLiteral("Período:"), year_);
    layout->addLayout(form);
    model_ = new ui::QueryModel(this);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid_);
    grid_->setModel(model_);
    auto* grades = new GradeDelegate(grid_);
    // Columns 1 to 5 are m1 to m4 and media of the query in showStudent; column 0 (discipline) and
    // column 6 (turma) keep the default delegate.
    for (int c = 1; c <= 5; ++c) grid_->setItemDelegateForColumn(c, grades);
    layout->addWidget(grid_, 1);

    // An empty hub list runs no query. On a database error only a dialog is shown, so students_
    // stays empty, current_ stays -1 and showStudent leaves the grid closed.
    try {
        if (!hub.studentList.isEmpty())
            students_ = db::Database::main().rows(hub.studentList.sql, hub.studentList.params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Every row is scanned, so if a codcli appears twice the last match becomes current.
    for (int i = 0; i < students_.size(); ++i)
        if (students_.at(i).value(QStringLiteral("codcli")).toInt() == hub.codcli()) current_ = i;
    // If the hub's student is not in the list, browsing starts at the first student; with an empty
    // list current_ stays -1.
    if (current_ < 0 && !students_.isEmpty()) current_ = 0;
    showStudent();
}

void TfrmVisualizaNotasTurma::anteriorClick() {
    // At the first student the index stays put and the same student is reloaded.
    if (current_ > 0) --current_;
    showStudent();
}

void TfrmVisualizaNotasTurma::proximoClick() {
    // At the last student the index stays put and the same student is reloaded.
    if (current_ + 1 < students_.size()) ++current_;
    showStudent();
}

void TfrmVisualizaNotasTurma::showStudent() {
    // The model closes before the range check, so an index out of range leaves an empty grid while
    // the labels keep their previous text.
    model_->close();
    if (current_ < 0 || current_ >= students_.size()) return;
    const db::Row& s = students_.at(current_);
    student_->setText(s.value(QStringLiteral("cliente")).toString());
    year_->setText(ui::StoredText(s.value(QStringLiteral("periodoletivo"))));
    // One line per discipline of the student's class with the student's grade row of that discipline and
    // year (the one of this class first); only a student with a 'Cursando' enrolment shows lines.
    const QString sql = QStringLiteral(
        "select caddisciplina.disciplina, notas.m1, notas.m2, notas.m3, notas.m4, notas.media, cadturmas.turma "
        "from disciplinas, cadturmas, caddisciplina, notas "
        "where disciplinas.codturma = cadturmas.codturmas and caddisciplina.coddisciplina = disciplinas.coddisciplina "
        "and cadturmas.codturmas = :turma and notas.codnota = (select n.codnota from notas n "
        "where n.codcli = :cli and n.coddisciplina = disciplinas.coddisciplina and n.codperiodo = :ano "
        "order by n.codturma = :turma desc, n.codnota limit 1) "
        "and exists (select 1 from cadmatricula where cadmatricula.codcli = :cli and cadmatricula.status = 'Cursando') "
        "order by caddisciplina.ordemboletim, caddisciplina.disciplina, disciplinas.coddisciplina");
    try {
        model_->setHeaders({QStringLiteral("Disciplina"), QStringLiteral("1º Bimestre"), QStringLiteral("2º Bimestre"),
                            QStringLiteral("3º Bimestre"), QStringLiteral("4º Bimestre"), QStringLiteral("Média Final"),
                            QStringLiteral("Turma")});
        // :turma is used both as the class filter and in the subquery's ordering; :ano is the
        // student row's periodoletivo as stored.
        model_->load(sql, {{QStringLiteral("turma"), s.value(QStringLiteral("codturma"))},
                           {QStringLiteral("cli"), s.value(QStringLiteral("codcli"))},
                           {QStringLiteral("ano"), s.value(QStringLiteral("periodoletivo"))}});
    } catch (const db::DbError& e) {
        // Closing again after a failed load keeps a partial result out of the grid.
        model_->close();
        ui::Dialogs::dbError(e, this);
    }
    // Column 6 carries the class name only for the label below, so it stays hidden in the grid.
    grid_->setColumnHidden(6, true);
    grid_->setColumnWidth(0, 240);
    // The class label comes from the first grade line, so a student with no lines, for example one
    // without a 'Cursando' enrolment, shows an empty class.
    class_->setText(model_->rowCount() > 0 ? model_->value(0, QStringLiteral("turma")).toString() : QString());
}

}  // namespace tessaly::grades::prints
