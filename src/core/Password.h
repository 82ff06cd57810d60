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

// The hashes VerifyPassword has computed in this process: how many, and the algorithm and cost of the
// last one as its hash states them ("$argon2id$v=19$m=65536,t=2,p=1"). A refused login computes one of
// the stored hashes' cost whatever was wrong, so that its wait does not tell a name from a password.
struct PasswordHashWork {
    qint64 computed = 0;
    QString lastCost;
};
PasswordHashWork PasswordHashWorkSoFar();

}  // namespace tessaly
