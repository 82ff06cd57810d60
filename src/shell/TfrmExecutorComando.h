#pragma once

#include "db/Database.h"
#include "db/TypedSession.h"
#include "db/TypedSessionThread.h"
#include "ui/BaseWindow.h"

#include <QStringList>

#include <exception>
#include <optional>

class QEvent;
class QLabel;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tessaly::shell {

// "EXECUTOR DE COMANDOS": the administrator (user 1) runs one statement of his own against the
// school database, in a session of the window's own (db::TypedSession, beside the program's connection
// `db`, closed with the window): what he sets lasts for his next statements there, and nothing of it
// reaches the program's. A statement the server rejects shows the server's own words with its number; one
// larger than the server takes is refused in one sentence naming both sizes, the session kept; one that
// succeeds shows nothing. His statements run under the long read timeout, and wait as long for a table or
// a row another workstation holds; past that wait he reads, in Portuguese, that another workstation is
// using them.
//
// His statement runs on the session's own thread (db::TypedSessionThread): while it waits, the window keeps
// drawing, and within half a second shows what it waits for (the statement) and for how long, with
// "Interromper [Esc]". Esc, or that button, ends the statement on the server at once (KILL QUERY of his
// session's own id), and he reads what became of the transaction he had open, as the server left it. The
// memo takes his typing meanwhile; the rest of what he does is dropped, and the window does not close.
//
// What became of his transaction is said as the server did it, with the statements of that transaction
// named: undone with a refusal that ended it (a deadlock, any other) or with the end of his session;
// recorded by the server before a statement of data definition, LOCK TABLES, BEGIN and the like
// (db::StatementKind), whether that statement then ran or was refused; not known when the answer to a
// statement that records it (a COMMIT, an ALTER) never came, and then he checks before repeating. The next
// statement runs in a new session, or outside any transaction, and a COMMIT sent after a transaction known
// to be undone says that it recorded nothing. Closing the window while his session holds a transaction asks
// whether to record it (COMMIT) or undo it (ROLLBACK). Any other user can neither open the window nor run a
// statement from it.
class TfrmExecutorComando : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmExecutorComando(QWidget* parent = nullptr);
    TfrmExecutorComando(db::Database& db, QWidget* parent);
    ~TfrmExecutorComando() override;

    QPlainTextEdit* Memo1() const { return memo_; }
    QPushButton* btnExecutar() const { return btnExecutar_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    // What the window shows while his statement waits, and the stop (hidden otherwise).
    QLabel* lblAguardando() const { return waiting_; }
    QPushButton* btnInterromper() const { return btnInterromper_; }

    // "EXECUTAR": the whole text as one statement. True when the server ran it.
    bool Button1Click();
    // "FECHAR".
    void Button2Click();

protected:
    bool canClose() override;
    void closing() override;

private:
    // What became of one statement of his, read on the session's thread.
    struct Ran {
        bool ran = false;
        std::optional<db::DbError> error;
        std::exception_ptr failure;  // anything else, raised again here
        bool open = false;           // a transaction is open after it
        bool ended = false;          // it met the end of his session
        db::TypedSession::TransactionEnd end = db::TypedSession::TransactionEnd::None;
        bool stopped = false;  // he asked to stop it
    };
    // Runs `statement` on his session's thread, the window drawing and the wait shown meanwhile.
    Ran run(const QString& statement);
    // What of his input reaches the window while his statement runs: Esc and the stop ask to stop it, his
    // typing goes to the memo.
    bool takesDuringRun(QObject* receiver, QEvent* event);
    void showWait(const QString& statement, qint64 seconds);
    // Says what became of his statement `statement` and of his transaction.
    void tell(const QString& statement, const Ran& ran);
    // Shows what `e` says of his statement: the server's own words, or the end of his session.
    void showRefusal(const db::DbError& e, const Ran& ran);

    db::Database& program_;
    db::TypedSessionThread session_;
    // His statements run inside the transaction open in his session, as the server said after each.
    QStringList inTransaction_;
    bool transactionOpen_ = false;
    bool running_ = false;
    bool stopAsked_ = false;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* btnExecutar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
    QWidget* waitRow_ = nullptr;
    QLabel* waiting_ = nullptr;
    QPushButton* btnInterromper_ = nullptr;
};

}  // namespace tessaly::shell
