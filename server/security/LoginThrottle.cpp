/*
 * Keeps two tables of records under one mutex: one per account at a peer, and one per peer.
 * beginAttempt reserves a checking place in both before a password check. The returned Attempt
 * ends it through end: as a success through succeeded, or as a failure when destroyed without it.
 * A failure counts and may start a block. Each end wakes the attempts waiting for room. Records
 * are dropped on success or by the sweep once nothing in them counts.
 */
#include "server/security/LoginThrottle.h"

#include <algorithm>
#include <utility>

LoginThrottle::Attempt::Attempt(LoginThrottle &throttle, QString account, QString peer)
    : m_throttle(&throttle), m_account(std::move(account)), m_peer(std::move(peer))
{
}

// The moved-from attempt loses its throttle pointer, so only the new one ends the attempt.
LoginThrottle::Attempt::Attempt(Attempt &&other) noexcept
    : m_throttle(std::exchange(other.m_throttle, nullptr)),
      m_account(std::move(other.m_account)),
      m_peer(std::move(other.m_peer))
{
}

// An attempt destroyed without succeeded, also by an exception, counts as a failure.
LoginThrottle::Attempt::~Attempt()
{
    if (m_throttle)
        m_throttle->end(m_account, m_peer, Outcome::Failure);
}

void LoginThrottle::Attempt::succeeded()
{
    // Clearing the pointer first stops the destructor from ending the attempt a second time.
    if (LoginThrottle *throttle = std::exchange(m_throttle, nullptr))
        throttle->end(m_account, m_peer, Outcome::Success);
}

bool LoginThrottle::stale(const Record &record, Clock::time_point now) const
{
    return record.checking == 0 && now >= record.blockedUntil && now >= record.lastFailure + m_limits.blockTime;
}

template <class Key>
bool LoginThrottle::blocked(const QHash<Key, Record> &records, const Key &key, Clock::time_point now) const
{
    const auto found = records.constFind(key);
    return found != records.cend() && now < found->blockedUntil;
}

template <class Key>
bool LoginThrottle::hasRoom(const QHash<Key, Record> &records, const Key &key, int limit) const
{
    const auto found = records.constFind(key);
    // Checks under way count as if they failed. Example: limit 5 with 3 failures and 2 checking
    // leaves no room, so the attempt waits.
    return found == records.cend() || found->failures + found->checking < limit;
}

template <class Key>
void LoginThrottle::count(QHash<Key, Record> &records, const Key &key, int limit, Clock::time_point now)
{
    Record &record = records[key];
    --record.checking;
    // A block that is over, or failures older than the block time, start a new count.
    if (now >= record.blockedUntil && now >= record.lastFailure + m_limits.blockTime)
        record.failures = 0;
    record.lastFailure = now;
    // A failure during a running block extends the block but keeps refusalTold, so the log does
    // not tell the same block twice.
    if (++record.failures >= limit) {
        if (now >= record.blockedUntil)
            record.refusalTold = false;
        record.blockedUntil = now + m_limits.blockTime;
    }
}

template <class Key>
bool LoginThrottle::tellOnce(QHash<Key, Record> &records, const Key &key, Clock::time_point now)
{
    const auto found = records.find(key);
    if (found == records.end() || now >= found->blockedUntil)
        return false;
    // Returns true only for the first call while the block lasts.
    return !std::exchange(found->refusalTold, true);
}

void LoginThrottle::sweep(Clock::time_point now)
{
    // Runs at most once per block time; m_lastSweep starts at construction.
    if (now < m_lastSweep + m_limits.blockTime)
        return;
    m_lastSweep = now;
    m_accounts.removeIf([&](const auto &entry) { return stale(entry.value(), now); });
    m_peers.removeIf([&](const auto &entry) { return stale(entry.value(), now); });
}

std::optional<LoginThrottle::Attempt> LoginThrottle::beginAttempt(const QString &account, const QString &peer)
{
    std::unique_lock lock(m_mutex);
    const AccountAtPeer pair(account, peer);
    // One deadline covers the whole wait, so repeated wake-ups do not extend it.
    const Clock::time_point giveUp = Clock::now() + m_limits.checksWait;
    for (;;) {
        const Clock::time_point now = Clock::now();
        sweep(now);
        // A refused attempt adds no record: a blocked peer cannot fill the tables with names.
        if (blocked(m_accounts, pair, now) || blocked(m_peers, peer, now))
            return std::nullopt;
        if (hasRoom(m_accounts, pair, m_limits.failuresPerAccount) && hasRoom(m_peers, peer, m_limits.failuresPerPeer))
            break;
        ++m_waiting;
        // Each end wakes this wait. The loop then checks again, because the failures just counted
        // may have blocked this attempt.
        const std::cv_status waited = m_checked.wait_until(lock, giveUp);
        --m_waiting;
        if (waited == std::cv_status::timeout)
            return std::nullopt;
    }
    // The places are taken before the lock is released, so parallel attempts see them in hasRoom;
    // operator[] creates absent records.
    ++m_accounts[pair].checking;
    ++m_peers[peer].checking;
    return Attempt(*this, account, peer);
}

int LoginThrottle::standing(const QString &peer)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_peers.constFind(peer);
    if (found == m_peers.cend())
        return 0;
    const Clock::time_point now = Clock::now();
    const bool failuresCount = now < found->blockedUntil || now < found->lastFailure + m_limits.blockTime;
    // One is subtracted for the caller's own attempt, already counted in checking. Example: 2
    // recent failures and 3 checks give 2 + 2 = 4. Failures older than the block time, outside a
    // block, add nothing.
    return (failuresCount ? found->failures : 0) + std::max(0, found->checking - 1);
}

bool LoginThrottle::tellsRefusal(const QString &account, const QString &peer)
{
    const std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    const AccountAtPeer pair(account, peer);
    if (blocked(m_accounts, pair, now))
        return tellOnce(m_accounts, pair, now);
    if (blocked(m_peers, peer, now))
        return tellOnce(m_peers, peer, now);
    // A refusal without a block was a timeout, and every such refusal is told.
    return true;
}

int LoginThrottle::waiting()
{
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

void LoginThrottle::end(const QString &account, const QString &peer, Outcome outcome)
{
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        const AccountAtPeer pair(account, peer);
        if (outcome == Outcome::Failure) {
            count(m_accounts, pair, m_limits.failuresPerAccount, now);
            count(m_peers, peer, m_limits.failuresPerPeer, now);
        } else {
            // Success clears the account-at-peer failures and block but not the peer's failures,
            // so one right password does not reset a peer that guesses many accounts. A record
            // stays while other checks of it are under way.
            Record &record = m_accounts[pair];
            --record.checking;
            record.failures = 0;
            record.blockedUntil = Clock::time_point{};
            if (record.checking == 0)
                m_accounts.remove(pair);
            Record &address = m_peers[peer];
            if (--address.checking == 0 && address.failures == 0)
                m_peers.remove(peer);
        }
    }
    // Notified after the lock is released, so woken waiters can take it at once.
    m_checked.notify_all();
}
