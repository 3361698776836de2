/*
 * Tests the wire layer of remote calls: how each kind of RemoteValue survives the JSON text that
 * RemoteWire writes and reads, how decodeCall and decodeServerMessage refuse malformed or loosely
 * written JSON with a reason, and how RemoteFrame cuts a byte stream into length-prefixed frames.
 * Calls go through encodeCall and come back through decodeCall for a given transport; TCP cases
 * need an id, while HTTP cases may leave it out. Refusals are matched by a substring of the error
 * message, so a reworded message breaks only the case whose words it changes. Decoder tests feed
 * bytes either by append or by writing into receiveSpace and calling received, and then pull
 * frames with next until it yields nothing.
 */
#include "platform/core/CallerText.h"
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

// One value of each kind at its edges: null, both booleans, zero and both qint64 extremes, a real
// of huge magnitude, empty text and text full of quotes, backslashes, control and non-ASCII
// characters, money at zero, negative and at its largest, and empty and binary bytes.
QList<RemoteValue> everyKind()
{
    // The binary bytes are built with an explicit length of 10 so that the leading zero byte does
    // not end the array.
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
        RemoteValue::text(QString::fromUtf8("\x01\x1f/\b\f\r \xF0\x9F\xA6\xB7 tooth \xE2\x80\x8F")),
        RemoteValue::money(QStringLiteral("0.0000")),
        RemoteValue::money(QStringLiteral("-1234567.8901")),
        RemoteValue::money(QStringLiteral("922337203685477.5807")),
        RemoteValue::bytes(QByteArray()),
        RemoteValue::bytes(QByteArray("\0\xff\x01 binary", 10)),
    };
}

TEST(RemoteWireTest, EveryKindOfValueSurvivesTheJsonText)
{
    // Each value travels alone as the only argument of a call. Its kind is compared on its own as
    // well, so a value that compared equal under another kind would still fail, and the failure is
    // printed in wire form.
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

// Readers convert nothing: text "5" is no integer, money is no text, and a real of 1.5 is no
// integer.
TEST(RemoteWireTest, ReadersRefuseValuesOfAnotherKind)
{
    EXPECT_THROW(RemoteValue::text("5").toInteger(), AppError);
    EXPECT_THROW(RemoteValue::integer(1).toBool(), AppError);
    EXPECT_THROW(RemoteValue::text("1.0000").toMoneyText(), AppError);
    EXPECT_THROW(RemoteValue::money("1.0000").toText(), AppError);
    EXPECT_THROW(RemoteValue().toText(), AppError);
    EXPECT_THROW(RemoteValue::real(1.5).toInteger(), AppError);
    // toInt keeps to the int range: 1 << 31 is one past the largest int and is refused, while -(1
    // << 31) is exactly the smallest int and is accepted.
    EXPECT_THROW(RemoteValue::integer(qint64(1) << 31).toInt(), AppError);
    EXPECT_EQ(RemoteValue::integer(-(qint64(1) << 31)).toInt(), std::numeric_limits<int>::min());
    try {
        RemoteValue::text("x").toInteger();
        FAIL();
    } catch (const AppError &error) {
        // The message names the kind that was expected and the kind that was found.
        EXPECT_EQ(error.message(), "Expected an integer but found text.");
    }
}

// A valid money text is an optional minus, at least one ASCII digit, a point and exactly four
// digits, and counted in ten-thousandths it must fit a qint64. So 922337203685477.5807 passes and
// .5808 fails.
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
    // Each invalid text must also make RemoteValue::money throw, so no value can be built around a
    // text that IsMoneyText refuses.
    for (const auto &c : cases) {
        EXPECT_EQ(IsMoneyText(QString::fromUtf8(c.text)), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_THROW(RemoteValue::money(QString::fromUtf8(c.text)), AppError) << c.text;
        }
    }
    // Infinity and NaN are refused when a real is built, because JSON has no number for either.
    EXPECT_THROW(RemoteValue::real(std::numeric_limits<double>::infinity()), AppError);
    EXPECT_THROW(RemoteValue::real(std::numeric_limits<double>::quiet_NaN()), AppError);
}

