#pragma once

#include "ui/BaseWindow.h"

#include <QList>

class QPushButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::students {

// "Relatório de Livros": the five library lists, each on a tab with its grid and "Imprimir".
class TfrmRelatorioLivros : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioLivros(QWidget* parent = nullptr);

    // "Atualizar [F5]": every list again.
    void btnAtualizarClick();
    // "Imprimir" of a tab (index into LibraryReports()).
    void imprimirClick(int report);

    QTabWidget* tabs() const { return tabs_; }
    ui::QueryModel* model(int report) const { return models_.at(report); }

private:
    QTabWidget* tabs_ = nullptr;
    QList<QTableView*> views_;
    QList<ui::QueryModel*> models_;
};

}  // namespace tessaly::students
