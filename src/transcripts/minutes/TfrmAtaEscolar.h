#pragma once

#include "transcripts/minutes/SchoolMinutes.h"
#include "ui/BaseWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace tessaly::transcripts {

// "Ata Escolar": school year, class and order, the class's students (sortable by a column title,
// renumbered from the grid's pop-up), the options of the print and "Imprimir Ata [F3]".
class TfrmAtaEscolar : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAtaEscolar(QWidget* parent = nullptr);

    void chooseYear(int codletivo);
    void chooseClass(int codturmas);
    void setOrderByRoll(bool byRoll);  // "ORDENAR POR"
    void chooseEstablishment(bool second);
    int classCount() const;
    int classAt(int index) const;  // codturmas of the class list's row
    bool orderEnabled() const;
    int studentCount() const;
    QString studentName(int row) const;
    int studentRoll(int row) const;
    // A click on the grid's column title: ascending, or descending when already ascending by it.
    void sortByColumn(int column);
    // "Organizar o Número da Chamada" (asks first); false when nothing was written.
    bool renumberClick();
    // "Imprimir Ata [F3]"; false when nothing was printed.
    bool btnImprimirClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void loadClassStudents();
    void showStudents();

    QComboBox* years_ = nullptr;
    QComboBox* classes_ = nullptr;
    QComboBox* order_ = nullptr;
    QLineEdit* secretary_ = nullptr;
    QLineEdit* conclusion_ = nullptr;
    QLineEdit* workload_ = nullptr;
    QRadioButton* second_ = nullptr;
    QCheckBox* onlyClass_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QList<MinutesStudent> students_;
    int year_ = 0;
    int class_ = 0;
    int grau_ = 1;
    QString turma_, turno_;
    int sortColumn_ = -1;
    bool sortAscending_ = false;
    bool loaded_ = false;
};

}  // namespace tessaly::transcripts
