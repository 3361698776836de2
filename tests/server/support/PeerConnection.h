#pragma once

#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"

#include <QString>

// A TCP session with the server from a chosen loopback source address (any of 127.0.0.0/8), so
// that a test can play peers at different addresses. Calls wait for their reply; progress
// messages are skipped.
class PeerConnection
{
public:
    // Throws AppError when the address cannot be taken or the server cannot be reached.
    PeerConnection(const QString &sourceAddress, quint16 serverPort);

    // The reply to Class.Method; a failure of the connection throws AppError.
    RemoteReply call(const QString &className, const QString &methodName, const QList<RemoteValue> &args = {});

    // Bytes as they stand: a frame the test wrote itself, or the start of one.
    void send(QByteArrayView bytes);
    // The next reply, or the server's notice (id 0), skipping progress; a failure of the
    // connection throws AppError.
    RemoteReply reply();

private:
    RemoteSocket::Handle m_socket;
    RemoteFrame::Decoder m_decoder{64 * 1024 * 1024};
    qint64 m_lastId = 0;
};
