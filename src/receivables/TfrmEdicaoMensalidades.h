#pragma once

#include "receivables/TuitionCorrections.h"
#include "ui/BaseWindow.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tessaly::ui {
class QueryModel;
}

namespace tessaly::receivables {

// "Edição de Mensalidade": one title's value, due date and discounted value. Leaving writes what
// changed (SaveEditedTitle); a refused value keeps the window open.
class TfrmEditaMensalidade : public ui::BaseWindow {
    Q_OBJECT
public:
    TfrmEditaMensalidade(const EditableTitle& listed, qint64 codcli, const QString& cliente, QWidget* parent = nullptr);

    QLineEdit* edtValor() const { return valor_; }
    QLineEdit* edtVencimento() const { return vencimento_; }
    QLineEdit* edtVlDescontado() const { return descontado_; }
    bool changedSomething() const { return changed_; }

    // "Sair [ESC]": writes and closes; false when the window stays open (refused or failed).
    bool sairClick();
    // "Excluir [F8]".
    void excluirClick();

protected:
    bool handleKey(QKeyEvent* event) override;

private:
    EditableTitle listed_;
    QLineEdit* valor_ = nullptr;
    QLineEdit* vencimento_ = nullptr;
    QLineEdit* descontado_ = nullptr;
    bool changed_ = false;
};

// "Edição de Mensalidades": titles by the student's name, due-date bounds and state; double click
// or Enter edits the current one.
class TfrmEdicaoMensalidades : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEdicaoMensalidades(QWidget* parent = nullptr);

    QLineEdit* edtNome() const { return nome_; }
    QLineEdit* edtData1() const { return data1_; }
    QLineEdit* edtData2() const { return data2_; }
    QCheckBox* chkQuitados() const { return quitados_; }
    QTableView* grid() const { return grid_; }
    ui::QueryModel* model() const { return model_; }

    void search();
    void editCurrent();

    // How the edit window is run (tests replace it; nullptr: exec()).
    using EditorRunner = std::function<void(TfrmEditaMensalidade&)>;
    static EditorRunner setEditorRunner(EditorRunner runner);

protected:
    bool handleKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void positionOn(qint64 codrec);

    QLineEdit* nome_ = nullptr;
    QLineEdit* data1_ = nullptr;
    QLineEdit* data2_ = nullptr;
    QCheckBox* quitados_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::QueryModel* model_ = nullptr;
    bool searched_ = false;
};

}  // namespace tessaly::receivables
