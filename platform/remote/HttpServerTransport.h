#pragma once

#include "platform/remote/ConnectionAdmission.h"
#include "platform/remote/HttpCallHandler.h"
#include "platform/remote/HttpSessions.h"
#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/UserBytesInFlight.h"

#include <chrono>
#include <memory>
#include <thread>

class RemoteHttpServer;

// The HTTP side of the server: POST /rpc with a JSON call, a session per token in the header
// X-Dravenor-Session, ended after the idle timeout. Bad requests get a JSON error and a 4xx.
// Only logged-in sessions are kept: a call without a token runs in a session of its own, which
// gets a token when it logs in; every login gives the session a new token. Each address has a
// share of the connections, and a request must arrive in time. Stopping takes no more
// connections or calls, lets the running calls answer until a deadline, then cuts every
// connection: an answer under way then ends without its last chunk, so that its peer sees it fail.
//
// Its parts: the listener and each connection's loop of requests (RemoteHttpServer), the
// connections counted per address (ConnectionAdmission), the answer to each request
// (HttpCallHandler) and the logged-in sessions (HttpSessions).
class HttpServerTransport
{
public:
    using Clock = std::chrono::steady_clock;

    HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                        UserBytesInFlight &userBytes);
    ~HttpServerTransport();

    void start();
    // Takes no more connections, and from now on a call that has not begun gets the closing
    // error; connections waiting for a request end.
    void beginStop();
    // Waits until the running calls have answered or the deadline has come, whichever is first,
    // then cuts every connection (a send blocked on a full socket fails at once), waits for
    // their threads and ends every session.
    void finishStop(Clock::time_point deadline);
    // Both, with the options' grace for the running calls.
    void stop();
    quint16 port() const { return m_port; }

private:
    const RemoteServerOptions &m_options;
    ConnectionAdmission m_admission;
    HttpSessions m_sessions;
    HttpCallHandler m_calls;
    std::unique_ptr<RemoteHttpServer> m_server;
    quint16 m_port = 0;
    std::thread m_listener;
};
