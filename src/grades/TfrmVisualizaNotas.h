#pragma once

#include "ui/BaseWindow.h"

namespace tessaly::grades {

class GradeGrid;

// "Visualização de Notas": the bimester and annual averages of a class in one discipline, read-only.
class TfrmVisualizaNotas : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmVisualizaNotas(int codturma, int coddisciplina, QWidget* parent = nullptr);
    GradeGrid* grid() const { return grid_; }

private:
    GradeGrid* grid_ = nullptr;
};

}  // namespace tessaly::grades
