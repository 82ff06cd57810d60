#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

namespace tessaly::grades::pending {

// "Alunos Pendentes": the pending grade rows of one class and discipline, with the bimester's three
// notes, by roll-call number; printable.
class TfrmRelatorioPendencias : public PendingListWindow {
    Q_OBJECT
public:
    TfrmRelatorioPendencias(const PendingGrades& rows, const db::Row& classRow, const db::Row& discipline,
                            QWidget* parent = nullptr);
    void btnImprimirClick();

protected:
    void printClick() override { btnImprimirClick(); }

private:
    PendingGrades rows_;
    db::Row class_;
    db::Row discipline_;
    int gradeDigits_ = 1;
};

}  // namespace tessaly::grades::pending
