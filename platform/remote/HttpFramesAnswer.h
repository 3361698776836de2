#pragma once

#include "platform/remote/HttpMessage.h"

#include <QString>

#include <optional>

class HttpRequestStream;

// An answer of frames that goes out while its call runs: its head with the first piece of data,
// each data message and its data as a chunk of their own, and the reply as the last chunk (to a
// peer of HTTP/1.0, a body that ends with the connection). So the pages of a dataset wait in
// their call's queue within the bounds of pages on disk, as over TCP, never in the answer. The
// pieces come from the thread that sends the call's pages while the connection's thread waits in
// the call; the end comes from the connection's thread once the call has returned.
class HttpFramesAnswer
{
public:
    HttpFramesAnswer(HttpRequestStream &stream, const HttpMessage::Head &request, bool mayKeepAlive)
        : m_stream(stream), m_chunked(request.minorVersion == 1), m_keepAlive(mayKeepAlive && request.keepsAlive())
    {
    }

    bool hasStarted() const { return m_started; }

    // Sends a piece of the call's data behind its data message, after the head that names the
    // session's token, if any. Throws AppError when the peer did not take it in time: the
    // connection then carries nothing more.
    void sendData(std::optional<qint64> callId, QByteArrayView bytes, const std::optional<QString> &token);

    // Sends the reply's frame and ends the body; false when the answer was broken off or the peer
    // did not take the end.
    bool finish(QByteArrayView replyFrame);

    // Whether the connection may carry another request after the answer.
    bool keepsConnection() const { return m_chunked && m_keepAlive && !m_broken; }

private:
    HttpRequestStream &m_stream;
    const bool m_chunked;
    const bool m_keepAlive;
    bool m_started = false;
    bool m_broken = false;
};
