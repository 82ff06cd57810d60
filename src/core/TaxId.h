#pragma once

#include <QString>

namespace tessaly {

// CPF check digits (modulus 11). Punctuation (".", "-", "/", blanks) is ignored; the rest must
// be exactly eleven digits. Empty, incomplete and one-repeated-digit numbers are invalid.
bool IsValidCpf(const QString& cpf);

// CNPJ check digits (modulus 11, weights 5..2,9..2 and 6..2,9..2). Punctuation is ignored; the
// rest must be fourteen characters: twelve digits or upper-case letters (the alphanumeric CNPJ,
// each character worth its ASCII code − 48) and two numeric check digits. Empty, incomplete and
// one-repeated-character numbers are invalid.
bool IsValidCnpj(const QString& cnpj);

// "000.000.000-00" and "00.000.000/0000-00" from the eleven / fourteen characters of a number
// (punctuation in the input is ignored); text of any other length comes back unchanged.
QString FormatCpf(const QString& cpf);
QString FormatCnpj(const QString& cnpj);

}  // namespace tessaly
