/*
 * Registers the program's windows with the action registry by class name. Each registration pairs
 * a name with a factory that receives an owner widget and returns a new window under it. Two
 * windows are registered here directly, and each subsystem's Register function registers its own.
 * The last step gives the student registry two callbacks, webcam capture and the address map, so
 * that code under students reaches shell code only through these hooks.
 */
#include "app/ProgramWindows.h"

#include "cashdesk/CashDeskWindows.h"
#include "cashdesk/TfrmCalculaTroco.h"
#include "communication/CommunicationWindows.h"
#include "communication/SupportWindows.h"
#include "communication/TfrmCalendario.h"
#include "grades/GradeWindows.h"
#include "grades/prints/GradePrintWindows.h"
#include "payables/PayableWindows.h"
#include "receivables/ReceivableWindows.h"
#include "shell/SettingsWindows.h"
#include "shell/TFrmCapturaWebCam.h"
#include "shell/TfrmMapaCliente.h"
#include "shell/Utilities.h"
#include "students/ClassWindows.h"
#include "students/StudentRegistryHooks.h"
#include "students/StudentRegistryWindows.h"
#include "students/enrolment/EnrolmentWindows.h"
#include "students/library/LibraryWindows.h"
#include "students/lists/StudentListWindows.h"
#include "students/timetable/TimetableWindows.h"
#include "transcripts/TranscriptWindows.h"
#include "ui/ActionRegistry.h"

namespace tessaly::app {

// A subsystem's windows join here.
void RegisterWindows() {
    using ui::ActionRegistry;
    // The registry keeps only the factory, so each call to it builds a fresh window whose parent
    // is the owner it receives.
    ActionRegistry::registerWindow("TfrmCalculaTroco",
                                   [](QWidget* owner) { return new cashdesk::TfrmCalculaTroco(owner); });
    ActionRegistry::registerWindow("TfrmCalendario",
                                   [](QWidget* owner) { return new communication::TfrmCalendario(owner); });
    // Each call hands registration to its subsystem, which registers its own windows under their
    // class names.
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
    // The map gets only street, city and state from the student's address.
    students::SetAddressMap([](QWidget* parent, const students::StudentAddress& a) {
        shell::ShowAddressMap(parent, {a.street, a.city, a.state});
    });
}

}  // namespace tessaly::app