// Each case pairs a call with a substring its refusal must hold. Text after a complete object
// counts as invalid JSON, and unknown fields are refused. Values are numbered from 1, so the
// nested array that is the second argument is "Value 2".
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
    // decodeCall must throw RemoteProtocolError for every case; accepting one counts as a failure,
    // and so does any other exception.
    for (const auto &c : cases) {
        try {
            RemoteWire::decodeCall(QByteArray(c.json), RemoteTransport::Tcp);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const RemoteProtocolError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << c.json << " -> " << error.what();
        }
    }
}

// A field's name of any length costs the refusal that quotes it, and the log line that tells the
// refusal, its first 200 characters and its length.
TEST(RemoteWireTest, ARefusalQuotesALongFieldNameCut)
{
    // The 30000-character name is far past the cut, so the quote in the refusal must end in "..."
    // and give the full length.
    const QByteArray name(30000, 'x');
    try {
        RemoteWire::decodeCall("{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[],\"" + name + "\":1}",
                               RemoteTransport::Tcp);
        ADD_FAILURE() << "accepted";
    } catch (const RemoteProtocolError &error) {
        // The expected text is built from CallerTextLength, so it follows that constant if it
        // changes.
        EXPECT_EQ(error.message(), QStringLiteral("Unknown field \"") + QString(CallerTextLength, QLatin1Char('x'))
                                       + QStringLiteral("... (30000 characters)\" in a call."));
    }
}

// What any JSON reader of the peer would refuse or read otherwise is refused, with the place.
TEST(RemoteWireTest, TheJsonTextIsReadStrictly)
{
    // Puts the given argument text inside an otherwise valid call, so each case tests only how one
    // value is read.
    const auto call = [](const char *args) {
        return QByteArray("{\"id\":1,\"class\":\"C\",\"method\":\"M\",\"args\":[") + args + "]}";
    };
    // The first four cases are raw bytes that are not well-formed UTF-8. The others are JSON-level
    // faults: a lone surrogate escape, an escape JSON does not know, and a leading zero, where the
    // reader takes 0 and then finds 1 where a comma or "]" must stand.
    const struct
    {
        QByteArray json;
        const char *reason;
    } refused[] = {
        {call("\"\xc0\xaf\""), "no UTF-8"},         // an overlong slash
        {call("\"\xed\xa0\x80\""), "no UTF-8"},     // a surrogate written in UTF-8
        {call("\"\xf4\x90\x80\x80\""), "no UTF-8"}, // beyond U+10FFFF
        {call("\"\xe2\x82\""), "no UTF-8"},         // cut short
        {call("\"a\x01\""), "control character"},
        {call("\"\\ud83e\""), "high surrogate without its low one"},
        {call("\"\\udc00\""), "lone low surrogate"},
        {call("\"\\x41\""), "unknown escape"},
        {call("\"\\u12\""), "four hex digits"},
        {call("01"), "lacks a comma or its end"},
        {"{} {}", "text follows the end"},
        {call("1."), "digits after its point"},
        {call("1e"), "digits of its exponent"},
        {call("-"), "lacks its digits"},
        {call("1e999"), "beyond the range"},
        {call("+1"), "no value begins here"},
        {call("tru"), "unknown word"},
        {call("1,]"), "no value begins here"},
        {"{\"id\":1,\"id\":2,\"class\":\"C\",\"method\":\"M\",\"args\":[]}", "appears twice at offset 8"},
        {"{\"id\":1,\"class\":\"C\",\"cl\\u0061ss\":\"D\",\"method\":\"M\",\"args\":[]}", "appears twice"},
        {call(QByteArray(40, '[').constData()), "nested more than 16 deep"},
        {"{\"id\" 1}", "lacks its colon"},
        {"{\"id\":1 \"class\":\"C\"}", "lacks a comma"},
        {"{id:1}", "must be a string"},
    };
    // The 40 opening brackets sit inside args, which is itself inside the object, so the depth
    // passes 16 long before the text runs out; the refusal must come from the depth rule, not from
    // the missing brackets.
    for (const auto &c : refused) {
        try {
            RemoteWire::decodeCall(c.json, RemoteTransport::Tcp);
            ADD_FAILURE() << "accepted: " << c.json.toStdString();
        } catch (const RemoteProtocolError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << c.json.toStdString() << " -> "
                                                                               << error.what();
        }
    }

    const struct
    {
        // An exponent makes a real even when the value is whole, so 1E2 is real 100. 1e-999
        // underflows to 0 and is accepted, while 1e999 above is refused.
        QByteArray args;
        RemoteValue value;
    } read[] = {
        {" \t\r\n\"\\u0041\\u00e9\\u0661\\ud83e\\udeb7\\/\" ", RemoteValue::text(QString::fromUtf8("A\xc3\xa9\xd9\xa1\xf0\x9f\xaa\xb7/"))},
        {"-0", RemoteValue::integer(0)},
        {"9223372036854775807", RemoteValue::integer(std::numeric_limits<qint64>::max())},
        {"9223372036854775808", RemoteValue::real(9223372036854775808.0)},
        {"1E2", RemoteValue::real(100)},
        {"2.5e-1", RemoteValue::real(0.25)},
        {"1e-999", RemoteValue::real(0)},
        {"{\"bytes\":\"QUJD\\/w==\"}", RemoteValue::bytes(QByteArray("ABC\xff", 4))},
    };
    // Each accepted form is wrapped by call and must decode to exactly one argument equal to the
    // expected value.
    for (const auto &r : read) {
        const RemoteCall decoded = RemoteWire::decodeCall(call(r.args.constData()), RemoteTransport::Tcp);
        ASSERT_EQ(decoded.args.size(), 1) << r.args.toStdString();
        EXPECT_EQ(decoded.args[0], r.value) << r.args.toStdString();
    }
}

