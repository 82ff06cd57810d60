#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

namespace tessaly::grades::pending {

// "Disciplinas Pendentes" of the teacher's chain: the teacher's disciplines of one class with pending
// grades, with their counts.
class TfrmRelDisciplinasPendentes : public PendingListWindow {
    Q_OBJECT
public:
    TfrmRelDisciplinasPendentes(const PendingGrades& rows, const db::Row& classRow, QWidget* parent = nullptr);
};

}  // namespace tessaly::grades::pending
