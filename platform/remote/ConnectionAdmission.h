#pragma once

#include "platform/remote/RemoteServerOptions.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

// The connections a transport serves, each counted from before its first request is read until
// it closes. Each address has a share of them; a stop admits no more, wakes the connections
// waiting for a request to their end and cuts the rest at its deadline. A connection leaves the
// count before its socket closes, so no socket here belongs to another connection yet.
class ConnectionAdmission
{
public:
    using Clock = std::chrono::steady_clock;

    // A connection being served: waiting for a request or reading one, or running its call. Its
    // thread marks the call's start and end without the admission's lock; the rest is guarded
    // by the lock.
    struct Connection {
        Connection(int socket, QString address) : socket(socket), address(std::move(address)) {}

        // Marks the start or the end of a call; a connection in a call is not ended to make room.
        void setInCall(bool inCall);

        const int socket = -1;
        const QString address;
        std::atomic<bool> inCall = false;
        std::atomic<Clock::time_point> since = Clock::now();
        bool ending = false;
    };
    using Place = std::list<Connection>::iterator;

    // The connection's place, or the refusal that its peer is told; neither once a stop has begun.
    struct Admission {
        std::optional<Place> place;
        QString refusal;
    };

    explicit ConnectionAdmission(const RemoteServerOptions &options) : m_options(options) {}

    Admission admit(int socket, const QString &address);
    void release(Place connection);
    // Every thread is busy: ends the connection that has waited longest for a request or its
    // rest, so that a new one is served. Connections running a call are left alone.
    void endLongestWaiting();

    // Set by a stop: no connection is admitted and no call begins. Read without the lock.
    bool isClosing() const { return m_closing; }
    // Admits no more connections; the connections waiting for a request wake to their end, a
    // running call still answers.
    void beginStop();
    // Waits until every connection has left or the deadline has come, whichever is first, then
    // cuts the connections left: a send of an answer that waits for its peer fails now.
    void finishStop(Clock::time_point deadline);

private:
    const RemoteServerOptions &m_options;
    std::mutex m_mutex;
    // Told when a connection has left, for a stop that waits for the running calls.
    std::condition_variable m_released;
    std::atomic<bool> m_closing = false;
    std::list<Connection> m_connections;
};
