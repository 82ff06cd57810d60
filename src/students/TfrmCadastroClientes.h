#pragma once

#include "ui/RegistryWindow.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Cadastro de Alunos": the student registry. Students with their mother, father and guardian, the
// photo, occurrences, announcements, the enrolment history and the financial history; the list with
// its incremental search (student's, mother's or father's name, anywhere in the name, without regard
// to letter case and accents) and its print.
//
// The photo chosen with "Procurar" or captured with the webcam is kept with the student's other
// changes and stored at "Salvar" (a new student's photo too); "Cancelar" keeps the photo there was.
//
// The window is spread over five files: TfrmCadastroClientes.cpp (construction and the registry's
// row hooks), ...Layout.cpp (every tab's widgets), ...Details.cpp (the boxes of "Detalhes" and of
// the guardians: checks on leaving a box, copies, photo, map, import), ...Occurrences.cpp and
// ...Panels.cpp (the list's click and print, the announcements, the financial and enrolment
// histories). The writes themselves are the services' (StudentPhoto, Occurrences, Announcements...).
class TfrmCadastroClientes : public ui::RegistryWindow {
    Q_OBJECT
public:
    // The tabs, in their order.
    enum Tab { Detalhes, Responsaveis, Observacoes, Ocorrencias, Comunicados, HistoricoFinanceiro, Listagem };

    explicit TfrmCadastroClientes(QWidget* parent = nullptr);
    ~TfrmCadastroClientes() override;

    // ---- list
    // A click on a list row: the announcements, the financial history and the enrolment history of
    // that student.
    void DBGrid1CellClick(int row);
    // The student of the side panels: the last one clicked in the list or shown in the details; 0 when none.
    qint64 selectedStudent() const { return selected_; }

    // ---- checks run when their boxes are left (and again, all of them, at "Salvar")
    void edtNomeExit();
    void edtCpfExit();
    void edtRGExit();
    void edtCpfMaeExit();
    void edtCpfPaiExit();

    // ---- copies
    void MesmoEndereodoAluno1Click();  // mother's tab: the student's address
    void MesmoEndereo1Click();         // father's tab: the student's address
    void DadosdaMe1Click();            // guardian: the mother's data
    void DadosdoPai1Click();           // guardian: the father's data

    // ---- photo and the windows opened from here
    void btnFotoClick();  // the picture dialog, then choosePhotoFile()
    // The file chosen in the picture dialog; empty when the dialog was cancelled (the photo stays).
    void choosePhotoFile(const QString& path);
    void btnWebCamClick();
    void SpeedButton6Click();  // "Traçar Mapa"
    void btnImportarClick();
    // What a double click in the import window does: the sibling's family columns into the boxes.
    void importFrom(qint64 codcli);
    bool hasPendingPhoto() const { return pendingPhoto_.has_value(); }  // a new photo or its removal
    QImage shownPhoto() const { return shownPhoto_; }

    // The picture dialog (tests replace it; nullptr: the real one). Returns the previous one.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static FileChooser setPhotoFileChooser(FileChooser chooser);

    // ---- occurrences
    void btnInclOcorrClick();
    void btnSalOcorrClick();
    void btnCancelOcorrClick();
    void DBGrid2DblClick();  // edit the occurrence of the current row
    void EXCLUIROCORRNCIA1Click();

    // ---- announcements
    void btnInserirComunicadoClick();
    void AtivarComunicadoClick();  // first item of the grid's pop-up: activate or deactivate
    void ExcluirComunicadoClick();

    // ---- print of the list
    void btnMapNotasClick();

protected:
    void newRowValues(db::Row& values) override;
    bool checkRow(db::Row& values, bool isNew) override;
    void saveRow(db::Row& values, bool isNew) override;
    bool canDelete(const db::Row& row) override;
    void deleteRow(const db::Row& row) override;
    void rowShown(const db::Row& row) override;
    void stateChanged() override;
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box of `column` holds the value as stored (nothing typed): the check of its exit does not run.
    bool leftAsStored(const char* column);
    void buildDetails();
    void buildParents();
    void buildOthers();
    void buildOccurrences();
    void buildAnnouncements();
    void buildFinancial();
    void buildList();
    void loadColegios();
    void loadSidePanels(qint64 codcli);
    void loadOccurrences();
    void setOccurrenceEditing(bool on);
    void showOccurrenceRow();
    void showPhoto(const QImage& image);
    void copyColumns(const QStringList& from, const QStringList& to);
    std::optional<qint64> editedStudent() const;  // the stored student being edited; none for a new one
    bool parentCpfExit(QLineEdit* edit);
    void setSaveEnabled(bool on);
    void warnSelectStudentFirst();  // "Selecione um aluno antes de prosseguir."

    qint64 selected_ = 0;
    std::optional<QByteArray> pendingPhoto_;  // empty bytes: the photo is to be removed
    QImage shownPhoto_;
    enum class OccurrenceMode { Closed, Browsing, Inserting, Editing };
    OccurrenceMode occurrenceMode_ = OccurrenceMode::Closed;
    qint64 occurrenceKey_ = 0;
    bool occurrenceToldShown_ = false;  // the check box as the edited occurrence was shown

    QTabWidget* responsaveis_ = nullptr;
    QComboBox* colegio_ = nullptr;
    QLabel* photo_ = nullptr;
    QPushButton* btnFoto_ = nullptr;
    QPushButton* btnWebCam_ = nullptr;
    QPushButton* btnMapa_ = nullptr;
    QPushButton* btnImportar_ = nullptr;
    QTableView* historyView_ = nullptr;
    ui::QueryModel* historyModel_ = nullptr;
    QLabel* lblDesde_ = nullptr;
    QLabel* lblStatus_ = nullptr;

    QTableView* occurrenceView_ = nullptr;
    ui::QueryModel* occurrenceModel_ = nullptr;
    QPlainTextEdit* occurrenceShown_ = nullptr;
    QPlainTextEdit* measureShown_ = nullptr;
    QPlainTextEdit* occurrenceText_ = nullptr;
    QLineEdit* occurrenceDate_ = nullptr;
    QLineEdit* occurrenceTime_ = nullptr;
    QPlainTextEdit* measureText_ = nullptr;
    QCheckBox* occurrenceTold_ = nullptr;
    QPushButton* btnInclOcorr_ = nullptr;
    QPushButton* btnSalOcorr_ = nullptr;
    QPushButton* btnCancelOcorr_ = nullptr;

    QPlainTextEdit* announcementText_ = nullptr;
    QTableView* announcementView_ = nullptr;
    ui::QueryModel* announcementModel_ = nullptr;

    // "Em Aberto" and "Quitado" of the financial history: the titles, the totals per currency, the
    // total and the number of titles.
    struct FinancialPanel {
        QTableView* view = nullptr;
        ui::QueryModel* model = nullptr;
        QTableView* totalsView = nullptr;
        ui::QueryModel* totalsModel = nullptr;
        QLabel* total = nullptr;
        QLabel* count = nullptr;
    };
    FinancialPanel open_;
    FinancialPanel paid_;
};

}  // namespace tessaly::students
