#pragma once

namespace tessaly::cashdesk {

// The cash desk's windows in the action registry: the payment-means and cash-account registries
// and the receiving desk.
void RegisterCashDeskWindows();

}  // namespace tessaly::cashdesk
