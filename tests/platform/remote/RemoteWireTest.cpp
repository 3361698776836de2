#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/support/QtPrinters.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <span>

namespace {

QList<RemoteValue> everyKind()
{
    return {
        RemoteValue(),
        RemoteValue::boolean(true),
        RemoteValue::boolean(false),
        RemoteValue::integer(0),
        RemoteValue::integer(std::numeric_limits<qint64>::min()),
        RemoteValue::integer(std::numeric_limits<qint64>::max()),
        RemoteValue::integer(20131021),
        RemoteValue::real(2.5),
        RemoteValue::real(-1.25e300),
        RemoteValue::text(QString()),
        RemoteValue::text(QStringLiteral("مختبر \"الأسنان\"\n\\ tab\t")),
        RemoteValue::money(QStringLiteral("0.0000")),
        RemoteValue::money(QStringLiteral("-1234567.8901")),
        RemoteValue::money(QStringLiteral("922337203685477.5807")),
        RemoteValue::bytes(QByteArray()),
        RemoteValue::bytes(QByteArray("\0\xff\x01 binary", 10)),
    };
}

TEST(RemoteWireTest, EveryKindOfValueSurvivesTheJsonText)
{
    for (const RemoteValue &value : everyKind()) {
        const RemoteCall call
            = RemoteWire::decodeCall(RemoteWire::encodeCall({7, "C", "M", {value}}), RemoteTransport::Tcp);
        ASSERT_EQ(call.args.size(), 1);
        EXPECT_EQ(call.args[0], value);
        EXPECT_EQ(call.args[0].kind(), value.kind()) << ::testing::PrintToString(value);
    }
}

TEST(RemoteWireTest, AnIntegralDoubleArrivesAsANumberThatReadsAsDouble)
{
    const RemoteCall call
        = RemoteWire::decodeCall(RemoteWire::encodeCall({1, "C", "M", {RemoteValue::real(3.0)}}), RemoteTransport::Tcp);
    EXPECT_EQ(call.args[0].toDouble(), 3.0);
}

TEST(RemoteWireTest, ReadersRefuseValuesOfAnotherKind)
{
    EXPECT_THROW(RemoteValue::text("5").toInteger(), AppError);
    EXPECT_THROW(RemoteValue::integer(1).toBool(), AppError);
    EXPECT_THROW(RemoteValue::text("1.0000").toMoneyText(), AppError);
    EXPECT_THROW(RemoteValue::money("1.0000").toText(), AppError);
    EXPECT_THROW(RemoteValue().toText(), AppError);
    EXPECT_THROW(RemoteValue::real(1.5).toInteger(), AppError);
    EXPECT_THROW(RemoteValue::integer(qint64(1) << 31).toInt(), AppError);
    EXPECT_EQ(RemoteValue::integer(-(qint64(1) << 31)).toInt(), std::numeric_limits<int>::min());
    try {
        RemoteValue::text("x").toInteger();
        FAIL();
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), "Expected an integer but found text.");
    }
}

TEST(RemoteWireTest, MoneyTextsNeedExactlyFourDecimalsWithinTheRange)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"0.0000", true},
        {"-0.5000", true},
        {"12.3456", true},
        {"922337203685477.5807", true},
        {"922337203685477.5808", false}, // one ten-thousandth beyond 64 bits
        {"12.345", false},
        {"12.34567", false},
        {"12", false},
        {".5000", false},
        {"-.5000", false},
        {"+1.0000", false},
        {"1,0000", false},
        {"1.00a0", false},
        {" 1.0000", false},
        {"", false},
        {"1.0000.0000", false},
        {"١.٠٠٠٠", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsMoneyText(QString::fromUtf8(c.text)), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_THROW(RemoteValue::money(QString::fromUtf8(c.text)), AppError) << c.text;
        }
    }
    EXPECT_THROW(RemoteValue::real(std::numeric_limits<double>::infinity()), AppError);
    EXPECT_THROW(RemoteValue::real(std::numeric_limits<double>::quiet_NaN()), AppError);
}

