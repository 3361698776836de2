#include "server/security/LoginThrottle.h"

bool LoginThrottle::stale(const Record &record, Clock::time_point now) const
{
    return now >= record.blockedUntil && now >= record.lastFailure + m_limits.blockTime;
}

template <class Key>
bool LoginThrottle::blocked(const QHash<Key, Record> &records, const Key &key, Clock::time_point now) const
{
    const auto found = records.constFind(key);
    return found != records.cend() && now < found->blockedUntil;
}

template <class Key>
void LoginThrottle::count(QHash<Key, Record> &records, const Key &key, int limit, Clock::time_point now)
{
    Record &record = records[key];
    // A block that is over, or failures older than the block time, start a new count.
    if (stale(record, now))
        record = Record{};
    record.lastFailure = now;
    if (++record.failures >= limit)
        record.blockedUntil = now + m_limits.blockTime;
}

void LoginThrottle::sweep(Clock::time_point now)
{
    if (now < m_lastSweep + m_limits.blockTime)
        return;
    m_lastSweep = now;
    m_accounts.removeIf([&](const auto &entry) { return stale(entry.value(), now); });
    m_peers.removeIf([&](const auto &entry) { return stale(entry.value(), now); });
}

bool LoginThrottle::beginAttempt(const QString &account, const QString &peer)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    sweep(now);
    const AccountAtPeer pair(account, peer);
    // A refused attempt adds no record: a blocked peer cannot fill the tables with names.
    if (blocked(m_accounts, pair, now) || blocked(m_peers, peer, now))
        return false;
    count(m_accounts, pair, m_limits.failuresPerAccount, now);
    count(m_peers, peer, m_limits.failuresPerPeer, now);
    return true;
}

void LoginThrottle::recordSuccess(const QString &account, const QString &peer)
{
    std::lock_guard lock(m_mutex);
    m_accounts.remove(AccountAtPeer(account, peer));
    const auto address = m_peers.find(peer);
    if (address == m_peers.end())
        return;
    // The success's own count comes back, and with it a block that this count alone set.
    if (--address->failures < m_limits.failuresPerPeer)
        address->blockedUntil = Clock::time_point{};
    if (address->failures <= 0)
        m_peers.erase(address);
}
