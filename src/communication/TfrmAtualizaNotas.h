#pragma once

#include "ui/BaseWindow.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tessaly::communication {

// "ATUALIZAÇÃO DE NOTAS NA NÚVEM (ANDROID)": replaces the school's grades in the parents'
// application's cloud database by this year's.
class TfrmAtualizaNotas : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmAtualizaNotas(QWidget* parent = nullptr);

    // "Gerar": asks, pushes, reports. True when the push ran to its end. While it runs, "Parar [Esc]" (Esc,
    // the window's closing) ends it at its next statement, the cloud left as it was before it.
    bool btnGerarClick();

    QPlainTextEdit* memo() const { return memo_; }

private:
    QPushButton* btnGerar_ = nullptr;
    QPushButton* btnParar_ = nullptr;  // "Parar [Esc]", shown while the push runs
    QLabel* lblAluno_ = nullptr;
    QLabel* lblDisciplina_ = nullptr;
    QLabel* lblTurma_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QCheckBox* chkEncerrar_ = nullptr;
};

}  // namespace tessaly::communication
