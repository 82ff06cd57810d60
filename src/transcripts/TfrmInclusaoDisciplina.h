#pragma once

#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptSelection.h"
#include "ui/BaseWindow.h"

#include <array>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

class TranscriptGradeFields;

// "Inclusão de Disciplinas": adds transcript disciplines to one slot of a student's transcript, one at
// a time ("Inserir" stores the line at once, "Salvar" its grades, "Cancelar" removes it again) or all
// the disciplines taught in the classes of the slot's series ("Inserir Todas DestaTurma"), and rewrites
// the year of the slot's lines ("Corrigir Ano Letivo"); both ask for a four-digit year first. Leaving
// the window while a line is being added saves it as "Salvar" would.
class TfrmInclusaoDisciplina : public ui::BaseWindow {
    Q_OBJECT
public:
    // `host` may be null. Throws db::DbError.
    TfrmInclusaoDisciplina(const TranscriptSelection& selection, TranscriptHost* host, QWidget* parent = nullptr);

    const SlotContext& context() const { return ctx_; }
    int addingLine() const { return adding_; }
    QComboBox* disciplinePicker() const { return discipline_; }
    QTableView* seriesList() const { return list_; }
    ui::QueryModel* seriesModel() const { return model_; }
    QFrame* yearPanel() const { return yearPanel_; }
    QLineEdit* yearEdit() const { return yearEdit_; }
    QPushButton* commandButton(const QString& objectName) const;
    // Picks a transcript discipline by its code (as the picker does).
    bool pickDiscipline(int coddisciplinah);

    void btnInserirClick();
    bool btnSalvarClick();
    void btnCancelarClick();
    void btnInserirTodasClick();
    void btnCorrigirAnoClick();
    void reject() override;

private:
    void loadDisciplines();
    void loadList();
    void setAdding(int codhistorico);
    bool saveAdded();
    // The year panel's four-digit year; nothing after showing the panel with the message.
    std::optional<int> panelYear();

    SlotContext ctx_;
    TranscriptHost* host_;
    int adding_ = 0;
    bool closing_ = false;
    bool decorated_ = false;
    QComboBox* discipline_ = nullptr;
    QTableView* list_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QFrame* yearPanel_ = nullptr;
    QLineEdit* yearEdit_ = nullptr;
    QLineEdit* ano_ = nullptr;
    QLineEdit* ch_ = nullptr;
    QLineEdit* frequencia_ = nullptr;
    QLineEdit* resultado_ = nullptr;
    QLineEdit* letra_ = nullptr;
    std::array<QLineEdit*, 4> m_{};
    QComboBox* situacao_ = nullptr;
    QList<QWidget*> rowFields_;
    TranscriptGradeFields* grades_ = nullptr;
};

}  // namespace tessaly::transcripts
