/*
 * Lets a test act as a peer that sends one call over its own loopback socket and then reads the
 * answer slowly, or not at all, until told to hurry. read runs in three phases on its own thread:
 * it waits, by peeking, until bytes of the call's answer are waiting; then it takes whatever has
 * arrived after each pause; then it drains to the connection's end. gotWholeAnswer then scans the
 * kept bytes for the call's reply, which the helpers find by decoding frames.
 */
#include "tests/platform/remote/PacedReader.h"

#include "platform/remote/RemoteFrame.h"

#include <functional>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The body of a chunked answer up to its last chunk; none when that never came.
std::optional<QByteArray> Dechunked(QByteArrayView chunks)
{
    // Chunks are read one at a time, each as a hex size line, the data and a closing CRLF. For
    // example, "5\r\nhello\r\n0\r\n\r\n" needs 1+2+5+2 = 10 bytes for its first chunk and yields
    // "hello", and the zero-size chunk then ends the body.
    QByteArray body;
    for (;;) {
        const qsizetype lineEnd = chunks.indexOf("\r\n");
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size = chunks.first(lineEnd).toByteArray().toLongLong(&ok, 16);
        // A bad size line, or a chunk not yet wholly received, counts as no last chunk.
        if (!ok || chunks.size() < lineEnd + 2 + size + 2)
            return std::nullopt;
        if (size == 0)
            return body;
        body += chunks.sliced(lineEnd + 2, size);
        chunks = chunks.sliced(lineEnd + 2 + size + 2);
    }
}

// Whether a message of the frames, read past the data frames announced, is one the test looks
// for. The frames may end within one.
bool HoldsMessage(QByteArrayView frames, RemoteTransport transport,
                  const std::function<bool(const RemoteServerMessage &)> &wanted)
{
    // The 64 MiB limit is far above any single piece the stop test sends.
    RemoteFrame::Decoder decoder(64 * 1024 * 1024);
    decoder.append(frames);
    // The frame after a data header is raw data, not a message, so it is skipped rather than
    // decoded.
    bool dataNext = false;
    while (const std::optional<QByteArray> frame = decoder.next()) {
        if (std::exchange(dataNext, false))
            continue;
        const RemoteServerMessage message = RemoteWire::decodeServerMessage(*frame, transport);
        if (wanted(message))
            return true;
        dataNext = std::holds_alternative<RemoteDataHeader>(message);
    }
    return false;
}

// Looks only for the call's final reply, which is what makes an answer whole.
bool HoldsReply(QByteArrayView frames, RemoteTransport transport, std::optional<qint64> callId)
{
    return HoldsMessage(frames, transport, [&](const RemoteServerMessage &message) {
        const auto *reply = std::get_if<RemoteReply>(&message);
        return reply && reply->id == callId;
    });
}

// Whether the frames hold the call's data, progress or reply.
bool HoldsMessageOf(QByteArrayView frames, RemoteTransport transport, std::optional<qint64> callId)
{
    // Any of these three shows that the server has started answering this call rather than an
    // earlier one.
    return HoldsMessage(frames, transport, [&](const RemoteServerMessage &message) {
        if (const auto *data = std::get_if<RemoteDataHeader>(&message))
            return data->id == callId;
        if (const auto *progress = std::get_if<RemoteProgress>(&message))
            return callId == progress->id;
        const auto *reply = std::get_if<RemoteReply>(&message);
        return reply && reply->id == callId;
    });
}

} // namespace

PacedReader::PacedReader(quint16 port, RemoteTransport transport, const QByteArray &request,
                         std::optional<qint64> callId, std::optional<std::chrono::milliseconds> pause)
    : m_socket(RemoteSocket::connectTo(QStringLiteral("127.0.0.1"), port, 10s)),
      m_transport(transport),
      m_callId(callId),
      m_pause(pause)
{
    // The whole request goes out at construction, so the server has the call before read starts.
    RemoteSocket::sendAll(m_socket, request);
}

QByteArray PacedReader::httpCall(const QByteArray &version, const QByteArray &call, const QByteArray &token)
{
    // The token, when given, goes in a header field before Content-Length, and Content-Length
    // counts the bytes of the call.
    QByteArray request = "POST /rpc " + version + "\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (!token.isEmpty())
        request += "X-Dravenor-Session: " + token + "\r\n";
    return request + "Content-Length: " + QByteArray::number(call.size()) + "\r\n\r\n" + call;
}

