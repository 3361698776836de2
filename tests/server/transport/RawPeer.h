#pragma once

#include "platform/remote/RemoteSocket.h"

#include <QByteArray>
#include <chrono>
#include <optional>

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
    // Sends what it can; answers false when the connection is gone.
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
