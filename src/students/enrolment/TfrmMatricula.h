#pragma once

#include "students/enrolment/EnrolmentSave.h"
#include "ui/EditMask.h"
#include "ui/RegistryWindow.h"

#include <QByteArray>
#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tessaly::ui {
class CodeField;
}

namespace tessaly::students {

// "Efetuar Matrícula": the enrolments of a year, and one enrolment with its student. Novo stores the
// row at once with its defaults (Cancelar, or closing the window, deletes it again); Salvar runs the
// checks, asks about the enrolment fee and then writes everything in one transaction (SaveEnrolment).
class TfrmMatricula : public ui::RegistryWindow {
    Q_OBJECT
public:
    explicit TfrmMatricula(QWidget* parent = nullptr);

    // The enrolment fields.
    ui::CodeField* edtCodAluno() const { return aluno_; }
    ui::CodeField* edtCodTurma() const { return turma_; }
    ui::CodeField* edtPeriodo() const { return periodo_; }
    QLineEdit* edtCodCurso() const { return curso_; }
    QLineEdit* edtTurno() const { return turno_; }
    QLineEdit* edtNumMensalidade() const { return parcelas_; }
    QLineEdit* edtVlMensalidade() const { return mensalidade_; }
    QLineEdit* edtVlTotal() const { return total_; }
    QLineEdit* edtVlDescontado() const { return descontado_; }
    QLineEdit* edtVlMatricula() const { return vlMatricula_; }
    QGroupBox* rgDocPendente() const { return docPendente_; }
    QWidget* feePanel() const { return feePanel_; }
    QTabWidget* PageControl2() const { return pages_; }
    QTabWidget* PageControl3() const { return studentTabs_; }
    QCheckBox* studentCheck(const QString& column) const { return studentChecks_.value(column); }
    QComboBox* cbxColegio() const { return colegioAnterior_; }
    // The student panel.
    QLineEdit* studentEdit(const QString& column) const { return studentEdits_.value(column); }
    QPushButton* btnEditarAluno() const { return editarAluno_; }
    QPushButton* btnSalvarAluno() const { return salvarAluno_; }
    QPushButton* btnCancelarAluno() const { return cancelarAluno_; }
    QPushButton* btnFotoAluno() const { return fotoAluno_; }
    QLabel* ImageAluno() const { return photo_; }
    // The list filters.
    QLineEdit* edtAnoLista() const { return anoLista_; }
    QCheckBox* chkFiltrarTurma() const { return filtrarTurma_; }
    QComboBox* cbTurmaLista() const { return turmaLista_; }
    QPushButton* spdImprimir() const { return imprimir_; }

    // The list's year: the current one until 30 November, the next one from 1 December.
    static int ListYear(const QDate& today);

    // Exit rules (also run by the pickers).
    void studentExit();
    void classExit();
    void instalmentsExit();
    bool monthlyFeeExit();
    void enrolmentFeeExit();
    // Student panel buttons.
    void editStudentClick();
    void saveStudentClick();
    void cancelStudentClick();
    void choosePhotoClick();
    // The photo dialog's answer: the file's JPEG bytes, or nothing when it was cancelled (clears the photo).
    void setPendingPhoto(const std::optional<QByteArray>& jpeg);
    // The pending-documents list of the list's year (and class, while filtered).
    void spdImprimirClick();
    // The contract (and the pedagogical terms) of the enrolment as shown, when the school prints them.
    void PrintCustomerContract();
    // The list popup's "Imprimir Contrato" and "Requerimento de  Matrícula", on the current list row.
    void printContractClick();
    void printRequestClick();
    // "Gerar Arquivo SMS" into `path` (the popup asks for it), then opened; false when nothing was written.
    bool exportSms(const QString& path);

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    void afterSave(const db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    bool confirmCancel(bool isNew) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    bool canClose() override;

private:
    void buildStudentPage(QWidget* page);
    void buildEnrolmentPage(QWidget* page);
    void buildListFilters();
    void loadStudent(qint64 codcli);
    void showStudent();
    void setStudentEditing(bool on);
    db::Row studentChanges() const;
    QString studentText(const QString& column) const;  // a box's value as it is to be stored
    bool studentBoxesComplete();                        // refuses a partly typed masked box or a bad date
    void reloadSchools(const QVariant& chosen);  // keeps `chosen` (a codcolegio) selected
    void showSchool();
    db::Row shownStudent() const;  // the student row with the pending changes
    void recomputeTotal();
    bool askDuplicate();
    void reloadListClasses();
    std::optional<Money> typedMoney(QLineEdit* edit) const;

    ui::CodeField* aluno_ = nullptr;
    ui::CodeField* turma_ = nullptr;
    ui::CodeField* periodo_ = nullptr;
    QLineEdit* curso_ = nullptr;
    QLineEdit* cursoNome_ = nullptr;
    QLineEdit* turno_ = nullptr;
    QLineEdit* parcelas_ = nullptr;
    QLineEdit* mensalidade_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* descontado_ = nullptr;
    QLineEdit* vlMatricula_ = nullptr;
    QLineEdit* dtVenc_ = nullptr;
    QList<QLineEdit*> info_;  // user code, user, enrolment date, booklet generated (read-only)
    QGroupBox* docPendente_ = nullptr;
    QRadioButton* docSim_ = nullptr;
    QGroupBox* colegio_ = nullptr;
    QWidget* feePanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QHash<QString, QLineEdit*> studentEdits_;
    QGroupBox* studentBox_ = nullptr;
    QTabWidget* studentTabs_ = nullptr;
    QHash<QString, ui::EditMask> studentMasks_;
    QHash<QString, QString> studentCaptions_;
    QHash<QString, QCheckBox*> studentChecks_;
    QHash<QString, QList<QRadioButton*>> studentMarital_;
    QComboBox* colegioAnterior_ = nullptr;
    QLabel* colegioCidade_ = nullptr;
    QLabel* colegioFones_ = nullptr;
    QList<db::Row> schools_;
    QCheckBox* bolsista_ = nullptr;
    QPushButton* editarAluno_ = nullptr;
    QPushButton* salvarAluno_ = nullptr;
    QPushButton* cancelarAluno_ = nullptr;
    QPushButton* fotoAluno_ = nullptr;
    QLabel* photo_ = nullptr;
    QLineEdit* anoLista_ = nullptr;
    QCheckBox* filtrarTurma_ = nullptr;
    QComboBox* turmaLista_ = nullptr;
    QPushButton* imprimir_ = nullptr;

    db::Row student_;                       // the student row as read
    std::optional<QByteArray> pendingPhoto_;  // a new photo not yet written (empty: cleared)
    bool feeAnswer_ = false;
    std::optional<int> codcurso_;
    int copiedClass_ = 0;  // the class whose shift, school, course and fee the boxes hold
    EnrolmentSaveResult lastSave_;
};

}  // namespace tessaly::students
