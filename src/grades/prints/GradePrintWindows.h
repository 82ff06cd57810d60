#pragma once

namespace tessaly::grades {

// Registers the windows of the grade prints and analyses with the action registry.
void RegisterGradePrintWindows();

}  // namespace tessaly::grades
