#pragma once

#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>

// What the server and both its transports are told: where to listen and the limits that keep a
// peer from holding the server.
struct RemoteServerOptions {
    QString bindAddress = QStringLiteral("0.0.0.0");
    quint16 tcpPort = 0; // 0: a free port, read back with RemoteServer::tcpPort()
    quint16 httpPort = 0;
    // The largest TCP frame and HTTP request body of a logged-in session, and of one that has
    // not logged in: an anonymous peer can make the server hold little.
    quint32 maxMessageBytes = 32 * 1024 * 1024;
    quint32 maxAnonymousMessageBytes = 64 * 1024;
    // The bytes of the messages that one logged-in user may have in flight at once, over all of
    // the user's sessions (UserBytesInFlight.h): two of the largest messages.
    qint64 maxUserBytesInFlight = 2 * qint64(32 * 1024 * 1024);
    // Connections served at once on each transport, in all and from one network address.
    int maxTcpConnections = 100;
    int maxHttpConnections = 100;
    int maxConnectionsPerAddress = 16;
    // Logged-in HTTP sessions; a session that has not logged in is not kept after its call.
    int maxHttpSessions = 1000;
    // A logged-in session (an HTTP session, a TCP connection) ends after this time without a call.
    std::chrono::milliseconds sessionTimeout{1200000};
    // A TCP connection that has not logged in ends after this time without a call.
    std::chrono::milliseconds anonymousIdleTimeout{1200000};
    // A message (TCP frame, HTTP request) must arrive whole within this time plus one second
    // for every minimumBytesPerSecond of it, so a peer that sends a byte now and then cannot
    // hold a connection.
    std::chrono::milliseconds messageTimeout{30000};
    qint64 minimumBytesPerSecond = 64 * 1024;
    // A peer that takes no byte of an answer for this long is dropped.
    std::chrono::milliseconds sendTimeout{60000};
    // A stop lets the running calls end and send their answers for this long, then cuts every
    // connection, however slowly its peer reads.
    std::chrono::milliseconds stopGrace{10000};
    // Told the deadline of a stop as it begins, and the time point's maximum once it is over: the
    // work of the calls still running (their statements) is to end by then, for the stop waits
    // for the threads that run them.
    std::function<void(std::chrono::steady_clock::time_point)> endRunningWorkBy;
    // What a connection holds back for its peer beyond the bytes on their way: the error of a
    // dataset's call follows its last page after this much more at most.
    int unsentAnswerBytes = 256 * 1024;
    // Where the transports report refused peers and broken messages; called from their threads.
    std::function<void(const QString &)> log;

    quint32 messageLimit(bool loggedIn) const
    {
        return loggedIn ? maxMessageBytes : std::min(maxAnonymousMessageBytes, maxMessageBytes);
    }

    // The time a message of the size may take to arrive.
    std::chrono::milliseconds messageTime(qint64 bytes) const
    {
        return messageTimeout + std::chrono::milliseconds(bytes * 1000 / std::max<qint64>(1, minimumBytesPerSecond));
    }
};
