/*
 * Enters the notes of one bimester at a time, chosen in a "Bimestre:" group added to the controls
 * area, which decides the note columns the grid shows. The constructor loads the grid with the
 * fourth bimester's columns. The first show preselects the bimester from the class's year and the
 * start dates, then puts the cursor on the first note. A click in the group only changes which
 * columns are visible.
 */
#include "grades/TfrmLancNotas2.h"

#include "core/Clock.h"
#include "ui/Session.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::grades {

TfrmLancNotas2::TfrmLancNotas2(const TfrmRelDisciplinas& chooser, QWidget* parent)
    : GradeGridWindow(chooser, EntryMode::ThreeNotes, parent) {
    setObjectName(QStringLiteral("frmLancNotas2"));
    rgBimestre_ = new QGroupBox(QStringLiteral("Bimestre:"), workArea());
    rgBimestre_->setObjectName(QStringLiteral("rgBimestre"));
    auto* row = new QHBoxLayout(rgBimestre_);
    group_ = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto* b = new QRadioButton(QStringLiteral("%1º Bimestre").arg(k), rgBimestre_);
        b->setObjectName(QStringLiteral("rbBimestre%1").arg(k));
        group_->addButton(b, k);
        row->addWidget(b);
        bimesters_ << b;
    }
    controlsLayout()->addWidget(rgBimestre_);
    connect(group_, &QButtonGroup::idClicked, this, &TfrmLancNotas2::applyColumnVisibility);
    LoadGradeGrid();
    // Starts on the fourth bimester; list index 3 is button id 4.
    bimesters_.at(3)->setChecked(true);
    applyColumnVisibility(4);
    setEditing(true);
}

QStringList TfrmLancNotas2::headerLines() const {
    const GradeParameters& p = ctx_.parameters;
    return {disciplina_,
            turma_,
            QStringLiteral("Quantidade de Dígitos Nota..: %1").arg(p.qtDigNotas, 2, 10, QLatin1Char('0')),
            QStringLiteral("Quantidade de Notas da Turma: %1").arg(ctx_.grading.qtNotas),
            QStringLiteral("Usa 3 notas por Bimestre quando a turma não for pêso 2: %1")
                .arg(p.usa3Notas ? QStringLiteral("S") : QStringLiteral("N")),
            QStringLiteral("Turma tem Pêso 2............: %1").arg(ctx_.grading.peso2),
            QStringLiteral("Digitação do Resultado Final: %1").arg(ShownDate(p.dtDigResultadoFinal)),
            QStringLiteral("Digitação Limite do Prêmio..: %1").arg(ShownDate(p.dtLimDigPremio))};
}

// checkedId is -1 while no button is checked, so the fourth bimester is assumed then.
int TfrmLancNotas2::chosenBimester() const { return group_->checkedId() > 0 ? group_->checkedId() : 4; }

void TfrmLancNotas2::chooseBimester(int bimester) {
    if (bimester < 1 || bimester > 4) return;
    bimesters_.at(bimester - 1)->setChecked(true);
    applyColumnVisibility(bimester);
}

void TfrmLancNotas2::showEvent(QShowEvent* event) {
    GradeGridWindow::showEvent(event);
    // Preselection runs once, so a later show keeps the bimester the user picked.
    if (shownOnce_) return;
    shownOnce_ = true;
    preselectBimester();
    grid()->placeOnFirstNote();
    grid()->setFocus();
}

void TfrmLancNotas2::preselectBimester() {
    const QDate today = Clock::today();
    // A class of another year opens on the fourth bimester with every option left as it was.
    if (ctx_.year != today.year()) {
        chooseBimester(4);
    } else {
        int latest = 0;
        for (int k = 1; k <= 4; ++k) {
            // A bimester counts as started once its start date is not after today. For example,
            // with starts in February, April, July and October and today in August, options 1 to 3
            // are enabled and 3 is chosen; if none has started, 1 is chosen.
            const bool started = !DateAfter(ctx_.parameters.bimesterStart[k - 1], today);
            bimesters_.at(k - 1)->setEnabled(started);
            if (started) latest = k;
        }
        chooseBimester(latest > 0 ? latest : 1);
    }
    // A teacher without the right to change grades stays on the bimester being entered.
    if (ui::Session::CurrentMayChangeGrades() == QLatin1String("N")) rgBimestre_->setEnabled(false);
}

void TfrmLancNotas2::applyColumnVisibility(int bimester) {
    // Each bimester has note columns n<i>b<k>, and the third is shown only when the rules count
    // three notes. The averages m1 to m3 follow the chosen bimester, and r1 shows only for
    // bimester 2. For example, bimester 2 without three notes shows n1b2, n2b2, m2 and r1.
    const bool three = CountsThreeNotes(EntryMode::ThreeNotes, ctx_.grading, ctx_.parameters);
    for (int k = 1; k <= 4; ++k) {
        for (int i = 1; i <= 3; ++i)
            grid()->showColumn(QStringLiteral("n%1b%2").arg(i).arg(k), k == bimester && (i < 3 || three));
        if (k < 4) grid()->showColumn(QStringLiteral("m%1").arg(k), k == bimester);
    }
    grid()->showColumn(QStringLiteral("r1"), bimester == 2);
}

}  // namespace tessaly::grades
