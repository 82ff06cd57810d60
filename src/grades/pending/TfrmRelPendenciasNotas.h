#pragma once

#include "grades/pending/PendingLists.h"
#include "grades/pending/PendingListWindow.h"

class QLineEdit;

namespace tessaly::grades::pending {

// "Relação de Notas Pendentes": the school's pending grade rows of a year per bimester. A bimester
// opens its classes (TfrmTurmasNotasPendentes) with the bimester it was chosen for.
class TfrmRelPendenciasNotas : public PendingListWindow {
    Q_OBJECT
public:
    explicit TfrmRelPendenciasNotas(QWidget* parent = nullptr);

    QLineEdit* periodEdit() const { return edit1_; }
    // "Período:" left: anything but four digits becomes the current year; the counts are read again.
    void Edit1Exit();
    // The three note columns of the bimester last opened (empty before the first).
    QStringList ChosenTermGradeColumns() const { return chosen_; }

protected:
    void openRow(const db::Row& row) override;

private:
    void listBimesters();
    QLineEdit* edit1_ = nullptr;
    QStringList chosen_;
};

// "Turmas com Pendências de Notas": the classes with pending rows of the chosen year and bimester.
class TfrmTurmasNotasPendentes : public PendingListWindow {
    Q_OBJECT
public:
    TfrmTurmasNotasPendentes(const PendingGrades& rows, QWidget* parent = nullptr);
    const PendingGrades& rows() const { return rows_; }

protected:
    void openRow(const db::Row& row) override;

private:
    PendingGrades rows_;
};

// "Disciplinas Pendentes" of the school-wide chain: the disciplines of one class with pending rows;
// printable. A discipline opens its students.
class TfrmRelDisciplinasPendentesNotas : public PendingListWindow {
    Q_OBJECT
public:
    TfrmRelDisciplinasPendentesNotas(const PendingGrades& rows, const db::Row& classRow, QWidget* parent = nullptr);
    void btnImprimirClick();

protected:
    void openRow(const db::Row& row) override;
    void printClick() override { btnImprimirClick(); }

private:
    PendingGrades rows_;
    db::Row class_;
};

// "Alunos Pendentes": the pending grade rows of one class and discipline, with the bimester's three
// notes, by roll-call number; printable.
class TfrmRelatorioPendencias : public PendingListWindow {
    Q_OBJECT
public:
    TfrmRelatorioPendencias(const PendingGrades& rows, const db::Row& classRow, const db::Row& discipline,
                            QWidget* parent = nullptr);
    void btnImprimirClick();

protected:
    void printClick() override { btnImprimirClick(); }

private:
    PendingGrades rows_;
    db::Row class_;
    db::Row discipline_;
    int gradeDigits_ = 1;
};

}  // namespace tessaly::grades::pending
