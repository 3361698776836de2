/*
 * Carries a client's remote calls over one of two channels, chosen by the endpoint's transport.
 * TcpChannel sends a framed call and reads frames from the raw socket. HttpChannel posts the call
 * on a keep-alive HTTP/1.1 connection and reads either a single JSON reply or a body of frames.
 * Both hand each answer frame to AnswerReader, which passes progress and data to the callbacks and
 * returns the reply whose id matches the call. RemoteConnection::call numbers each call, allows
 * only one at a time, holds a callback's exception until the exchange ends, and closes the channel
 * when it throws AppError.
 */
#include "platform/remote/RemoteConnection.h"

#include "platform/remote/HttpMessage.h"
#include "platform/remote/RemoteErrors.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteSocket.h"

#include <QScopeGuard>

#include <exception>
#include <limits>
#include <poll.h>
#include <stdexcept>

// One open connection. exchange() answers every reply that the server gave within the
// protocol; it throws AppError when the connection can no longer be trusted, which closes it.
class RemoteConnection::Channel
{
public:
    virtual ~Channel() = default;
    virtual RemoteReply exchange(const RemoteCall &call, const RemoteProgressCallback &progress,
                                 const RemoteDataCallback &data, std::chrono::milliseconds timeout)
        = 0;
};

namespace {

QString hostAndPort(const RemoteEndpoint &endpoint)
{
    // Used in the Host header and in HttpFailed errors.
    return QStringLiteral("%1:%2").arg(endpoint.host).arg(endpoint.port);
}

[[noreturn]] void throwBrokenAnswer(const QString &reason)
{
    throw RemoteError(RemoteErrorId::BrokenAnswer, {reason});
}

[[noreturn]] void throwBrokenAnswer(const AppError &reason)
{
    // The error's English and Arabic messages become the detail of the broken answer.
    throw RemoteError(RemoteErrorId::BrokenAnswer, {{reason.message(), reason.arabicMessage()}});
}

// How an HTTP exchange failed, in English and Arabic.
const RemoteErrorDetail ConnectionFailure{QStringLiteral("Connection"), QStringLiteral("تعذر إنشاء الاتصال")};
const RemoteErrorDetail ReadFailure{QStringLiteral("Read"), QStringLiteral("تعذر استلام الرد")};
const RemoteErrorDetail WriteFailure{QStringLiteral("Write"), QStringLiteral("تعذر إرسال الطلب")};

// Follows the frames of one call's answer: progress, data messages each followed by the frame
// of their data, and last the reply.
class AnswerReader
{
public:
    AnswerReader(const RemoteCall &call, RemoteTransport transport, const RemoteProgressCallback &progress,
                 const RemoteDataCallback &data)
        : m_call(call), m_transport(transport), m_progress(progress), m_data(data)
    {}

    // The reply once its frame came; nothing for the frames before it.
    std::optional<RemoteReply> take(QByteArray payload)
    {
        // After a data header, the next frame is taken as raw data whatever it holds, and it must
        // be exactly the announced size.
        if (m_dataBytes) {
            if (payload.size() != *m_dataBytes)
                throwBrokenAnswer(QStringLiteral("data of %1 bytes came for %2 announced.").arg(payload.size()).arg(*m_dataBytes));
            m_dataBytes.reset();
            m_data(std::move(payload));
            return std::nullopt;
        }
        RemoteServerMessage message;
        try {
            // Every decoding failure is reported as a broken answer.
            message = RemoteWire::decodeServerMessage(payload, m_transport);
        } catch (const RemoteProtocolError &error) {
            throwBrokenAnswer(error.message());
        }
        if (auto *reply = std::get_if<RemoteReply>(&message)) {
            // On TCP, a failed reply with the notice id is a message from the server, not an
            // answer to this call; it is thrown as AppError, which makes call() close the
            // connection.
            if (m_transport == RemoteTransport::Tcp && reply->id == RemoteWire::NoticeId && reply->failure)
                throw AppError(reply->failure->message);
            if (reply->id != m_call.id)
                throwBrokenAnswer(QStringLiteral("a reply to another call arrived."));
            return std::move(*reply);
        }
        if (const auto *header = std::get_if<RemoteDataHeader>(&message)) {
            if (header->id != m_call.id)
                throwBrokenAnswer(QStringLiteral("data of another call arrived."));
            // Data is accepted only when a data callback was given; call() passes an empty one
            // when the caller has none.
            if (!m_data)
                throwBrokenAnswer(QStringLiteral("data arrived for a call that takes none."));
            m_dataBytes = header->size;
            return std::nullopt;
        }
        // Anything that is neither a reply nor a data header is taken as progress.
        const auto &update = std::get<RemoteProgress>(message);
        if (update.id != m_call.id)
            throwBrokenAnswer(QStringLiteral("progress of another call arrived."));
        m_progress(update.value);
        return std::nullopt;
    }

private:
    // The reader holds references to the call and the callbacks, so it must not outlive the
    // exchange that made it.
    const RemoteCall &m_call;
    RemoteTransport m_transport;
    const RemoteProgressCallback &m_progress;
    const RemoteDataCallback &m_data;
    std::optional<qint64> m_dataBytes;
};

class TcpChannel : public RemoteConnection::Channel
{
public:
    // The connect runs in the initializer list, so a failing connect throws before the channel
    // exists.
    TcpChannel(const RemoteEndpoint &endpoint, std::chrono::milliseconds timeout)
        : m_socket(RemoteSocket::connectTo(endpoint.host, endpoint.port, timeout)),
          m_decoder(RemoteConnection::DefaultMaxMessageBytes)
    {}