// Members are written sorted by name, nested error objects too, so the same message always gives
// the same bytes. A reply with no out values still writes "out":[].
TEST(RemoteWireTest, MessagesKeepTheirMembersInTheOrderOfTheirNames)
{
    RemoteReply reply;
    reply.id = 3;
    reply.result = RemoteValue::integer(2);
    reply.progress = {RemoteValue::integer(1)};
    EXPECT_EQ(RemoteWire::encodeReply(reply), R"({"id":3,"out":[],"progress":[1],"result":2})");
    EXPECT_EQ(RemoteWire::encodeReply(RemoteWire::errorReply(4, "x\"y")),
              R"({"error":{"kind":"error","message":"x\"y"},"id":4})");
    // Money keeps its text inside a {"money":...} object, while a real is a bare number.
    EXPECT_EQ(RemoteWire::encodeCall({5, "C", "M", {RemoteValue::money("1.5000"), RemoteValue::real(0.1)}}),
              R"({"args":[{"money":"1.5000"},0.1],"class":"C","id":5,"method":"M"})");
    // A null progress value is written as a JSON null, not left out.
    EXPECT_EQ(RemoteWire::encodeProgress({6, RemoteValue()}), R"({"id":6,"progress":null})");
    EXPECT_EQ(RemoteWire::encodeDataHeader({7, 100}), R"({"data":100,"id":7})");
}

// 100000 values, every third an integer and the rest texts, so a lost, repeated or swapped value
// shows up in the comparison.
TEST(RemoteWireTest, ALongListOfValuesArrivesWholeAndInOrder)
{
    RemoteReply reply;
    reply.id = 1;
    for (int i = 0; i < 100000; ++i)
        reply.out.append(i % 3 == 0 ? RemoteValue::integer(i) : RemoteValue::text(QString::number(i)));
    // decodeServerMessage returns a variant, and std::get throws if the message decoded as
    // anything other than a reply.
    const auto decoded
        = std::get<RemoteReply>(RemoteWire::decodeServerMessage(RemoteWire::encodeReply(reply), RemoteTransport::Tcp));
    EXPECT_EQ(decoded.out, reply.out);
}

