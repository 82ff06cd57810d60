/*
 * Builds a read-only view of one class's grades in one discipline. The constructor runs a single
 * query over notas, joined to the student, class, discipline and enrolment tables, limited to
 * enrolments with status "Cursando" and ordered by call number. The resulting rows go to a
 * per-student GradeGrid. The discipline, class and period headings come from the first row.
 */
#include "grades/TfrmVisualizaNotas.h"

#include "db/Database.h"
#include "grades/GradeGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::grades {

TfrmVisualizaNotas::TfrmVisualizaNotas(int codturma, int coddisciplina, QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmVisualizaNotas"));
    setWindowTitle(QStringLiteral("Visualização de Notas"));
    addTitle(QStringLiteral("Visualização de Notas"));
    // The query runs once, in the constructor. The class and discipline codes and the enrolment
    // status are bound as named parameters.
    const QList<db::Row> rows = db::Database::main().rows(
        QStringLiteral("select cadmatricula.numchamada, cadcliente.cliente, notas.m1, notas.m2, notas.m3, notas.m4, "
                       "notas.media, caddisciplina.disciplina, cadmatricula.periodoletivo, cadturmas.turma "
                       "from notas join cadcliente on notas.codcli = cadcliente.codcli "
                       "join cadturmas on cadturmas.codturmas = notas.codturma "
                       "join caddisciplina on caddisciplina.coddisciplina = notas.coddisciplina "
                       "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula "
                       "where cadturmas.codturmas = :t and caddisciplina.coddisciplina = :d and cadmatricula.status = :s "
                       "order by cadmatricula.numchamada"),
        {{QStringLiteral("t"), codturma}, {QStringLiteral("d"), coddisciplina}, {QStringLiteral("s"), QStringLiteral("Cursando")}});
    auto* layout = new QVBoxLayout(workArea());
    // With no rows, QList::value(0) gives a default-constructed db::Row instead of failing, and
    // the three headings are read from it.
    const db::Row first = rows.value(0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Disciplina: %1").arg(first.value(QStringLiteral("disciplina")).toString()), workArea()));
    head->addWidget(new QLabel(QStringLiteral("Turma: %1").arg(first.value(QStringLiteral("turma")).toString()), workArea()));
    head->addWidget(new QLabel(QStringLiteral("Período: %1").arg(first.value(QStringLiteral("periodoletivo")).toString()), workArea()));
    layout->addLayout(head);
    // The grid gets ClassViewColumns in per-student mode and is made read-only before the rows are
    // set.
    grid_ = new GradeGrid(ClassViewColumns(), EntryMode::PerStudent, workArea());
    grid_->setObjectName(QStringLiteral("grdNotas"));
    grid_->setReadOnly(true);
    grid_->setRows(rows);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* close = addButtonRow(buttons, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}}).first();
    // Sair accepts the dialog rather than rejecting it.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
    resize(900, 560);
}

}  // namespace tessaly::grades
