#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Carta de Cobrança": students by the start of their name; the list's pop-up menu prints the
// collection letter to the chosen student's guardian.
class TfrmCartaCobranca : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCartaCobranca(QWidget* parent = nullptr);

    void searchNames();
    void emitirCartaClick();  // "Emitir Carta de Cobrança" on the current student

    QLineEdit* nameBox() const { return name_; }
    QTableView* view() const { return view_; }
    ui::QueryModel* model() const { return model_; }

private:
    QLineEdit* name_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
};

}  // namespace tessaly::receivables
