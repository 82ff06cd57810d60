#include "shell/TfrmExecutorComando.h"

#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
        return true;
    } catch (const db::DbError& e) {
        // He typed the statement: the server's own reason, with its number, is what he needs.
        ui::Dialogs::serverError(e, this);
        return false;
    }
}

void TfrmExecutorComando::Button2Click() { close(); }

void TfrmExecutorComando::closing() {
    session_.close();
    ui::BaseWindow::closing();
}

}  // namespace tessaly::shell
