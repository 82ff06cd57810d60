#pragma once

namespace tessaly::cashdesk {

// The cash desk's windows in the action registry: the payment-means and cash-account registries,
// the receiving desk, the cash hub and the withdrawal and supply windows.
void RegisterCashDeskWindows();

}  // namespace tessaly::cashdesk
