#include "app/ProgramWindows.h"
#include "communication/HolidayCalendar.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "shell/ProgramStart.h"
#include "shell/ScreenSaverBlock.h"
#include "shell/TfrmPincipal.h"
#include "students/LockOrder.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/GuardedApplication.h"
#include "ui/Helpers.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>

using namespace tessaly;

int main(int argc, char** argv) {
    shell::KeepFilesPrivate();  // before anything is written
    ui::GuardedApplication app(argc, argv);
    // The program's title; it is not a display name, which the desktop would append to every window's caption.
    QApplication::setApplicationName("Lumora - Tessaly");
#ifdef TESSALY_VERSION
    QApplication::setApplicationVersion(TESSALY_VERSION);
#else
    QApplication::setApplicationVersion("1.0.0.0");
#endif
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::LoadQtTranslations();  // Qt's own dialogs and buttons in Portuguese

    db::Database database;
    db::Database::setMain(&database);
    // A statement that writes a grade row or a transcript line outside the order of the locks is a program
    // error, refused before it is sent.
    students::GuardLockOrder(database);
    shell::InstallConnectSteps(database);
    database.setConnectionLostHandlers(
        [] {
            return ui::Dialogs::ask(QStringLiteral("Não é possível conectar o banco de dados. Deseja tentar "
                                                   "conectar ao banco de dados mais uma vez?"),
                                    ui::Dialogs::attention());
        },
        [](const QString& message) {
            if (!message.isEmpty()) ui::Dialogs::warn(message, ui::Dialogs::attention());
            std::exit(1);
        });

    app::RegisterWindows();

    // The main window comes first and connects; nobody is logged in until the login reconnects.
    shell::TfrmPincipal frmPincipal(database);
    frmPincipal.setCalendarGenerator(
        [](db::Database& db, int year) { communication::GenerateHolidayCalendar(db, year); });
    frmPincipal.FormCreate();
    shell::BlockScreenSaver();
    if (!frmPincipal.ConnectAtStart()) return 1;
    frmPincipal.LoadAfterConnect();
    database.close();
    if (!frmPincipal.RunLogin()) return 0;
    frmPincipal.showMaximized();
    return app.exec();
}
