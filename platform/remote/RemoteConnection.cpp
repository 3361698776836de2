#include "platform/remote/RemoteConnection.h"

#include "platform/remote/RemoteErrors.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteSocket.h"

#include <QScopeGuard>
#include <httplib.h>

#include <exception>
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
    return QStringLiteral("%1:%2").arg(endpoint.host).arg(endpoint.port);
}

[[noreturn]] void throwBrokenAnswer(const QString &reason)
{
    throw RemoteError(RemoteErrorId::BrokenAnswer, {reason});
}

[[noreturn]] void throwBrokenAnswer(const AppError &reason)
{
    throw RemoteError(RemoteErrorId::BrokenAnswer, {{reason.message(), reason.arabicMessage()}});
}

// cpp-httplib's reason in English, and in Arabic for the failures of a lost or refused connection.
RemoteErrorDetail httpFailure(httplib::Error error)
{
    const QString english = QString::fromStdString(httplib::to_string(error));
    switch (error) {
    case httplib::Error::Connection:
        return {english, QStringLiteral("تعذر إنشاء الاتصال")};
    case httplib::Error::ConnectionTimeout:
        return {english, QStringLiteral("انتهت مهلة الاتصال")};
    case httplib::Error::Read:
        return {english, QStringLiteral("تعذر استلام الرد")};
    case httplib::Error::Write:
        return {english, QStringLiteral("تعذر إرسال الطلب")};
    default:
        return english;
    }
}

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
        if (m_dataBytes) {
            if (payload.size() != *m_dataBytes)
                throwBrokenAnswer(QStringLiteral("data of %1 bytes came for %2 announced.").arg(payload.size()).arg(*m_dataBytes));
            m_dataBytes.reset();
            m_data(std::move(payload));
            return std::nullopt;
        }
        RemoteServerMessage message;
        try {
            message = RemoteWire::decodeServerMessage(payload, m_transport);
        } catch (const RemoteProtocolError &error) {
            throwBrokenAnswer(error.message());
        }
        if (auto *reply = std::get_if<RemoteReply>(&message)) {
            if (m_transport == RemoteTransport::Tcp && reply->id == RemoteWire::NoticeId && reply->failure)
                throw AppError(reply->failure->message);
            if (reply->id != m_call.id)
                throwBrokenAnswer(QStringLiteral("a reply to another call arrived."));
            return std::move(*reply);
        }
        if (const auto *header = std::get_if<RemoteDataHeader>(&message)) {
            if (header->id != m_call.id)
                throwBrokenAnswer(QStringLiteral("data of another call arrived."));
            if (!m_data)
                throwBrokenAnswer(QStringLiteral("data arrived for a call that takes none."));
            m_dataBytes = header->size;
            return std::nullopt;
        }
        const auto &update = std::get<RemoteProgress>(message);
        if (update.id != m_call.id)
            throwBrokenAnswer(QStringLiteral("progress of another call arrived."));
        m_progress(update.value);
        return std::nullopt;
    }

private:
    const RemoteCall &m_call;
    RemoteTransport m_transport;
    const RemoteProgressCallback &m_progress;
    const RemoteDataCallback &m_data;
    std::optional<qint64> m_dataBytes;
};

class TcpChannel : public RemoteConnection::Channel
{
public:
    TcpChannel(const RemoteEndpoint &endpoint, std::chrono::milliseconds timeout)
        : m_socket(RemoteSocket::connectTo(endpoint.host, endpoint.port, timeout)),
          m_decoder(RemoteConnection::DefaultMaxMessageBytes)
    {}

