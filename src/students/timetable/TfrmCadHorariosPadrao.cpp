#include "students/timetable/TfrmCadHorariosPadrao.h"

#include "students/timetable/Timetable.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tessaly::students {

TfrmCadHorariosPadrao::TfrmCadHorariosPadrao(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadHorariosPadrao"));
    setWindowTitle(QStringLiteral("Cadastro de Horários Padrão"));
    setTable(QStringLiteral("cadhorarios"), QStringLiteral("codhorario"));
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    setRowQuery(QStringLiteral(
        "select codhorario, time_format(horainicial, '%H:%i') as horainicial, "
        "time_format(horafinal, '%H:%i') as horafinal, cargahoraria from cadhorarios where codhorario = :key"));
    setList({{"codhorario", QStringLiteral("Código")},
             {"time_format(horainicial, '%H:%i') as horainicial", QStringLiteral("Hora Inicial")},
             {"time_format(horafinal, '%H:%i') as horafinal", QStringLiteral("Hora Final")},
             {"cargahoraria", QStringLiteral("Carga Horária")}},
            {});
    listQuery().orderBy = QStringLiteral("cadhorarios.horainicial, codhorario");
    searchEdit()->hide();
    searchLabel()->hide();

    auto* codigo = new QLineEdit;
    h1_ = new QLineEdit;
    h2_ = new QLineEdit;
    ch_ = new QLineEdit;
    for (QLineEdit* e : {codigo, h1_, h2_, ch_}) e->setMaximumWidth(90);
    detailForm()->addRow(QStringLiteral("Código"), codigo);
    detailForm()->addRow(QStringLiteral("Hora Inicial"), h1_);
    detailForm()->addRow(QStringLiteral("Hora Final"), h2_);
    detailForm()->addRow(QStringLiteral("Carga Horária"), ch_);
    // The start comes first in the field list, so that a new slot starts there.
    addField(ui::Field::masked(QStringLiteral("horainicial"), QStringLiteral("00:00;1;_"), h1_)
                 .label(QStringLiteral("Hora Inicial"))
                 .name(QStringLiteral("h1"))
                 .required());
    addField(ui::Field::masked(QStringLiteral("horafinal"), QStringLiteral("00:00;1;_"), h2_)
                 .label(QStringLiteral("Hora Final"))
                 .name(QStringLiteral("h2"))
                 .required());
    addField(ui::Field::integer(QStringLiteral("codhorario"), codigo).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::integer(QStringLiteral("cargahoraria"), ch_)
                 .label(QStringLiteral("Carga Horária"))
                 .name(QStringLiteral("edtCH"))
                 .readOnly());
    connect(h1_, &QLineEdit::editingFinished, this, &TfrmCadHorariosPadrao::updateWorkload);
    connect(h2_, &QLineEdit::editingFinished, this, &TfrmCadHorariosPadrao::updateWorkload);
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    detailPage()->setEnabled(false);
}

void TfrmCadHorariosPadrao::updateWorkload() {
    if (const auto minutes = ComputeSlotWorkload(h1_->text(), h2_->text())) ch_->setText(QString::number(*minutes));
}

bool TfrmCadHorariosPadrao::checkRow(db::Row& values, bool isNew) {
    // The times the user typed are checked; times left as they were stored are kept as they are.
    if (isNew || binder().changed(values, QStringLiteral("horainicial")) ||
        binder().changed(values, QStringLiteral("horafinal"))) {
        const QString problem = SlotTimesProblem(h1_->text(), h2_->text());
        if (!problem.isEmpty()) {
            ui::Dialogs::warn(problem, ui::Dialogs::attention(), this);
            return false;
        }
    }
    return true;
}

void TfrmCadHorariosPadrao::saveRow(db::Row& values, bool isNew) {
    // The length comes from the slot as it will be stored: the times stored now (another workstation
    // may have changed one since the slot was shown), read under the row's lock, with what was typed
    // over them. Times that make no slot leave the stored length as it is.
    QString start = h1_->text(), end = h2_->text();
    if (!isNew) {
        const auto stored = LockSlotTimes(database(), currentKey().toInt());
        if (!stored) throw ui::RowDeletedMeanwhile{};
        if (!binder().changed(values, QStringLiteral("horainicial"))) start = stored->first;
        if (!binder().changed(values, QStringLiteral("horafinal"))) end = stored->second;
    }
    if (SlotTimesProblem(start, end).isEmpty()) values.insert(QStringLiteral("cargahoraria"), *ComputeSlotWorkload(start, end));
    ui::RegistryWindow::saveRow(values, isNew);
}

void TfrmCadHorariosPadrao::stateChanged() { detailPage()->setEnabled(isEditing()); }

}  // namespace tessaly::students
