#pragma once

#include "platform/remote/HttpMessage.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/RemoteSocket.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>

// The connection of one HTTP peer. Each request must arrive whole within the time the options
// give for its size, however the peer spreads its bytes; an answer that the peer does not take
// within the send timeout fails.
class HttpRequestStream
{
public:
    using Clock = std::chrono::steady_clock;

    HttpRequestStream(int socket, const RemoteServerOptions &options);

    HttpMessage::Input &input() { return m_input; }

    // Whether bytes of the next request are here or arrive within the timeout (or the connection
    // ends meanwhile), for a wait that may go on.
    bool hasBytesWithin(std::chrono::milliseconds timeout) const;
    // Receives the first bytes of the next request within the timeout; false when none came or
    // the connection ended, after which it serves no more.
    bool receiveRequestWithin(std::chrono::milliseconds timeout);

    void beginRequest();
    // The larger of what the request and its answer took on the wire.
    qint64 requestBytes() const { return std::max(m_received, m_sent); }

    // Sends the pieces one after another in as few system calls as the socket takes; false when
    // the peer did not take them in time.
    bool sendAll(std::initializer_list<QByteArrayView> pieces);

    std::chrono::milliseconds sendTimeout() const { return m_options.sendTimeout; }

private:
    // Between requests, waits in the receive itself. Inside one, takes what has arrived without
    // asking first whether anything has, and waits for more within the request's time otherwise.
    qint64 receive(char *space, qint64 size);

    int m_socket;
    const RemoteServerOptions &m_options;
    Clock::time_point m_started = Clock::now();
    qint64 m_received = 0;
    qint64 m_sent = 0;
    // Set while the connection waits for its next request.
    std::optional<std::chrono::milliseconds> m_idleWait;
    RemoteSocket::ReceiveTimeout m_receiveTimeout;
    HttpMessage::Input m_input;
};
