#pragma once

#include "grades/GradeGridWindow.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace tessaly::grades {

// "LANÇAMENTO DE NOTAS" by notes: the notes of one bimester of the class, chosen in "Bimestre:", with
// the averages, points, situation and prize the grade rules compute from them.
class TfrmLancNotas2 : public GradeGridWindow {
    Q_OBJECT
public:
    explicit TfrmLancNotas2(const TfrmRelDisciplinas& chooser, QWidget* parent = nullptr);

    QGroupBox* bimesterGroup() const { return rgBimestre_; }
    QRadioButton* bimesterButton(int bimester) const { return bimesters_.value(bimester - 1); }
    int chosenBimester() const;
    void chooseBimester(int bimester);

protected:
    void showEvent(QShowEvent* event) override;
    QStringList headerLines() const override;

private:
    void preselectBimester();
    void applyColumnVisibility(int bimester);

    QGroupBox* rgBimestre_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QList<QRadioButton*> bimesters_;
    bool shownOnce_ = false;
};

}  // namespace tessaly::grades
