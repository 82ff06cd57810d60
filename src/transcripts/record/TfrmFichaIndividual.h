#pragma once

#include "db/Database.h"
#include "transcripts/record/StudentRecord.h"
#include "ui/BaseWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::transcripts {

// "FICHA INDIVIDUAL": the student picker of the individual record. Enter or a double click on a
// student opens his record.
class TfrmFIndividual : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmFIndividual(QWidget* parent = nullptr);

    void setFilter(const QString& typed);  // Edit1Change
    int studentCount() const;
    void setCurrentStudent(int row);
    db::Row currentStudent() const;
    // Opens the record of the current student, modally (false when there is none).
    bool openRecord();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* students_ = nullptr;
};

// The record of one student: the Fundamental and Médio tabs of read-only grids, the "PERÍODO" memo
// and the prints of the last refresh.
class TfrmFichaIndividual : public ui::BaseWindow {
    Q_OBJECT
public:
    // `student`: codcli, cliente, mae, pai, naturalidade, dtnascimento, nacionalidade.
    explicit TfrmFichaIndividual(const db::Row& student, QWidget* parent = nullptr);

    void btnAtualizarClick();
    bool btnImprimirClick();    // "Imprimir FUNDAMENTAL "
    bool imprimirMedioClick();  // "Imprimir MÉDIO "
    const StudentRecord& record() const { return record_; }
    QString periodo() const;
    // The grades grid of a year of study of a group, and the group's discipline grid.
    QTableWidget* yearGrid(RecordGroup group, int serie) const;
    QTableWidget* disciplineGrid(RecordGroup group) const;

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    void fillGroup(int index);

    db::Row student_;
    StudentRecord record_;
    QHash<QString, QString> header_;
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    std::array<QTableWidget*, 3> disciplineGrids_{};
    std::array<QList<QTableWidget*>, 3> yearGrids_;
};

}  // namespace tessaly::transcripts
