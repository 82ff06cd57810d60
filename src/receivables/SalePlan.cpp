/*
 * Keeps the one current payment-plan opener in a function-local static made on first use; each
 * SetSalePlanOpener replaces the previous one.
 */
#include "receivables/SalePlan.h"

namespace tessaly::receivables {

namespace {
SalePlanOpener& SalePlanOpenerSlot() {
    static SalePlanOpener opener;
    return opener;
}
}  // namespace

void SetSalePlanOpener(SalePlanOpener opener) { SalePlanOpenerSlot() = std::move(opener); }

const SalePlanOpener& CurrentSalePlanOpener() { return SalePlanOpenerSlot(); }

}  // namespace tessaly::receivables
