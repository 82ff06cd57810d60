#pragma once

#include "transcripts/TranscriptEditing.h"
#include "transcripts/TranscriptSelection.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::transcripts {

// "Cadastro de Dependências": the disciplines a student owes from one slot, each with its grade and
// school. "Incluir" refuses an unknown school and a discipline the slot owes already; a grade below
// the bimester pass grade is listed in red.
class TfrmCadastroDependencias : public ui::BaseWindow {
    Q_OBJECT
public:
    // `host` may be null. Throws db::DbError.
    TfrmCadastroDependencias(const TranscriptSelection& selection, TranscriptHost* host, QWidget* parent = nullptr);

    ui::CodeField* schoolField() const { return school_; }
    QTableView* disciplineList() const { return disciplines_; }
    ui::QueryModel* disciplineModel() const { return disciplineModel_; }
    QLineEdit* gradeEdit() const { return grade_; }
    QTableView* owedList() const { return owed_; }
    ui::QueryModel* owedModel() const { return owedModel_; }
    // Text colour of a row of the owed list (red below the bimester pass grade).
    QColor owedColour(int row) const;

    bool pickDiscipline(int coddisciplinah);
    // Leaving "Nota:": blank is 0, above 10 is 10; a refused grade gets its previous value back.
    bool edtNotaExit();
    void btnIncluirClick();
    void excluirNotaClick();
    void reject() override;

private:
    void loadOwed();

    SlotContext ctx_;
    int codhistorico_ = 0;
    TranscriptHost* host_;
    Fixed4 passGrade_;
    QString acceptedGrade_ = QStringLiteral("0");
    ui::CodeField* school_ = nullptr;
    QLabel* disciplineLabel_ = nullptr;
    QTableView* disciplines_ = nullptr;
    ui::QueryModel* disciplineModel_ = nullptr;
    QLineEdit* grade_ = nullptr;
    QTableView* owed_ = nullptr;
    ui::QueryModel* owedModel_ = nullptr;
};

}  // namespace tessaly::transcripts
