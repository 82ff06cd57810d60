#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaly::students {

// "CORREÇÃO DE CADASTRO DE ALUNO DUPLICADO": a student registered twice. The wrong code (origin) and
// the right code (destination) are typed; "Transferir" checks that both are the same student (name,
// mother and father written alike), asks, and moves everything recorded under the wrong code to the
// right one in one transaction, deleting the wrong row when "DELETAR O ALUNO ERRADO" is ticked.
class TfrmCorrecaoAlunoDuplicado : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmCorrecaoAlunoDuplicado(QWidget* parent = nullptr);
    ~TfrmCorrecaoAlunoDuplicado() override;

    QLineEdit* edtErrado() const { return errado_; }
    QLineEdit* edtCorreto() const { return correto_; }
    QCheckBox* chkDeletar() const { return deletar_; }

    // Leaving a code box: an empty box becomes "0" and its student is shown (nothing when not found);
    // a right code that finds nobody opens the picker.
    void edtErradoExit();
    void edtCorretoExit();
    void btnTransferirClick();

    // The picker of the right code (tests replace it; nullptr: "PROCURA DE ALUNOS"). It returns the
    // chosen code, or nothing.
    using PickerRunner = std::function<std::optional<qint64>(QWidget* parent)>;
    static PickerRunner setPickerRunner(PickerRunner runner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Block {
        QLabel* code = nullptr;
        QLabel* name = nullptr;
        QLabel* mother = nullptr;
        QLabel* father = nullptr;
    };
    std::optional<db::Row> lookup(QLineEdit* edit, const Block& block);
    void showStudent(const Block& block, const std::optional<db::Row>& row);

    QLineEdit* errado_ = nullptr;
    QLineEdit* correto_ = nullptr;
    QCheckBox* deletar_ = nullptr;
    QPushButton* transferir_ = nullptr;
    Block wrong_;
    Block right_;
    bool inPicker_ = false;
};

}  // namespace tessaly::students