    RemoteReply exchange(const RemoteCall &call, const RemoteProgressCallback &progress, const RemoteDataCallback &data,
                         std::chrono::milliseconds timeout) override
    {
        // The whole call is sent before any answer is read, and the timeout applies to each
        // receive, not to the whole answer.
        RemoteSocket::sendAll(m_socket, RemoteFrame::encode(RemoteWire::encodeCall(call)));
        AnswerReader reader(call, RemoteTransport::Tcp, progress, data);
        for (;;) {
            if (std::optional<RemoteReply> reply = reader.take(nextFrame(timeout)))
                return std::move(*reply);
        }
    }

private:
    QByteArray nextFrame(std::chrono::milliseconds timeout)
    {
        for (;;) {
            try {
                // Frames already buffered are returned before the socket is read again.
                if (std::optional<QByteArray> payload = m_decoder.next())
                    return std::move(*payload);
            } catch (const RemoteProtocolError &error) {
                throwBrokenAnswer(error);
            }
            // The rest of a large frame goes from the socket straight to where it is handed out.
            if (const std::span<char> space = m_decoder.receiveSpace(); !space.empty()) {
                const std::optional<qsizetype> received = RemoteSocket::receiveInto(m_socket, space, timeout);
                // No bytes within the timeout (nullopt) is told apart from the server closing the
                // connection (zero).
                if (!received)
                    throw RemoteError(RemoteErrorId::NoAnswer, {timeout.count()});
                if (*received == 0)
                    throw RemoteError(RemoteErrorId::ServerClosed);
                m_decoder.received(*received);
                continue;
            }
            const std::optional<QByteArray> bytes = RemoteSocket::receiveSome(m_socket, timeout);
            if (!bytes)
                throw RemoteError(RemoteErrorId::NoAnswer, {timeout.count()});
            if (bytes->isEmpty())
                throw RemoteError(RemoteErrorId::ServerClosed);
            m_decoder.append(*bytes);
        }
    }

    RemoteSocket::Handle m_socket;
    RemoteFrame::Decoder m_decoder;
};

// One keep-alive HTTP/1.1 connection, opened again when the server has closed it between calls.
class HttpChannel : public RemoteConnection::Channel
{
public:
    HttpChannel(const RemoteEndpoint &endpoint, std::chrono::milliseconds timeout) : m_endpoint(endpoint)
    {
        // Fails early, as a TCP connection would, when nothing listens there.
        m_socket = RemoteSocket::connectTo(endpoint.host, endpoint.port, timeout);
        RemoteSocket::setNoDelay(m_socket);
        // The path prefix is normalized. For example, "api/" becomes "/api", and "/" or an empty
        // path leaves no prefix before CallPath.
        QString prefix = endpoint.urlPath;
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        if (!prefix.isEmpty() && !prefix.startsWith(QLatin1Char('/')))
            prefix.prepend(QLatin1Char('/'));
        // The request line and fixed headers are built once; each exchange adds only the session
        // header, the length and the body.
        m_requestLine = "POST " + (prefix + QLatin1String(RemoteHttp::CallPath)).toUtf8() + " HTTP/1.1\r\nHost: "
            + hostAndPort(endpoint).toUtf8() + "\r\nContent-Type: " + RemoteHttp::ContentType + "\r\n";
    }

