/*
 * Keeps the webcam and address-map callbacks in function-local statics. Setters replace them, and
 * getters return them by reference. A hook that was never installed stays an empty std::function.
 */
#include "students/StudentRegistryHooks.h"

namespace tessaly::students {

namespace {
WebcamCapture& webcamHook() {
    static WebcamCapture capture;
    return capture;
}
AddressMap& addressMapHook() {
    static AddressMap map;
    return map;
}
}  // namespace

void SetWebcamCapture(WebcamCapture capture) { webcamHook() = std::move(capture); }
const WebcamCapture& CurrentWebcamCapture() { return webcamHook(); }
void SetAddressMap(AddressMap map) { addressMapHook() = std::move(map); }
const AddressMap& CurrentAddressMap() { return addressMapHook(); }

}  // namespace tessaly::students