TEST(RemoteWireTest, HttpCallsMayLeaveOutTheId)
{
    // On HTTP the id may be left out, so call.id is empty. qualifiedName joins class and method
    // with a dot.
    const RemoteCall call = RemoteWire::decodeCall("{\"class\":\"TMethodAdmin\",\"method\":\"GetVersion\",\"args\":[]}",
                                                   RemoteTransport::Http);
    EXPECT_FALSE(call.id.has_value());
    EXPECT_EQ(call.qualifiedName(), "TMethodAdmin.GetVersion");
}

// A text argument is held to its method's bound by its characters, whatever its escapes; a longer
// one, or a name longer than any, leaves the call unread with a refusal that names it.
TEST(RemoteWireTest, TextArgumentsAreHeldToTheirBoundsBeforeTheCallIsRead)
{
    // Gives the most characters a text argument may hold, by qualified name and 0-based argument
    // index, or -1 for no bound. Only the second argument of C.M is bounded, at 4.
    const RemoteTextBounds bounds = [](const QString &call, int argument) -> qsizetype {
        return call == QLatin1String("C.M") && argument == 1 ? 4 : -1;
    };
    const QString beh = QString(4, QChar(0x0628));
    // args empty means the case must be refused.
    struct Case {
        const char *name;
        QByteArray json;
        QList<RemoteValue> args; // none: refused
    };
    const Case cases[] = {
        {"at the bound",
         RemoteWire::encodeCall({1, "C", "M", {RemoteValue::text("any"), RemoteValue::text("abcd")}}),
         {RemoteValue::text("any"), RemoteValue::text("abcd")}},
        {"Arabic at the bound, escaped",
         R"({"id":1,"class":"C","method":"M","args":[1,"\u0628\u0628\u0628\u0628"]})",
         {RemoteValue::integer(1), RemoteValue::text(beh)}},
        {"a number where the text is bounded",
         RemoteWire::encodeCall({1, "C", "M", {RemoteValue(), RemoteValue::integer(123456)}}),
         {RemoteValue(), RemoteValue::integer(123456)}},
        {"past the bound",
         RemoteWire::encodeCall({1, "C", "M", {RemoteValue::text("any"), RemoteValue::text("abcde")}}),
         {}},
        {"Arabic past the bound, escaped",
         R"({"id":1,"class":"C","method":"M","args":[1,"\u0628\u0628\u0628\u0628\u0628"]})",
         {}},
        {"far past the bound",
         RemoteWire::encodeCall({1, "C", "M", {RemoteValue(), RemoteValue::text(QString(100, 'x'))}}),
         {}},
        {"another method's argument",
         RemoteWire::encodeCall({1, "C", "N", {RemoteValue(), RemoteValue::text(QString(100, 'x'))}}),
         {RemoteValue(), RemoteValue::text(QString(100, 'x'))}},
    };
    // A refused call still decodes without throwing: it keeps its id, holds no arguments and
    // carries a refusal, so an answer can still be sent for that id.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteCall call = RemoteWire::decodeCall(c.json, RemoteTransport::Tcp, bounds);
        EXPECT_EQ(call.id, 1);
        EXPECT_EQ(call.args, c.args);
        if (c.args.isEmpty()) {
            // The refusal counts arguments from 1 and gives its text in English and Arabic.
            EXPECT_EQ(call.refusal, QStringLiteral("Argument 2 of C.M holds more than 4 characters, the most it takes; "
                                                   "the call was not run.\nالمعامل 2 من C.M يحمل أكثر من 4 حرفاً، وهو "
                                                   "أقصى ما يأخذه؛ ولم يُنفذ الاستدعاء."));
        } else {
            EXPECT_FALSE(call.refusal.has_value());
        }
    }

    // Class names are bounded at 128 characters: 129 leaves a refusal and an empty className, and
    // 128 does not.
    const RemoteCall longName =
        RemoteWire::decodeCall(RemoteWire::encodeCall({1, QString(129, 'C'), "M", {}}), RemoteTransport::Tcp);
    EXPECT_TRUE(longName.refusal.has_value());
    EXPECT_TRUE(longName.className.isEmpty());
    EXPECT_FALSE(RemoteWire::decodeCall(RemoteWire::encodeCall({1, QString(128, 'C'), "M", {}}), RemoteTransport::Tcp)
                     .refusal.has_value());
}

