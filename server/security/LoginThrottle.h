#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

// How hard the server makes guessing passwords.
struct LoginLimits {
    // Every failed attempt answers only after this pause.
    std::chrono::milliseconds failureDelay{1000};
    // Consecutive failures after which an account, or a peer, is refused for a while.
    int failuresPerAccount = 5;
    int failuresPerPeer = 20;
    std::chrono::milliseconds blockTime{60000};
};

// Counts failed logins per account (its id) and per peer (its address) across all sessions. A blocked attempt is
// refused without looking at the password, and the caller answers it as a wrong password.
// Safe from any thread.
class LoginThrottle
{
public:
    explicit LoginThrottle(LoginLimits limits = {}) : m_limits(limits) {}

    const LoginLimits &limits() const { return m_limits; }

    // True while the account or the peer is blocked. An empty account or peer is not counted:
    // names that no account holds are not kept, so guessing names cannot fill the memory.
    bool isBlocked(const QString &account, const QString &peer);
    void recordFailure(const QString &account, const QString &peer);
    // Forgets the account's failures; the peer's stay until it has waited out a block.
    void recordSuccess(const QString &account);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        int failures = 0;
        Clock::time_point blockedUntil{};
    };

    bool blocked(QHash<QString, Record> &records, const QString &key, Clock::time_point now);
    void fail(QHash<QString, Record> &records, const QString &key, int limit, Clock::time_point now);

    const LoginLimits m_limits;
    std::mutex m_mutex;
    QHash<QString, Record> m_accounts;
    QHash<QString, Record> m_peers;
};
