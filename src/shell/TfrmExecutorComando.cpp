#include "shell/TfrmExecutorComando.h"

#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::shell {

TfrmExecutorComando::TfrmExecutorComando(QWidget* parent) : TfrmExecutorComando(db::Database::main(), parent) {}

TfrmExecutorComando::TfrmExecutorComando(db::Database& db, QWidget* parent) : ui::BaseWindow(parent), session_(db) {
    setObjectName(QStringLiteral("frmExecutorComando"));
    setWindowTitle(QStringLiteral("EXECUTOR DE COMANDOS"));
    resize(640, 420);

    addTitle(QStringLiteral("EXECUTOR DE COMANDOS"));

    auto* layout = new QVBoxLayout(workArea());
    memo_ = new QPlainTextEdit(workArea());
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(memo_, 1);
    const QList<QPushButton*> buttons = addButtonRow(layout, {{QStringLiteral("EXECUTAR"), QStringLiteral("Button1")},
                                                              {QStringLiteral("FECHAR"), QStringLiteral("Button2")}});
    btnExecutar_ = buttons.at(0);
    btnFechar_ = buttons.at(1);

    connect(btnExecutar_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnFechar_, &QPushButton::clicked, this, &TfrmExecutorComando::Button2Click);
}

bool TfrmExecutorComando::Button1Click() {
    // The window is the administrator's alone, whoever holds it open.
    if (ui::Session::CurrentUserCode() != QLatin1String("1")) return false;
    QString statement = memo_->toPlainText().trimmed();
    while (statement.endsWith(QLatin1Char(';'))) statement = statement.chopped(1).trimmed();
    if (statement.isEmpty()) return false;
    try {
        // As he typed it, under what his earlier statements set on the window's session.
        session_.exec(statement);
        // The statements of the transaction open now, as the server says after each.
        if (session_.transactionOpen())
            inTransaction_ << statement;
        else
            inTransaction_.clear();
        return true;
    } catch (const db::DbError& e) {
        showRefusal(e);
        if (session_.ended() || session_.transactionUndone()) inTransaction_.clear();
        return false;
    }
}

namespace {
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
}  // namespace

void TfrmExecutorComando::showRefusal(const db::DbError& e) {
    const QString undone =
        inTransaction_.isEmpty()
            ? QString()
            : QStringLiteral("\rDesfeitos com a transação, sem nada gravado:\r") + StatementList(inTransaction_);
    // His session ended: said before anything opens another one.
    if (session_.ended()) {
        ui::Dialogs::error(e.message() + undone + QStringLiteral("\rO próximo comando será executado em uma nova sessão."),
                           ui::Dialogs::attention(), this, db::ServerWords(e));
        return;
    }
    // The refusal took his transaction with it: what it undid, and that what follows runs outside it.
    if (session_.transactionUndone()) {
        ui::Dialogs::error(e.message() + undone, ui::Dialogs::attention(), this, db::ServerWords(e));
        return;
    }
    // Another workstation holds what the statement needs, past the session's wait: said in Portuguese.
    if (e.lockConflict()) {
        ui::Dialogs::error(
            QStringLiteral("Outra estação de trabalho está usando a tabela ou os registros deste comando (um relatório, "
                           "uma transação ainda aberta, um backup), e ele não pôde esperar mais por eles (esta sessão "
                           "espera até %1 minuto(s)): nada dele foi feito.")
                    .arg(std::max(1, db::TypedSession::LockWaitSeconds(session_.settings()) / 60)) +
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
    try {
        // The server says whether his session holds a transaction (BEGIN, or autocommit off with work done).
        if (!session_.inTransaction()) return true;
        const bool record =
            ui::Dialogs::ask(QStringLiteral("Há uma transação aberta nesta janela, com alterações ainda não gravadas.\r"
                                            "Deseja gravá-la (COMMIT)? Respondendo Não, ela será desfeita (ROLLBACK)."),
                             ui::Dialogs::question(), this);
        session_.exec(record ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return true;
    } catch (const db::DbError& e) {
        // His session ended meanwhile (the transaction went with it, as the box says): nothing is left to
        // decide, the window closes. A refusal of the server keeps the window, and his transaction, as they are.
        ui::Dialogs::serverError(e, this);
        return session_.ended();
    }
}

void TfrmExecutorComando::closing() {
    session_.close();
    ui::BaseWindow::closing();
}

}  // namespace tessaly::shell