// decodeServerMessage tells a reply, a progress message and a data header apart by their members,
// and checks each shape strictly.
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

    // An error of kind "abort" becomes RemoteFailure::Kind::Abort with its message kept.
    const auto aborted = std::get<RemoteReply>(RemoteWire::decodeServerMessage(
        "{\"id\":2,\"error\":{\"kind\":\"abort\",\"message\":\"Operation aborted\"}}", RemoteTransport::Tcp));
    EXPECT_EQ(aborted.failure, (RemoteFailure{RemoteFailure::Kind::Abort, "Operation aborted"}));

    const auto data = std::get<RemoteDataHeader>(
        RemoteWire::decodeServerMessage(RemoteWire::encodeDataHeader({4, 1048576}), RemoteTransport::Tcp));
    EXPECT_EQ(data.id, 4);
    EXPECT_EQ(data.size, 1048576);

    // Over HTTP a reply may come without an id, carrying the progress values gathered before it as
    // a list.
    const auto collected = std::get<RemoteReply>(
        RemoteWire::decodeServerMessage("{\"result\":null,\"out\":[],\"progress\":[1,2]}", RemoteTransport::Http));
    EXPECT_EQ(collected.progress, (QList<RemoteValue>{RemoteValue::integer(1), RemoteValue::integer(2)}));

    // The broken shapes: a TCP reply without an id, a reply lacking result or out, an error
    // together with a result, an unknown error kind, an error without its message or not an
    // object, progress mixed with a result, a progress list on TCP, and progress that is not a
    // list or stands alone on HTTP.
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
    // Every broken shape must throw RemoteProtocolError for its transport.
    for (const auto &b : broken)
        EXPECT_THROW(RemoteWire::decodeServerMessage(QByteArray(b.json), b.transport), RemoteProtocolError) << b.json;
}

TEST(RemoteWireTest, FramesComeOutWholeHoweverTheBytesArrive)
{
    // Three frames are fed in every chunk size from 1 byte to the whole stream, so each split
    // point inside a header or a body is crossed.
    const QByteArray stream = RemoteFrame::encode("{\"a\":1}") + RemoteFrame::encode("x") + RemoteFrame::encode("{}");
    for (qsizetype chunk = 1; chunk <= stream.size(); ++chunk) {
        // A new decoder for each chunk size, so no bytes left over from one pass reach the next.
        RemoteFrame::Decoder decoder(100);
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            decoder.append(stream.mid(at, chunk));
            while (auto frame = decoder.next())
                frames.append(*frame);
        }
        // After all bytes are fed, every frame has come out in order and nothing is left
        // half-read.
        EXPECT_EQ(frames, (QList<QByteArray>{"{\"a\":1}", "x", "{}"})) << "chunk " << chunk;
        EXPECT_FALSE(decoder.hasPartialFrame());
    }
    // The header is the length as four big-endian bytes: "abc" gives 00 00 00 03.
    EXPECT_EQ(RemoteFrame::encode("abc").left(4), QByteArray("\0\0\0\3", 4));
}

