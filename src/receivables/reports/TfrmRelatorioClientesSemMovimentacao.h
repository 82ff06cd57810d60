#pragma once

#include "print/PageReport.h"
#include "ui/BaseWindow.h"

#include <QDate>
#include <QMap>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables::reports {

// Students by date of last visit: before a date (`:antes`), or in a period (`:d1`, `:d2`); oldest
// visit first, then by name.
QString LastVisitBeforeSql();
QString LastVisitBetweenSql();

// "Relatório de Alunos Sem Movimentações": a landscape block of three lines per student.
print::PageReport LastVisitReport(ui::QueryModel* model);

// "Relatório de Alunos sem Movimentação".
class TfrmRelatorioClientesSemMovimentacao : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioClientesSemMovimentacao(QWidget* parent = nullptr);

    bool btnPesquisaClick();
    void btnImprimirClick();
    void showDetails(int row);  // double click on the list
    void previous();            // "Anterior"
    void next();                // "Próximo"

    QLineEdit* firstBox() const { return first_; }
    QLineEdit* lastBox() const { return last_; }
    ui::QueryModel* model() const { return model_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    int currentRow() const { return current_; }
    // The detail box of a column ("cliente", "cpf", ...).
    QLineEdit* detail(const QString& field) const { return details_.value(field); }

private:
    void fillDetails();
    void tabChanged();

    QLineEdit* first_ = nullptr;
    QLineEdit* last_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* view_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QMap<QString, QLineEdit*> details_;
    int current_ = -1;
};

}  // namespace tessaly::receivables::reports
