#pragma once

#include "transcripts/TranscriptSelection.h"
#include "transcripts/TranscriptStore.h"
#include "ui/BaseWindow.h"

#include <QList>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace tessaly::transcripts {

class TranscriptSlotPage;

// "Histórico Escolar": the transcript of one student. A header with what the print needs (kept only
// while the window is open), and one tab per slot with its lines, year, school, result word and
// workload. Right-click commands on a slot's list open the transcript's editing windows, which read
// transcriptSelection() and call refreshTranscript(); F3 prints.
class TfrmHistoricoEscolar : public ui::BaseWindow, public TranscriptHost {
    Q_OBJECT
public:
    // Seeds the student's missing slot rows and reads the transcript; throws db::DbError.
    TfrmHistoricoEscolar(int codcli, QWidget* parent = nullptr);

    // TranscriptHost
    TranscriptSelection transcriptSelection() const override;
    int studentCode() const override { return codcli_; }
    QString studentName() const override;
    void refreshTranscript() override;

    TranscriptSlotPage* slotPage(int slot) const { return pages_.at(slot - 1); }
    int currentSlot() const;
    void setCurrentSlot(int slot);
    QLineEdit* headerEdit(const QString& objectName) const;

    // The print ("Histórico [F3]"): checks, model choice, fill and layout.
    void btnMapNotasClick();
    // The data the print fills from; read in a fixed number of statements. Throws db::DbError.
    TranscriptData gatherPrintData(int qtDigNotas, bool roundResults) const;
    // Reads "NATURALIDADE": birthplace + " - " + the state code.
    QString naturalidade() const;

protected:
    bool handleKey(QKeyEvent* event) override;
    void closing() override;

private:
    void buildHeader(QWidget* area);
    void loadEstablishment();
    void loadAll();
    QString edit(const QString& objectName) const;
    friend class TranscriptSlotPage;

    int codcli_ = 0;
    db::Row parameters_;
    db::Row company_;
    db::Row student_;
    QLabel* studentLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QRadioButton* tipoHistorico_ = nullptr;
    QRadioButton* logo1_ = nullptr;
    QList<TranscriptSlotPage*> pages_;
    std::optional<TranscriptSelection> handed_;  // what the open child window was given
};

// One slot of the transcript window: its lines coloured by group, year, school, result word and
// workload, and the slot's commands.
class TranscriptSlotPage : public QWidget {
    Q_OBJECT
public:
    TranscriptSlotPage(TfrmHistoricoEscolar* window, int slot);
    void display(const SlotData& data, const SlotResult& result, int qtDigNotas, bool roundResults);
    const SlotData& data() const { return data_; }
    int slot() const { return slot_; }
    int currentRow() const;
    void setCurrentRow(int row);
    TranscriptSelection selection() const;
    // Saves a workload still being typed, as leaving its box does (the window calls it before it
    // prints and when it closes).
    void saveWorkload();
    void chooseResult(const QString& stored);  // empty: "Nenhum"

    // Slot commands, in menu order.
    void editLine();
    void addDiscipline();
    void deleteLine();
    void openRemarks();
    void openOwed();
    void openReportCard();

private:
    void openChild(const QString& windowClass, const TranscriptSelection& selection);
    void showLineDetails();
    void workloadLeft();  // leaving the workload box: saved, or refused and put back

    TfrmHistoricoEscolar* window_;
    int slot_;
    SlotData data_;
    SlotResult result_;
    QString savedWorkload_;
    QTableWidget* list_ = nullptr;
    QLabel* year_ = nullptr;
    QLabel* school_ = nullptr;
    QLabel* word_ = nullptr;
    QLineEdit* workload_ = nullptr;
    QList<QRadioButton*> results_;
    friend class TfrmHistoricoEscolar;
};

}  // namespace tessaly::transcripts
