#pragma once

#include <QString>

namespace tessaly {

// Salted password hash (libsodium crypto_pwhash_str, argon2id, interactive limits), about
// 150 ms per call. The result ("$argon2id$v=19$...") is what goes into the users table.
// Empty only when the library cannot work (out of memory).
QString HashPassword(const QString& password);

// True when the password matches a hash made by HashPassword(); false for any other stored value.
bool VerifyPassword(const QString& hash, const QString& password);

// True for a value in the "$argon2id$" form, so a stored legacy value can be told apart.
bool IsPasswordHash(const QString& value);

}  // namespace tessaly
