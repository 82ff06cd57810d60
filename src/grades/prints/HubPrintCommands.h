#pragma once

#include "grades/prints/HubPrints.h"

#include <QObject>

class QFrame;
class QRadioButton;

namespace tessaly::grades {
class TfrmManutencaoNotas;
}

namespace tessaly::grades::prints {

// The printed class tools of the grade hub: "Classificação Bimestral" with its panel, the list of the
// students in recovery ("Clique aqui para IMPRIMIR") and the semester recovery list. They read the
// hub's selection and change nothing.
class HubPrintCommands : public QObject {
public:
    explicit HubPrintCommands(TfrmManutencaoNotas& hub);

    QFrame* classificationPanel() const { return panel_; }
    QRadioButton* classificationOption(ClassificationOption option) const;

    void classificationClick();  // "Classificação Bimestral": the panel, titled with the year
    void printClassification();  // its "Imprimir"
    void recoveryListClick();    // "Clique aqui para IMPRIMIR"
    void semesterListClick();    // "Imprimir Relação de Alunos em Recuperação Semestral"

    void mapClick();         // "Imprimir Mapa de Notas"
    void gradeListClick();   // "Imprimir Relação de Notas": the bimester panel
    void printGradeList();   // its "Imprimir Notas"
    void closeGradeList();   // its "X"
    void sheetClick();       // "Bloco de Notas"
    void viewGradesClick();  // popup "Visualiza Notas da Turma"
    QFrame* gradeListPanel() const { return listPanel_; }
    QRadioButton* bimesterOption(int bimester) const { return bimesters_.value(bimester - 1); }

private:
    TfrmManutencaoNotas& hub_;
    QFrame* panel_ = nullptr;
    QList<QRadioButton*> options_;
    QFrame* listPanel_ = nullptr;
    QList<QRadioButton*> bimesters_;
};

}  // namespace tessaly::grades::prints
