/*
 * A frameless modal login. The name is forced to upper case and the password to lower case as they
 * are typed. Enter moves from the name to the password, and Enter in the password box or leaving
 * it runs BitBtn1Click. BitBtn1Click connects, looks up the login, may force a change of the
 * default password, ends with Refused for an inactive user, and otherwise fills the session and
 * Display before accepting. Esc and closing go through reject into BitBtn2Click. busy_ blocks a
 * nested run, and finished_ makes the first final outcome stick.
 */
#include "shell/TLogin.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "shell/Login.h"
#include "shell/ProgramStart.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly::shell {

namespace {

// Keeps the text of an edit in one letter case as it is typed.
void loginForceCase(QLineEdit* edit, bool upper) {
    // Only textEdited, which comes from typing, triggers the rewrite, so the setText below does
    // not call it again. The cursor is restored because setText moves it to the end: typing "x" at
    // position 1 of "ABC" gives "aXBC" before the fix, and the cursor stays at 2.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString fixed = upper ? text.toUpper() : text.toLower();
        if (fixed != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(fixed);
            edit->setCursorPosition(cursor);
        }
    });
}

}  // namespace

TLogin::TLogin(db::Database& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName("TLogin");
    setWindowTitle(QStringLiteral("Lumora - Sistema de Tessaly"));
    // With no frame there is no title bar; setVisible places the window itself.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setMinimumSize(420, 300);
    setStyleSheet(
        QStringLiteral("QDialog#TLogin { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #1d3c6e, stop:1 #4a78b8); }"
                       "QLabel { color: white; }"));

    auto* label9 = new QLabel(QStringLiteral("Tessaly"), this);
    label9->setObjectName("Label9");
    QFont big = label9->font();
    big.setPointSize(22);
    big.setBold(true);
    label9->setFont(big);
    auto* label4 = new QLabel(QStringLiteral("Login do Sistema"), this);
    label4->setObjectName("Label4");
    QFont title = label4->font();
    title.setPointSize(12);
    label4->setFont(title);

    QFont bold12 = font();
    bold12.setPointSize(12);
    bold12.setBold(true);
    valorNome_ = new QLineEdit(this);
    valorNome_->setObjectName("ValorNome");
    // The name limit goes through ui::LimitCharacters, while the password uses a plain maxLength.
    ui::LimitCharacters(valorNome_, kLoginNameMaxLength);
    valorNome_->setFont(bold12);
    valorNome_->setToolTip(QStringLiteral("Digite seu nome de login"));
    // Whatever case is typed, FindLogin receives the name in upper case and the password in lower
    // case.
    loginForceCase(valorNome_, true);
    valorSenha_ = new QLineEdit(this);
    valorSenha_->setObjectName("ValorSenha");
    valorSenha_->setMaxLength(kLoginPasswordMaxLength);
    valorSenha_->setEchoMode(QLineEdit::Password);
    valorSenha_->setFont(bold12);
    valorSenha_->setToolTip(QStringLiteral("Digete a sua senha (máximo de 7 dígitos"));
    loginForceCase(valorSenha_, false);

    // Both buttons stay out of sight: leaving the password box runs "OK", Esc runs "Cancelar".
    bitBtn1_ = new QPushButton(QStringLiteral("OK"), this);
    bitBtn1_->setObjectName("BitBtn1");
    // Not auto-default, so Enter is not routed to a button; eventFilter handles Enter instead.
    bitBtn1_->setAutoDefault(false);
    bitBtn1_->hide();
    connect(bitBtn1_, &QPushButton::clicked, this, &TLogin::BitBtn1Click);
    bitBtn2_ = new QPushButton(QStringLiteral("Cancelar"), this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn2_->setAutoDefault(false);
    bitBtn2_->hide();
    connect(bitBtn2_, &QPushButton::clicked, this, &TLogin::BitBtn2Click);

    // Support site and phone come from the settings; the filter on label7_ opens the site on
    // click.
    label7_ = new QLabel(Settings::text("suporte/site"), this);
    label7_->setObjectName("Label7");
    label7_->setCursor(Qt::PointingHandCursor);
    label7_->installEventFilter(this);
    auto* label8 = new QLabel(Settings::text("suporte/telefone"), this);
    label8->setObjectName("Label8");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("USUÁRIO:"), valorNome_);
    form->addRow(QStringLiteral("SENHA:"), valorSenha_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 16);
    layout->addWidget(label9, 0, Qt::AlignHCenter);
    layout->addWidget(label4, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(label7_, 0, Qt::AlignHCenter);
    layout->addWidget(label8, 0, Qt::AlignHCenter);

    // Both edits report Enter and loss of focus to eventFilter.
    valorNome_->installEventFilter(this);
    valorSenha_->installEventFilter(this);
}

void TLogin::setVisible(bool visible) {
    // A window without a frame is placed by the program before it first appears, over the window that
    // opened it or in the middle of the screen. Left to the window manager, the window does not learn
    // where it went, and the boxes it opens (the first login's new password, a refusal) are centred
    // over the screen's corner instead of over it.
    if (visible && !isVisible() && !testAttribute(Qt::WA_Moved)) {
        adjustSize();
        // The opener counts only while it is visible. Without one, the window is centred on the
        // primary screen, and it stays at 0,0 when there is no screen at all.
        const QWidget* opener = parentWidget() && parentWidget()->isVisible() ? parentWidget()->window() : nullptr;
        QScreen* on = opener ? opener->screen() : QGuiApplication::primaryScreen();
        QRect placed(QPoint(0, 0), size());
        if (opener)
            placed.moveCenter(opener->frameGeometry().center());
        else if (on)
            placed.moveCenter(on->availableGeometry().center());
        move(placed.topLeft());
    }
    QDialog::setVisible(visible);
}

void TLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing puts the cursor in the name box.
    valorNome_->setFocus();
}

