#pragma once

namespace tessaly::grades {

// Registers the pending-grade windows: the teacher's chain (TfrmPendencias, opened by the main
// window's notice) and the school-wide chain (TfrmRelPendenciasNotas, action RelPendencias).
void RegisterPendingGradeWindows();

}  // namespace tessaly::grades
