/*
 * Tests reading HTTP/1.x messages from a connection and writing response heads. Wire stands in for
 * the connection: its Input pulls bytes through receive in pieces no larger than a set size, then
 * signals a clean end or a failure. The tests check that consecutive requests are read the same
 * way whatever the piece size, that a connection ending partway through a message fails, that size
 * limits and broken chunks give their own results, that malformed heads are refused with a reason,
 * and that a streamed body arrives in several pieces.
 */
#include "platform/remote/HttpMessage.h"
#include "platform/remote/RemoteValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

using Result = HttpMessage::Input::Result;

// A connection that hands out the bytes in pieces of at most the given size, then ends (or
// fails, as a connection whose time ran out).
class Wire
{
public:
    // The Input's callback captures this, so it reads from this Wire's own byte buffer and
    // position.
    Wire(QByteArray bytes, qint64 piece, bool failAtEnd = false)
        : m_bytes(std::move(bytes)), m_piece(piece), m_failAtEnd(failAtEnd),
          input([this](char *space, qint64 size) { return receive(space, size); })
    {}

    qint64 receive(char *space, qint64 size)
    {
        // The amount is the smallest of the caller's space, the piece size and what remains. For
        // example, 10 bytes in pieces of 3 arrive as 3, 3, 3, 1, and then 0, or -1 when failAtEnd
        // is set.
        const qint64 count = std::min({size, m_piece, qint64(m_bytes.size()) - m_at});
        if (count == 0)
            return m_failAtEnd ? -1 : 0;
        std::copy_n(m_bytes.constData() + m_at, count, space);
        m_at += count;
        return count;
    }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    bool m_failAtEnd;
    qint64 m_at = 0;

public:
    HttpMessage::Input input;
};

