#pragma once

#include "db/Database.h"
#include "db/TypedSession.h"
#include "ui/BaseWindow.h"

class QPlainTextEdit;
class QPushButton;

namespace tessaly::shell {

// "EXECUTOR DE COMANDOS": the administrator (user 1) runs one statement of his own against the
// school database, in a session of the window's own (db::TypedSession, beside the program's connection
// `db`, closed with the window): what he sets lasts for his next statements there, and nothing of it
// reaches the program's. A statement the server rejects shows the server's own words with its number; one
// larger than the server takes is refused in one sentence naming both sizes, the session kept; one that
// succeeds shows nothing. His statements run under the long read timeout. When his session ends (whatever
// ends it), the statement that meets the end says so: his open transaction was undone and his settings
// are gone, and the next statement runs in a new session. Closing the window while his session holds a
// transaction asks whether to record it (COMMIT) or undo it (ROLLBACK). Any other user can neither open
// the window nor run a statement from it.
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

protected:
    bool canClose() override;
    void closing() override;

private:
    // Shows what `e` says of his statement: the server's own words, or the end of his session.
    void showRefusal(const db::DbError& e);

    db::TypedSession session_;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* btnExecutar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

}  // namespace tessaly::shell