void PacedReader::read(const std::atomic<bool> &hurry)
{
    // take keeps the bytes it receives, marks the end on an empty read, and returns false only
    // when nothing came within the wait.
    const auto take = [this](std::chrono::milliseconds wait) {
        const std::optional<QByteArray> bytes = RemoteSocket::receiveSome(m_socket, wait);
        if (bytes && bytes->isEmpty())
            m_ended = true;
        else if (bytes)
            m_received += *bytes;
        return bytes.has_value();
    };
    // If hurry is set before the answer begins, m_begun stays false and the paced phase is
    // skipped.
    while (!m_begun && !hurry) {
        m_begun = RemoteSocket::waitForBytes(m_socket, 10ms) && callsAnswerHasBegun();
        if (!m_begun)
            std::this_thread::sleep_for(10ms);
    }
    // Without a pause this loop reads nothing and only sleeps, which leaves the server's sends
    // blocked.
    for (auto next = Clock::now(); !hurry && !m_ended;) {
        if (m_pause && Clock::now() >= next) {
            take(0ms);
            // Reads at most once per pause and never blocks while doing so.
            next = Clock::now() + *m_pause;
        }
        std::this_thread::sleep_for(10ms);
    }
    // The one-minute deadline is shared by all the reads that follow. Clamping the remaining time
    // at zero and rounding it up keeps each wait from going negative or being cut short.
    const auto giveUp = Clock::now() + 60s;
    while (!m_ended
           && take(std::chrono::ceil<std::chrono::milliseconds>(
               std::max(giveUp - Clock::now(), Clock::duration::zero())))) {
    }
}

bool PacedReader::callsAnswerHasBegun() const
{
    // An HTTP connection carries the one call; TCP frames carry the replies of the calls before
    // it first, and a stop answers a call that it has not begun with a whole reply.
    if (m_transport == RemoteTransport::Http)
        return true;
    // Peeks up to 64 KiB without blocking and without consuming anything, so the later reads still
    // see these bytes. A result of zero or less counts as not begun.
    QByteArray waiting(64 * 1024, Qt::Uninitialized);
    const ssize_t peeked = ::recv(m_socket.fd(), waiting.data(), size_t(waiting.size()), MSG_PEEK | MSG_DONTWAIT);
    return peeked > 0 && HoldsMessageOf(QByteArrayView(waiting).first(peeked), m_transport, m_callId);
}

bool PacedReader::gotWholeAnswer() const
{
    QByteArrayView frames = m_received;
    // Over HTTP, the head is skipped first; without a blank line there is no answer yet.
    if (m_transport == RemoteTransport::Http) {
        const qsizetype headEnd = frames.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const bool chunked = frames.first(headEnd).contains("Transfer-Encoding: chunked");
        frames = frames.sliced(headEnd + 4);
        // A chunked answer is only whole once its last chunk has arrived. An unchunked HTTP/1.0
        // body is scanned as frames, the same as TCP.
        if (chunked) {
            const std::optional<QByteArray> body = Dechunked(frames);
            return body && HoldsReply(*body, m_transport, m_callId);
        }
    }
    return HoldsReply(frames, m_transport, m_callId);
}

std::vector<PacedReaderKind> ReadersOfEveryTransport(std::chrono::milliseconds pause)
{
    // The TCP kinds leave httpVersion empty.
    return {
        {"TCP, reading nothing", RemoteTransport::Tcp, {}, std::nullopt},
        {"TCP, reading slowly", RemoteTransport::Tcp, {}, pause},
        {"HTTP/1.1, reading nothing", RemoteTransport::Http, "HTTP/1.1", std::nullopt},
        {"HTTP/1.1, reading slowly", RemoteTransport::Http, "HTTP/1.1", pause},
        {"HTTP/1.0, reading nothing", RemoteTransport::Http, "HTTP/1.0", std::nullopt},
        {"HTTP/1.0, reading slowly", RemoteTransport::Http, "HTTP/1.0", pause},
    };
}