    RemoteReply exchange(const RemoteCall &call, const RemoteProgressCallback &progress, const RemoteDataCallback &data,
                         std::chrono::milliseconds timeout) override
    {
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
                if (std::optional<QByteArray> payload = m_decoder.next())
                    return std::move(*payload);
            } catch (const RemoteProtocolError &error) {
                throwBrokenAnswer(error);
            }
            // The rest of a large frame goes from the socket straight to where it is handed out.
            if (const std::span<char> space = m_decoder.receiveSpace(); !space.empty()) {
                const std::optional<qsizetype> received = RemoteSocket::receiveInto(m_socket, space, timeout);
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

class HttpChannel : public RemoteConnection::Channel
{
public:
    HttpChannel(const RemoteEndpoint &endpoint, std::chrono::milliseconds timeout)
        : m_endpoint(endpoint), m_client(endpoint.host.toStdString(), endpoint.port)
    {
        RemoteSocket::ignoreBrokenPipeSignal();
        // Fails early, as a TCP connection would, when nothing listens there.
        RemoteSocket::connectTo(endpoint.host, endpoint.port, timeout);
        QString prefix = endpoint.urlPath;
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        if (!prefix.isEmpty() && !prefix.startsWith(QLatin1Char('/')))
            prefix.prepend(QLatin1Char('/'));
        m_path = (prefix + QLatin1String(RemoteHttp::CallPath)).toStdString();
        m_client.set_keep_alive(true);
        m_client.set_tcp_nodelay(true);
    }

    RemoteReply exchange(const RemoteCall &call, const RemoteProgressCallback &progress, const RemoteDataCallback &data,
                         std::chrono::milliseconds timeout) override
    {
        m_client.set_connection_timeout(timeout);
        m_client.set_read_timeout(timeout);
        m_client.set_write_timeout(timeout);
        httplib::Headers headers;
        if (!m_token.empty())
            headers.emplace(RemoteHttp::SessionHeader, m_token);
        const std::string body = RemoteWire::encodeCall(call).toStdString();
        const httplib::Result result = m_client.Post(m_path, headers, body, RemoteHttp::ContentType);
        if (!result)
            throw RemoteError(RemoteErrorId::HttpFailed, {hostAndPort(m_endpoint), httpFailure(result.error())});
        if (result->status == 200 && result->get_header_value("Content-Type") == RemoteHttp::FramesContentType) {
            RemoteReply reply = readFrames(call, result->body, progress, data);
            m_token = result->get_header_value(RemoteHttp::SessionHeader);
            return reply;
        }
        const RemoteReply reply = readReply(*result);
        if ((result->status == 410 || result->status == 503) && reply.failure)
            throw AppError(reply.failure->message);
        if (result->status == 410 || result->status == 503)
            throw RemoteError(RemoteErrorId::SessionEnded);
        if (result->status == 200) {
            if (reply.id != call.id)
                throwBrokenAnswer(QStringLiteral("a reply to another call arrived."));
            m_token = result->get_header_value(RemoteHttp::SessionHeader);
        }
        for (const RemoteValue &value : reply.progress)
            progress(value);
        return reply;
    }

private:
    // A body of frames as on TCP; the reply is its last frame.
    static RemoteReply readFrames(const RemoteCall &call, const std::string &body, const RemoteProgressCallback &progress,
                                  const RemoteDataCallback &data)
    {
        RemoteFrame::Decoder decoder(RemoteConnection::DefaultMaxMessageBytes);
        decoder.append(QByteArrayView(body.data(), qsizetype(body.size())));
        AnswerReader reader(call, RemoteTransport::Http, progress, data);
        try {
            while (std::optional<QByteArray> payload = decoder.next()) {
                if (std::optional<RemoteReply> reply = reader.take(std::move(*payload))) {
                    if (decoder.hasPartialFrame())
                        throwBrokenAnswer(QStringLiteral("bytes follow the reply."));
                    for (const RemoteValue &value : reply->progress)
                        progress(value);
                    return std::move(*reply);
                }
            }
        } catch (const RemoteProtocolError &error) {
            throwBrokenAnswer(error.message());
        }
        throwBrokenAnswer(QStringLiteral("the reply is missing."));
    }

    static RemoteReply readReply(const httplib::Response &response)
    {
        try {
            const RemoteServerMessage message = RemoteWire::decodeServerMessage(
                QByteArrayView(response.body.data(), response.body.size()), RemoteTransport::Http);
            const RemoteReply &reply = std::get<RemoteReply>(message);
            if (response.status == 200 || reply.failure)
                return reply;
        } catch (const RemoteProtocolError &error) {
            if (response.status == 200)
                throwBrokenAnswer(error);
        }
        throw RemoteError(RemoteErrorId::HttpStatus, {response.status});
    }

    RemoteEndpoint m_endpoint;
    httplib::Client m_client;
    std::string m_path;
    std::string m_token;
};

} // namespace

RemoteConnection::RemoteConnection() = default;

RemoteConnection::~RemoteConnection() = default;

void RemoteConnection::open(const RemoteEndpoint &endpoint)
{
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
    if (m_busy)
        throw std::logic_error("a remote call was started while another one is under way");
    if (!m_channel)
        lose(ConnectionLost(RemoteError(RemoteErrorId::NotConnected)));
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });

    std::exception_ptr callbackError;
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
        reply = m_channel->exchange(RemoteCall{++m_lastId, className, methodName, args}, deliver, deliverData, m_timeout);
    } catch (const AppError &error) {
        close();
        lose(ConnectionLost(error));
    }
    if (callbackError)
        std::rethrow_exception(callbackError);
    if (reply.failure) {
        if (reply.failure->kind == RemoteFailure::Kind::Abort)
            Abort();
        throw AppError(reply.failure->message);
    }
    return {reply.result, reply.out};
}

void RemoteConnection::lose(const ConnectionLost &loss)
{
    if (m_onLoss)
        m_onLoss(loss);
    throw loss;
}
