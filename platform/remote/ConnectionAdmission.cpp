#include "platform/remote/ConnectionAdmission.h"

#include "platform/core/BothLanguages.h"

#include <algorithm>
#include <sys/socket.h>

void ConnectionAdmission::Connection::setInCall(bool call)
{
    since = Clock::now();
    inCall = call;
}

ConnectionAdmission::Admission ConnectionAdmission::admit(int socket, const QString &address)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return {};
        const auto fromAddress = std::count_if(m_connections.begin(), m_connections.end(),
                                               [&](const Connection &live) { return live.address == address; });
        if (address.isEmpty() || fromAddress < m_options.maxConnectionsPerAddress)
            return {m_connections.emplace(m_connections.end(), socket, address), {}};
    }
    return {std::nullopt,
            InBothLanguages(QStringLiteral("The server already serves its limit of %1 connections from %2."),
                            QStringLiteral("يخدم الخادم بالفعل أقصى عدد من الاتصالات من %2، وهو %1."))
                .arg(m_options.maxConnectionsPerAddress)
                .arg(address)};
}

void ConnectionAdmission::release(Place connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_connections.erase(connection);
    }
    m_released.notify_all();
}

void ConnectionAdmission::endLongestWaiting()
{
    std::lock_guard lock(m_mutex);
    Connection *longest = nullptr;
    for (Connection &connection : m_connections)
        if (!connection.inCall && !connection.ending && (!longest || connection.since.load() < longest->since.load()))
            longest = &connection;
    if (!longest)
        return;
    m_options.log(QStringLiteral("Ended an HTTP connection of %1 that waited for a request, to serve another.")
                      .arg(longest->address));
    // Its thread sees the end at once.
    ::shutdown(longest->socket, SHUT_RDWR);
    longest->ending = true;
}

void ConnectionAdmission::beginStop()
{
    std::lock_guard lock(m_mutex);
    m_closing = true;
    for (const Connection &connection : m_connections)
        ::shutdown(connection.socket, SHUT_RD);
}

void ConnectionAdmission::finishStop(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    m_released.wait_until(lock, deadline, [this] { return m_connections.empty(); });
    // A call still running has had its time: it ends at its next send.
    for (const Connection &connection : m_connections)
        ::shutdown(connection.socket, SHUT_RDWR);
}