TEST(RemoteWireTest, ThePayloadsRestIsReceivedInPlaceAndTheFollowingFramesStillComeOut)
{
    // Each byte is its index times 7, so a byte written to the wrong place changes the payload and
    // fails the comparison.
    QByteArray large(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    // Two 5000-byte payloads around a short one, with the decoder limit at 8192, so every frame
    // fits and the short frame shows whether reading continues correctly after a payload received
    // in place.
    const QByteArray stream = RemoteFrame::encode(large) + RemoteFrame::encode("{}") + RemoteFrame::encode(large);
    // Bytes come appended in chunks; whenever the decoder offers the rest of a payload, up to
    // that many bytes are written there instead, as a socket receive would.
    for (const qsizetype chunk : {1, 3, 700, 4096, 20000}) {
        RemoteFrame::Decoder decoder(8192);
        QList<QByteArray> frames;
        qsizetype at = 0;
        while (at < stream.size()) {
            const qsizetype count = std::min(chunk, stream.size() - at);
            // While the decoder offers space for the rest of a payload, bytes are written straight
            // into it and counted with received; in a header, or with no space offered, they are
            // appended.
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
        // partialBytes must be 0 too, so no bytes are left behind in the decoder's buffer.
        EXPECT_EQ(decoder.partialBytes(), 0);
    }
}

// The length is checked as soon as its fourth byte arrives: three bytes give no frame and no
// error, and the fourth makes next throw.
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
    // Zero length is refused, 0x65 is 101 and over the limit of 100, and 0xffffffff is far over
    // it.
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
    // A payload of exactly the limit is accepted, so the limit is inclusive.
    RemoteFrame::Decoder decoder(100);
    decoder.append(RemoteFrame::encode(QByteArray(100, 'x')));
    EXPECT_EQ(decoder.next()->size(), 100);
}

// A frame read away unkept: the decoder keeps nothing of it and hands it out empty, the frame
// after it comes out whole, and the id of its call is found in the bytes it showed, wherever the
// member stands and however the bytes were cut.
TEST(RemoteWireTest, ASkippedFrameKeepsNothingButTheIdOfItsCall)
{
    // The cases cover a long call, spaces around the id, the word "id" inside arguments that must
    // not count, a call with no id, and an id given as text, which yields none.
    const struct
    {
        QByteArray call;
        std::optional<qint64> id;
    } cases[] = {
        {RemoteWire::encodeCall({42, "TMethodAdmin", "Exec", {RemoteValue::text(QString(5000, 'x'))}}), 42},
        {R"({ "id" : 7 , "class":"C","method":"M","args":[]})", 7},
        // "id" inside an argument, as a text or a member, is not the call's.
        {R"({"args":["\"id\":7,",{"id":8}],"class":"C","id":42,"method":"M"})", 42},
        {R"({"args":[],"class":"C","method":"M"})", std::nullopt},
        {R"({"id":"7","class":"C"})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call.left(60).toStdString());
        // The call is followed by a short frame, to show that reading goes on correctly after a
        // skipped one.
        const QByteArray frames = RemoteFrame::encode(c.call) + RemoteFrame::encode("next");
        RemoteFrame::Decoder decoder(100000);
        RemoteWire::CallIdScanner scanner;
        QList<QByteArray> out;
        // Bytes arrive three at a time, so the id and its number are cut at many points.
        for (qsizetype at = 0; at < frames.size(); at += 3) {
            decoder.append(frames.mid(at, 3));
            for (;;) {
                // While nothing has come out yet and a length has been announced, the payload is
                // skipped and its bytes go to the scanner; the call repeats on each pass until the
                // skipped frame comes out.
                if (out.isEmpty() && decoder.announcedLength())
                    decoder.skipPayload([&scanner](QByteArrayView bytes) { scanner.feed(bytes); });
                const std::optional<QByteArray> payload = decoder.next();
                if (!payload)
                    break;
                out.append(*payload);
            }
        }
        // The skipped frame comes out as an empty payload, and the frame after it is whole.
        EXPECT_EQ(out, (QList<QByteArray>{QByteArray(), "next"}));
        // The scanner finds the id only as a top-level member holding an integer; with no such
        // member it yields nothing.
        EXPECT_EQ(scanner.id(), c.id);
    }
}

} // namespace
