#include "server/security/LoginThrottle.h"

bool LoginThrottle::blocked(QHash<QString, Record> &records, const QString &key, Clock::time_point now)
{
    const auto found = records.find(key);
    if (found == records.end() || found->blockedUntil == Clock::time_point{})
        return false;
    if (now < found->blockedUntil)
        return true;
    // The block is over: the next failure starts a new count.
    records.erase(found);
    return false;
}

void LoginThrottle::fail(QHash<QString, Record> &records, const QString &key, int limit, Clock::time_point now)
{
    Record &record = records[key];
    if (++record.failures >= limit)
        record.blockedUntil = now + m_limits.blockTime;
}

bool LoginThrottle::isBlocked(const QString &account, const QString &peer)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    const bool accountBlocked = !account.isEmpty() && blocked(m_accounts, account, now);
    const bool peerBlocked = !peer.isEmpty() && blocked(m_peers, peer, now);
    return accountBlocked || peerBlocked;
}

void LoginThrottle::recordFailure(const QString &account, const QString &peer)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    if (!account.isEmpty())
        fail(m_accounts, account, m_limits.failuresPerAccount, now);
    if (!peer.isEmpty())
        fail(m_peers, peer, m_limits.failuresPerPeer, now);
}

void LoginThrottle::recordSuccess(const QString &account)
{
    std::lock_guard lock(m_mutex);
    m_accounts.remove(account);
}
