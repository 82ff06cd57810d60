/*
 * Checks that HashPassword yields a value IsPasswordHash accepts and that does not contain the
 * password. VerifyPassword accepts only the exact password. Plain legacy values and hashes without
 * the argon2id prefix are never taken as hashes.
 */
#include <gtest/gtest.h>

#include "core/Password.h"

using namespace tessaly;

namespace {

TEST(Password, HashAndVerify) {
    const QString password = QString::fromUtf8("Senha çom acento 123");
    const QString hash = HashPassword(password);
    ASSERT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains(password));
    EXPECT_TRUE(VerifyPassword(hash, password));
    // This differs only by the cedilla, so the comparison covers the exact Unicode text.
    EXPECT_FALSE(VerifyPassword(hash, QString::fromUtf8("Senha com acento 123")));
    EXPECT_FALSE(VerifyPassword(hash, QString()));
}

TEST(Password, TellsLegacyValuesApart) {
    EXPECT_FALSE(IsPasswordHash("942"));
    EXPECT_FALSE(IsPasswordHash(""));
    EXPECT_FALSE(IsPasswordHash("$argon2i$v=19$m=4096,t=3,p=1$abc$def"));
    EXPECT_TRUE(IsPasswordHash("$argon2id$v=19$m=65536,t=2,p=1$abc$def"));
    // A legacy value never verifies, not even against itself.
    EXPECT_FALSE(VerifyPassword("942", "942"));
    EXPECT_FALSE(VerifyPassword("$argon2id$garbage", "x"));
}

}  // namespace
