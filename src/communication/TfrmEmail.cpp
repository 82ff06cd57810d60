/*
 * Shows a support-mail form: sender, company, subject, body and a status line, with three buttons.
 * The sender comes from the session login and the company name from the main database. Attaching
 * zips one chosen file into an archive inside the window's temporary folder. Sending reads the
 * [suporte_mail] settings, builds the message, checks its headers and adds the archive if it
 * exists, then sends on this thread behind a wait cursor. Each status text goes to the label and
 * to a history list. The archive is removed after any send that reached the server.
 */
#include "communication/TfrmEmail.h"

#include "communication/SupportMail.h"
#include "core/Clock.h"
#include "net/Zip.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"
#include "ui/Session.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::communication {

using ui::Dialogs;

TfrmEmail::TfrmEmail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmEmail"));
    setWindowTitle(QStringLiteral("Enviar E-mail"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblEmitente_ = new QLabel(this);
    lblEmpresa_ = new QLabel(this);
    edtAssunto_ = new QLineEdit(this);
    edtAssunto_->setObjectName(QStringLiteral("edtAssunto"));
    ui::LimitCharacters(edtAssunto_, 200);
    ui::TypeInUpperCase(edtAssunto_);
    form->addRow(QStringLiteral("Emitente:"), lblEmitente_);
    form->addRow(QStringLiteral("Empresa:"), lblEmpresa_);
    form->addRow(QStringLiteral("Assunto:"), edtAssunto_);
    layout->addLayout(form);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    layout->addWidget(memo_, 1);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setMinimumHeight(22);
    layout->addWidget(lblStatus_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Auto-default is turned off so that no button becomes the dialog's default, and Enter in the
    // subject box does not press Enviar or Anexar by itself.
    const auto addButton = [&](const QString& caption, const char* name, void (TfrmEmail::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    addButton(QStringLiteral("Enviar"), "SpeedButton1", &TfrmEmail::SpeedButton1Click);
    addButton(QStringLiteral("Anexar Arquivos"), "SpeedButton2", &TfrmEmail::SpeedButton2Click);
    addButton(QStringLiteral("Sair"), "btnSair", &TfrmEmail::btnSairClick);
    layout->addLayout(buttons);
    resize(640, 480);

    // Only the "fantasia" column is shown here; SpeedButton1Click reads the company row again when
    // it sends.
    const db::Row company = SupportMailCompany(db::Database::main());
    lblEmitente_->setText(ui::Session::CurrentLogin());
    lblEmpresa_->setText(company.value(QStringLiteral("fantasia")).toString());
    memo_->clear();
    // The default chooser gives the first selected file, or an empty string when the dialog is
    // cancelled, because QStringList::value(0) on an empty list is empty; setFileChooser replaces
    // it.
    chooseFile_ = [this] {
        const QStringList files = ui::Dialogs::openFiles(QStringLiteral("Anexar Arquivos"), {}, {}, this);
        return files.value(0);
    };
}

// The name is fixed, so every attach and every send works on the same file inside the temporary
// folder.
QString TfrmEmail::archivePath() const { return folder_.filePath(QStringLiteral("Arquivos.zip")); }

// repaint() draws the label at once, because SendMail blocks this thread and the event loop would
// not paint until it returns.
void TfrmEmail::setStatus(const QString& text) {
    lblStatus_->setText(text);
    statusHistory_ << text;
    lblStatus_->repaint();
}

void TfrmEmail::SpeedButton2Click() {
    if (!Dialogs::ask(QStringLiteral("Deseja anexar arquivos?"), Dialogs::attention(), this)) return;
    // With no chooser set, the file is empty and nothing is attached.
    const QString file = chooseFile_ ? chooseFile_() : QString();
    if (file.isEmpty()) return;
    // A new archive each time: only the last chosen file goes with the message.
    QFile::remove(archivePath());
    QString error;
    // An invalid temporary folder gives no usable path, so the zip is not attempted; an empty
    // error text falls back to the generic message.
    if (!folder_.isValid() || !net::WriteZip(archivePath(), {file}, &error))
        Dialogs::error(error.isEmpty() ? QStringLiteral("Não foi possível criar o arquivo anexo.") : error,
                       Dialogs::attention(), this);
}

void TfrmEmail::SpeedButton1Click() {
    if (!Dialogs::ask(QStringLiteral("Deseja enviar e-mail agora?"), Dialogs::question(), this)) return;
    const SupportMailSettings settings = SupportMailSettings::read();
    if (!settings.configured()) {
        Dialogs::warn(QStringLiteral("A conta de e-mail do suporte não está configurada. Informe servidor, remetente e "
                                     "destinatários na seção [suporte_mail] do tessaly.ini."),
                      Dialogs::attention(), this);
        return;
    }
    db::Row company;
    try {
        company = SupportMailCompany(db::Database::main());
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    setStatus(QStringLiteral("Preparando para enviar e-mail..."));
    net::MailMessage message = SupportMailMessage(settings, company, ui::Session::CurrentLogin(), edtAssunto_->text(),
                                                  memo_->toPlainText(), Clock::now());
    // An address or name that would write headers of its own is refused before any connection.
    if (const QString refused = net::MailHeaderProblem(settings.account, message); !refused.isEmpty()) {
        // Clears "Preparando..." so it does not stay on screen behind the refusal dialog.
        lblStatus_->clear();
        Dialogs::error(refused, Dialogs::attention(), this);
        return;
    }
    setStatus(QStringLiteral("Conectando com o servidor..."));
    // Whether anything is attached depends only on the file existing; if it cannot be opened, the
    // message goes out without it.
    const bool attached = QFileInfo::exists(archivePath());
    if (attached) {
        QFile zip(archivePath());
        if (zip.open(QIODevice::ReadOnly))
            message.attachments << net::MailAttachment{QStringLiteral("Arquivos.zip"), zip.readAll(), "application/zip"};
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const net::MailResult result = net::SendMail(settings.account, message);
    QApplication::restoreOverrideCursor();
    if (!result.reachedServer) {
        // The archive stays for the next attempt of this message.
        Dialogs::error(result.error, Dialogs::attention(), this);
        return;
    }
    // The label ends on the last text, but statusHistory keeps each step; a successful send adds
    // "Enviando E-mail...", "Enviado com Sucesso...", "Desconectando..." and "E-Mail enviado com
    // Sucesso!".
    if (result.sent) {
        setStatus(QStringLiteral("Enviando E-mail..."));
        setStatus(QStringLiteral("Enviado com Sucesso..."));
    } else {
        setStatus(QStringLiteral("Não conectou ao Servidor de E-Mail!"));
    }
    setStatus(QStringLiteral("Desconectando..."));
    setStatus(result.sent ? QStringLiteral("E-Mail enviado com Sucesso!") : QStringLiteral("E-Mail não enviado"));
    // Once the server was reached, the archive is removed whether or not the mail was sent, so a
    // new send starts without an attachment.
    QFile::remove(archivePath());
    // Passing lblStatus_ as the context drops the clearing if the label is destroyed within the 60
    // ms.
    QTimer::singleShot(60, lblStatus_, [label = lblStatus_] { label->clear(); });
    if (!result.sent) Dialogs::error(result.error, Dialogs::attention(), this);
}

void TfrmEmail::btnSairClick() { close(); }

}  // namespace tessaly::communication
