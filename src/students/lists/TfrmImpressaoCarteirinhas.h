#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

class ClassChooser;

// "Impressão de Identidade Escolar": the students of a year (optionally of one class) whose name begins
// with the typed text; the photo of the student under the cursor; "Imprimir" (F3) previews the ID card
// of that student (IdCard.h).
class TfrmImpressaoCarteirinhas : public ui::BaseWindow {
    Q_OBJECT
public:
    // Opens only when the company logo file exists; otherwise shows "Logomarca da empresa não
    // encontrada, verifique!" and returns nullptr.
    static TfrmImpressaoCarteirinhas* create(QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QSpinBox* yearBox() const { return year_; }
    QCheckBox* classFilter() const { return filter_; }
    ClassChooser* classBox() const { return class_; }
    QLabel* photoBox() const { return photo_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void listStudents();
    // The year box was left: the classes of the typed year.
    void yearChanged();
    void showPhoto();
    void btnImprimirClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    TfrmImpressaoCarteirinhas(const db::Row& company, const QImage& logo, QWidget* parent);

    db::Row company_;
    QImage logo_;
    QLineEdit* name_ = nullptr;
    QSpinBox* year_ = nullptr;
    QCheckBox* filter_ = nullptr;
    ClassChooser* class_ = nullptr;
    QLabel* photo_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::students