TEST(RemoteWireTest, MalformedCallsAreRefusedWithTheReason)
{
    const struct
    {
        const char *json;
        const char *reason;
    } cases[] = {
        {"", "no valid JSON"},
        {"{\"id\":1,", "no valid JSON"},
        {"[1]", "not a JSON object"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[]} x", "no valid JSON"},
        {"{\"class\":\"C\",\"method\":\"M\",\"args\":[]}", "\"id\" is missing"},
        {"{\"id\":\"1\",\"class\":\"C\",\"method\":\"M\",\"args\":[]}", "\"id\" of a call must be an integer"},
        {"{\"id\":1.5,\"class\":\"C\",\"method\":\"M\",\"args\":[]}", "\"id\" of a call must be an integer"},
        {"{\"id\":1,\"method\":\"M\",\"args\":[]}", "\"class\" of a call must be a non-empty text"},
        {"{\"id\":1,\"class\":5,\"method\":\"M\",\"args\":[]}", "\"class\" of a call must be a non-empty text"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"\",\"args\":[]}", "\"method\" of a call must be a non-empty text"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\"}", "\"args\" of a call must be an array"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":{}}", "\"args\" of a call must be an array"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[],\"arg\":[]}", "Unknown field \"arg\""},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[1,[2]]}",
         "Value 2 of \"args\": An array is not a value"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"money\":\"1.5\"}]}", "exactly four decimals"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"money\":1.5}]}", "exactly four decimals"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"bytes\":\"@@@@\"}]}", "Base64"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"bytes\":\"QUJD\u0661\"}]}", "Base64"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"bytes\":3}]}", "Base64"},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{\"money\":\"1.0000\",\"x\":1}]}", "must be {\"money\""},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[{}]}", "must be {\"money\""},
        {"{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[\"\xff\"]}", "no valid JSON"},
    };
    for (const auto &c : cases) {
        try {
            RemoteWire::decodeCall(QByteArray(c.json), RemoteTransport::Tcp);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const RemoteProtocolError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << c.json << " -> " << error.what();
        }
    }
}

TEST(RemoteWireTest, HttpCallsMayLeaveOutTheId)
{
    const RemoteCall call = RemoteWire::decodeCall("{\"class\":\"TMethodAdmin\",\"method\":\"GetVersion\",\"args\":[]}",
                                                   RemoteTransport::Http);
    EXPECT_FALSE(call.id.has_value());
    EXPECT_EQ(call.qualifiedName(), "TMethodAdmin.GetVersion");
}

TEST(RemoteWireTest, ServerMessagesDecodeStrictly)
{
    RemoteReply reply;
    reply.id = 4;
    reply.result = RemoteValue::money("5.2500");
    reply.out = {RemoteValue::integer(905), RemoteValue::text("x")};
    const auto decoded
        = std::get<RemoteReply>(RemoteWire::decodeServerMessage(RemoteWire::encodeReply(reply), RemoteTransport::Tcp));
    EXPECT_EQ(decoded.id, 4);
    EXPECT_EQ(decoded.result, reply.result);
    EXPECT_EQ(decoded.out, reply.out);
    EXPECT_FALSE(decoded.failure);

    const auto progress = std::get<RemoteProgress>(RemoteWire::decodeServerMessage(
        RemoteWire::encodeProgress({4, RemoteValue::integer(50)}), RemoteTransport::Tcp));
    EXPECT_EQ(progress.id, 4);
    EXPECT_EQ(progress.value, RemoteValue::integer(50));

    const auto aborted = std::get<RemoteReply>(RemoteWire::decodeServerMessage(
        "{\"id\":2,\"error\":{\"kind\":\"abort\",\"message\":\"Operation aborted\"}}", RemoteTransport::Tcp));
    EXPECT_EQ(aborted.failure, (RemoteFailure{RemoteFailure::Kind::Abort, "Operation aborted"}));

    const auto data = std::get<RemoteDataHeader>(
        RemoteWire::decodeServerMessage(RemoteWire::encodeDataHeader({4, 1048576}), RemoteTransport::Tcp));
    EXPECT_EQ(data.id, 4);
    EXPECT_EQ(data.size, 1048576);

    const auto collected = std::get<RemoteReply>(
        RemoteWire::decodeServerMessage("{\"result\":null,\"out\":[],\"progress\":[1,2]}", RemoteTransport::Http));
    EXPECT_EQ(collected.progress, (QList<RemoteValue>{RemoteValue::integer(1), RemoteValue::integer(2)}));

    const struct
    {
        const char *json;
        RemoteTransport transport;
    } broken[] = {
        {"{\"result\":1,\"out\":[]}", RemoteTransport::Tcp}, // TCP replies carry their call's id
        {"{\"id\":1,\"result\":1}", RemoteTransport::Tcp},
        {"{\"id\":1,\"out\":[]}", RemoteTransport::Tcp},
        {"{\"id\":1,\"result\":1,\"out\":[],\"error\":{}}", RemoteTransport::Tcp},
        {"{\"id\":1,\"error\":{\"kind\":\"fatal\",\"message\":\"x\"}}", RemoteTransport::Tcp},
        {"{\"id\":1,\"error\":{\"kind\":\"error\"}}", RemoteTransport::Tcp},
        {"{\"id\":1,\"error\":\"x\"}", RemoteTransport::Tcp},
        {"{\"id\":1,\"progress\":5,\"result\":1}", RemoteTransport::Tcp},
        {"{\"id\":1,\"result\":1,\"out\":[],\"progress\":[1]}", RemoteTransport::Tcp},
        {"{\"result\":1,\"out\":[],\"progress\":5}", RemoteTransport::Http},
        {"{\"progress\":5}", RemoteTransport::Http},
        {"{\"data\":5}", RemoteTransport::Tcp}, // TCP data carries its call's id
        {"{\"id\":1,\"data\":0}", RemoteTransport::Tcp},
        {"{\"id\":1,\"data\":4294967296}", RemoteTransport::Tcp},
        {"{\"id\":1,\"data\":1.5}", RemoteTransport::Tcp},
        {"{\"id\":1,\"data\":\"5\"}", RemoteTransport::Http},
        {"{\"id\":1,\"data\":5,\"result\":1}", RemoteTransport::Http},
    };
    for (const auto &b : broken)
        EXPECT_THROW(RemoteWire::decodeServerMessage(QByteArray(b.json), b.transport), RemoteProtocolError) << b.json;
}

