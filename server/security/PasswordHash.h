#pragma once

#include <QString>

#include <functional>

// Salted slow hashes of passwords (libsodium's crypto_pwhash_str), the only form in which a
// password is ever stored. The hash covers the UTF-8 of the text.

// The longest password accepted, in characters.
inline constexpr int MaxPasswordLength = 64;

// Throws AppError for an empty password or one longer than MaxPasswordLength.
void CheckNewPassword(const QString &password);

// The cost of the hashes made from now on. Every server runs at Interactive (libsodium's
// interactive limits: 64 MiB and two passes); Quick (the library's lowest limits) is only for test
// servers and test programs that log in hundreds of times, where the slow hash was most of the
// time. A stored hash keeps the cost it was made with: checking it costs that again.
enum class PasswordHashCost { Interactive, Quick };
void SetPasswordHashCost(PasswordHashCost cost);

// The environment variable that makes a test server hash at the Quick cost (its value "1").
inline constexpr const char *QuickPasswordHashesVariable = "DRAVENOR_TEST_QUICK_PASSWORD_HASHES";

// A new hash with a fresh salt, at the current cost. Throws AppError when the library cannot make one (out of memory).
QString HashPassword(const QString &password);

// Hashes are made and checked at most four at a time (each takes 64 MiB while it runs). Who
// waits for a place has a standing: a lower one goes first, then the earlier caller; and the
// last free place goes only to a caller of standing 0, so that callers of a higher standing
// hold at most three. The standing is asked afresh each time a place frees (from another
// thread, while its caller waits); none counts as 0, as every hash that HashPassword makes does.
using HashStanding = std::function<int()>;

// True when the password matches the stored hash. An empty or malformed hash (a name that no
// account holds, an account without a password) answers false after the same work as a real
// check, against a hash made once, so that the time of the answer tells nothing.
bool VerifyPassword(const QString &hash, const QString &password, const HashStanding &standing = {});