    RemoteReply exchange(const RemoteCall &call, const RemoteProgressCallback &progress, const RemoteDataCallback &data,
                         std::chrono::milliseconds timeout) override
    {
        const QByteArray body = RemoteWire::encodeCall(call);
        QByteArray request;
        // The extra 128 bytes leave room for the session header's name and the Content-Length
        // line.
        request.reserve(m_requestLine.size() + m_token.size() + body.size() + 128);
        request.append(m_requestLine);
        // No session header is sent until an answer has carried a token.
        if (!m_token.isEmpty()) {
            request.append(RemoteHttp::SessionHeader);
            request.append(": ");
            request.append(m_token);
            request.append("\r\n");
        }
        request.append("Content-Length: ");
        request.append(QByteArray::number(body.size()));
        request.append("\r\n\r\n");
        request.append(body);
        send(request, timeout);

        const HttpMessage::Head head = receiveHead(timeout);
        // Only a 200 with the frames content type is read as a stream of frames; every other
        // answer is one reply in its body.
        if (head.status == 200 && head.field("Content-Type") == QByteArrayView(RemoteHttp::FramesContentType)) {
            RemoteReply reply = readFrames(call, head, progress, data);
            keepToken(head);
            return reply;
        }
        const RemoteReply reply = readReply(head.status, receiveBody(head));
        // A 410 or 503 always throws: AppError with the server's own message when the body carried
        // a failure, otherwise SessionEnded.
        if ((head.status == 410 || head.status == 503) && reply.failure)
            throw AppError(reply.failure->message);
        if (head.status == 410 || head.status == 503)
            throw RemoteError(RemoteErrorId::SessionEnded);
        // Only a 200 checks the reply id and takes the token; an error status keeps the old token.
        if (head.status == 200) {
            if (reply.id != call.id)
                throwBrokenAnswer(QStringLiteral("a reply to another call arrived."));
            keepToken(head);
        }
        // A JSON reply carries its progress values inside itself, so they are delivered only after
        // the whole body was read.
        for (const RemoteValue &value : reply.progress)
            progress(value);
        return reply;
    }

private:
    [[noreturn]] void fail(const RemoteErrorDetail &reason) const
    {
        throw RemoteError(RemoteErrorId::HttpFailed, {hostAndPort(m_endpoint), reason});
    }

    // The session's token as the answer gives it; copied only when it changed.
    void keepToken(const HttpMessage::Head &head)
    {
        // A missing header gives an empty token, which clears m_token, so the next request goes
        // without one.
        const QByteArrayView token = head.field(RemoteHttp::SessionHeader).value_or(QByteArrayView());
        if (token != QByteArrayView(m_token))
            m_token = token.toByteArray();
    }

    // Whether the open connection can carry a request: the server closes one that has been idle.
    bool isReusable() const
    {
        if (!m_socket.isValid())
            return false;
        pollfd entry{m_socket.fd(), POLLIN, 0};
        // A poll with zero timeout: nothing readable means the connection is idle and still open.
        if (::poll(&entry, 1, 0) == 0)
            return true;
        // Anything readable between answers is the end of the connection or bytes out of turn.
        return false;
    }

    void send(const QByteArray &request, std::chrono::milliseconds timeout)
    {
        // A connection found closed or out of step is replaced before sending, and its buffered
        // input is dropped with it.
        if (!isReusable()) {
            m_socket.reset();
            m_input.reset();
            // A failed connect is reported as HttpFailed with the connection reason.
            try {
                m_socket = RemoteSocket::connectTo(m_endpoint.host, m_endpoint.port, timeout);
            } catch (const AppError &) {
                fail(ConnectionFailure);
            }
            RemoteSocket::setNoDelay(m_socket);
        }
        try {
            RemoteSocket::sendAll(m_socket, request);
        } catch (const AppError &) {
            // Dropping the socket makes the next send reconnect.
            m_socket.reset();
            fail(WriteFailure);
        }
    }

