#pragma once

#include "ui/BaseWindow.h"

#include <QDate>

class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Controle de Cartões": the open card titles, summed per means and rate and one by one, settled
// for a period ("Quitar") or one at a time ("Quitar Lançamento Selecionado").
class TfrmControleCartoes : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmControleCartoes(QWidget* parent = nullptr);

    void btnPesquisarClick();
    void btnQuitarClick();
    void btnQuitarSelecionadoClick();

    ui::QueryModel* summary() const { return summary_; }
    ui::QueryModel* detail() const { return detail_; }
    QTableView* detailGrid() const { return grdDetalhe_; }

private:
    bool readPeriod(QDate* from, QDate* to);
    void loadLists();

    QLineEdit* edtDataIni_ = nullptr;
    QLineEdit* edtDataFim_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* grdResumo_ = nullptr;
    QTableView* grdDetalhe_ = nullptr;
    ui::QueryModel* summary_ = nullptr;
    ui::QueryModel* detail_ = nullptr;
    bool inPeriod_ = false;
    QDate from_, to_;
};

}  // namespace tessaly::cashdesk
