#pragma once

#include <QString>

// Salted slow hashes of passwords (libsodium's crypto_pwhash_str), the only form in which a
// password is ever stored. The hash covers the UTF-8 of the text.

// The longest password accepted, in characters.
inline constexpr int MaxPasswordLength = 64;

// Throws AppError for an empty password or one longer than MaxPasswordLength.
void CheckNewPassword(const QString &password);

// A new hash with a fresh salt. Throws AppError when the library cannot make one (out of memory).
QString HashPassword(const QString &password);

// True when the password matches the stored hash. An empty or malformed hash (a name that no
// account holds, an account without a password) answers false after the same work as a real
// check, against a hash made once, so that the time of the answer tells nothing.
bool VerifyPassword(const QString &hash, const QString &password);
