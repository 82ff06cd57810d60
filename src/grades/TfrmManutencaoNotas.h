#pragma once

#include "grades/HubSelection.h"
#include "grades/HubTools.h"
#include "ui/BaseWindow.h"

#include <QColor>
#include <QImage>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::grades {

namespace prints {
class HubPrintCommands;
}
class CardPrintOptions;
struct CardRunInput;

// The text colour of a student of the hub's list: red for a transferred enrolment, blue for a
// withdrawn one, the default (invalid) otherwise, whatever the spelling of the status.
QColor StudentStatusColour(const QString& status);
// The text colour of a discipline line of the chooser: red while in recovery.
QColor DisciplineLineColour(const QString& situacao);

// "Manutenção do Boletim": the hub of the grade work. The user picks a school year, a class of it and a
// student; opening the student makes sure of the grade rows and opens the discipline chooser (or the
// concept window for a pre-school class). Its selection goes to the windows it opens as a HubSelection,
// and they browse its student list through HubNavigator.
class TfrmManutencaoNotas : public ui::BaseWindow, public HubNavigator {
    Q_OBJECT
public:
    explicit TfrmManutencaoNotas(QWidget* parent = nullptr);

    // HubNavigator
    HubSelection selection() const override;
    bool moveStudent(StudentMove move) override;
    int studentRow() const override;
    int studentCount() const override;

    QComboBox* yearCombo() const { return years_; }
    QComboBox* classCombo() const { return classes_; }
    QTableView* studentView() const { return studentView_; }
    ui::QueryModel* studentModel() const { return students_; }
    QLabel* studentCountLabel() const { return countLabel_; }
    QMenu* popup() const { return popup_; }
    // An item of the student list's popup menu (or of its submenus) by its object name.
    QAction* popupAction(const QString& objectName) const;
    QPushButton* button(const QString& objectName) const;
    QCheckBox* check(const QString& objectName) const;
    QFrame* transferPanel() const { return transferPanel_; }
    QComboBox* transferTarget() const { return targetCombo_; }
    QPushButton* transferButton() const { return transferButton_; }
    QFrame* rollCallPanel() const { return rollCallPanel_; }
    QLineEdit* rollCallEdit() const { return rollCallEdit_; }
    prints::HubPrintCommands* printCommands() const { return prints_; }

    // The user's choices.
    void chooseYear(int index);
    void chooseClass(int index);
    void selectStudent(int row);
    void openStudent();
    void toggleRecoveryButton();
    // Lists the chosen class's students of `kind` (the prints list their own kinds of enrolment).
    void listStudents(StudentListKind kind, bool showTransferred);

    // Popup and button commands.
    void transferClick();         // "Mudar aluno de Turma"
    void confirmTransfer();       // "TRANSFERIR"
    void closeTransferPanel();    // its "X"
    void rollCallClick();         // "Mudar número da chamada"
    void rollCallLeft();          // leaving "NÚMERO DA CHAMADA"
    void renumberClick();         // "Organizar Número da Chamada"
    void checkStudentClick();     // "Verificar as disciplinas deste aluno"
    void checkClassClick();       // "Verificar as disciplinas desta turma"
    void checkReportCardClick();  // "Checar Disciplinas do Boletim"
    void correctGradesClick();    // "Corrigir notas desse aluno"
    void transcriptRowsClick();   // "Manutenção de Histórico"
    void checkTranscriptClick();  // "Verifica histórico escolar deste aluno"

    // Report cards.
    void reportCardClick();                   // "Imprimir o Boletim desse Aluno"
    void classReportCardsClick();             // "Imprimir Todos os Boletins dessa Turma"
    void finalGradeCardClick();               // "Imprimir Boltim Nota Final"
    void studentConceptsClick(int bimester);  // "Imprimir o Conceito desse aluno"
    void classConceptsClick(int bimester);    // "Imprimir Todos os conceitos dessa turma"
    CardPrintOptions* cardOptions() const { return cardOptions_; }

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void buildLayout();
    void buildPanels();
    void showSchoolLogo(QLabel* logo);
    void buildPopup();
    void loadYears();
    void loadClasses();
    void rebuildStudents(StudentListKind kind);
    void emptyStudents();
    void refreshCount();
    void showYearLabels();
    int currentYear() const;
    db::Row currentClass() const;
    QList<StudentRef> listedStudents() const;
    CardRunInput cardInput(bool wholeList);

    QComboBox* years_ = nullptr;
    QComboBox* classes_ = nullptr;
    QList<db::Row> yearRows_;
    QList<db::Row> classRows_;
    QLabel* yearLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QLabel* serieLabel_ = nullptr;
    QLabel* turnoLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* printLink_ = nullptr;
    QTableView* studentView_ = nullptr;
    ui::QueryModel* students_ = nullptr;
    StudentListQuery studentList_;
    int listYear_ = 0;  // the year and class the student list was built for
    db::Row listClass_;
    QProgressBar* studentBar_ = nullptr;
    QProgressBar* disciplineBar_ = nullptr;
    QMenu* popup_ = nullptr;
    QFrame* transferPanel_ = nullptr;
    QComboBox* targetCombo_ = nullptr;
    QList<db::Row> targetRows_;
    QLabel* targetInfo_ = nullptr;
    QLabel* transferStudent_ = nullptr;
    QPushButton* transferButton_ = nullptr;
    QFrame* rollCallPanel_ = nullptr;
    QLabel* rollCallStudent_ = nullptr;
    QLineEdit* rollCallEdit_ = nullptr;
    int rollCallEnrolment_ = 0;
    bool recoveryListed_ = false;
    prints::HubPrintCommands* prints_ = nullptr;
    CardPrintOptions* cardOptions_ = nullptr;
    QImage schoolPicture_;
};

}  // namespace tessaly::grades
