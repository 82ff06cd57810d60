/*
 * Shows and stores a student's document checklist for a school year. The constructor makes one
 * checkbox per ChecklistItems entry, loads the checklist with OpenChecklist and ticks each box
 * from the matching pending flag. On closing, canClose copies the boxes back into checklist_ and
 * writes it with SaveChecklist. boxes_ and checklist_.pending are matched by index, so their order
 * must stay the same.
 */
#include "students/enrolment/TfrmDocumentos.h"

#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::students {

TfrmDocumentos::TfrmDocumentos(qint64 codcli, const QString& studentName, int codmatricula, int anoLetivo,
                               QWidget* parent)
    : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmDocumentos"));
    setWindowTitle(QStringLiteral("Documentos do Aluno"));
    resize(460, 330);
    QPushButton* exit = AddExitButton(this, QStringLiteral("Sair [ESC]"));
    exit->setToolTip(QStringLiteral("SAIR [ESC]"));
    auto* layout = new QVBoxLayout(workArea());
    auto* name = new QLabel(QStringLiteral("Aluno(a): ") + studentName, workArea());
    name->setObjectName(QStringLiteral("lblAluno"));
    layout->addWidget(name);
    auto* box = new QGroupBox(QStringLiteral("Documentos pendentes (%1)").arg(anoLetivo), workArea());
    auto* boxLayout = new QVBoxLayout(box);
    // The boxes are appended in ChecklistItems order, and both the loading loop and canClose rely
    // on this order when they index by i.
    for (const ChecklistItem& item : ChecklistItems()) {
        auto* check = new QCheckBox(QString::fromUtf8(item.caption), box);
        check->setObjectName(QStringLiteral("chk") + QString::fromLatin1(item.column));
        boxLayout->addWidget(check);
        boxes_ << check;
    }
    layout->addWidget(box);
    layout->addStretch(1);
    try {
        // If loading throws, the error is shown and the group box is disabled, so no ticks can be
        // made that would not be stored.
        checklist_ = OpenChecklist(db::Database::main(), codcli, codmatricula, anoLetivo);
        // This reads pending[i] for every box, so pending must have at least as many entries as
        // there are boxes.
        for (int i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(checklist_.pending[i]);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        box->setEnabled(false);
    }
}

bool TfrmDocumentos::canClose() {
    // A CodDocumento of 0 means no checklist row is open, so there is nothing to store and the
    // window closes.
    if (checklist_.CodDocumento == 0) return true;
    for (int i = 0; i < boxes_.size(); ++i) checklist_.pending[i] = boxes_[i]->isChecked();
    try {
        SaveChecklist(db::Database::main(), checklist_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // Returning false keeps the window open, so a failed save can be retried.
        return false;  // the boxes stay as ticked
    }
    return true;
}

}  // namespace tessaly::students
