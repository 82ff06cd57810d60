#include "cashdesk/CashDeskWindows.h"
#include "cashdesk/TfrmCalculaTroco.h"
#include "communication/CommunicationWindows.h"
#include "communication/HolidayCalendar.h"
#include "communication/SupportWindows.h"
#include "communication/TfrmCalendario.h"
#include "core/Paths.h"
#include "db/Database.h"
#include "receivables/ReceivableWindows.h"
#include "grades/GradeWindows.h"
#include "payables/PayableWindows.h"
#include "grades/prints/GradePrintWindows.h"
#include "shell/ProgramStart.h"
#include "shell/ScreenSaverBlock.h"
#include "shell/SettingsWindows.h"
#include "shell/TFrmCapturaWebCam.h"
#include "shell/TfrmMapaCliente.h"
#include "shell/TfrmPincipal.h"
#include "shell/Utilities.h"
#include "students/ClassWindows.h"
#include "students/StudentRegistryHooks.h"
#include "students/StudentRegistryWindows.h"
#include "students/enrolment/EnrolmentWindows.h"
#include "students/library/LibraryWindows.h"
#include "students/lists/StudentListWindows.h"
#include "transcripts/TranscriptWindows.h"
#include "students/timetable/TimetableWindows.h"
#include "ui/ActionRegistry.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>

using namespace tessaly;

namespace {

// Every window the main window opens, by its class name. A subsystem's windows join here.
void RegisterWindows() {
    using ui::ActionRegistry;
    ActionRegistry::registerWindow("TfrmCalculaTroco",
                                   [](QWidget* owner) { return new cashdesk::TfrmCalculaTroco(owner); });
    ActionRegistry::registerWindow("TfrmCalendario",
                                   [](QWidget* owner) { return new communication::TfrmCalendario(owner); });
    communication::RegisterSupportWindows();
    communication::RegisterSiteAndMessageWindows();
    shell::RegisterSettingsWindows();
    shell::RegisterUtilities();
    students::RegisterStudentRegistryWindows();
    students::RegisterClassWindows();
    students::RegisterTimetableWindows();
    receivables::RegisterReceivableWindows();
    students::RegisterLibraryWindows();
    grades::RegisterGradeWindows();
    grades::RegisterGradePrintWindows();
    students::RegisterStudentListWindows();
    payables::RegisterPayableWindows();
    students::RegisterEnrolmentWindows();
    cashdesk::RegisterCashDeskWindows();
    transcripts::RegisterTranscriptWindows();
    // The student registry takes its photos from the webcam window and shows the route map.
    students::SetWebcamCapture(&shell::CaptureStudentPhoto);
    students::SetAddressMap([](QWidget* parent, const students::StudentAddress& a) {
        shell::ShowAddressMap(parent, {a.street, a.city, a.state});
    });
}

}  // namespace

int main(int argc, char** argv) {
    shell::KeepFilesPrivate();  // before anything is written
    QApplication app(argc, argv);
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

    RegisterWindows();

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
