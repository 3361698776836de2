#pragma once

#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

// A peer that sends one request on a connection of its own and takes the answer at its own pace:
// nothing at all, or up to 64 KiB after each pause. Once told to hurry it reads the rest as fast
// as it comes, to the connection's end, and can tell whether the answer of frames arrived whole.
class PacedReader
{
public:
    // The request: TCP frames, or an HTTP request (see httpCall).
    PacedReader(quint16 port, RemoteTransport transport, const QByteArray &request, std::optional<qint64> callId,
                std::optional<std::chrono::milliseconds> pause);

    // A call as a POST of that HTTP version ("HTTP/1.1", "HTTP/1.0"), in the session of the
    // token when one is given.
    static QByteArray httpCall(const QByteArray &version, const QByteArray &call, const QByteArray &token = {});

    // Reads at the reader's pace until hurry is set, then to the connection's end (a minute at
    // most). For a thread of its own.
    void read(const std::atomic<bool> &hurry);

    // The first bytes of the call's answer have arrived (the call is under way).
    bool hasBegun() const { return m_begun; }
    // The server closed the connection.
    bool hasEnded() const { return m_ended; }
    qint64 bytesReceived() const { return m_received.size(); }
    // Whether the bytes hold the call's reply after its data, and over HTTP/1.1 the last chunk.
    bool gotWholeAnswer() const;

private:
    // Whether the bytes waiting on the connection, left there, hold the call's first message.
    bool callsAnswerHasBegun() const;

    RemoteSocket::Handle m_socket;
    RemoteTransport m_transport;
    std::optional<qint64> m_callId;
    std::optional<std::chrono::milliseconds> m_pause;
    QByteArray m_received;
    std::atomic<bool> m_begun = false;
    bool m_ended = false;
};

// A reader of each transport and HTTP version, one that reads nothing and one that reads after
// each pause: the peers a stop must not wait for.
struct PacedReaderKind {
    const char *name;
    RemoteTransport transport;
    QByteArray httpVersion;
    std::optional<std::chrono::milliseconds> pause;
};
std::vector<PacedReaderKind> ReadersOfEveryTransport(std::chrono::milliseconds pause);
