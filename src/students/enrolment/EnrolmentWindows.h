#pragma once

namespace tessaly::students {

// The enrolment window (TfrmMatricula) and the status window (TfrmStatusMatricula).
void RegisterEnrolmentWindows();

}  // namespace tessaly::students
