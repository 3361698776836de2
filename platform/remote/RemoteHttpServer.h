#pragma once

#include "platform/remote/ConnectionAdmission.h"
#include "platform/remote/RemoteServerOptions.h"

#include <httplib.h>

class HttpCallHandler;
class HttpRequestStream;
struct HttpAnswer;

// httplib's listener with a connection loop and an HTTP reader of our own: a request has a
// deadline for the whole of it, connections are counted per address, and the backlog absorbs
// a burst. A connection serves requests one after another until it has waited for the next
// one for a few seconds.
class RemoteHttpServer : public httplib::Server
{
public:
    RemoteHttpServer(const RemoteServerOptions &options, ConnectionAdmission &admission, const HttpCallHandler &calls)
        : m_options(options), m_admission(admission), m_calls(calls)
    {
    }

    // httplib listens with a backlog of 5: a burst of connections beyond it is dropped.
    void widenBacklog() const;

private:
    bool process_and_close_socket(socket_t socket) override;
    // Answers whether the server ended the connection right after an answer, when the peer may
    // still be sending the request that it answered.
    bool serve(ConnectionAdmission::Connection &connection);
    // Answers whether the connection can carry another request; an answer of frames has gone out
    // by then.
    bool answerHead(ConnectionAdmission::Connection &connection, const QByteArray &headBytes, HttpRequestStream &stream,
                    bool mayKeepAlive, HttpAnswer &answer);

    const RemoteServerOptions &m_options;
    ConnectionAdmission &m_admission;
    const HttpCallHandler &m_calls;
};
