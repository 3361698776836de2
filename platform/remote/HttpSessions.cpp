/*
 * Keeps logged-in sessions in a map from token to shared entry under a shared mutex, with a
 * sweeper thread that removes expired ones. A call gets its entry from find for a filed token or
 * from unfiled when it has none, each with activeCalls raised. It must give the entry back through
 * keep or endCall, which stamp lastUsed and lower the count; an entry with calls under way never
 * expires. keep also files, refiles or drops the entry, depending on whether it is logged in and
 * whether it logged in again during the call.
 */
#include "platform/remote/HttpSessions.h"

#include "platform/core/BothLanguages.h"

#include <algorithm>
#include <vector>

HttpSessions::~HttpSessions()
{
    // When the sweeper never started, stop leaves it alone but still empties the map.
    stop();
}

void HttpSessions::startSweeping()
{
    m_sweeper = std::thread([this] { sweepLoop(); });
}

void HttpSessions::stop()
{
    if (m_sweeper.joinable()) {
        {
            std::lock_guard lock(m_sweeperMutex);
            // The flag is set under the sweeper's mutex, so the sweeper cannot miss the
            // notification between testing the flag and sleeping.
            m_stopping = true;
        }
        m_stopRequested.notify_all();
        m_sweeper.join();
    }
    // The sessions are swapped out under the lock and destroyed when this function returns, after
    // the lock is released.
    std::map<QString, EntryPointer> sessions;
    {
        std::unique_lock lock(m_sessionsLock);
        sessions.swap(m_sessions);
    }
}

bool HttpSessions::isExpired(const Entry &entry, Clock::time_point now) const
{
    // A session with any call under way never expires, however old lastUsed is; the timeout runs
    // from the end of its last call.
    return entry.activeCalls == 0 && now - entry.lastUsed.load() > m_options.sessionTimeout;
}

void HttpSessions::sweepLoop()
{
    // Sweeps four times per timeout, between 10 ms and 60 s. A 30-minute timeout gives 7.5
    // minutes, clamped to 60 s, so a session may outlive its timeout by up to one interval.
    const auto interval =
        std::clamp<std::chrono::milliseconds>(m_options.sessionTimeout / 4, std::chrono::milliseconds(10),
                                              std::chrono::milliseconds(60000));
    std::unique_lock lock(m_sweeperMutex);
    // wait_for returns true once stopping is set, which ends the loop; a timeout returns false and
    // runs a sweep. The mutex is released during the sweep so that stop can set the flag
    // meanwhile.
    while (!m_stopRequested.wait_for(lock, interval, [this] { return m_stopping; })) {
        lock.unlock();
        std::vector<EntryPointer> ended;
        {
            std::unique_lock sessions(m_sessionsLock);
            const auto now = Clock::now();
            for (auto it = m_sessions.begin(); it != m_sessions.end();) {
                if (isExpired(*it->second, now)) {
                    // The pointers are moved out, so that entries no call still holds are
                    // destroyed at ended.clear(), outside the sessions' lock.
                    ended.push_back(std::move(it->second));
                    it = m_sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The sessions' objects may take their time to go; nobody waits for the lock meanwhile.
        ended.clear();
        lock.lock();
    }
}

HttpSessions::EntryPointer HttpSessions::find(const QString &token)
{
    {
        // A sweep or a filing holds the lock alone, so a session found alive here stays filed
        // once its call is counted.
        std::shared_lock lock(m_sessionsLock);
        const auto found = m_sessions.find(token);
        // The shared lock serves a live session; a missing or expired one falls through to the
        // exclusive path, which looks again because the map may have changed in between.
        if (found != m_sessions.end() && !isExpired(*found->second, Clock::now())) {
            ++found->second->activeCalls;
            return found->second;
        }
    }
    // Declared before the lock, so that an entry erased here is released only after the lock is.
    EntryPointer ended;
    std::unique_lock lock(m_sessionsLock);
    const auto found = m_sessions.find(token);
    // An expired entry is erased here instead of waiting for the sweeper.
    if (found == m_sessions.end() || isExpired(*found->second, Clock::now())) {
        if (found != m_sessions.end()) {
            ended = std::move(found->second);
            m_sessions.erase(found);
        }
        return nullptr;
    }
    ++found->second->activeCalls;
    return found->second;
}

HttpSessions::EntryPointer HttpSessions::unfiled(const QString &peerAddress)
{
    // The entry gets a fresh token but stays out of the map; it lives only as long as the call
    // holds it.
    auto entry = std::make_shared<Entry>(NewSessionToken());
    entry->session.setPeerAddress(peerAddress);
    ++entry->activeCalls;
    return entry;
}

void HttpSessions::endCall(Entry &entry)
{
    entry.lastUsed = Clock::now();
    --entry.activeCalls;
}

HttpSessions::Kept HttpSessions::keep(const EntryPointer &entry, quint64 loginsBefore)
{
    RemoteSession &session = entry->session;
    const bool loggedIn = session.loggedInUser().has_value();
    // Filed means the map holds this very entry under its current id, not merely some entry with
    // that token.
    const auto filedUnderItsToken = [&] {
        const auto filed = m_sessions.find(session.id());
        return filed != m_sessions.end() && filed->second == entry;
    };
    // The call is ended before any filing, so the count goes down even when the session is refused
    // or dropped.
    endCall(*entry);
    if (loggedIn && session.logins() == loginsBefore) {
        std::shared_lock lock(m_sessionsLock);
        if (filedUnderItsToken())
            return {session.id(), std::nullopt};
    }
    // A new login, a logout or a session that is not filed yet.
    std::unique_lock lock(m_sessionsLock);
    const bool isFiled = filedUnderItsToken();
    if (loggedIn && isFiled && session.logins() == loginsBefore)
        return {session.id(), std::nullopt};
    // A filed session that logged out or logged in again leaves its old token. For example, a
    // session filed under token A that logs in again is erased under A and filed below under a new
    // token B.
    if (isFiled)
        m_sessions.erase(session.id());
    if (!loggedIn)
        return {};
    // The limit is checked after the session's own old entry was erased, so refiling it never
    // counts it twice.
    if (static_cast<int>(m_sessions.size()) >= m_options.maxHttpSessions) {
        const QString message = InBothLanguages(QStringLiteral("The server already holds its limit of %1 sessions."),
                                                QStringLiteral("يحتفظ الخادم بالفعل بأقصى عدد من الجلسات، وهو %1."))
                                    .arg(m_options.maxHttpSessions);
        m_options.log(
            QStringLiteral("Refused an HTTP session of %1: %2").arg(session.peerAddress(), EnglishLineOf(message)));
        return {std::nullopt, message};
    }
    // A new token on every filing means the old token no longer finds this session.
    session.setId(NewSessionToken());
    entry->user = *session.loggedInUser();
    m_sessions.emplace(session.id(), entry);
    return {session.id(), std::nullopt};
}
