#pragma once

#include "ui/BaseWindow.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

class ClassChooser;

// "Relação de Aniversariantes": the students "Cursando" in the current year whose birthday falls
// between the days and months of two dates (over the year end when the first comes after the second),
// optionally of one class. "Detalhes" shows the student under the cursor; "Imprimir" prints the list.
class TfrmRelacaoAniversariantes : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoAniversariantes(QWidget* parent = nullptr);

    QLineEdit* firstDate() const { return from_; }
    QLineEdit* secondDate() const { return to_; }
    QCheckBox* classFilter() const { return filter_; }
    ClassChooser* classBox() const { return class_; }
    QTabWidget* tabs() const { return tabs_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    // The read-only boxes of "Detalhes", in order (code, name, address, ... first service).
    const QList<QLineEdit*>& detailBoxes() const { return details_; }

    // False (the list as it was) when a date box holds no valid date or the class filter has no class.
    bool btnPesquisarClick();
    void btnImprimirClick();
    void showDetails();
    void move(int step);

private:
    void fillDetails();

    QTabWidget* tabs_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QCheckBox* filter_ = nullptr;
    ClassChooser* class_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QList<QLineEdit*> details_;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace tessaly::students
