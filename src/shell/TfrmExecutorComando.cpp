#include "shell/TfrmExecutorComando.h"

#include "core/BusyEvents.h"
#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace tessaly::shell {

namespace {

// How long his statement runs before the window shows that it waits for it.
constexpr int kWaitShownAfterMs = 400;
// How often the end of a statement he stopped is asked again while it has not come.
constexpr int kStopAgainAfterMs = 500;

// His statements, one a line, numbered, each on one line and cut where long.
QString StatementList(const QStringList& statements) {
    QStringList lines;
    for (const QString& s : statements) {
        QString line = s.simplified();
        if (line.size() > 100) line = line.left(97) + QStringLiteral("...");
        lines << QStringLiteral("%1. %2").arg(lines.size() + 1).arg(line);
    }
    return lines.join(QLatin1Char('\r'));
}

// What he reads of the statements of the transaction that ended, by how the server left it.
QString EndedList(db::TypedSession::TransactionEnd end, const QStringList& statements) {
    using End = db::TypedSession::TransactionEnd;
    if (statements.isEmpty()) return {};
    switch (end) {
        case End::Undone:
            return QStringLiteral("\rDesfeitos com a transação, sem nada gravado:\r") + StatementList(statements);
        case End::Recorded:
            return QStringLiteral("\rGravados com a transação:\r") + StatementList(statements);
        case End::Unknown:
            return QStringLiteral("\rDa transação, que pode ter sido gravada ou não (confira antes de repeti-los):\r") +
                   StatementList(statements);
        case End::None:
            break;
    }
    return {};
}

bool IsInterruption(const db::DbError& e) { return e.nativeCode().trimmed() == QLatin1String("1317"); }

}  // namespace

TfrmExecutorComando::TfrmExecutorComando(QWidget* parent) : TfrmExecutorComando(db::Database::main(), parent) {}

TfrmExecutorComando::TfrmExecutorComando(db::Database& db, QWidget* parent)
    : ui::BaseWindow(parent), program_(db), session_(db.settings()) {
    setObjectName(QStringLiteral("frmExecutorComando"));
    setWindowTitle(QStringLiteral("EXECUTOR DE COMANDOS"));
    resize(640, 420);

    addTitle(QStringLiteral("EXECUTOR DE COMANDOS"));

    auto* layout = new QVBoxLayout(workArea());
    memo_ = new QPlainTextEdit(workArea());
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(memo_, 1);
    // What his statement waits for and the way to stop it: shown only while it waits.
    waitRow_ = new QWidget(workArea());
    auto* waitLayout = new QHBoxLayout(waitRow_);
    waitLayout->setContentsMargins(0, 0, 0, 0);
    waiting_ = new QLabel(waitRow_);
    waiting_->setObjectName(QStringLiteral("lblAguardando"));
    waiting_->setWordWrap(true);
    btnInterromper_ = new QPushButton(QStringLiteral("Interromper [Esc]"), waitRow_);
    btnInterromper_->setObjectName(QStringLiteral("btnInterromper"));
    btnInterromper_->setFocusPolicy(Qt::NoFocus);
    waitLayout->addWidget(waiting_, 1);
    waitLayout->addWidget(btnInterromper_);
    waitRow_->hide();
    layout->addWidget(waitRow_);
    const QList<QPushButton*> buttons = addButtonRow(layout, {{QStringLiteral("EXECUTAR"), QStringLiteral("Button1")},
                                                              {QStringLiteral("FECHAR"), QStringLiteral("Button2")}});
    btnExecutar_ = buttons.at(0);
    btnFechar_ = buttons.at(1);

    connect(btnExecutar_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnFechar_, &QPushButton::clicked, this, &TfrmExecutorComando::Button2Click);
    connect(btnInterromper_, &QPushButton::clicked, this, [this] { stopAsked_ = running_; });
}

TfrmExecutorComando::~TfrmExecutorComando() = default;

