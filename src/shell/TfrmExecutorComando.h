#pragma once

#include "db/Database.h"
#include "ui/BaseWindow.h"

class QPlainTextEdit;
class QPushButton;

namespace tessaly::shell {

// "EXECUTOR DE COMANDOS": the administrator (user 1) runs one statement of his own against the
// school database. A statement the server rejects shows the server's own words with its number; one
// that succeeds shows nothing. Any other user can neither open the window nor run a statement from it.
class TfrmExecutorComando : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmExecutorComando(QWidget* parent = nullptr);
    TfrmExecutorComando(db::Database& db, QWidget* parent);

    QPlainTextEdit* Memo1() const { return memo_; }
    QPushButton* btnExecutar() const { return btnExecutar_; }
    QPushButton* btnFechar() const { return btnFechar_; }

    // "EXECUTAR": the whole text as one statement. True when the server ran it.
    bool Button1Click();
    // "FECHAR".
    void Button2Click();

private:
    db::Database& db_;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* btnExecutar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

}  // namespace tessaly::shell
