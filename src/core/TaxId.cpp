/*
 * Checks the check digits of Brazilian CPF and CNPJ numbers and formats them with their usual
 * punctuation. Each entry point first strips punctuation with TaxIdCharacters, then tests the
 * length and the allowed characters. It rejects numbers made of a single repeated character, and
 * computes both digits with the modulus-11 rule in CheckDigitOf. The second digit's sum includes
 * the first digit.
 */
#include "core/TaxId.h"

namespace tessaly {

namespace {
// The number without its punctuation; other characters are kept, so they make it invalid.
QString TaxIdCharacters(const QString& text) {
    // Only ".", "-", "/" and whitespace are removed. A letter in a CPF survives, and the digit
    // test then rejects it.
    QString out;
    for (QChar c : text)
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace()) out.append(c);
    return out;
}

// An empty string counts as all the same, but every caller checks the length first, so this never
// happens in practice.
bool TaxIdAllSame(const QString& s) {
    for (QChar c : s)
        if (c != s.front()) return false;
    return true;
}

bool TaxIdIsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// 11 − (sum mod 11), 0 when that is 10 or 11 (remainders 1 and 0).
int CheckDigitOf(int sum) {
    // For a sum of 295, 295 mod 11 = 9, so the digit is 11 − 9 = 2.
    const int digit = 11 - sum % 11;
    return digit >= 10 ? 0 : digit;
}
}  // namespace

bool IsValidCpf(const QString& cpf) {
    const QString s = TaxIdCharacters(cpf);
    if (s.size() != 11) return false;
    for (QChar c : s)
        if (!TaxIdIsDigit(c)) return false;
    // A number made of one repeated digit, such as 111.111.111-11, passes the modulus rule, so it
    // is rejected here.
    if (TaxIdAllSame(s)) return false;
    int d[11];
    for (int i = 0; i < 11; ++i) d[i] = s[i].unicode() - '0';
    int sum = 0;
    // The first digit weights the nine base digits from 10 down to 2.
    for (int i = 0; i < 9; ++i) sum += d[i] * (10 - i);
    const int dv1 = CheckDigitOf(sum);
    sum = 0;
    // The second digit weights the same nine digits from 11 down to 3, and the first check digit
    // gets weight 2.
    for (int i = 0; i < 9; ++i) sum += d[i] * (11 - i);
    sum += dv1 * 2;
    const int dv2 = CheckDigitOf(sum);
    return d[9] == dv1 && d[10] == dv2;
}

bool IsValidCnpj(const QString& cnpj) {
    const QString s = TaxIdCharacters(cnpj);
    if (s.size() != 14) return false;
    // Only the twelve base characters may be letters, and only upper-case ones. FormatCnpj
    // upper-cases its input, but this check does not, so a lower-case letter is invalid here.
    for (int i = 0; i < 12; ++i)
        if (!TaxIdIsDigit(s[i]) && !(s[i] >= QLatin1Char('A') && s[i] <= QLatin1Char('Z'))) return false;
    // The two check digits must be numeric.
    if (!TaxIdIsDigit(s[12]) || !TaxIdIsDigit(s[13])) return false;
    if (TaxIdAllSame(s)) return false;
    static constexpr int Weights1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Weights2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int v[12];
    for (int i = 0; i < 12; ++i) v[i] = s[i].unicode() - '0';  // digits 0..9, letters A=17 .. Z=42
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += v[i] * Weights1[i];
    const int dv1 = CheckDigitOf(sum);
    sum = 0;
    for (int i = 0; i < 12; ++i) sum += v[i] * Weights2[i];
    // The first check digit takes the thirteenth weight, 2, in the second sum.
    sum += dv1 * Weights2[12];
    const int dv2 = CheckDigitOf(sum);
    // The check digits are compared as numbers, using the same character − '0' rule as the base
    // digits.
    return s[12].unicode() - '0' == dv1 && s[13].unicode() - '0' == dv2;
}

QString FormatCpf(const QString& cpf) {
    const QString s = TaxIdCharacters(cpf);
    // Only the length is checked; the digits are not validated, so an invalid number of the right
    // length is still punctuated.
    if (s.size() != 11) return cpf;
    return s.left(3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3) + QLatin1Char('-') + s.mid(9, 2);
}

QString FormatCnpj(const QString& cnpj) {
    // The input is upper-cased before formatting, so alphanumeric CNPJs come out in upper case.
    const QString s = TaxIdCharacters(cnpj).toUpper();
    if (s.size() != 14) return cnpj;
    return s.left(2) + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3) + QLatin1Char('/') +
           s.mid(8, 4) + QLatin1Char('-') + s.mid(12, 2);
}

}  // namespace tessaly
