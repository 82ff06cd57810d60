/*
 * Shows, for a typed year, how many of the school's pending grade rows fall in each of the four
 * bimesters. The year edit defaults to the current year and is normalised when left; either way
 * the counts are read again. Opening a bimester reads the school-wide rows of that year and
 * bimester and starts the class, discipline and student chain. Database errors are shown in a
 * dialog and leave the window open.
 */
#include "grades/pending/TfrmRelPendenciasNotas.h"

#include "core/Clock.h"
#include "grades/GradeWindows.h"
#include "grades/pending/TfrmTurmasNotasPendentes.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTableView>

namespace tessaly::grades::pending {

TfrmRelPendenciasNotas::TfrmRelPendenciasNotas(QWidget* parent)
    : PendingListWindow(QStringLiteral("frmRelPendenciasNotas"), QStringLiteral("Relação de Notas Pendentes"),
                        parent) {
    addButtons(false);
    // Starts on the current year, so the first count needs no input; at most four characters can
    // be typed.
    edit1_ = new QLineEdit(QString::number(Clock::today().year()), workArea());
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMaxLength(4);
    edit1_->setMaximumWidth(80);
    infoLayout()->addRow(QStringLiteral("Período:"), edit1_);
    // Leaving the field sends the text through PendingYear. For example "20" becomes the current
    // year and "2023" stays, and then the list is reloaded.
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
        // The rule is read from the parameters on every reload, so a parameter change shows on the
        // next Período edit.
        const auto rule = shell::PendingGradeRule::fromParameters(ui::Parameters::read(db::Database::main()));
        load(PendingBimesters(PendingYear(edit1_->text()), rule),
             {QString(), QStringLiteral("Bimestre"), QStringLiteral("Pendências")}, {QStringLiteral("ordem")});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelPendenciasNotas::openRow(const db::Row& row) {
    // ordem is 1..4, the bimester number PendingBimesters puts in each row.
    const int bimester = row.value(QStringLiteral("ordem")).toInt();
    // Set before the zero check, so choosing a bimester with no pending rows still updates
    // ChosenTermGradeColumns.
    chosen_ = shell::BimesterGradeColumns(bimester);
    // A bimester with no pending rows only warns; no class window is opened and nothing more is
    // read.
    if (row.value(QStringLiteral("Pendencias")).toLongLong() == 0) {
        ui::Dialogs::warn(QStringLiteral("Não há dados a serem visualizados"), ui::Dialogs::attention(), this);
        return;
    }
    try {
        // The year is read again from the edit rather than from the list. The class list then gets
        // the school's rows of that year and the chosen bimester.
        TfrmTurmasNotasPendentes next(SchoolPendingGrades(db::Database::main(), PendingYear(edit1_->text()), bimester),
                                      this);
        RunModal(next);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::grades::pending
