#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

namespace tessaly::grades::pending {

// "Disciplinas Pendentes" of the school-wide chain: the disciplines of one class with pending rows;
// printable. A discipline opens its students.
class TfrmRelDisciplinasPendentesNotas : public PendingListWindow {
    Q_OBJECT
public:
    TfrmRelDisciplinasPendentesNotas(const PendingGrades& rows, const db::Row& classRow, QWidget* parent = nullptr);
    void btnImprimirClick();

protected:
    void openRow(const db::Row& row) override;
    void printClick() override { btnImprimirClick(); }

private:
    PendingGrades rows_;
    db::Row class_;
};

}  // namespace tessaly::grades::pending
