#pragma once

#include "ui/BaseWindow.h"

#include <QHash>
#include <QPoint>

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

// "Emissão de Certificados": period, class and student, the header of the certificate (read from
// the establishment and the parameters, correctable before printing), the front of the chosen
// student and the back. A small panel corrects the student's name, birth date, birthplace and state;
// its "X" writes back only the values changed.
class TfrmEmissaoDiploma : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEmissaoDiploma(QWidget* parent = nullptr);

    // Refills every header box from the chosen establishment and the parameters (RadioGroup1Click).
    void reloadHeader();
    void choosePeriod(int codletivo);  // dbAnolerCloseUp
    void chooseClass(int codturmas);   // rbTuramCloseUp
    int classCount() const;
    int studentCount() const;
    void setCurrentStudent(int row);
    // The front of the current student (ImprimirDiploma1Click); false when nothing was printed.
    bool printFront();
    // The back (btnImprimirClick).
    bool printBack();
    // The student edit panel (EditarAluno1Click) and its "X" (Button1Click).
    bool openStudentEdit();
    bool saveStudentEdit();
    bool studentEditOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;  // drags the edit panel by its title

private:
    QLineEdit* box(const QString& name) const;
    void loadStudents();

    QHash<QString, QLineEdit*> boxes_;
    QRadioButton* logo1_ = nullptr;
    QRadioButton* medio_ = nullptr;
    QComboBox* periods_ = nullptr;
    QComboBox* classes_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* students_ = nullptr;
    QFrame* editPanel_ = nullptr;
    int period_ = 0;
    int class_ = 0;
    int editing_ = 0;
    QPoint dragFrom_;  // codcli of the open edit panel
};

}  // namespace tessaly::transcripts
