#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

class QLineEdit;

namespace tessaly::grades::pending {

// "Relação de Notas Pendentes": the school's pending grade rows of a year per bimester. A bimester
// opens its classes (TfrmTurmasNotasPendentes) with the bimester it was chosen for.
class TfrmRelPendenciasNotas : public PendingListWindow {
    Q_OBJECT
public:
    explicit TfrmRelPendenciasNotas(QWidget* parent = nullptr);

    QLineEdit* periodEdit() const { return edit1_; }
    // "Período:" left: anything but four digits becomes the current year; the counts are read again.
    void Edit1Exit();
    // The three note columns of the bimester last opened (empty before the first).
    QStringList ChosenTermGradeColumns() const { return chosen_; }

protected:
    void openRow(const db::Row& row) override;

private:
    void listBimesters();
    QLineEdit* edit1_ = nullptr;
    QStringList chosen_;
};

}  // namespace tessaly::grades::pending