bool TfrmExecutorComando::Button1Click() {
    // The window is the administrator's alone, whoever holds it open; one statement at a time.
    if (ui::Session::CurrentUserCode() != QLatin1String("1") || running_) return false;
    QString statement = memo_->toPlainText().trimmed();
    while (statement.endsWith(QLatin1Char(';'))) statement = statement.chopped(1).trimmed();
    if (statement.isEmpty()) return false;
    const Ran ran = run(statement);
    if (ran.failure) std::rethrow_exception(ran.failure);
    tell(statement, ran);
    return ran.ran;
}

TfrmExecutorComando::Ran TfrmExecutorComando::run(const QString& statement) {
    auto ran = std::make_shared<Ran>();
    // As he typed it, under what his earlier statements set on the window's session.
    session_.start([ran, statement](db::TypedSession& s) {
        try {
            s.exec(statement);
            ran->ran = true;
        } catch (const db::DbError& e) {
            ran->error = e;
        } catch (...) {
            ran->failure = std::current_exception();
        }
        ran->open = s.transactionOpen();
        ran->ended = s.ended();
        ran->end = s.transactionEnd();
    });
    running_ = true;
    stopAsked_ = false;
    QElapsedTimer clock, stopSent;
    clock.start();
    const auto takes = [this](QObject* receiver, QEvent* event) { return takesDuringRun(receiver, event); };
    while (!session_.wait(20)) {
        if (clock.elapsed() >= kWaitShownAfterMs) showWait(statement, clock.elapsed() / 1000);
        if (stopAsked_ && (!stopSent.isValid() || stopSent.elapsed() >= kStopAgainAfterMs)) {
            session_.stop(program_);
            stopSent.start();
        }
        RunEventsDroppingInput(takes);
    }
    waitRow_->hide();
    running_ = false;
    ran->stopped = stopAsked_;
    return *ran;
}

bool TfrmExecutorComando::takesDuringRun(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // The window system's window of this one hands the input on to its widgets, which are told apart below.
    if (receiver == windowHandle()) {
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopAsked_ = true;
            return false;
        }
        return IsUserInput(type);
    }
    const auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != this) return false;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Taken here: Esc stops his statement, and closes nothing.
            if (type == QEvent::KeyPress && key->modifiers() == Qt::NoModifier) stopAsked_ = true;
            return false;
        }
        // His typing, into the memo; a key that would leave it or run a command of the window goes.
        const bool command = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                             (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        return receiver == memo_ && !command;
    }
    if (type == QEvent::InputMethod) return receiver == memo_;
    // The pointer on the stop, and on the memo to place the cursor or scroll it (not its menu, which would
    // hold the wait up).
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return receiver == btnInterromper_ || receiver == memo_->viewport();
        default:
            return false;
    }
}

void TfrmExecutorComando::showWait(const QString& statement, qint64 seconds) {
    QString shown = statement.simplified();
    if (shown.size() > 80) shown = shown.left(77) + QStringLiteral("...");
    const int minutes = std::max(1, db::TypedSession::LockWaitSeconds(program_.settings()) / 60);
    waiting_->setText(stopAsked_
                          ? QStringLiteral("Interrompendo o comando no servidor (há %1 s): %2").arg(seconds).arg(shown)
                          : QStringLiteral("Aguardando o servidor há %1 s: %2\n(o comando espera até %3 minuto(s) "
                                           "por uma tabela ou registros em uso em outra estação de trabalho)")
                                .arg(seconds)
                                .arg(shown)
                                .arg(minutes));
    if (!waitRow_->isVisible()) waitRow_->show();
}

void TfrmExecutorComando::tell(const QString& statement, const Ran& ran) {
    using End = db::TypedSession::TransactionEnd;
    if (ran.error) {
        showRefusal(*ran.error, ran);
    } else if (ran.end == End::Recorded) {
        // The server recorded his transaction on its own road: he reads it, with what it held.
        ui::Dialogs::info(db::TypedSession::RecordedText(ran.open) + EndedList(ran.end, inTransaction_),
                          ui::Dialogs::information(), this);
    } else if (ran.end == End::Unknown) {
        ui::Dialogs::warn(db::TypedSession::EndedUnseenText(nullptr) + EndedList(ran.end, inTransaction_),
                          ui::Dialogs::attention(), this);
    }
    // The statements of the transaction open now, as the server says after each.
    if (ran.ended || ran.end != End::None || !ran.open) inTransaction_.clear();
    if (ran.ran && ran.open) inTransaction_ << statement;
    transactionOpen_ = ran.open;
}

