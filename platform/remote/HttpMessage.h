#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The parts of HTTP/1.1 that the transport speaks: a request or status line with its header
// fields, and a body framed by its length or sent in chunks. Both ends use it; what it cannot
// read throws RemoteProtocolError saying why.
namespace HttpMessage {

// The start line and header fields of a request or a response.
struct Head
{
    QByteArray method; // requests
    QByteArray path;   // requests: the target without its query
    int status = 0;    // responses
    int minorVersion = 1;
    std::vector<std::pair<QByteArray, QByteArray>> fields;

    // The value of the field of that name (any letter case); none when absent.
    std::optional<QByteArrayView> field(QByteArrayView name) const;
    // Whether the connection may carry another message after this one.
    bool keepsAlive() const;
};

Head parseRequestHead(QByteArrayView head);
Head parseResponseHead(QByteArrayView head);

// How a message's body is delimited.
struct Framing
{
    enum class Kind { Empty, Length, Chunked, UntilClose };
    Kind kind = Kind::Empty;
    qint64 length = 0;
};
Framing requestFraming(const Head &head);
Framing responseFraming(const Head &head);

// Bytes of a connection read in as they come, ahead of the message that is being read.
// receive fills the space it is given and answers the count: 0 at the end of the connection,
// negative when the bytes did not come in time or the connection failed.
class Input
{
public:
    using Receive = std::function<qint64(char *, qint64)>;

    explicit Input(Receive receive) : m_receive(std::move(receive)) {}

    // Bytes that arrived beyond the last message read.
    qint64 buffered() const { return m_buffer.size() - m_next; }

    enum class Result { Complete, Ended, Failed, TooLarge, Malformed };

    // The head up to its empty line (not included); Ended when the connection ended before a
    // byte of it came, Failed when it ended inside or in a failure.
    Result readHead(qint64 limit, QByteArray &head);
    // Appends the body to the given array; TooLarge once it would pass the limit, checked
    // before a byte is read when its length is declared.
    Result readBody(const Framing &framing, qint64 limit, QByteArray &body);
    // Hands the body to the sink piece by piece as it arrives, so that a body of any length is read
    // in the memory of one piece. An exception of the sink passes through and leaves the rest
    // of the body unread.
    using BodySink = std::function<void(QByteArrayView)>;
    Result streamBody(const Framing &framing, const BodySink &sink);
    // Reads the body of a declared length away without keeping it, a piece at a time.
    Result skipBody(const Framing &framing);
    // Receives what comes next ahead of the message it begins; false at the end of the
    // connection or on a failure.
    bool receiveMore() { return fill(); }

private:
    // More bytes behind the buffered ones; false at the end or on a failure (m_failed).
    bool fill();
    // Each chunk's bytes go to the sink in pieces of the given array, cleared before each.
    Result readChunked(qint64 limit, QByteArray &piece, const BodySink &sink);
    // A line of a chunked body without its CRLF.
    Result readLine(QByteArray &line);
    Result take(qint64 count, QByteArray &into);
    // Takes count bytes to the sink in pieces of the given array.
    Result takeInPieces(qint64 count, QByteArray &piece, const BodySink &sink);

    Receive m_receive;
    QByteArray m_buffer;
    qint64 m_next = 0;
    bool m_failed = false;
};

// The status line and fields of an answer; the body and its length follow.
QByteArray responseHead(int status, QByteArrayView contentType, qint64 contentLength,
                        const std::vector<std::pair<QByteArray, QByteArray>> &fields);
// The same for an answer whose length is not known when it starts: its body follows in chunks
// (chunkHeader), or, for a peer of HTTP/1.0, until the connection closes ("Connection: close"
// is the caller's field to add).
QByteArray streamedResponseHead(int status, QByteArrayView contentType, bool chunked,
                                const std::vector<std::pair<QByteArray, QByteArray>> &fields);
// What goes before a chunk of the size: its length in hexadecimal and a line end. The chunk
// ends with a line end of its own, and the body with a chunk of size 0 and an empty line.
QByteArray chunkHeader(qint64 size);

} // namespace HttpMessage
