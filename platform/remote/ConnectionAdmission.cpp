/*
 * Keeps the list of live connections under one mutex. admit checks the closing flag, the
 * per-address share and the transport's bound, and makes room by shutting down the oldest idle
 * connection. release removes an entry and wakes any stop waiting for the list to empty. A stop
 * takes two calls in order: beginStop shuts the read sides, then finishStop waits until the list
 * empties or the deadline passes and shuts what remains fully.
 */
#include "platform/remote/ConnectionAdmission.h"

#include "platform/core/BothLanguages.h"

#include <algorithm>
#include <sys/socket.h>
#include <utility>

void ConnectionAdmission::Connection::setInCall(bool call)
{
    // Both the start and the end of a call reset the time that the search for the longest-waiting
    // connection compares.
    since = Clock::now();
    inCall = call;
}

ConnectionAdmission::ConnectionAdmission(const RemoteServerOptions &options, QString transport,
                                         std::optional<int> maxConnections)
    : m_options(options), m_transport(std::move(transport)), m_maxConnections(maxConnections)
{
}

ConnectionAdmission::Admission ConnectionAdmission::admit(int socket, const RemoteSocket::Address &peer)
{
    std::lock_guard lock(m_mutex);
    // After a stop has begun, the Admission carries neither a place nor a refusal. The caller
    // learns of the stop from that empty result.
    if (m_closing)
        return {};
    const auto fromAddress = std::count_if(m_connections.begin(), m_connections.end(),
                                           [&](const Connection &live) { return live.address == peer.host; });
    // A peer with an empty host is not held to the per-address share.
    if (!peer.host.isEmpty() && fromAddress >= m_options.maxConnectionsPerAddress)
        return {std::nullopt,
                InBothLanguages(QStringLiteral("The server already serves its limit of %1 connections from %2."),
                                QStringLiteral("يخدم الخادم بالفعل أقصى عدد من الاتصالات من %2، وهو %1."))
                    .arg(m_options.maxConnectionsPerAddress)
                    .arg(peer.host)};
    // A full transport admits only if some idle connection can be ended. The ended one stays
    // listed until its own thread releases it.
    if (m_maxConnections && int(m_connections.size()) >= *m_maxConnections && !endLongestWaitingLocked())
        return {std::nullopt, InBothLanguages(QStringLiteral("The server already serves its limit of %1 connections."),
                                              QStringLiteral("يخدم الخادم بالفعل أقصى عدد من الاتصالات، وهو %1."))
                                  .arg(*m_maxConnections)};
    return {m_connections.emplace(m_connections.end(), socket, peer), {}};
}

void ConnectionAdmission::release(Place connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_connections.erase(connection);
    }
    m_released.notify_all();
}

bool ConnectionAdmission::endLongestWaiting()
{
    std::lock_guard lock(m_mutex);
    return endLongestWaitingLocked();
}

bool ConnectionAdmission::endLongestWaitingLocked()
{
    Connection *longest = nullptr;
    for (Connection &connection : m_connections) {
        // Connections already ending are skipped. Two admissions in a row therefore end two
        // different connections.
        if (connection.inCall || connection.loggedIn || connection.ending)
            continue;
        if (!longest || connection.since.load() < longest->since.load())
            longest = &connection;
    }
    if (!longest)
        return false;
    m_options.log(QStringLiteral("Ended the %1 connection of %2, which had waited longest without a call, to serve "
                                 "another.")
                      .arg(m_transport, longest->peer));
    longest->ending = true;
    // Its thread sees the end at once.
    ::shutdown(longest->socket, SHUT_RDWR);
    return true;
}

void ConnectionAdmission::beginStop()
{
    std::lock_guard lock(m_mutex);
    m_closing = true;
    // SHUT_RD wakes the threads blocked waiting for a next message. A running call can still send
    // its answer.
    for (const Connection &connection : m_connections)
        ::shutdown(connection.socket, SHUT_RD);
}

void ConnectionAdmission::finishStop(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // The predicate is rechecked on each wakeup. release notifies after it drops the lock.
    m_released.wait_until(lock, deadline, [this] { return m_connections.empty(); });
    // A call still running has had its time: it ends at its next send.
    for (const Connection &connection : m_connections)
        ::shutdown(connection.socket, SHUT_RDWR);
}