// Runs both parsing and framing, because some errors, such as two lengths, surface only in
// framing. A head that is accepted returns a text that no expected reason can match, so the check
// fails and prints it.
QString parseError(QByteArrayView head)
{
    try {
        HttpMessage::requestFraming(HttpMessage::parseRequestHead(head));
    } catch (const RemoteProtocolError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Requests arrive one after another on a connection, however its bytes are cut.
TEST(HttpMessageTest, RequestsFollowEachOtherWhateverPiecesTheBytesComeIn)
{
    // The stream has a stray CRLF before the first request, an absolute target, a chunk extension
    // and trailer, hex size "10" meaning 16 bytes, and a last request that ends its lines with
    // bare LF.
    const QByteArray bytes = "\r\nPOST /rpc?x=1 HTTP/1.1\r\nHost: a\r\ncontent-length: 5\r\nX-Dravenor-Session: t1\r\n\r\nhello"
                             "POST http://proxy:8080/rpc HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
                             "3;name=value\r\nabc\r\n10\r\n0123456789abcdef\r\n0\r\nTrailer: x\r\n\r\n"
                             "GET / HTTP/1.0\nConnection: keep-alive\n\n";
    // A piece size of 1 splits every line, the size line and the CRLF between messages. A size of
    // 7 splits them at unaligned points, and 4096 delivers everything at once.
    for (const qint64 piece : {qint64(1), qint64(7), qint64(4096)}) {
        SCOPED_TRACE(piece);
        Wire wire(bytes, piece);
        QByteArray head;
        QByteArray body;

        ASSERT_EQ(wire.input.readHead(1024, head), Result::Complete);
        HttpMessage::Head first = HttpMessage::parseRequestHead(head);
        EXPECT_EQ(first.method, "POST");
        EXPECT_EQ(first.path, "/rpc");
        // The field was sent as "X-Dravenor-Session", so the lookup must ignore case.
        EXPECT_EQ(first.field("x-dravenor-session"), QByteArrayView("t1"));
        EXPECT_TRUE(first.keepsAlive());
        ASSERT_EQ(wire.input.readBody(HttpMessage::requestFraming(first), 100, body), Result::Complete);
        EXPECT_EQ(body, "hello");

        ASSERT_EQ(wire.input.readHead(1024, head), Result::Complete);
        HttpMessage::Head second = HttpMessage::parseRequestHead(head);
        EXPECT_EQ(second.path, "/rpc");
        body.clear();
        ASSERT_EQ(wire.input.readBody(HttpMessage::requestFraming(second), 100, body), Result::Complete);
        EXPECT_EQ(body, "abc0123456789abcdef");

        ASSERT_EQ(wire.input.readHead(1024, head), Result::Complete);
        HttpMessage::Head third = HttpMessage::parseRequestHead(head);
        EXPECT_EQ(third.method, "GET");
        EXPECT_EQ(third.minorVersion, 0);
        // HTTP/1.0 keeps the connection alive here only because of its "Connection: keep-alive"
        // field.
        EXPECT_TRUE(third.keepsAlive());
        EXPECT_EQ(HttpMessage::requestFraming(third).kind, HttpMessage::Framing::Kind::Empty);

        // A clean end between messages gives Ended, unlike the Failed result for an end inside a
        // message.
        EXPECT_EQ(wire.input.readHead(1024, head), Result::Ended);
    }
}

TEST(HttpMessageTest, AConnectionEndsOrBreaksInsideAMessage)
{
    QByteArray head;
    QByteArray body;
    Wire insideHead("POST /rpc HTTP/1.1\r\nHost:", 3);
    EXPECT_EQ(insideHead.input.readHead(1024, head), Result::Failed);

    Wire timedOut("", 3, true);
    // A receive failure before any byte also gives Failed, not Ended.
    EXPECT_EQ(timedOut.input.readHead(1024, head), Result::Failed);

    Wire insideBody("POST /rpc HTTP/1.1\r\nContent-Length: 10\r\n\r\nshort", 3);
    ASSERT_EQ(insideBody.input.readHead(1024, head), Result::Complete);
    EXPECT_EQ(insideBody.input.readBody({HttpMessage::Framing::Kind::Length, 10}, 100, body), Result::Failed);

    // A length far beyond what arrives takes no room for what never came.
    Wire boasting("HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999\r\n\r\nabc", 3);
    ASSERT_EQ(boasting.input.readHead(1024, head), Result::Complete);
    body.clear();
    EXPECT_EQ(boasting.input.readBody(HttpMessage::responseFraming(HttpMessage::parseResponseHead(head)),
                                      std::numeric_limits<qint64>::max(), body),
              Result::Failed);
    // The bytes that did arrive are still appended to the body before the failure.
    EXPECT_EQ(body, "abc");
}

TEST(HttpMessageTest, BodiesOverTheLimitAndBrokenChunksAreTold)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        HttpMessage::Framing framing;
        Result expected;
    } cases[] = {
        {"declared length", "", {HttpMessage::Framing::Kind::Length, 11}, Result::TooLarge},
        {"chunks", "6\r\nabcdef\r\n6\r\nghijkl\r\n0\r\n\r\n", {HttpMessage::Framing::Kind::Chunked, 0}, Result::TooLarge},
        {"chunk size", "zz\r\n", {HttpMessage::Framing::Kind::Chunked, 0}, Result::Malformed},
        {"negative chunk size", "-1\r\n", {HttpMessage::Framing::Kind::Chunked, 0}, Result::Malformed},
        {"no line after a chunk", "3\r\nabcX\r\n0\r\n\r\n", {HttpMessage::Framing::Kind::Chunked, 0}, Result::Malformed},
        {"endless size line", QByteArray(8000, '1'), {HttpMessage::Framing::Kind::Chunked, 0}, Result::Malformed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Wire wire(c.bytes, 5);
        QByteArray body;
        // Each case reads with a limit of 10 bytes. A declared length of 11 fails before anything
        // is read, while 6 + 6 chunked bytes exceed the limit only partway through. A size line
        // that never ends gives Malformed, not TooLarge.
        EXPECT_EQ(wire.input.readBody(c.framing, 10, body), c.expected);
    }

    Wire endless(QByteArray("POST / HTTP/1.1\r\nX: ") + QByteArray(5000, 'x'), 512);
    QByteArray head;
    // The head's 5000-byte field exceeds the 1024-byte limit before its line ends.
    EXPECT_EQ(endless.input.readHead(1024, head), Result::TooLarge);
}

TEST(HttpMessageTest, HeadsThatAreNoHttpAreRefusedWithTheReason)
{
    const struct
    {
        QByteArray head;
        const char *reason;
    } cases[] = {
        {"POST /rpc\r\n", "request line"},
        {"POST /rpc HTTP/2.0\r\n", "not HTTP/1.0 or HTTP/1.1"},
        {"POST rpc HTTP/1.1\r\n", "target is no path"},
        {"POST /rpc HTTP/1.1\r\nNo colon\r\n", "no field"},
        {"POST /rpc HTTP/1.1\r\n folded: x\r\n", "no field"},
        {"POST /rpc HTTP/1.1\r\nContent-Length: -1\r\n", "no length"},
        {"POST /rpc HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n", "two lengths"},
        {"POST /rpc HTTP/1.1\r\nTransfer-Encoding: gzip\r\n", "not chunked"},
        {"POST /rpc HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n", "a length and chunks"},
    };
    // The check only asks that the message contain the reason, so a message may add more detail
    // around it.
    for (const auto &c : cases)
        EXPECT_TRUE(parseError(c.head).contains(QLatin1String(c.reason))) << c.head.toStdString() << ": "
                                                                          << parseError(c.head).toStdString();
}

TEST(HttpMessageTest, AResponseHeadIsReadAsItIsWritten)
{
    const QByteArray written
        = HttpMessage::responseHead(410, "application/json", 12, {{"X-Dravenor-Session", "t"}, {"Connection", "close"}});
    // The status line carries the standard reason phrase for 410.
    EXPECT_TRUE(written.startsWith("HTTP/1.1 410 Gone\r\n"));
    // chopped(2) drops the CRLF of the empty line that ends the written head, leaving the head as
    // the parser takes it.
    const HttpMessage::Head read = HttpMessage::parseResponseHead(written.chopped(2));
    EXPECT_EQ(read.status, 410);
    EXPECT_EQ(read.field("content-type"), QByteArrayView("application/json"));
    EXPECT_FALSE(read.keepsAlive());
    const HttpMessage::Framing framing = HttpMessage::responseFraming(read);
    EXPECT_EQ(framing.kind, HttpMessage::Framing::Kind::Length);
    EXPECT_EQ(framing.length, 12);

    // A response without a length runs to the end of the connection.
    Wire wire("HTTP/1.0 200 OK\r\n\r\nall of it", 4);
    QByteArray head;
    QByteArray body;
    ASSERT_EQ(wire.input.readHead(1024, head), Result::Complete);
    EXPECT_EQ(wire.input.readBody(HttpMessage::responseFraming(HttpMessage::parseResponseHead(head)), 100, body),
              Result::Complete);
    EXPECT_EQ(body, "all of it");
}

// An answer whose length is not known when it starts is read piece by piece as it comes, in
// chunks or to the end of the connection, as is one of a declared length.
TEST(HttpMessageTest, AStreamedAnswerIsHandedOutAsItArrives)
{
    const QByteArray data = QByteArray(3000000, 'd') + "end";
    QByteArray chunked = HttpMessage::streamedResponseHead(200, "application/x-dravenor-frames", true, {});
    // The three chunks hold 5, 2000000 and 999998 bytes, and chunkHeader writes each size as the
    // chunk's size line.
    for (const QByteArray &chunk : {data.first(5), data.sliced(5, 2000000), data.sliced(2000005)})
        chunked += HttpMessage::chunkHeader(chunk.size()) + chunk + "\r\n";
    chunked += "0\r\n\r\n";
    const QByteArray untilClose =
        HttpMessage::streamedResponseHead(200, "application/x-dravenor-frames", false, {{"Connection", "close"}})
        + data;
    const QByteArray ofLength = HttpMessage::responseHead(200, "application/x-dravenor-frames", data.size(), {}) + data;
    for (const QByteArray &answer : {chunked, untilClose, ofLength}) {
        // The trace shows each answer's head, up to its empty line, to tell the three framings
        // apart.
        SCOPED_TRACE(answer.first(answer.indexOf("\r\n\r\n")).toStdString());
        Wire wire(answer, 70000);
        QByteArray head;
        ASSERT_EQ(wire.input.readHead(1024, head), Result::Complete);
        QByteArray body;
        int pieces = 0;
        EXPECT_EQ(wire.input.streamBody(HttpMessage::responseFraming(HttpMessage::parseResponseHead(head)),
                                        [&](QByteArrayView piece) {
                                            ++pieces;
                                            body += piece;
                                        }),
                  Result::Complete);
        EXPECT_EQ(body, data);
        // Wire hands out at most 70000 bytes at a time, so a body of about 3 MB delivered in fewer
        // than three pieces must have been gathered before it was handed out.
        EXPECT_GT(pieces, 2) << "the body was handed out whole";
    }
}

} // namespace
