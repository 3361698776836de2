#pragma once

#include "platform/remote/RemoteServer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The HTTP side of the server: POST /rpc with a JSON call, a session per token in the header
// X-Dravenor-Session, ended after the idle timeout. Bad requests get a JSON error and a 4xx.
class HttpServerTransport
{
public:
    HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options);
    ~HttpServerTransport();

    void start();
    void stop();
    quint16 port() const { return m_port; }

private:
    using Clock = std::chrono::steady_clock;

    struct Entry
    {
        explicit Entry(const QString &token) : session(token) {}
        RemoteSession session;
        Clock::time_point lastUsed = Clock::now();
        int activeCalls = 0;
    };
    using EntryPointer = std::shared_ptr<Entry>;

    void handleCall(const httplib::Request &request, httplib::Response &response);
    // The session of the request's token, or a new one; null after an error response.
    EntryPointer beginCall(const httplib::Request &request, httplib::Response &response);
    void endCall(Entry &entry);
    bool isExpired(const Entry &entry, Clock::time_point now) const;
    void sweepLoop();
    void respondError(httplib::Response &response, int status, const QString &message) const;

    const RemoteDispatcher &m_dispatcher;
    const RemoteServerOptions &m_options;
    std::unique_ptr<httplib::Server> m_server;
    quint16 m_port = 0;
    std::thread m_listener;
    std::thread m_sweeper;
    std::mutex m_mutex;
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
    std::map<QString, EntryPointer> m_sessions;
};
