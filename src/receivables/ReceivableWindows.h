#pragma once

namespace tessaly::receivables {

// Makes the windows of receivables reachable through the action registry (action OpGerCarne).
// The program calls it once at start.
void RegisterReceivableWindows();

}  // namespace tessaly::receivables
