#pragma once

#include "students/enrolment/EnrolmentDocuments.h"
#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;

namespace tessaly::students {

// "Documentos do Aluno": the checklist of the student for the school year (checked = still missing).
// Opening it makes the year's row when there is none; leaving it (Sair or Esc) stores the boxes.
class TfrmDocumentos : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmDocumentos(qint64 codcli, const QString& studentName, int codmatricula, int anoLetivo, QWidget* parent = nullptr);

    QCheckBox* item(int index) const { return boxes_.at(index); }  // ChecklistItems() order
    const Checklist& checklist() const { return checklist_; }

protected:
    bool canClose() override;

private:
    Checklist checklist_;
    QList<QCheckBox*> boxes_;
};

}  // namespace tessaly::students
