#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tessaly::students {

// Windows of other parts of the program that the student registry opens. The program installs them
// at start; while one is not installed, its button in the registry stays disabled.
struct StudentAddress {
    QString street;  // as typed in the registry's boxes
    QString city;
    QString state;
};

// The webcam window: shows the camera, lets the user capture, and returns the captured picture
// (nothing when closed without a capture).
using WebcamCapture = std::function<std::optional<QImage>(QWidget* parent)>;
// The address map window: the route from the school to the student's address.
using AddressMap = std::function<void(QWidget* parent, const StudentAddress& address)>;

void SetWebcamCapture(WebcamCapture capture);
const WebcamCapture& CurrentWebcamCapture();
void SetAddressMap(AddressMap map);
const AddressMap& CurrentAddressMap();

}  // namespace tessaly::students
