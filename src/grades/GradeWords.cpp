/*
 * Compares rule words after trimming, removing accents and upper-casing both sides, and tells
 * whether a situation is transfer or dropout.
 */
#include "grades/GradeWords.h"

#include "core/Text.h"

namespace tessaly::grades {

namespace {
QString Folded(const QString& word) { return StripAccents(word.trimmed()).toUpper(); }
}  // namespace

bool SameWord(const QString& a, const QString& b) { return Folded(a) == Folded(b); }

bool IsLeftClassSituation(const QString& situacao) {
    return SameWord(situacao, words::Transferido) || SameWord(situacao, words::Desistente);
}

}  // namespace tessaly::grades