    // The head of the answer, interim answers (which have no body) skipped.
    HttpMessage::Head receiveHead(std::chrono::milliseconds timeout)
    {
        // The input reads through a lambda that uses m_timeout, so each exchange's timeout takes
        // effect by setting m_timeout below, without rebuilding the input.
        if (!m_input)
            m_input.emplace([this](char *space, qint64 size) -> qint64 {
                const std::optional<qsizetype> received
                    = RemoteSocket::receiveInto(m_socket, std::span<char>(space, size_t(size)), m_timeout);
                return received ? *received : -1;
            });
        m_timeout = timeout;
        HttpMessage::Head head;
        do {
            QByteArray headBytes;
            // A head that does not arrive whole within MaxHeadBytes and in time fails the read and
            // drops the connection.
            if (m_input->readHead(MaxHeadBytes, headBytes) != HttpMessage::Input::Result::Complete)
                broken();
            try {
                head = HttpMessage::parseResponseHead(headBytes);
                // A length or coding that cannot be read fails with the head.
                HttpMessage::responseFraming(head);
            } catch (const RemoteProtocolError &error) {
                dropConnection();
                throwBrokenAnswer(error.message());
            }
        } while (head.status < 200);
        return head;
    }

    // The whole body of the answer.
    QByteArray receiveBody(const HttpMessage::Head &head)
    {
        QByteArray body;
        // The body has no size limit here; the framing from the head decides where it ends.
        if (m_input->readBody(HttpMessage::responseFraming(head), std::numeric_limits<qint64>::max(), body)
            != HttpMessage::Input::Result::Complete)
            broken();
        endOfAnswer(head);
        return body;
    }

    // A body of frames as on TCP, whose last frame is the reply; each frame is taken as soon as it
    // has arrived, so that an answer of any size is read in the memory of its largest frame.
    RemoteReply readFrames(const RemoteCall &call, const HttpMessage::Head &head,
                           const RemoteProgressCallback &progress, const RemoteDataCallback &data)
    {
        RemoteFrame::Decoder decoder(RemoteConnection::DefaultMaxMessageBytes);
        AnswerReader reader(call, RemoteTransport::Http, progress, data);
        std::optional<RemoteReply> reply;
        HttpMessage::Input::Result read = HttpMessage::Input::Result::Failed;
        try {
            // Frames are decoded as the body's chunks arrive, and once the reply is taken, any
            // further byte is a broken answer.
            read = m_input->streamBody(HttpMessage::responseFraming(head), [&](QByteArrayView bytes) {
                if (reply)
                    throwBrokenAnswer(QStringLiteral("bytes follow the reply."));
                decoder.append(bytes);
                // Several frames may come in one chunk; they are taken in order until the reply.
                while (!reply) {
                    std::optional<QByteArray> payload = decoder.next();
                    if (!payload)
                        break;
                    reply = reader.take(std::move(*payload));
                }
                // A partial frame left behind the reply means bytes follow it, just as a whole
                // extra chunk does.
                if (reply && decoder.hasPartialFrame())
                    throwBrokenAnswer(QStringLiteral("bytes follow the reply."));
            });
        } catch (const RemoteProtocolError &error) {
            // Decoding errors become broken answers after the connection is dropped.
            dropConnection();
            throwBrokenAnswer(error.message());
        } catch (...) {
            // The rest of the answer is not read: the connection is out of step.
            dropConnection();
            throw;
        }
        // A body that ended early or could not be read drops the connection and fails as a read
        // failure.
        if (read != HttpMessage::Input::Result::Complete)
            broken();
        endOfAnswer(head);
        // A complete body without a reply is broken, and the message says whether it ended inside
        // a frame.
        if (!reply)
            throwBrokenAnswer(decoder.hasPartialFrame() ? QStringLiteral("the answer ends inside a frame.")
                                                        : QStringLiteral("the reply is missing."));
        // Progress values inside the reply are delivered after those that came as frames.
        for (const RemoteValue &value : reply->progress)
            progress(value);
        return std::move(*reply);
    }

    // The answer could not be read whole: the connection cannot carry another.
    [[noreturn]] void broken()
    {
        dropConnection();
        fail(ReadFailure);
    }

    void dropConnection()
    {
        m_socket.reset();
        m_input.reset();
    }

