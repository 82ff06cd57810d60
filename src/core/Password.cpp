/*
 * Hashes and checks passwords with libsodium's argon2id string format. The library is set up once,
 * the first time either call needs it. Every verification of a well-formed hash is recorded, under
 * a mutex, in a process-wide PasswordHashWork that holds a count and the cost prefix of the last
 * hash, and PasswordHashWorkSoFar returns a copy of it.
 */
#include "core/Password.h"

#include <QByteArray>

#include <sodium.h>

#include <mutex>

namespace tessaly {

namespace {
bool SodiumReady() {
    // The static local runs sodium_init a single time. If initialisation fails, both hashing and
    // verifying fail from then on.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::mutex& hashWorkMutex() {
    static std::mutex mutex;
    return mutex;
}

PasswordHashWork& hashWork() {
    static PasswordHashWork work;
    return work;
}
}  // namespace

QString HashPassword(const QString& password) {
    if (!SodiumReady()) return {};
    const QByteArray bytes = password.toUtf8();
    // The output buffer is the library's fixed string size, so every hash this function writes is
    // shorter than that size.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& hash, const QString& password) {
    if (!IsPasswordHash(hash) || !SodiumReady()) return false;
    const QByteArray stored = hash.toLatin1();
    // A stored value of that size or longer cannot be one that HashPassword wrote, so it is
    // refused before the library reads it.
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES)) return false;
    const QByteArray bytes = password.toUtf8();
    {
        const std::lock_guard<std::mutex> lock(hashWorkMutex());
        ++hashWork().computed;
        // The work is counted before the check, so a mismatch counts too. For
        // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash", sections 0 to 3 give
        // "$argon2id$v=19$m=65536,t=2,p=1".
        hashWork().lastCost = hash.section(QLatin1Char('$'), 0, 3);
    }
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

PasswordHashWork PasswordHashWorkSoFar() {
    const std::lock_guard<std::mutex> lock(hashWorkMutex());
    return hashWork();
}

bool IsPasswordHash(const QString& value) { return value.startsWith(QLatin1String("$argon2id$")); }

}  // namespace tessaly
