#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <chrono>
#include <mutex>

// How hard the server makes guessing passwords.
struct LoginLimits {
    // Failures after which one account is refused to one peer address for a while; the same
    // account stays open to every other address, so a guesser cannot lock its real user out.
    int failuresPerAccount = 5;
    // Failures after which a peer address is refused for every account.
    int failuresPerPeer = 20;
    // How long a block lasts, and how long a failure is remembered.
    std::chrono::milliseconds blockTime{60000};
};

// Counts failed logins per account and peer address, and per peer address, across all sessions.
// An attempt is counted as a failure when it begins, in the same step as the check against the
// limits, so parallel attempts cannot pass a limit together; a success gives its count back.
// A refused attempt answers at once: nothing here waits. Safe from any thread.
class LoginThrottle
{
public:
    explicit LoginThrottle(LoginLimits limits = {}) : m_limits(limits) {}

    const LoginLimits &limits() const { return m_limits; }

    // False, counting nothing, while the account is blocked for the peer or the peer is blocked;
    // otherwise counts the attempt as failed and answers true.
    bool beginAttempt(const QString &account, const QString &peer);
    // The attempt succeeded: the account's failures from the peer are forgotten and the peer
    // gets its counted attempt back.
    void recordSuccess(const QString &account, const QString &peer);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        int failures = 0;
        Clock::time_point lastFailure{};
        Clock::time_point blockedUntil{};
    };
    using AccountAtPeer = QPair<QString, QString>;

    bool stale(const Record &record, Clock::time_point now) const;
    template <class Key>
    bool blocked(const QHash<Key, Record> &records, const Key &key, Clock::time_point now) const;
    template <class Key>
    void count(QHash<Key, Record> &records, const Key &key, int limit, Clock::time_point now);
    // Drops the records that no longer count; once per block time, so the tables hold only what
    // the last minutes' attempts left.
    void sweep(Clock::time_point now);

    const LoginLimits m_limits;
    std::mutex m_mutex;
    QHash<AccountAtPeer, Record> m_accounts;
    QHash<QString, Record> m_peers;
    Clock::time_point m_lastSweep = Clock::now();
};
