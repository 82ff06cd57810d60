#pragma once

namespace tessaly::payables {

// Makes the payables windows reachable through the action registry (by their class names).
void RegisterPayableWindows();

}  // namespace tessaly::payables
