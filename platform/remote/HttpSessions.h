#pragma once

#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/RemoteSession.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

// The logged-in sessions of the HTTP transport, each filed under its token (the header
// X-Dravenor-Session), and the sweeper that ends those without a call for the session timeout.
// A call without a token runs in a session of its own, which is filed only when it logs in;
// every login gives the session a new token.
class HttpSessions
{
public:
    using Clock = std::chrono::steady_clock;

    struct Entry {
        explicit Entry(const QString &token) : session(token) {}
        RemoteSession session;
        // Counted without the sessions' lock: a sweep, which holds it alone, sees a call's end
        // after its time.
        std::atomic<Clock::time_point> lastUsed = Clock::now();
        std::atomic<int> activeCalls = 0;
        // The user the session was filed for, read before a request's body without the call's lock.
        std::atomic<int> user = 0;
    };
    using EntryPointer = std::shared_ptr<Entry>;

    // What a call's end leaves: the token to send back, if any, or the refusal of a session that
    // logged in when the server already holds its limit of them.
    struct Kept {
        std::optional<QString> token;
        std::optional<QString> refusal;
    };

    explicit HttpSessions(const RemoteServerOptions &options) : m_options(options) {}
    ~HttpSessions();
    HttpSessions(const HttpSessions &) = delete;
    HttpSessions &operator=(const HttpSessions &) = delete;

    void startSweeping();
    // Stops the sweeper and ends every session.
    void stop();

    // The logged-in session of the token, with its call counted; null when it is unknown or has
    // expired.
    EntryPointer find(const QString &token);
    // A session of its own for a call without a token, with its call counted.
    static EntryPointer unfiled(const QString &peerAddress);
    // After a call: ends its count on the session (endCall), drops a session that is not logged
    // in, and files one that has just logged in under a new token.
    Kept keep(const EntryPointer &entry, quint64 loginsBefore);
    static void endCall(Entry &entry);

private:
    bool isExpired(const Entry &entry, Clock::time_point now) const;
    void sweepLoop();

    const RemoteServerOptions &m_options;
    // Guards m_sessions: the calls of logged-in sessions look theirs up side by side.
    std::shared_mutex m_sessionsLock;
    std::map<QString, EntryPointer> m_sessions;
    std::thread m_sweeper;
    std::mutex m_sweeperMutex;
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
};
