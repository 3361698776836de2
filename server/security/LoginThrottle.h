#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// How hard the server makes guessing passwords.
struct LoginLimits {
    // Failures after which one account is refused to one peer address for a while; the same
    // account stays open to every other address, so a guesser cannot lock its real user out.
    int failuresPerAccount = 5;
    // Failures after which a peer address is refused for every account.
    int failuresPerPeer = 20;
    // How long a block lasts, and how long a failure is remembered.
    std::chrono::milliseconds blockTime{60000};
    // How long an attempt waits at most for the checks under way whose failures could reach a
    // limit; then it is refused.
    std::chrono::milliseconds checksWait{30000};
};

// Counts failed logins per account and peer address, and per peer address, across all sessions.
// Only failures count. An attempt holds a place while its password is checked, so parallel
// attempts cannot pass a limit together: one that only the checks under way could bring to a
// limit waits for them (a hash check each), and goes on when they succeeded. A blocked attempt
// is refused at once. Safe from any thread.
class LoginThrottle
{
public:
    // One attempt while its password is checked; it ends as a failure unless it succeeded.
    class Attempt
    {
    public:
        Attempt(Attempt &&other) noexcept;
        Attempt &operator=(Attempt &&) = delete;
        Attempt(const Attempt &) = delete;
        ~Attempt();

        // The password was right: the account's failures from the peer are forgotten.
        void succeeded();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle &throttle, QString account, QString peer);

        LoginThrottle *m_throttle;
        QString m_account;
        QString m_peer;
    };

    explicit LoginThrottle(LoginLimits limits = {}) : m_limits(limits) {}

    const LoginLimits &limits() const { return m_limits; }

    // None, counting nothing, while the account is blocked for the peer or the peer is blocked
    // (also when the checks under way end in failures that block it); otherwise the attempt.
    std::optional<Attempt> beginAttempt(const QString &account, const QString &peer);

    // The standing of an attempt of the peer for its password check (PasswordHash.h): the
    // peer's failures that still count and its other attempts under way. 0 for an address
    // without failures, whose one login then finds a place kept for it however many wrong
    // passwords other addresses send.
    int standing(const QString &peer);

    // The attempts that wait now for the checks under way.
    int waiting();

    // Whether the refusal of an attempt is one that the log tells: the first of the block that
    // refused it, or one refused for want of time. A blocked caller repeats its refusals at no
    // cost, so the others of a block are left out of the log.
    bool tellsRefusal(const QString &account, const QString &peer);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        int failures = 0;
        int checking = 0; // attempts whose password is being checked
        Clock::time_point lastFailure{};
        Clock::time_point blockedUntil{};
        // Whether the log told a refusal of the present block.
        bool refusalTold = false;
    };
    using AccountAtPeer = QPair<QString, QString>;
    enum class Outcome { Failure, Success };

    void end(const QString &account, const QString &peer, Outcome outcome);
    bool stale(const Record &record, Clock::time_point now) const;
    template <class Key>
    bool blocked(const QHash<Key, Record> &records, const Key &key, Clock::time_point now) const;
    // Whether the failures and the checks under way leave room for one more attempt.
    template <class Key>
    bool hasRoom(const QHash<Key, Record> &records, const Key &key, int limit) const;
    template <class Key>
    void count(QHash<Key, Record> &records, const Key &key, int limit, Clock::time_point now);
    // Marks the refusal of the record's present block told; false when it already was.
    template <class Key>
    bool tellOnce(QHash<Key, Record> &records, const Key &key, Clock::time_point now);
    // Drops the records that no longer count; once per block time, so the tables hold only what
    // the last minutes' attempts left.
    void sweep(Clock::time_point now);

    const LoginLimits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_checked;
    int m_waiting = 0;
    QHash<AccountAtPeer, Record> m_accounts;
    QHash<QString, Record> m_peers;
    Clock::time_point m_lastSweep = Clock::now();
};
