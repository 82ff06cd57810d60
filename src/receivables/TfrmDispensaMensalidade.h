#pragma once

#include "receivables/TuitionCorrections.h"
#include "ui/BaseWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Dispensa de Mensalidades": the open booklet titles, searched by the student's, father's or
// mother's name or the CPF; "Dispensar Mensalidade" waives the current one (WaiveTitle).
class TfrmDispensaMensalidade : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmDispensaMensalidade(QWidget* parent = nullptr);

    QLineEdit* edtPesquisa() const { return pesquisa_; }
    QLabel* lblPesquisa() const { return prompt_; }
    QRadioButton* filtro(WaiverFilter f) const { return filtros_[static_cast<int>(f)]; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }
    QAction* actDispensar() const { return dispensar_; }
    QLabel* pnlAtual() const { return atual_; }

    void search();
    void chooseFilter(WaiverFilter f);
    void dispensarMensalidadeClick();

private:
    void showCurrent(); // the panel under the list
    QString typedText() const;

    QRadioButton* filtros_[4] = {};
    WaiverFilter filter_ = WaiverFilter::Aluno;
    QLabel* prompt_ = nullptr;
    QLineEdit* pesquisa_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* dispensar_ = nullptr;
    QLabel* atual_ = nullptr;
};

}  // namespace tessaly::receivables
