#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

namespace tessaly::grades::pending {

// "Turmas com Pendências de Notas": the classes with pending rows of the chosen year and bimester.
class TfrmTurmasNotasPendentes : public PendingListWindow {
    Q_OBJECT
public:
    TfrmTurmasNotasPendentes(const PendingGrades& rows, QWidget* parent = nullptr);
    const PendingGrades& rows() const { return rows_; }

protected:
    void openRow(const db::Row& row) override;

private:
    PendingGrades rows_;
};

}  // namespace tessaly::grades::pending
