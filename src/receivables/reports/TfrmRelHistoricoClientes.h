#pragma once

#include "ui/BaseWindow.h"

class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Students whose name starts with a text; billed orders (of one student, or all with 0); items of
// billed orders (of one order, or all with 0).
QString HistoryStudentsSql();
QString HistoryOrdersSql(bool oneStudent);
QString HistoryItemsSql(bool oneOrder);

// "Histórico de Alunos": students, their billed orders and the items of an order.
class TfrmRelHistoricoClientes : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelHistoricoClientes(QWidget* parent = nullptr);

    bool searchStudents(const QString& text);
    // Double click on a student / an order.
    bool showOrdersOf(int row);
    bool showItemsOf(int row);

    QLineEdit* nameBox() const { return name_; }
    QTabWidget* tabs() const { return tabs_; }
    ui::QueryModel* studentsModel() const { return students_; }
    ui::QueryModel* ordersModel() const { return orders_; }
    ui::QueryModel* itemsModel() const { return items_; }

private:
    QLineEdit* name_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    ui::QueryModel* students_ = nullptr;
    ui::QueryModel* orders_ = nullptr;
    ui::QueryModel* items_ = nullptr;
};

}  // namespace tessaly::receivables::reports
