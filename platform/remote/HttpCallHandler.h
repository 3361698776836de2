#pragma once

#include "platform/remote/ConnectionAdmission.h"
#include "platform/remote/HttpSessions.h"
#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/UserBytesInFlight.h"

#include <optional>

namespace HttpMessage {
struct Head;
}

class HttpFramesAnswer;
class HttpRequestBody;
struct HttpAnswer;

// Answers the HTTP requests whose head has been read: POST /rpc with a JSON call, run in the
// session of its token or in one of its own. A peer that has not logged in may send only a
// small body, a logged-in user's body counts against the user's bytes in flight, and nothing of
// a body is parsed before it has arrived whole. Bad requests get a JSON error and a 4xx.
class HttpCallHandler
{
public:
    using Connection = ConnectionAdmission::Connection;

    HttpCallHandler(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                    UserBytesInFlight &userBytes, HttpSessions &sessions, const ConnectionAdmission &admission)
        : m_dispatcher(dispatcher),
          m_options(options),
          m_userBytes(userBytes),
          m_sessions(sessions),
          m_admission(admission)
    {
    }

    // Answers a request of the connection, reading its body when it is a call. The data of a
    // call goes out through frames while it runs.
    void answerRequest(Connection &connection, const HttpMessage::Head &head, HttpRequestBody &body,
                       HttpFramesAnswer &frames, HttpAnswer &answer) const;
    // Logs the refusal of the connection's request and answers it.
    void refuseRequest(const Connection &connection, HttpAnswer &answer, int status, const QString &message) const;

private:
    void handleCall(Connection &connection, const HttpMessage::Head &head, HttpRequestBody &body,
                    HttpFramesAnswer &frames, HttpAnswer &answer) const;
    // Reads the body up to the limit, chunked or not; false after an error answer.
    bool readBody(const Connection &connection, HttpRequestBody &body, quint32 limit, QByteArray &bytes,
                  HttpAnswer &answer) const;
    // Counts the body of a logged-in session's request against its user's bytes in flight (a
    // chunked one at the limit, its length being unknown); nothing after an error answer.
    std::optional<UserBytesInFlight::Reservation> reserveBody(const Connection &connection,
                                                              const HttpSessions::Entry &entry, HttpRequestBody &body,
                                                              quint32 limit, HttpAnswer &answer) const;

    const RemoteDispatcher &m_dispatcher;
    const RemoteServerOptions &m_options;
    UserBytesInFlight &m_userBytes;
    HttpSessions &m_sessions;
    const ConnectionAdmission &m_admission;
};
