/*
 * Writes whole numbers and money amounts out in Portuguese words. NumberInWords splits the value
 * into groups of three digits, words each group with WordsBelowThousand and adds the scale word
 * (mil, milhão, bilhão…) in singular or plural. AmountInWords splits the cents into reais and
 * centavos, words each part with those two helpers, and joins the parts with " e ".
 */
#include "core/AmountInWords.h"

#include <QStringList>

#include <limits>

namespace tessaly {

namespace {
QString WordsBelowThousand(int n) {
    static const char* const units[] = {"zero",     "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                        "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                        "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const char* const tens[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                       "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
    static const char* const hundreds[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                           "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
    // 100 alone is "cem"; 101 to 199 take "cento" from the hundreds table.
    if (n == 100) return QStringLiteral("cem");
    // The pieces are joined with " e ": 234 gives "duzentos", "trinta", "quatro", so "duzentos e
    // trinta e quatro".
    QStringList parts;
    if (n >= 100) parts << QString::fromUtf8(hundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 20) {
        parts << QString::fromUtf8(tens[rest / 10]);
        if (rest % 10) parts << QString::fromUtf8(units[rest % 10]);
    } else if (rest > 0 || n == 0) {
        parts << QString::fromUtf8(units[rest]);
    }
    return parts.join(QStringLiteral(" e "));
}
}  // namespace

QString NumberInWords(qint64 value) {
    if (value == 0) return QStringLiteral("zero");
    if (value < 0) {
        // The magnitude is taken in unsigned arithmetic, so negating the smallest qint64 does not
        // overflow.
        const quint64 magnitude = quint64(0) - quint64(value);
        if (magnitude > quint64(std::numeric_limits<qint64>::max()))
            return QStringLiteral("menos ") + NumberInWords(std::numeric_limits<qint64>::max());
        return QStringLiteral("menos ") + NumberInWords(qint64(magnitude));
    }
    static const char* const singular[] = {"", "mil", "milhão", "bilhão", "trilhão", "quatrilhão", "quintilhão"};
    static const char* const plural[] = {"", "mil", "milhões", "bilhões", "trilhões", "quatrilhões", "quintilhões"};
    // Seven groups of three digits hold the nineteen digits of any positive qint64.
    int groups[7] = {};
    int count = 0;
    for (qint64 v = value; v > 0; v /= 1000) groups[count++] = int(v % 1000);
    // The lowest non-zero group decides where the final " e " goes; value is positive here, so the
    // loop stops.
    int lowest = 0;
    while (groups[lowest] == 0) ++lowest;
    QString out;
    for (int g = count - 1; g >= 0; --g) {
        const int n = groups[g];
        if (n == 0) continue;
        QString part;
        if (g == 0)
            part = WordsBelowThousand(n);
        else if (g == 1)
            part = n == 1 ? QStringLiteral("mil") : WordsBelowThousand(n) + QStringLiteral(" mil");
        else
            part = WordsBelowThousand(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? singular[g] : plural[g]);
        // " e " goes before the last non-zero group when it is below 100 or a whole hundred: 1100
        // gives "mil e cem", 2000005 gives "dois milhões e cinco", 1234 gives "mil duzentos e
        // trinta e quatro".
        if (!out.isEmpty())
            out += (g == lowest && (n < 100 || n % 100 == 0)) ? QStringLiteral(" e ") : QStringLiteral(" ");
        out += part;
    }
    return out;
}

QString AmountInWords(Money amount) {
    const qint64 cents = amount.cents();
    // The sign is set aside here and put back once, in front of the whole text, at the end.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    const qint64 reais = qint64(magnitude / 100);
    const int centavos = int(magnitude % 100);
    QString out;
    if (reais > 0) {
        out = NumberInWords(reais);
        if (reais == 1)
            out += QStringLiteral(" real");
        else if (reais % 1000000 == 0)
            out += QStringLiteral(" de reais");
        else
            out += QStringLiteral(" reais");
    }
    if (centavos > 0) {
        if (!out.isEmpty()) out += QStringLiteral(" e ");
        out +=
            WordsBelowThousand(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    // With no reais and no centavos, the text would be empty, so zero is written explicitly.
    if (out.isEmpty()) return QStringLiteral("zero reais");
    return cents < 0 ? QStringLiteral("menos ") + out : out;
}

}  // namespace tessaly
