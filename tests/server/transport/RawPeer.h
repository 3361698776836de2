#pragma once

#include "platform/remote/RemoteSocket.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <list>
#include <optional>
#include <thread>
#include <vector>

// A loopback connection from a chosen source address (127.0.0.2, ...), for peers that do not
// keep to the protocol. Every failure is an outcome to look at, never an exception.
class RawPeer
{
public:
    // Connects at once; a peer that the system could not connect stays closed.
    RawPeer(const char *sourceAddress, quint16 port);
    // Starts a connection without waiting for it (see isEstablished).
    static RawPeer startConnecting(const char *sourceAddress, quint16 port);

    bool isEstablished() const;
    // Sends what the connection takes without waiting; answers false when it did not take all.
    bool send(QByteArrayView bytes) const;
    // What the server sent until it closed the connection, or nothing when it still had not
    // closed it after the wait.
    std::optional<QByteArray> readUntilClosed(std::chrono::milliseconds wait) const;
    // Sends the bytes one at a time, a pause apart, until the server closes the connection;
    // false when it still had not after the wait.
    bool dribbleUntilClosed(QByteArrayView bytes, std::chrono::milliseconds pause, std::chrono::milliseconds wait) const;

private:
    RawPeer() = default;
    void open(const char *sourceAddress, quint16 port, bool wait);

    RemoteSocket::Handle m_socket;
};

// HTTP requests that never end: each connection sends the start of a request line, then one
// more byte every pause, until the object goes. The connections take turns over the addresses.
class SlowRequests
{
public:
    SlowRequests(const std::vector<const char *> &sourceAddresses, quint16 port, int count,
                 std::chrono::milliseconds pause);
    ~SlowRequests();
    SlowRequests(const SlowRequests &) = delete;
    SlowRequests &operator=(const SlowRequests &) = delete;

private:
    std::list<RawPeer> m_peers;
    std::atomic<bool> m_sending = true;
    std::thread m_dribbler;
};
