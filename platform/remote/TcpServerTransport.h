#pragma once

#include "platform/remote/ConnectionAdmission.h"
#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/RemoteSocket.h"
#include "platform/remote/UserBytesInFlight.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

// The TCP side of the server: one session and one worker thread per connection, frames of a
// 4-byte big-endian length and a JSON message. A broken frame ends only its own connection.
// A peer cannot hold connections for nothing: each address has a share of the connections, a
// frame must arrive in time, a connection ends when idle (sooner before login) and one that has
// not logged in also when the server is full, to make room for a new one. A logged-in user's
// frame that would pass the user's bytes in flight is read away unkept and its call answered
// with the refusal; the connection goes on.
// Stopping takes no more connections or calls, lets the running calls end and send their
// answers until a deadline, then cuts every connection, so that a peer that reads slowly or not
// at all holds no stop.
class TcpServerTransport
{
public:
    using Clock = std::chrono::steady_clock;

    TcpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                       UserBytesInFlight &userBytes);
    ~TcpServerTransport();

    void start();
    // Takes no more connections, and from now on a call that arrives gets the closing error;
    // connections without a running call end.
    void beginStop();
    // Waits until the running calls have answered or the deadline has come, whichever is first,
    // then cuts every connection (a send blocked on a full socket fails at once) and waits for
    // their threads.
    void finishStop(Clock::time_point deadline);
    // Both, with the options' grace for the running calls.
    void stop();
    quint16 port() const { return m_port; }

private:
    struct Connection
    {
        RemoteSocket::Handle socket;
        // Its count, which it leaves before its thread ends.
        ConnectionAdmission::Place admitted;
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    void acceptLoop();
    void admit(RemoteSocket::Handle socket);
    void refuse(const RemoteSocket::Handle &socket, const QString &peer, const QString &message) const;
    void serve(Connection &connection);
    void serveFrames(Connection &connection, RemoteSession &session, RemoteFrame::Decoder &decoder);
    // Counts the frame whose header has come against its user's bytes in flight, or answers its
    // refusal; nothing for a session that has not logged in, or before the header.
    std::optional<QString> admitFrame(const RemoteSession &session, RemoteFrame::Decoder &decoder,
                                      std::optional<UserBytesInFlight::Reservation> &reservation) const;
    // Answers one call; false when the server is stopping and the connection should end.
    bool serveCall(Connection &connection, RemoteSession &session, QByteArray payload);
    // How long to wait for the next bytes: what is left of the frame's time, the idle time of a
    // connection that has not logged in, or for ever.
    std::optional<std::chrono::milliseconds> receiveTimeout(const RemoteSession &session,
                                                            const RemoteFrame::Decoder &decoder,
                                                            Clock::time_point frameStarted) const;
    bool fitsFrame(QByteArrayView message) const;
    QString tooLarge(QByteArrayView message) const;
    // Joins the threads of ended connections.
    void reapFinished();

    const RemoteDispatcher &m_dispatcher;
    const RemoteServerOptions &m_options;
    UserBytesInFlight &m_userBytes;
    RemoteSocket::Handle m_listener;
    RemoteSocket::Handle m_wakeReader;
    RemoteSocket::Handle m_wakeWriter;
    quint16 m_port = 0;
    std::thread m_acceptor;
    ConnectionAdmission m_admission;
    // Guards m_connections, whose threads the acceptor and a stop join.
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};
