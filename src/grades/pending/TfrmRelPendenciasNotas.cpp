#include "grades/pending/TfrmRelPendenciasNotas.h"

#include "core/Clock.h"
#include "core/Fixed4.h"
#include "grades/GradeRules.h"
#include "grades/GradeWindows.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tessaly::grades::pending {

namespace {
// A note of the student list: the grids' decimals, empty when NULL.
class PendingNoteDelegate : public QStyledItemDelegate {
public:
    PendingNoteDelegate(int digits, QObject* parent) : QStyledItemDelegate(parent), digits_(digits) {}
    QString displayText(const QVariant& value, const QLocale&) const override {
        return value.isNull() ? QString() : Fixed4::fromVariant(value).format(digits_);
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    int digits_;
};
}  // namespace

// ---- TfrmRelPendenciasNotas

TfrmRelPendenciasNotas::TfrmRelPendenciasNotas(QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelPendenciasNotas"), QStringLiteral("Relação de Notas Pendentes"),
                        parent) {
    addButtons(false);
    edit1_ = new QLineEdit(QString::number(Clock::today().year()), workArea());
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaxLength(4);
    edit1_->setMaximumWidth(80);
    infoLayout()->addRow(QStringLiteral("Período:"), edit1_);
    connect(edit1_, &QLineEdit::editingFinished, this, &TfrmRelPendenciasNotas::Edit1Exit);
    grid()->setToolTip(QStringLiteral("Dê um duplo clique para visualizar as pendências"));
    listBimesters();
}

void TfrmRelPendenciasNotas::Edit1Exit() {
    edit1_->setText(QString::number(PendingYear(edit1_->text())));
    listBimesters();
}

void TfrmRelPendenciasNotas::listBimesters() {
    try {
        const auto rule = shell::PendingGradeRule::fromParameters(ui::Parameters::read(db::Database::main()));
        load(PendingBimesters(PendingYear(edit1_->text()), rule),
             {QString(), QStringLiteral("Bimestre"), QStringLiteral("Pendências")}, {QStringLiteral("ordem")});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelPendenciasNotas::openRow(const db::Row& row) {
    const int bimester = row.value(QStringLiteral("ordem")).toInt();
    chosen_ = shell::BimesterGradeColumns(bimester);
    if (row.value(QStringLiteral("Pendencias")).toLongLong() == 0) {
        ui::Dialogs::warn(QStringLiteral("Não há dados a serem visualizados"), ui::Dialogs::attention(), this);
        return;
    }
    try {
        TfrmTurmasNotasPendentes next(SchoolPendingGrades(db::Database::main(), PendingYear(edit1_->text()), bimester),
                                      this);
        RunModal(next);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// ---- TfrmTurmasNotasPendentes

TfrmTurmasNotasPendentes::TfrmTurmasNotasPendentes(const PendingGrades& rows, QWidget* parent)
    : PendingListWindow(QStringLiteral("frmTurmasNotasPendentes"), QStringLiteral("Turmas com Pendências de Notas"),
                        parent),
      rows_(rows) {
    addButtons(false);
    addInfo(QStringLiteral("Perído:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    grid()->setToolTip(QStringLiteral("Dê um duplo clique sobre a turma e veja a sutuação pendente"));
    load(PendingClasses(rows_), {QString(), QStringLiteral("Turma"), QStringLiteral("Turno"), QStringLiteral("Qtde")},
         {QStringLiteral("codturmas")});
}

void TfrmTurmasNotasPendentes::openRow(const db::Row& row) {
    TfrmRelDisciplinasPendentesNotas next(rows_, row, this);
    RunModal(next);
}

// ---- TfrmRelDisciplinasPendentesNotas

TfrmRelDisciplinasPendentesNotas::TfrmRelDisciplinasPendentesNotas(const PendingGrades& rows, const db::Row& classRow,
                                                                   QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelDisciplinasPendentesNotas"), QStringLiteral("Disciplinas Pendentes"),
                        parent),
      rows_(rows),
      class_(classRow) {
    addButtons(true);
    addInfo(QStringLiteral("Turma:"), QStringLiteral("lblTurma"), ClassAndShift(classRow));
    addInfo(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    load(PendingDisciplines(rows_, classRow.value(QStringLiteral("codturmas")).toInt()),
         {QString(), QStringLiteral("Disciplina"), QStringLiteral("Qtde")}, {QStringLiteral("coddisciplina")});
}

void TfrmRelDisciplinasPendentesNotas::openRow(const db::Row& row) {
    TfrmRelatorioPendencias next(rows_, class_, row, this);
    RunModal(next);
}

void TfrmRelDisciplinasPendentesNotas::btnImprimirClick() {
    model()->fetchAll();
    QList<PendingDisciplineLine> lines;
    for (int r = 0; r < model()->rowCount(); ++r)
        lines << PendingDisciplineLine{model()->value(r, QStringLiteral("disciplina")).toString(),
                                       model()->value(r, QStringLiteral("Qtde")).toInt()};
    print::Preview(*PendingDisciplinesPage(
        lines, {ClassAndShift(class_), prints::BimesterCaption(rows_.bimester), rows_.year, {}}, prints::PrintStamp::now()));
}

// ---- TfrmRelatorioPendencias

TfrmRelatorioPendencias::TfrmRelatorioPendencias(const PendingGrades& rows, const db::Row& classRow,
                                                 const db::Row& discipline, QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelatorioPendencias"), QStringLiteral("Alunos Pendentes"), parent),
      rows_(rows),
      class_(classRow),
      discipline_(discipline) {
    resize(820, 560);
    addButtons(true);
    addInfo(QStringLiteral("Turma:"), QStringLiteral("lblTurma"), ClassAndShift(classRow));
    addInfo(QStringLiteral("Disciplina:"), QStringLiteral("lblDisciplina"),
            discipline.value(QStringLiteral("disciplina")).toString());
    addInfo(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"), QString::number(rows.year));
    addInfo(QStringLiteral("Bimestre:"), QStringLiteral("lblBimestre"), prints::BimesterCaption(rows.bimester));
    try {
        gradeDigits_ = GradeParameters::fromRow(ui::Parameters::read(db::Database::main())).gridDigits();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    auto* notes = new PendingNoteDelegate(gradeDigits_, grid());
    for (int c = 2; c <= 4; ++c) grid()->setItemDelegateForColumn(c, notes);
    grid()->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00"), grid()));
    load(PendingStudents(rows_, classRow.value(QStringLiteral("codturmas")).toInt(),
                         discipline.value(QStringLiteral("coddisciplina")).toInt()),
         {QStringLiteral("Nº Chamada"), QStringLiteral("Aluno(a)"), QStringLiteral("Nota 1"), QStringLiteral("Nota 2"),
          QStringLiteral("Nota 3")});
}

void TfrmRelatorioPendencias::btnImprimirClick() {
    model()->fetchAll();
    QList<PendingStudentLine> lines;
    for (int r = 0; r < model()->rowCount(); ++r) {
        PendingStudentLine l{model()->value(r, QStringLiteral("numchamada")).toInt(),
                             model()->value(r, QStringLiteral("cliente")).toString(),
                             {}};
        for (const char* n : {"N1", "N2", "N3"}) {
            const QVariant v = model()->value(r, QLatin1String(n));
            l.notes << (v.isNull() ? QString() : Fixed4::fromVariant(v).format(gradeDigits_));
        }
        lines << l;
    }
    print::Preview(*PendingStudentsPage(lines,
                                        {ClassAndShift(class_), prints::BimesterCaption(rows_.bimester), rows_.year,
                                         discipline_.value(QStringLiteral("disciplina")).toString()},
                                        prints::PrintStamp::now()));
}

}  // namespace tessaly::grades::pending
