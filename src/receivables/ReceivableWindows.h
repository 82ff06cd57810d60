#pragma once

namespace tessaly::receivables {

// Makes the windows of receivables reachable through the action registry (booklets, tuition, counter and staff sales,
// order lookup and cancellation, products, departments and the cost sheet). The program calls it once at start.
void RegisterReceivableWindows();

}  // namespace tessaly::receivables
