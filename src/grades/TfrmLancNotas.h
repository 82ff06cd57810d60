#pragma once

#include "grades/GradeGridWindow.h"

namespace tessaly::grades {

// "LANÇAMENTO DE NOTAS" by bimester averages: the four averages of the class typed directly, with
// the annual average, points, situation and prize the grade rules compute from them.
class TfrmLancNotas : public GradeGridWindow {
    Q_OBJECT
public:
    explicit TfrmLancNotas(const TfrmRelDisciplinas& chooser, QWidget* parent = nullptr);

protected:
    QStringList headerLines() const override;
};

}  // namespace tessaly::grades
