#pragma once

#include "ui/BaseWindow.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::cashdesk {

// "Recebimentos do Caixa": a day's titles that went through a cash closing, per payment means
// ("Relatório Sintético") and one by one ("Relatório Analítico").
class TfrmRelacaoRecebimentoCaixa : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmRelacaoRecebimentoCaixa(QWidget* parent = nullptr);

    void btnPesquisarClick();
    void analyticClick();  // "Rel. Analítico"
    void syntheticClick();  // "Rel. Sintético"

    ui::QueryModel* byMeans() const { return byMeans_; }
    ui::QueryModel* titles() const { return titles_; }
    QString totalText() const;

private:
    QLineEdit* edtData_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* grdSintetico_ = nullptr;
    QTableView* grdAnalitico_ = nullptr;
    ui::QueryModel* byMeans_ = nullptr;
    ui::QueryModel* titles_ = nullptr;
    QList<QLabel*> totals_;       // "Total do Período" on both tabs
    QList<QLabel*> competence_;   // "Data da Competencia:" on both tabs
    QString competenceText_;
};

}  // namespace tessaly::cashdesk
