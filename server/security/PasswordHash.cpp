#include "server/security/PasswordHash.h"

#include "platform/core/Errors.h"

#include <sodium.h>

#include <array>
#include <atomic>
#include <semaphore>

namespace {

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("The password library could not be started."));
}

// Each hash takes crypto_pwhash_MEMLIMIT_INTERACTIVE (64 MiB) while it runs; a burst of logins
// on many connections waits here instead of taking the server's memory.
std::counting_semaphore<> hashSlots(4);

class HashSlot
{
public:
    HashSlot() { hashSlots.acquire(); }
    ~HashSlot() { hashSlots.release(); }
    HashSlot(const HashSlot &) = delete;
    HashSlot &operator=(const HashSlot &) = delete;
};

std::atomic<PasswordHashCost> hashCost = PasswordHashCost::Interactive;

bool usableHash(const QByteArray &stored)
{
    return !stored.isEmpty() && stored.size() < static_cast<qsizetype>(crypto_pwhash_STRBYTES);
}

// A hash of a random text, made with the parameters of every stored hash; no password matches it.
const QByteArray &dummyHash()
{
    // Made at the first check, after a test server has chosen its cost.
    static const QByteArray hash = [] {
        std::array<unsigned char, 32> secret{};
        randombytes_buf(secret.data(), secret.size());
        return HashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret.data()),
                                                           static_cast<qsizetype>(secret.size()))
                                                    .toHex()))
            .toUtf8();
    }();
    return hash;
}

} // namespace

void SetPasswordHashCost(PasswordHashCost cost)
{
    hashCost = cost;
}

PasswordHashCost CurrentPasswordHashCost()
{
    return hashCost;
}

void CheckNewPassword(const QString &password)
{
    if (password.isEmpty())
        throw AppError(QStringLiteral("The password must not be empty."));
    if (password.size() > MaxPasswordLength)
        throw AppError(QStringLiteral("The password must not be longer than %1 characters.").arg(MaxPasswordLength));
}

QString HashPassword(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    const bool quick = hashCost == PasswordHashCost::Quick;
    const HashSlot slot;
    if (crypto_pwhash_str(hash.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          quick ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          quick ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw AppError(QStringLiteral("The password could not be hashed: the server is short of memory."));
    return QString::fromLatin1(hash.data());
}

bool VerifyPassword(const QString &hash, const QString &password)
{
    initSodium();
    const QByteArray stored = hash.toUtf8();
    const bool usable = usableHash(stored);
    const QByteArray &checked = usable ? stored : dummyHash();
    const QByteArray utf8 = password.toUtf8();
    const HashSlot slot;
    const bool matches = crypto_pwhash_str_verify(checked.constData(), utf8.constData(),
                                                  static_cast<unsigned long long>(utf8.size()))
        == 0;
    return usable && matches;
}