TEST(RemoteWireTest, FramesComeOutWholeHoweverTheBytesArrive)
{
    const QByteArray stream = RemoteFrame::encode("{\"a\":1}") + RemoteFrame::encode("x") + RemoteFrame::encode("{}");
    for (qsizetype chunk = 1; chunk <= stream.size(); ++chunk) {
        RemoteFrame::Decoder decoder(100);
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            decoder.append(stream.mid(at, chunk));
            while (auto frame = decoder.next())
                frames.append(*frame);
        }
        EXPECT_EQ(frames, (QList<QByteArray>{"{\"a\":1}", "x", "{}"})) << "chunk " << chunk;
        EXPECT_FALSE(decoder.hasPartialFrame());
    }
    EXPECT_EQ(RemoteFrame::encode("abc").left(4), QByteArray("\0\0\0\3", 4));
}

TEST(RemoteWireTest, ThePayloadsRestIsReceivedInPlaceAndTheFollowingFramesStillComeOut)
{
    QByteArray large(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    const QByteArray stream = RemoteFrame::encode(large) + RemoteFrame::encode("{}") + RemoteFrame::encode(large);
    // Bytes come appended in chunks; whenever the decoder offers the rest of a payload, up to
    // that many bytes are written there instead, as a socket receive would.
    for (const qsizetype chunk : {1, 3, 700, 4096, 20000}) {
        RemoteFrame::Decoder decoder(8192);
        QList<QByteArray> frames;
        qsizetype at = 0;
        while (at < stream.size()) {
            const qsizetype count = std::min(chunk, stream.size() - at);
            if (const std::span<char> space = decoder.receiveSpace(); !space.empty()) {
                const qsizetype written = std::min(count, qsizetype(space.size()));
                std::memcpy(space.data(), stream.constData() + at, size_t(written));
                decoder.received(written);
                at += written;
            } else {
                decoder.append(stream.mid(at, count));
                at += count;
            }
            while (auto frame = decoder.next())
                frames.append(*frame);
        }
        EXPECT_EQ(frames, (QList<QByteArray>{large, "{}", large})) << "chunk " << chunk;
        EXPECT_FALSE(decoder.hasPartialFrame());
        EXPECT_EQ(decoder.partialBytes(), 0);
    }
}

TEST(RemoteWireTest, ABadLengthIsRefusedBeforeItsBodyArrives)
{
    const struct
    {
        QByteArray header;
        const char *reason;
    } cases[] = {
        {QByteArray("\0\0\0\0", 4), "must not be empty"},
        {QByteArray("\0\0\0\x65", 4), "101 bytes exceeds the limit of 100"},
        {QByteArray("\xff\xff\xff\xff", 4), "exceeds the limit"},
    };
    for (const auto &c : cases) {
        RemoteFrame::Decoder decoder(100);
        decoder.append(c.header.left(3));
        EXPECT_FALSE(decoder.next());
        decoder.append(c.header.mid(3));
        try {
            decoder.next();
            ADD_FAILURE() << "accepted " << c.reason;
        } catch (const RemoteProtocolError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.what();
        }
    }
    RemoteFrame::Decoder decoder(100);
    decoder.append(RemoteFrame::encode(QByteArray(100, 'x')));
    EXPECT_EQ(decoder.next()->size(), 100);
}

} // namespace