bool TLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on: from the name to the password; leaving the password runs "OK".
            if (watched == valorNome_)
                valorSenha_->setFocus(Qt::TabFocusReason);
            else if (watched == valorSenha_)
                BitBtn1Click();
            // Enter is consumed so the dialog's own Enter handling never sees it.
            return true;
        }
    } else if (watched == valorSenha_ && ui::LeftByUser(event)) {
        // Only the user moving to another control of this window counts as leaving it.
        BitBtn1Click();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == label7_) {
        // The label's text is the address; fromUserInput turns a bare host name into a URL with a
        // scheme.
        if (!label7_->text().isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(label7_->text()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLogin::BitBtn1Click() {
    // busy_ blocks a second run while an earlier one is still inside one of its message boxes;
    // finished_ blocks any run after accept, done or reject.
    if (busy_ || finished_) return;
    busy_ = true;
    // Release clears busy_ on every way out, returns and exceptions alike.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};

    const QString name = valorNome_->text();
    const QString password = valorSenha_->text();
    QString reason;
    QString details;
    // A reason, when given, follows the standard failure text after a blank line; details go to
    // the dialog separately.
    if (!EnsureConnected(db_, &reason, &details)) {
        ui::Dialogs::warn(
            reason.isEmpty() ? ConnectFailedMessage() : ConnectFailedMessage() + QStringLiteral("\r\r") + reason,
            ui::Dialogs::attention(), this, details);
        return;
    }
    std::optional<ui::NamedRow> row;
    try {
        row = FindLogin(db_, name, password);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (!row) {
        // On a wrong login the password is cleared and the cursor goes back to the name.
        ui::Dialogs::warn(QStringLiteral("Senha ou login errado."), ui::Dialogs::information(), this);
        valorSenha_->clear();
        valorNome_->setFocus();
        return;
    }

    const bool inactive = row->text("status") == QLatin1String("N");
    // An inactive user is refused below; he does not get to change a password.
    if (!inactive && password == DefaultPassword()) ChangeDefaultPassword(row->text("codusur"));

    const QString cashDesk = row->text("codcaixa");
    // A missing cash desk only warns; the login goes on, and cashDeskPanel gets whatever
    // CashDeskPanelText gives for an empty code.
    if (cashDesk.isEmpty())
        ui::Dialogs::warn(QStringLiteral("Não há caixa de movimentação informado para este usuário. Procure o "
                                         "responsável pelo sistema da loja."),
                          ui::Dialogs::attention(), this);
    if (inactive) {
        ui::Dialogs::error(QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para usá-lo "
                                          "neste momento. \r\rConsulte o administrador do sistema."),
                           QStringLiteral("Login não autorizado"), this);
        // Set before done() so focus or key events during closing cannot start another run.
        finished_ = true;
        done(Refused);
        return;
    }

    FillSession(*row, name);
    // Display is reset before filling, so nothing from an earlier login remains.
    display_ = Display();
    display_.greeting = Greeting(name, Clock::now().time());
    display_.pendingGrades = CheckPendingGrades(db_, Clock::today());
    display_.cashDeskPanel = CashDeskPanelText(db_, cashDesk);
    display_.userPanel = QStringLiteral(" Usuário:") + name + QStringLiteral(" - ") + row->text("depto");
    display_.logoffCaption = QStringLiteral("Logoff de: ") + row->text("login");
    ui::Session::write().CurrentBranchCode = BranchCode(db_);
    finished_ = true;
    accept();
}

void TLogin::ChangeDefaultPassword(const QString& userCode) {
    const QString caption = QStringLiteral("NOVA SENHA");
    const auto first = ui::Dialogs::input(caption, QStringLiteral("Digite uma nova senha"), {}, true, this);
    // A cancelled or blank answer at either step ends with no change.
    if (!first || first->trimmed().isEmpty()) return;
    // A password the login box could not take would lock the user out.
    if (const QString problem = NewPasswordProblem(*first); !problem.isEmpty()) {
        ui::Dialogs::info(problem, ui::Dialogs::attention(), this);
        return;
    }
    const auto second = ui::Dialogs::input(caption, QStringLiteral("Repita a nova senha"), {}, true, this);
    if (!second || second->trimmed().isEmpty()) return;
    // The two entries are compared trimmed, but the first is stored as typed.
    if (first->trimmed() != second->trimmed()) {
        ui::Dialogs::info(QStringLiteral("Mudança de senha não realizada."), ui::Dialogs::attention(), this);
        return;
    }
    try {
        StoreUserPassword(db_, userCode, *first);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TLogin::BitBtn2Click() {
    finished_ = true;
    // Writes a cancelled login and user code "0" into the session before closing with Rejected.
    ui::Session::write().CurrentLogin = QStringLiteral("Operação Cancelada");
    ui::Session::write().CurrentUserCode = QStringLiteral("0");
    QDialog::reject();
}

// Esc and a close request both reach reject, so each passes through BitBtn2Click.
void TLogin::reject() { BitBtn2Click(); }

}  // namespace tessaly::shell
