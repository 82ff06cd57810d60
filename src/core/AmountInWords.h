#pragma once

#include <QString>

#include "core/Money.h"

namespace tessaly {

// The amount written out in Portuguese, as on receipts and contracts:
// "mil duzentos e trinta e quatro reais e cinquenta e seis centavos", "um real", "um centavo",
// "um milhão de reais", "cinquenta centavos", "zero reais"; a negative amount starts with "menos ".
QString AmountInWords(Money amount);

// A whole number written out ("duzentos e trinta e quatro", "mil e cem"); "zero" for 0.
QString NumberInWords(qint64 value);

}  // namespace tessaly
