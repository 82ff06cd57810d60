#pragma once

#include <QString>

namespace tessaly {

// The digits "0".."9" of the text in their order; "00000000000" when there is none.
QString DigitsOnly(const QString& text);

}  // namespace tessaly
