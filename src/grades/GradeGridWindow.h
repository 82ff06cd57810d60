#pragma once

#include "grades/GradeGrid.h"
#include "ui/BaseWindow.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaly::grades {

class TfrmRelDisciplinas;

// A date of the parameters as the entry windows' labels show it ("dd/MM/yyyy"; empty when unset).
QString ShownDate(const QDate& date);

// The class grade entry of one discipline (three-note or average entry): the labels, the grade grid
// and the buttons "EDITAR", "SALVAR", "CANCELAR" and "Sair [ESC]". Opens editing; "SALVAR" saves the
// whole class at once (SaveGradeGrid) and passes to viewing; only "CANCELAR" closes while editing.
class GradeGridWindow : public ui::BaseWindow {
    Q_OBJECT
public:
    GradeGridWindow(const TfrmRelDisciplinas& chooser, EntryMode mode, QWidget* parent = nullptr);

    GradeGrid* grid() const { return grid_; }
    QPushButton* editButton() const { return btnEditar_; }
    QPushButton* saveButton() const { return btnSalvar_; }
    QPushButton* cancelButton() const { return btnCancelar_; }
    QPushButton* exitButton() const { return btnSair_; }
    const GridContext& context() const { return ctx_; }
    int codturma() const { return codturma_; }
    int coddisciplina() const { return coddisciplina_; }

    void LoadGradeGrid();
    // False (with the message shown and every typed cell kept) when nothing could be saved.
    bool SaveGradeGrid();

    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnSairClick();

protected:
    bool handleKey(QKeyEvent* event) override;
    bool canClose() override;
    // First shown: the cursor on the first note, the grid focused.
    void showEvent(QShowEvent* event) override;
    // The labels above the grid, as "caption: value" lines.
    virtual QStringList headerLines() const = 0;
    QVBoxLayout* controlsLayout() const { return controls_; }
    void setEditing(bool on);

    const TfrmRelDisciplinas& chooser_;
    GridContext ctx_;
    int codturma_ = 0;
    int coddisciplina_ = 0;
    QString disciplina_, turma_;

private:
    void rowFinished(int row);

    GradeGrid* grid_ = nullptr;
    QList<QLabel*> headerLabels_;
    QVBoxLayout* controls_ = nullptr;
    QPushButton* btnEditar_ = nullptr;
    QPushButton* btnSalvar_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    QPushButton* btnSair_ = nullptr;
    bool leaving_ = false;
    bool shown_ = false;
};

}  // namespace tessaly::grades
