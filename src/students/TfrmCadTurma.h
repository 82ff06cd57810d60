#pragma once

#include "ui/RegistryWindow.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::students {

// "Cadastro de Tumas": the classes of a school year (`cadturmas`) with their disciplines, itinerary
// tags and auxiliary disciplines, and the copy of a year's classes into the next year.
//
// "Novo" writes the class at once (so disciplines can be added while it is filled in) in the year
// NewClassYear() gives, creating that school year when it is missing; "Cancelar" deletes it again.
class TfrmCadTurma : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmCadTurma(QWidget* parent = nullptr);
    ~TfrmCadTurma() override;

    // ---- parts of the window
    QLineEdit* edtNome() const { return searchEdit(); }  // "DIGITE NO NOME DA TURMA DESEJADA" (`edt`)
    QLineEdit* edtAno() const { return edit1_; }         // "ANO LETIVO" (`Edit1`)
    ui::CodeField* edtCodSerie() const { return codSerie_; }
    ui::CodeField* edtCodConta() const { return codConta_; }
    ui::CodeField* edtCodDisc() const { return codDisc_; }
    QPushButton* btnIncluir() const { return btnIncluir_; }
    QPushButton* btnCriar() const { return btnCriar_; }
    QTableView* disciplineView() const { return disciplineView_; }
    ui::QueryModel* disciplineModel() const { return disciplineModel_; }
    QAction* actExcluirTurma() const { return actExcluirTurma_; }
    QAction* actCriarTurma() const { return actCriarTurma_; }
    QAction* actExcluirDisciplina() const { return actExcluirDisciplina_; }
    QAction* actImportarDisciplinas() const { return actImportar_; }
    QAction* actLancarAuxiliar() const { return actAuxiliar_; }
    QMenu* itineraryMenu() const { return itineraryMenu_; }
    // The year the classes are copied into ("Criar Turma " + year), fixed when the window opens.
    int copyYear() const { return copyYear_; }

    // ---- commands
    void btnIncluirClick();
    void excluirTurmaClick();  // the list's "Excluir", on the class under the list cursor
    void criarTurmaClick();    // "Criar Turma " + year, and btnCriar
    void excluirDisciplinaClick();
    void importarDisciplinasClick();
    void lancarDisciplinaAuxiliarClick();
    void setItinerary(const QString& code);  // empty: "Retirar do Intinerário Informativo"
    void edtAnoExit();
    // The discipline statement again for the class shown.
    void reopenDisciplineList();

protected:
    void newRowValues(db::Row& values) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;

private:
    int listYear() const;
    int classCode() const;
    int currentDiscipline() const;
    void closeDisciplineList();
    void updateCriarButton();

    int copyYear_ = 0;
    QLineEdit* edit1_ = nullptr;
    ui::CodeField* codSerie_ = nullptr;
    ui::CodeField* codConta_ = nullptr;
    ui::CodeField* codDisc_ = nullptr;
    QPushButton* btnIncluir_ = nullptr;
    QPushButton* btnCriar_ = nullptr;
    QTableView* disciplineView_ = nullptr;
    ui::QueryModel* disciplineModel_ = nullptr;
    QAction* actExcluirTurma_ = nullptr;
    QAction* actCriarTurma_ = nullptr;
    QAction* actExcluirDisciplina_ = nullptr;
    QAction* actImportar_ = nullptr;
    QAction* actAuxiliar_ = nullptr;
    QMenu* itineraryMenu_ = nullptr;
};

}  // namespace tessaly::students
