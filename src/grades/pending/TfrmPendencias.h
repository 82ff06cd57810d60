#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

namespace tessaly::grades::pending {

// "Pendencias": the logged teacher's classes with pending grades of the login's bimester (the rows
// the login's notice found), with their counts. A class opens its disciplines.
class TfrmPendencias : public PendingListWindow {
    Q_OBJECT
public:
    explicit TfrmPendencias(QWidget* parent = nullptr);
    const PendingGrades& rows() const { return rows_; }

protected:
    void openRow(const db::Row& row) override;

private:
    PendingGrades rows_;
};

}  // namespace tessaly::grades::pending
