#pragma once

#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/RemoteSocket.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

// The connections a transport serves, each counted from before its first message is read until
// it closes; both transports admit theirs here. Each address has a share of them, and a
// transport that is full makes room for a new connection by ending the one that has waited
// longest without a call, never one running a call or logged in. A stop admits no more, wakes
// the connections waiting for a message to their end and cuts the rest at its deadline. A
// connection leaves the count before its socket closes, so no socket here belongs to another
// connection yet.
class ConnectionAdmission
{
public:
    using Clock = std::chrono::steady_clock;

    // A connection being served: waiting for a message or reading one, or running its call. Its
    // thread marks what it does without the admission's lock; the rest is guarded by the lock.
    struct Connection {
        Connection(int socket, const RemoteSocket::Address &peer)
            : socket(socket), address(peer.host), peer(peer.name())
        {
        }

        // Marks the start or the end of a call, or a message that came.
        void setInCall(bool inCall);
        void markActive() { since = Clock::now(); }

        const int socket = -1;
        const QString address; // the address alone, which the share counts
        const QString peer;    // address and port, for the log
        std::atomic<bool> inCall = false;
        // Set once its session has logged in: a TCP connection that has is not ended to make room.
        std::atomic<bool> loggedIn = false;
        std::atomic<Clock::time_point> since = Clock::now();
        // Ended to make room for another; its thread sees the end of its socket.
        std::atomic<bool> ending = false;
    };
    using Place = std::list<Connection>::iterator;

    // The connection's place, or the refusal that its peer is told; neither once a stop has begun.
    struct Admission {
        std::optional<Place> place;
        QString refusal;
    };

    // A transport whose connections have a bound of their own (none: its threads bound them, and
    // it makes room with endLongestWaiting) names it; its name goes with the log's lines.
    ConnectionAdmission(const RemoteServerOptions &options, QString transport,
                        std::optional<int> maxConnections = std::nullopt);

    Admission admit(int socket, const RemoteSocket::Address &peer);
    void release(Place connection);
    // Ends the connection that has waited longest without a call, so that a new one is served;
    // false when every connection runs a call or is logged in.
    bool endLongestWaiting();

    // Set by a stop: no connection is admitted and no call begins. Read without the lock.
    bool isClosing() const { return m_closing; }
    // Admits no more connections; the connections waiting for a message wake to their end, a
    // running call still answers.
    void beginStop();
    // Waits until every connection has left or the deadline has come, whichever is first, then
    // cuts the connections left: a send of an answer that waits for its peer fails now.
    void finishStop(Clock::time_point deadline);

private:
    bool endLongestWaitingLocked();

    const RemoteServerOptions &m_options;
    const QString m_transport;
    const std::optional<int> m_maxConnections;
    std::mutex m_mutex;
    // Told when a connection has left, for a stop that waits for the running calls.
    std::condition_variable m_released;
    std::atomic<bool> m_closing = false;
    std::list<Connection> m_connections;
};
