#pragma once

#include "grades/HubSelection.h"
#include "transcripts/TranscriptStore.h"
#include "ui/BaseWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tessaly::transcripts {

// "Manutenção de Histórico", opened from the grade hub: the transcript lines of the hub's student
// for the hub's school year, one per discipline name (the lowest line of a name is the one shown
// and edited), with the four averages and the final result corrected in a panel. "Anterior" and
// "Próximo" walk the hub's student list (a copy of it: the hub does not move).
class TfrmManutencaoHistorico : public ui::BaseWindow {
    Q_OBJECT
public:
    // Throws db::DbError when the hub's list cannot be read.
    explicit TfrmManutencaoHistorico(const grades::HubSelection& hub, QWidget* parent = nullptr);

    int studentRow() const { return row_; }
    int studentCode() const;
    const QList<HubLine>& lines() const { return lines_; }
    QTableWidget* lineList() const { return list_; }
    bool editing() const;

    void editLine(int row);  // the double click, or Enter on the list
    void btnSalvarClick();
    void btnFecharClick();
    void previousClick();
    void nextClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadLines();
    void showStudent();

    int year_ = 0;
    QList<db::Row> students_;
    int row_ = -1;
    QList<HubLine> lines_;
    int editing_ = -1;  // the line in the panel
    QLabel* name_ = nullptr;
    QLabel* rollCall_ = nullptr;
    QLabel* period_ = nullptr;
    QLabel* discipline_ = nullptr;
    QTableWidget* list_ = nullptr;
    QWidget* panel_ = nullptr;
    QLineEdit* edits_[5] = {};  // final result, then the four bimesters
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace tessaly::transcripts