void TfrmExecutorComando::showRefusal(const db::DbError& e, const Ran& ran) {
    using End = db::TypedSession::TransactionEnd;
    // His session ended: said before anything opens another one, with what became of his transaction.
    if (ran.ended) {
        ui::Dialogs::error(e.message() + EndedList(ran.end, inTransaction_) +
                               QStringLiteral("\rO próximo comando será executado em uma nova sessão."),
                           ui::Dialogs::attention(), this, db::ServerWords(e));
        return;
    }
    // The refusal took his transaction with it, or the server recorded it before the statement: which
    // statements went, and how, and that what follows runs outside it.
    if (ran.end != End::None) {
        ui::Dialogs::error(e.message() + EndedList(ran.end, inTransaction_), ui::Dialogs::attention(), this,
                           db::ServerWords(e));
        return;
    }
    const QString stillOpen = inTransaction_.isEmpty()
                                  ? QString()
                                  : QStringLiteral("\rA transação aberta continua aberta, com os comandos:\r") +
                                        StatementList(inTransaction_);
    // He stopped it: ended on the server, or never sent; his transaction as the server says it is.
    if (ran.stopped && (IsInterruption(e) || !e.serverText())) {
        const QString said =
            IsInterruption(e) ? db::NumberedSentence(QStringLiteral("O comando foi interrompido no servidor antes de "
                                                                    "terminar, como pedido%1."),
                                                     e)
                              : e.message();
        ui::Dialogs::warn(said + stillOpen, ui::Dialogs::attention(), this, db::ServerWords(e));
        return;
    }
    // Another workstation holds what the statement needs, past the session's wait: said in Portuguese.
    if (e.lockConflict()) {
        ui::Dialogs::error(
            QStringLiteral(
                "Outra estação de trabalho está usando a tabela ou os registros deste comando (um relatório, "
                "uma transação ainda aberta, um backup), e ele não pôde esperar mais por eles (esta sessão "
                "espera até %1 minuto(s)): nada dele foi feito.")
                    .arg(std::max(1, db::TypedSession::LockWaitSeconds(program_.settings()) / 60)) +
                (inTransaction_.isEmpty() ? QString()
                                          : QStringLiteral("\rA transação aberta continua aberta, sem este comando.")),
            ui::Dialogs::attention(), this, db::ServerWords(e));
        return;
    }
    // He typed the statement: the server's own reason, with its number, is what he needs.
    ui::Dialogs::serverError(e, this);
}

void TfrmExecutorComando::Button2Click() { close(); }

bool TfrmExecutorComando::canClose() {
    // Not while his statement runs: the stop ends it first.
    if (running_) return false;
    // The server said with its last answer whether his session holds a transaction (BEGIN, or autocommit
    // off with work done).
    if (!transactionOpen_) return true;
    const bool record =
        ui::Dialogs::ask(QStringLiteral("Há uma transação aberta nesta janela, com alterações ainda não gravadas.\r"
                                        "Deseja gravá-la (COMMIT)? Respondendo Não, ela será desfeita (ROLLBACK)."),
                         ui::Dialogs::question(), this);
    const QString statement = record ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    const Ran ran = run(statement);
    if (ran.failure) std::rethrow_exception(ran.failure);
    if (ran.ran) return true;
    // His session ended meanwhile (the transaction went with it, as the box says): nothing is left to
    // decide, the window closes. A refusal of the server keeps the window, and his transaction, as they are.
    tell(statement, ran);
    return ran.ended;
}

void TfrmExecutorComando::closing() {
    session_.close();
    ui::BaseWindow::closing();
}

}  // namespace tessaly::shell