    // After a whole answer: a connection that the server closes is let go.
    void endOfAnswer(const HttpMessage::Head &head)
    {
        // A peer that does not keep the connection alive, or a body that runs until close, leaves
        // nothing to reuse.
        if (!head.keepsAlive() || HttpMessage::responseFraming(head).kind == HttpMessage::Framing::Kind::UntilClose)
            dropConnection();
    }

    static RemoteReply readReply(int status, const QByteArray &body)
    {
        try {
            const RemoteServerMessage message = RemoteWire::decodeServerMessage(body, RemoteTransport::Http);
            const RemoteReply &reply = std::get<RemoteReply>(message);
            // A status other than 200 yields its reply only when the reply carries a failure.
            // Otherwise, or when such a body does not decode, the status itself is the error; a
            // 200 that does not decode is a broken answer.
            if (status == 200 || reply.failure)
                return reply;
        } catch (const RemoteProtocolError &error) {
            if (status == 200)
                throwBrokenAnswer(error);
        }
        throw RemoteError(RemoteErrorId::HttpStatus, {status});
    }

    // A longer head fails the read.
    static constexpr qint64 MaxHeadBytes = 64 * 1024;

    RemoteEndpoint m_endpoint;
    RemoteSocket::Handle m_socket;
    std::optional<HttpMessage::Input> m_input;
    // Set by receiveHead before every answer and read by the input's receive lambda.
    std::chrono::milliseconds m_timeout{0};
    QByteArray m_requestLine;
    QByteArray m_token;
};

} // namespace

RemoteConnection::RemoteConnection() = default;

RemoteConnection::~RemoteConnection() = default;

void RemoteConnection::open(const RemoteEndpoint &endpoint)
{
    // Any current channel is dropped first; the channel constructor connects, so a failed connect
    // leaves the connection closed.
    close();
    if (endpoint.transport == RemoteTransport::Tcp)
        m_channel = std::make_unique<TcpChannel>(endpoint, m_timeout);
    else
        m_channel = std::make_unique<HttpChannel>(endpoint, m_timeout);
}

void RemoteConnection::close()
{
    m_channel.reset();
}

bool RemoteConnection::isOpen() const
{
    return m_channel != nullptr;
}

RemoteResult RemoteConnection::call(const QString &className, const QString &methodName, const QList<RemoteValue> &args,
                                    const RemoteProgressCallback &onProgress, const RemoteDataCallback &onData)
{
    // A callback may not start another call on this connection.
    if (m_busy)
        throw std::logic_error("a remote call was started while another one is under way");
    if (!m_channel)
        lose(ConnectionLost(RemoteError(RemoteErrorId::NotConnected)));
    m_busy = true;
    // The guard clears m_busy on every exit, including the throws below.
    const auto done = qScopeGuard([this] { m_busy = false; });

    std::exception_ptr callbackError;
    // Once a callback throws, later progress and data are ignored while the exchange reads on to
    // the reply, which keeps the connection in step; the exception is rethrown afterwards.
    const auto guarded = [&callbackError](const auto &action) {
        if (callbackError)
            return;
        try {
            action();
        } catch (...) {
            callbackError = std::current_exception();
        }
    };
    const RemoteProgressCallback deliver = [&](const RemoteValue &value) {
        if (onProgress)
            guarded([&] { onProgress(value); });
    };
    RemoteDataCallback deliverData;
    if (onData)
        deliverData = [&](QByteArray bytes) { guarded([&] { onData(std::move(bytes)); }); };
    RemoteReply reply;
    try {
        // Ids start at 1 and grow with each call on this object, across reconnections.
        reply = m_channel->exchange(RemoteCall{++m_lastId, className, methodName, args}, deliver, deliverData, m_timeout);
    } catch (const AppError &error) {
        // Any AppError from the exchange closes the channel before the loss is reported and
        // thrown.
        close();
        lose(ConnectionLost(error));
    }
    // A callback's exception takes precedence over the reply's own failure.
    if (callbackError)
        std::rethrow_exception(callbackError);
    if (reply.failure) {
        // An Abort failure calls Abort(); any other failure becomes AppError with its message.
        if (reply.failure->kind == RemoteFailure::Kind::Abort)
            Abort();
        throw AppError(reply.failure->message);
    }
    return {reply.result, reply.out};
}

void RemoteConnection::lose(const ConnectionLost &loss)
{
    // The listener learns of the loss before it is thrown.
    if (m_onLoss)
        m_onLoss(loss);
    throw loss;
}
