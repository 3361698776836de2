#pragma once

#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/UserBytesInFlight.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>

namespace HttpMessage {
struct Head;
}

class HttpFramesAnswer;
class HttpRequestBody;
class RemoteHttpServer;

// The HTTP side of the server: POST /rpc with a JSON call, a session per token in the header
// X-Dravenor-Session, ended after the idle timeout. Bad requests get a JSON error and a 4xx.
// Only logged-in sessions are kept: a call without a token runs in a session of its own, which
// gets a token when it logs in; every login gives the session a new token. Each address has a
// share of the connections, and a request must arrive in time. Stopping takes no more
// connections or calls, lets the running calls answer until a deadline, then cuts every
// connection: an answer under way then ends without its last chunk, so that its peer sees it fail.
class HttpServerTransport
{
public:
    using Clock = std::chrono::steady_clock;

    HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                        UserBytesInFlight &userBytes);
    ~HttpServerTransport();

    void start();
    // Takes no more connections, and from now on a call that has not begun gets the closing
    // error; connections waiting for a request end.
    void beginStop();
    // Waits until the running calls have answered or the deadline has come, whichever is first,
    // then cuts every connection (a send blocked on a full socket fails at once), waits for
    // their threads and ends every session.
    void finishStop(Clock::time_point deadline);
    // Both, with the options' grace for the running calls.
    void stop();
    quint16 port() const { return m_port; }

private:
    friend class RemoteHttpServer;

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

    // A connection being served: waiting for a request or reading one, or running its call.
    // Its thread marks the call's start and end without the transport's lock; the rest is
    // guarded by the lock.
    struct LiveConnection {
        LiveConnection(int socket, QString address) : socket(socket), address(std::move(address)) {}

        int socket = -1;
        QString address;
        std::atomic<bool> inCall = false;
        std::atomic<Clock::time_point> since = Clock::now();
        bool ending = false;
    };
    using LiveConnections = std::list<LiveConnection>;
    // The connection that the current thread serves, for the handler of its calls.
    static thread_local LiveConnection *servedConnection;

    // A connection is counted from before its first request is read until it closes; none when
    // its address already has its share or the server is stopping.
    std::optional<LiveConnections::iterator> admitConnection(int socket, const QString &address);
    void releaseConnection(LiveConnections::iterator connection);
    static void setInCall(LiveConnection &connection, bool inCall);
    // Every thread is busy: ends the connection that has waited longest for a request or its
    // rest, so that a new one is served. Connections running a call are left alone.
    void endLongestWaitingConnection();

    // What the server answers to one request.
    struct Answer {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        std::optional<QString> token;
        // The connection ends after the answer: the rest of the request was not read.
        bool close = false;
        // The answer went out while its call ran (HttpFramesAnswer), and whether it went whole.
        std::optional<bool> streamedWhole;
    };

    // Answers a request whose head has been read, reading its body when it is a call. The data
    // of a call goes out through frames while it runs.
    void answerRequest(const HttpMessage::Head &head, HttpRequestBody &body, HttpFramesAnswer &frames, Answer &answer);
    void handleCall(const HttpMessage::Head &head, HttpRequestBody &body, HttpFramesAnswer &frames, Answer &answer);
    // The logged-in session of the token; null after an error answer.
    EntryPointer findSession(const QString &token, Answer &answer);
    // Reads the body up to the limit, chunked or not; false after an error answer.
    bool readBody(HttpRequestBody &body, quint32 limit, QByteArray &bytes, Answer &answer) const;
    // Counts the body of a logged-in session's request against its user's bytes in flight (a
    // chunked one at the limit, its length being unknown); nothing after an error answer.
    std::optional<UserBytesInFlight::Reservation> reserveBody(const Entry &entry, HttpRequestBody &body, quint32 limit,
                                                              Answer &answer) const;
    // After a call: ends its count on the session (endCall), drops a session that is not logged
    // in, and files one that has just logged in under a new token. Answers the token to send
    // back, if any.
    std::optional<QString> keepSession(const EntryPointer &entry, quint64 loginsBefore, Answer &answer);
    static void endCall(Entry &entry);
    bool isExpired(const Entry &entry, Clock::time_point now) const;
    void sweepLoop();
    static void respondError(Answer &answer, int status, const QString &message);
    void refuseRequest(Answer &answer, int status, const QString &message) const;

    const RemoteDispatcher &m_dispatcher;
    const RemoteServerOptions &m_options;
    UserBytesInFlight &m_userBytes;
    std::unique_ptr<RemoteHttpServer> m_server;
    quint16 m_port = 0;
    std::thread m_listener;
    std::thread m_sweeper;
    std::mutex m_mutex;
    std::condition_variable m_stopRequested;
    // Told when a connection has closed, for a stop that waits for the running calls.
    std::condition_variable m_connectionReleased;
    bool m_stopping = false;
    // Set by a stop: no connection is admitted and no call begins. Read without the lock by calls.
    std::atomic<bool> m_closingConnections = false;
    // Guards m_sessions: the calls of logged-in sessions look theirs up side by side.
    std::shared_mutex m_sessionsLock;
    std::map<QString, EntryPointer> m_sessions;
    LiveConnections m_connections;
};
