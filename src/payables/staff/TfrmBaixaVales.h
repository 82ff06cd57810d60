#pragma once

#include "core/Money.h"
#include "ui/BaseWindow.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::payables {

// Voucher settlement ("Baixa de Vales"): settling a voucher brings its amount back to the cash as a
// received receivable of the employee, in one transaction with a guarded update of the voucher, so a
// voucher is settled once however many lists show it.
class TfrmBaixaVales : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmBaixaVales(QWidget* parent = nullptr);

    // The list for a name start (the prompt text the box starts with lists every open voucher).
    void Edit1Change(const QString& text);
    // The voucher of the list's current row on "Detalhes".
    void showSelected();
    // Settles the voucher of the list's current row; true when it was settled here.
    bool btnQuitarClick();

    QLineEdit* searchEdit() const { return edit1_; }
    QTableView* listView() const { return list_; }
    ui::QueryModel* listModel() const { return model_; }
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QTableView* list_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QList<QLabel*> details_;
    qint64 shown_ = 0;  // the voucher on "Detalhes"
    Money shownValue_;  // its amount as shown there
};

}  // namespace tessaly::payables
