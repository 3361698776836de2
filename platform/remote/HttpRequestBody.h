#pragma once

#include "platform/remote/HttpMessage.h"

#include <optional>

class HttpRequestStream;

// The body of the request being answered, read only once the server wants it.
class HttpRequestBody
{
public:
    HttpRequestBody(const HttpMessage::Head &head, HttpRequestStream &stream) : m_head(head), m_stream(stream) {}

    // Throws RemoteProtocolError for a length or coding that cannot be read.
    const HttpMessage::Framing &framing();

    bool declaresMoreThan(qint64 limit);

    // Reads a body of a declared length away unkept; false for any other or a failure.
    bool skip();

    HttpMessage::Input::Result read(qint64 limit, QByteArray &body);

    // Whether the connection is ready for the next request: the body was read or there is none.
    bool isConsumed();

private:
    // A peer that waits for leave to send its body gets it now; false when it cannot be told.
    bool sendContinue();

    const HttpMessage::Head &m_head;
    HttpRequestStream &m_stream;
    std::optional<HttpMessage::Framing> m_framing;
    bool m_read = false;
};
