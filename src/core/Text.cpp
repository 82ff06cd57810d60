#include "core/Text.h"

namespace tessaly {

QString DigitsOnly(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out.isEmpty() ? QStringLiteral("00000000000") : out;
}

}  // namespace tessaly
