/*
 * A dialog that shows the photo folder and backs up the system on demand. Button2Click does all
 * the work in order. It checks that the database host is "localhost" and reads the photo folder
 * and the non-transactional tables. After confirming a missing target folder, it creates the
 * private folders and dumps the database to "<folder>/<database>.sql" under a progress box that
 * can stop it. After a successful dump it copies the photos, then reports a stop, a failure,
 * partial notes or success.
 */
#include "shell/TfrmBackup.h"

#include "core/BusyEvents.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "shell/ProgramStart.h"
#include "shell/UtilitiesBackup.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tessaly::shell {

TfrmBackup::TfrmBackup(QWidget* parent) : TfrmBackup(db::Database::main(), parent) {}

TfrmBackup::TfrmBackup(db::Database& db, QWidget* parent) : ui::BaseWindow(parent), db_(db) {
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup do Sistema"));
    build();
    resize(520, 190);
    // FormCreate: the photo folder of the parameters is shown.
    try {
        // A database error is shown and the label is left blank.
        lblFotos_->setText(QDir::toNativeSeparators(PhotoFolder(db_)));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmBackup::build() {
    addTitle(QStringLiteral("Backup do Sistema"));

    auto* layout = new QVBoxLayout(workArea());
    auto* photos = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Fotos:"), workArea());
    caption->setObjectName(QStringLiteral("Label1"));
    lblFotos_ = new QLabel(workArea());
    lblFotos_->setObjectName(QStringLiteral("lblFotos"));
    // The path can be selected and copied with the mouse.
    lblFotos_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    photos->addWidget(caption);
    photos->addWidget(lblFotos_, 1);
    layout->addLayout(photos);
    layout->addStretch(1);

    const QList<QPushButton*> buttons = addButtonRow(layout, {{QStringLiteral("Backup"), QStringLiteral("Button2")},
                                                              {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    btnBackup_ = buttons.at(0);
    btnSair_ = buttons.at(1);

    connect(btnBackup_, &QPushButton::clicked, this, &TfrmBackup::Button2Click);
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmBackup::Button2Click() {
    ui::LongWork work(this);
    // When the LongWork guard does not start, nothing is done.
    if (!work.started()) return;
    const QDateTime moment = Clock::now();
    const QString folder = BackupFolderFor(moment);

    // The copy is taken on the machine that hosts the database only.
    const QString host = db_.settings().host;
    // This is an exact text comparison: any other host value, a numeric loopback address included,
    // gets the message.
    if (host != QLatin1String("localhost")) {
        ui::Dialogs::warn(
            QStringLiteral("Não posso fazer o backup de seu banco de dados somente na máquina de IP ") + host,
            ui::Dialogs::attention(), this);
        return;
    }

    QString photoFolder;
    QStringList nonTransactional;
    try {
        photoFolder = PhotoFolder(db_);
        nonTransactional = NonTransactionalTables(db_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }

    // Nothing is held on the server while the question is open: the dump starts afterwards.
    const QString photoTarget = folder + QLatin1Char('/') + BackupPhotoSubfolder();
    // The question is asked only when the folder is missing. "No" ends with the cancelled message;
    // "yes" leaves the creation to MakePrivateFolder below.
    if (!QDir(folder).exists()) {
        if (!ui::Dialogs::ask(QStringLiteral("Não existe o diretório deseja criar?"), ui::Dialogs::attention(), this)) {
            ui::Dialogs::warn(QStringLiteral("Processo de cópia cancelada."), ui::Dialogs::attention(), this);
            return;
        }
    }
    // The work folder and the backup are this account's alone: the dump holds every student's
    // data and the users' password hashes.
    if (!MakePrivateFolder(WorkFolder()) || !MakePrivateFolder(folder) || !MakePrivateFolder(photoTarget)) {
        ui::Dialogs::error(QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(folder),
                           ui::Dialogs::attention(), this);
        return;
    }
    // Recorded only once all the folders exist.
    lastFolder_ = folder;

    // Both buttons stay disabled until the dump and the copy end, so no second backup or close can
    // start.
    btnBackup_->setEnabled(false);
    btnSair_->setEnabled(false);
    // While the dump works the window draws and drops what is typed, but the progress box's stop: its
    // button "Parar [Esc]", Esc and its closing end the dump at once.
    QProgressDialog progress(QStringLiteral("Copiando o banco de dados..."), QStringLiteral("Parar [Esc]"), 0, 0, this);
    progress.setObjectName(QStringLiteral("frmBackupProgresso"));
    progress.setWindowTitle(QStringLiteral("Backup do Sistema"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(500);
    progress.setMinimumWidth(480);
    progress.setValue(0);
    bool stopAsked = false;
    // canceled, emitted for the box's button or its own Esc handling, sets stopAsked; the dump
    // callback returns it.
    connect(&progress, &QProgressDialog::canceled, &progress, [&stopAsked] { stopAsked = true; });
    // What reaches the progress box: Esc asks for the stop (and goes no further), a click on its button and a
    // close asked through the window system reach it; everything else is dropped.
    const auto onProgress = [&progress, &stopAsked](QObject* receiver, QEvent* event) {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        // true lets an event through and false drops it. Events for anything other than the
        // progress box or its window handle are dropped.
        if (!(widget ? widget->window() == &progress : receiver == static_cast<QObject*>(progress.windowHandle())))
            return false;
        switch (event->type()) {
            case QEvent::KeyPress:
                // The key itself is dropped, so stopAsked is set here directly.
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stopAsked = true;
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    };
    const DumpResult dump = DumpDatabase(
        db_.settings(), folder + QLatin1Char('/') + db_.settings().database + QStringLiteral(".sql"),
        [&](const DumpState& state) {
            // While the dump waits on a locked table, the text gives the table and the seconds:
            // waiting 12 of at most 60 s on table "x" reads "Aguardando a tabela x, … (12 s de no
            // máximo 60 s)...".
            progress.setLabelText(
                !state.waiting
                    ? QStringLiteral("Copiando o banco de dados...")
                    : QStringLiteral("Aguardando %1, em uso em outra estação de trabalho (%2 s de no máximo %3 s)...")
                          .arg(state.table.isEmpty() ? QStringLiteral("uma tabela")
                                                     : QStringLiteral("a tabela %1").arg(state.table))
                          .arg(state.waitedSeconds)
                          .arg(state.waitLimitSeconds));
            RunEventsDroppingInput(onProgress);
            // Returning stopAsked asks DumpDatabase to stop at its next report.
            return stopAsked;
        });
    CopyResult copy;
    // The photos are copied only after a good dump, into BackupPhotoSubfolder inside the backup
    // folder.
    if (dump.ok) {
        progress.setLabelText(QStringLiteral("Copiando as fotos e documentos..."));
        copy = CopyPhotoDocuments(photoFolder, photoTarget);
    }
    progress.close();
    btnBackup_->setEnabled(true);
    btnSair_->setEnabled(true);

    // A stop is checked before failure, so a stopped dump gets only the stop message.
    if (dump.stopped) {
        ui::Dialogs::warn(QStringLiteral("Backup interrompido: a cópia do banco de dados foi parada, e nada dela foi "
                                         "gravado."),
                          ui::Dialogs::attention(), this);
        return;
    }
    if (!dump.ok) {
        ui::Dialogs::error(QStringLiteral("Não foi possível fazer o backup do banco de dados.\r\r") + dump.error,
                           ui::Dialogs::attention(), this, dump.details);
        return;
    }
    QStringList notes;
    // Lists the files that failed: two failures read "2 arquivo(s)" followed by their names,
    // separated by commas.
    if (!copy.failed.isEmpty())
        notes << QStringLiteral("O banco de dados foi copiado, mas %1 arquivo(s) da pasta de fotos não "
                                "puderam ser copiados:\r")
                         .arg(copy.failed.size()) +
                     copy.failed.join(QStringLiteral(", "));
    if (!nonTransactional.isEmpty())
        notes << QStringLiteral("O backup foi feito, mas estas tabelas não são transacionais: a cópia delas não é "
                                "um retrato de um único instante, e o que foi gravado nelas durante o backup pode "
                                "ter sido copiado pela metade. Converta-as para InnoDB:\r") +
                     nonTransactional.join(QStringLiteral(", "));
    // The notes are joined with a blank line between them, and the success message appears only
    // when there are none.
    if (!notes.isEmpty()) {
        ui::Dialogs::warn(notes.join(QStringLiteral("\r\r")), ui::Dialogs::attention(), this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Processo concluído com sucesso!"), ui::Dialogs::information(), this);
}

}  // namespace tessaly::shell
