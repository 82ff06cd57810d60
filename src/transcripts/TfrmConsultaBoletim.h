#pragma once

#include "ui/BaseWindow.h"

class QLabel;
class QTableWidget;

namespace tessaly::transcripts {

// "Consulta de Boletim": the year's report card of the class a student attends, read-only; the
// points count the fourth bimester twice unless the class's `peso2` is "N".
class TfrmConsultaBoletim : public ui::BaseWindow {
    Q_OBJECT
public:
    // Throws db::DbError.
    TfrmConsultaBoletim(int codcli, int codturma, int year, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }
    QString headerText(const QString& objectName) const;

private:
    QTableWidget* grid_ = nullptr;
};

}  // namespace tessaly::transcripts
