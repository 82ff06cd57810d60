#pragma once

#include "db/Database.h"
#include "db/TypedSession.h"
#include "ui/BaseWindow.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace tessaly::shell {

// "EXECUTOR DE COMANDOS": the administrator (user 1) runs one statement of his own against the
// school database, in a session of the window's own (db::TypedSession, beside the program's connection
// `db`, closed with the window): what he sets lasts for his next statements there, and nothing of it
// reaches the program's. A statement the server rejects shows the server's own words with its number; one
// larger than the server takes is refused in one sentence naming both sizes, the session kept; one that
// succeeds shows nothing. His statements run under the long read timeout, and wait as long for a table or
// a row another workstation holds; past that wait he reads, in Portuguese, that another workstation is
// using them. When his session ends (whatever ends it), or a refusal ends the transaction he had open (a
// deadlock, any other), the statement that meets it says so in Portuguese (the server's words in the
// box's details) and names the statements of that transaction, undone with it; the next statement runs in
// a new session, or outside any transaction, and a COMMIT sent then says that it recorded nothing. Closing
// the window while his session holds a transaction asks whether to record it (COMMIT) or undo it
// (ROLLBACK). Any other user can neither open the window nor run a statement from it.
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
    // His statements run inside the transaction open in his session, as the server said after each.
    QStringList inTransaction_;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* btnExecutar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

}  // namespace tessaly::shell
