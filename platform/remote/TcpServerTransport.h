#pragma once

#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteServer.h"
#include "platform/remote/RemoteSocket.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

// The TCP side of the server: one session and one worker thread per connection, frames of a
// 4-byte big-endian length and a JSON message. A broken frame ends only its own connection.
// Stopping takes no more connections or calls, lets the running calls end and send their
// answers, then closes every connection.
class TcpServerTransport
{
public:
    TcpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options);
    ~TcpServerTransport();

    void start();
    void stop();
    quint16 port() const { return m_port; }

private:
    struct Connection
    {
        RemoteSocket::Handle socket;
        QString peer;     // for the log: address and port
        QString peerHost; // the address alone
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    void acceptLoop();
    void admit(RemoteSocket::Handle socket);
    void serve(Connection &connection);
    void serveFrames(RemoteSession &session, const RemoteSocket::Handle &socket, RemoteFrame::Decoder &decoder);
    bool fitsFrame(const QByteArray &message) const;
    QString tooLarge(const QByteArray &message) const;
    // Joins the threads of ended connections and answers how many are still being served.
    int reapFinished();

    const RemoteDispatcher &m_dispatcher;
    const RemoteServerOptions &m_options;
    RemoteSocket::Handle m_listener;
    RemoteSocket::Handle m_wakeReader;
    RemoteSocket::Handle m_wakeWriter;
    quint16 m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::atomic<bool> m_stopping = false;
};
