#pragma once

#include "platform/core/Errors.h"
#include "platform/remote/RemoteMessage.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// The connection to the server is gone: a call failed on the way (the server went away, its
// answer timed out or was broken, an HTTP session ended) and closed it, or there was none.
class ConnectionLost : public AppError
{
public:
    // Keeps the cause's texts in both languages.
    explicit ConnectionLost(const AppError &cause) : AppError(cause.message(), cause.arabicMessage()) {}
};

struct RemoteEndpoint
{
    RemoteTransport transport = RemoteTransport::Tcp;
    QString host;
    quint16 port = 0;
    // HTTP only: a path before "/rpc", for a server reached through a proxy.
    QString urlPath;
};

struct RemoteResult
{
    RemoteValue result;
    QList<RemoteValue> out; // out and var parameters in their declared order
};

using RemoteProgressCallback = std::function<void(const RemoteValue &)>;
// Hears of a lost connection before the call throws ConnectionLost; it may throw in its place.
using RemoteLossHandler = std::function<void(const ConnectionLost &)>;
using RemoteDataCallback = std::function<void(QByteArray)>;

// The client's connection to the server over TCP or HTTP. Calls are synchronous: the caller
// waits on the socket, no event loop runs meanwhile, and only one call is under way at a time.
class RemoteConnection
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{120000};
    static constexpr quint32 DefaultMaxMessageBytes = 32 * 1024 * 1024;

    RemoteConnection();
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection &) = delete;
    RemoteConnection &operator=(const RemoteConnection &) = delete;

    // Connects (closing an open connection first); throws AppError when the server cannot be
    // reached. Over HTTP this checks that the port accepts a connection; the session begins
    // with the first call.
    void open(const RemoteEndpoint &endpoint);
    void close();
    bool isOpen() const;

    // How long a call waits for each message of its answer.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Who hears of a lost connection (none: the call just throws).
    void setLossHandler(RemoteLossHandler handler) { m_onLoss = std::move(handler); }

    // Calls Class.Method. Progress values and binary data reach their callbacks in order before
    // the call returns; data for a call without a data callback is a broken answer.
    // An error reply throws AppError with its text, an abort reply SilentAbort. A failure of
    // the connection itself (unreachable, timed out, broken answer, an HTTP session that ended)
    // closes the connection, so that a late answer is never taken for the answer to a later
    // call, and throws ConnectionLost, as does a call without an open connection.
    // An exception thrown by a callback is rethrown once the answer has arrived; the data that
    // arrives after it is dropped.
    // Starting a call while one is under way (from the callback) throws std::logic_error.
    RemoteResult call(const QString &className, const QString &methodName, const QList<RemoteValue> &args = {},
                      const RemoteProgressCallback &onProgress = {}, const RemoteDataCallback &onData = {});

    class Channel;

private:
    // Tells the loss handler, then throws the loss.
    [[noreturn]] void lose(const ConnectionLost &loss);

    std::unique_ptr<Channel> m_channel;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    RemoteLossHandler m_onLoss;
    qint64 m_lastId = 0;
    bool m_busy = false;
};
