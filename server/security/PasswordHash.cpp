/*
 * Hashes and checks passwords with libsodium's crypto_pwhash, letting at most four run at once.
 * Each call starts the library once per process. It then holds a HashSlot around the library call:
 * the slot's constructor waits in the shared HashPlaces queue for a place, and its destructor
 * frees the place and admits the next waiters. New hashes take the cost that hashCost holds at the
 * moment of the call.
 */
#include "server/security/PasswordHash.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

#include <QSet>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

namespace {

void initSodium()
{
    // The static runs sodium_init once, thread-safely; a failure is remembered, so every later
    // call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(InBothLanguages(QStringLiteral("The password library could not be started."),
                                       QStringLiteral("تعذر تشغيل مكتبة كلمات المرور.")));
}

// Each hash takes crypto_pwhash_MEMLIMIT_INTERACTIVE (64 MiB) while it runs; a burst of logins
// on many connections waits here instead of taking the server's memory, in the order of the
// waiters' standing (PasswordHash.h).
class HashPlaces
{
public:
    static constexpr int Places = 4;

    void take(const HashStanding &standing)
    {
        std::unique_lock lock(m_mutex);
        // Tickets are unique per waiter, so one waiter cannot take another's admission. The wait
        // returns only once admit has put this ticket into m_admitted, and remove also clears it.
        const quint64 ticket = m_nextTicket++;
        m_waiting.push_back({ticket, &standing});
        admit();
        m_changed.wait(lock, [&] { return m_admitted.remove(ticket); });
    }

    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            --m_busy;
            admit();
        }
        m_changed.notify_all();
    }

private:
    struct Waiter {
        quint64 ticket;
        const HashStanding *standing;
    };

    // Gives the free places to the waiters that go first; under the lock.
    void admit()
    {
        bool admitted = false;
        while (m_busy < Places && !m_waiting.empty()) {
            auto first = m_waiting.end();
            int firstStanding = 0;
            for (auto waiter = m_waiting.begin(); waiter != m_waiting.end(); ++waiter) {
                // A missing function and a negative value both count as 0. The strict less-than
                // below keeps the earliest arrival among equal standings, since m_waiting is in
                // arrival order.
                const int standing = *waiter->standing ? std::max(0, (*waiter->standing)()) : 0;
                if (first == m_waiting.end() || standing < firstStanding) {
                    first = waiter;
                    firstStanding = standing;
                }
            }
            // With one place left, only a standing of 0 is admitted. For example, with three
            // places busy and the lowest waiting standing 2, nobody enters until a place frees, so
            // higher standings never fill all four.
            if (m_busy == Places - 1 && firstStanding > 0)
                break;
            m_admitted.insert(first->ticket);
            m_waiting.erase(first);
            ++m_busy;
            admitted = true;
        }
        if (admitted)
            m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_busy = 0;
    quint64 m_nextTicket = 0;
    std::list<Waiter> m_waiting; // in order of arrival
    QSet<quint64> m_admitted;
};

HashPlaces hashPlaces;

class HashSlot
{
public:
    explicit HashSlot(const HashStanding &standing = {}) { hashPlaces.take(standing); }
    ~HashSlot() { hashPlaces.release(); }
    HashSlot(const HashSlot &) = delete;
    HashSlot &operator=(const HashSlot &) = delete;
};

std::atomic<PasswordHashCost> hashCost = PasswordHashCost::Interactive;

bool usableHash(const QByteArray &stored)
{
    // Empty texts, and texts too long to be one that crypto_pwhash_str wrote (its buffer of
    // crypto_pwhash_STRBYTES includes the terminating zero), are checked against the random-text
    // hash instead.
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

void CheckNewPassword(const QString &password)
{
    if (password.isEmpty())
        throw AppError(InBothLanguages(QStringLiteral("The password must not be empty."),
                                       QStringLiteral("لا يجوز أن تكون كلمة المرور فارغة.")));
    if (password.size() > MaxPasswordLength)
        throw AppError(InBothLanguages(QStringLiteral("The password must not be longer than %1 characters."),
                                       QStringLiteral("لا يجوز أن تزيد كلمة المرور على %1 حرفاً."))
                           .arg(MaxPasswordLength));
}

QString HashPassword(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    const bool quick = hashCost == PasswordHashCost::Quick;
    // The slot is held from here until the function returns, so the library call's memory falls
    // inside it. No standing is passed, which counts as 0.
    const HashSlot slot;
    if (crypto_pwhash_str(hash.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          quick ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          quick ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw AppError(
            InBothLanguages(QStringLiteral("The password could not be hashed: the server is short of memory."),
                            QStringLiteral("تعذر حساب بصمة كلمة المرور: ذاكرة الخادم لا تكفي.")));
    return QString::fromLatin1(hash.data());
}

bool VerifyPassword(const QString &hash, const QString &password, const HashStanding &standing)
{
    initSodium();
    const QByteArray stored = hash.toUtf8();
    const bool usable = usableHash(stored);
    // Both branches run the same verify call under a slot, so an unusable stored hash costs the
    // caller the same time as a real one.
    const QByteArray &checked = usable ? stored : dummyHash();
    const QByteArray utf8 = password.toUtf8();
    const HashSlot slot(standing);
    const bool matches = crypto_pwhash_str_verify(checked.constData(), utf8.constData(),
                                                  static_cast<unsigned long long>(utf8.size()))
        == 0;
    return usable && matches;
}
