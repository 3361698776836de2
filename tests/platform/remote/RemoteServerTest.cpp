/*
 * Exercises RemoteServer end to end on loopback through the RemoteConnection client, raw sockets,
 * an httplib client and PacedReader peers. The parameterized fixture starts a fresh server for
 * each case and runs every case over both TCP and HTTP, while the other suites build servers with
 * their own options for framing limits, connection and session limits, stop behaviour and HTTP
 * details. TestCounter::alive counts the counter objects held by live sessions, so tests use it to
 * see when sessions begin and end. SleepingCalls lets a test wait until a Sleep call is running
 * before stopping the server.
 */
#include "platform/core/BothLanguages.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteSocket.h"
#include "tests/platform/remote/PacedReader.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/platform/remote/TestServer.h"
#include "tests/support/ErrorText.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QTimer>
#include <httplib.h>

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs every case over TCP and over HTTP.
class RemoteServerTest : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        // Resets the count before the server starts, so every comparison made in this test starts
        // from zero.
        TestCounter::alive = 0;
        server.start();
    }

    std::unique_ptr<RemoteConnection> connect() { return ConnectTo(server, GetParam()); }

    TestLog log;
    // Declared after log, so the server is destroyed before the log it writes to.
    RemoteServer server{TestDispatcher(), LoopbackOptions(&log)};
};

// Over HTTP only a logged-in session lasts beyond its call.
void LogIn(RemoteConnection &client, int user = 7)
{
    // The user number given here is what TSecure.WhoAmI returns afterwards.
    client.call("TSecure", "Login", {RemoteValue::integer(user)});
}


TEST_P(RemoteServerTest, EveryKindOfValueMakesTheRoundTrip)
{
    auto client = connect();
    // Each kind of value must come back equal: a text with quotes and non-Latin letters, money
    // with four decimals, and bytes that include a NUL and high bytes.
    const QList<RemoteValue> values = {
        RemoteValue(),
        RemoteValue::boolean(true),
        RemoteValue::integer(-9007199254740993), // beyond a double's exact integers
        RemoteValue::real(0.1),
        RemoteValue::text(QStringLiteral("طقم أسنان \"كامل\"")),
        RemoteValue::money("-98765.4321"),
        RemoteValue::bytes(QByteArray("\0\x01\xfe\xff", 4)),
    };
    for (const RemoteValue &value : values)
        EXPECT_EQ(client->call("TTest", "Echo", {value}).result, value);
}

TEST_P(RemoteServerTest, VarParametersComeBackAsOutValuesInTheirOrder)
{
    auto client = connect();
    // Swap returns nothing and hands its two arguments back as out values in reverse order.
    const RemoteResult swapped = client->call("TTest", "Swap", {RemoteValue::integer(905), RemoteValue::text("TR")});
    EXPECT_TRUE(swapped.result.isNull());
    EXPECT_EQ(swapped.out, (QList<RemoteValue>{RemoteValue::text("TR"), RemoteValue::integer(905)}));
}

TEST_P(RemoteServerTest, FailuresReachTheCallerAndLeaveTheConnectionUsable)
{
    auto client = connect();
    // Only the English line of each message is compared exactly; arabicLine states whether the
    // Arabic line must be there as well.
    const struct
    {
        const char *method;
        QList<RemoteValue> args;
        const char *message;
        bool arabicLine; // the dispatcher's own texts, and a failure it frames, come in Arabic too
    } cases[] = {
        {"Fail", {RemoteValue::text("error")}, "Stock is too low.", false},
        {"Fail", {RemoteValue::text("std")}, "disk full", true},
        {"Fail", {RemoteValue::text("other")}, "TTest.Fail failed with an unknown error.", true},
        {"Missing", {}, "Unknown method TTest.Missing.", true},
        {"Echo", {}, "TTest.Echo takes 1 arguments, not 0.", true},
        {"Sleep", {RemoteValue::text("10")}, "Argument 1 of TTest.Sleep: Expected an integer but found text.", true},
    };
    for (const auto &c : cases) {
        const QString error = errorOf([&] { client->call("TTest", c.method, c.args); });
        EXPECT_EQ(EnglishLineOf(error), c.message);
        EXPECT_EQ(HoldsBothLanguages(error), c.arabicLine) << error.toStdString();
        EXPECT_TRUE(client->isOpen());
    }
    // An abort reaches the caller as SilentAbort rather than as an error with a message, and the
    // Echo after it shows the connection still answers.
    EXPECT_THROW(client->call("TTest", "Fail", {RemoteValue::text("abort")}), SilentAbort);
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(1)}).result, RemoteValue::integer(1));
}

TEST_P(RemoteServerTest, EachSessionKeepsItsOwnObjectsAndUser)
{
    auto first = connect();
    auto second = connect();
    // Before a login, WhoAmI fails on that session.
    EXPECT_EQ(errorOf([&] { first->call("TSecure", "WhoAmI"); }), "Not logged in.");
    LogIn(*first, 7);
    LogIn(*second, 8);
    for (int expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(first->call("TCounter", "Next").result, RemoteValue::integer(expected));
    EXPECT_EQ(second->call("TCounter", "Next").result, RemoteValue::integer(1));
    // Each session creates its own counter, so two sessions hold two objects, and the stop
    // destroys both.
    EXPECT_EQ(TestCounter::alive, 2);
    EXPECT_EQ(first->call("TSecure", "WhoAmI").result, RemoteValue::integer(7));
    EXPECT_EQ(second->call("TSecure", "WhoAmI").result, RemoteValue::integer(8));

    server.stop();
    EXPECT_EQ(TestCounter::alive, 0);
}

TEST_P(RemoteServerTest, StoppingLetsTheRunningCallAnswerThenEndsEverySession)
{
    auto busy = connect();
    auto idle = connect();
    EXPECT_EQ(idle->call("TCounter", "Next").result, RemoteValue::integer(1));
    QString answer;
    std::thread running([&] {
        answer = errorOf([&] { busy->call("TTest", "Sleep", {RemoteValue::integer(400)}); });
    });
    // Stops only once the Sleep call is actually running, so the stop falls in the middle of the
    // call.
    WaitFor([] { return SleepingCalls == 1; });

    server.stop();
    running.join();
    EXPECT_EQ(answer, "(no error)") << "the running call ended and answered";
    EXPECT_EQ(TestCounter::alive, 0) << "every session has ended";
    // After the stop, both the existing connections and any new connect fail with AppError.
    EXPECT_THROW(idle->call("TTest", "Echo", {RemoteValue::integer(1)}), AppError);
    EXPECT_THROW(busy->call("TTest", "Echo", {RemoteValue::integer(1)}), AppError);
    EXPECT_THROW(connect(), AppError);
}

TEST_P(RemoteServerTest, ProgressArrivesInOrderBeforeTheAnswer)
{
    auto client = connect();
    QList<RemoteValue> seen;
    const auto collect = [&](const RemoteValue &value) { seen.append(value); };
    // Progress(3, false) reports 1, 2 and 3 and then answers "done". With true it fails after two
    // reports, and both reports still reach the callback first.
    EXPECT_EQ(client->call("TTest", "Progress", {RemoteValue::integer(3), RemoteValue::boolean(false)}, collect).result,
              RemoteValue::text("done"));
    EXPECT_EQ(seen, (QList<RemoteValue>{RemoteValue::integer(1), RemoteValue::integer(2), RemoteValue::integer(3)}));

    seen.clear();
    EXPECT_EQ(errorOf([&] {
                  client->call("TTest", "Progress", {RemoteValue::integer(2), RemoteValue::boolean(true)}, collect);
              }),
              "Failed after its progress.");
    EXPECT_EQ(seen.size(), 2);
}

TEST_P(RemoteServerTest, DataArrivesWholeAndInOrderBeforeTheAnswer)
{
    auto client = connect();
    LogIn(*client);
    QList<QByteArray> pieces;
    QList<RemoteValue> progress;
    const auto collect = [&](QByteArray bytes) { pieces.append(std::move(bytes)); };
    // Three pieces of 3 << 20 bytes (3 MiB each), where piece i is filled with 'a' + i, together
    // with one progress report per piece.
    const QList<RemoteValue> args = {RemoteValue::integer(3), RemoteValue::integer(3 << 20), RemoteValue::boolean(false)};
    EXPECT_EQ(client->call("TTest", "Data", args, [&](const RemoteValue &value) { progress.append(value); }, collect).result,
              RemoteValue::integer(3));
    ASSERT_EQ(pieces.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pieces[i], QByteArray(3 << 20, char('a' + i))) << i;
    EXPECT_EQ(progress.size(), 3);

    pieces.clear();
    EXPECT_EQ(errorOf([&] {
                  // A failure after two pieces still delivers both of them, and the Echo that
                  // follows shows the connection was left in step.
                  client->call("TTest", "Data", {RemoteValue::integer(2), RemoteValue::integer(10), RemoteValue::boolean(true)},
                               {}, collect);
              }),
              "Failed after its data.");
    EXPECT_EQ(pieces.size(), 2);
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(5)}).result, RemoteValue::integer(5));

    // Asking for Data without a data callback breaks the answer, and the client closes the
    // connection.
    const QString unexpected = errorOf([&] { client->call("TTest", "Data", args); });
    EXPECT_EQ(unexpected, "The server's answer is broken: data arrived for a call that takes none.");
    EXPECT_FALSE(client->isOpen()) << "the rest of that answer cannot be trusted";
}

TEST_P(RemoteServerTest, ACallbackFailureSurfacesOnceTheAnswerHasArrived)
{
    auto client = connect();
    int delivered = 0;
    const QList<RemoteValue> args = {RemoteValue::integer(3), RemoteValue::boolean(false)};
    // The callback aborts on the first report. The throw waits until the whole answer has been
    // read, so delivered stays at 1.
    EXPECT_THROW(client->call("TTest", "Progress", args,
                              [&](const RemoteValue &) {
                                  ++delivered;
                                  Abort();
                              }),
                 SilentAbort);
    EXPECT_EQ(delivered, 1);
    // The rest of that call's messages were read, so the next answer is the next call's.
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(5)}).result, RemoteValue::integer(5));

    // A nested call from inside a callback throws std::logic_error, and the connection keeps
    // working afterwards.
    EXPECT_THROW(client->call("TTest", "Progress", args,
                              [&](const RemoteValue &) { client->call("TTest", "Echo", {RemoteValue()}); }),
                 std::logic_error);
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(6)}).result, RemoteValue::integer(6));
}

TEST_P(RemoteServerTest, ACallWaitsWithoutRunningTheEventLoop)
{
    auto client = connect();
    bool fired = false;
    // The timer is queued on the event loop. It fires only at processEvents, which shows that the
    // blocking call did not run the loop.
    QTimer::singleShot(0, [&] { fired = true; });
    client->call("TTest", "Sleep", {RemoteValue::integer(50)});
    EXPECT_FALSE(fired);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_P(RemoteServerTest, ACallWithoutAnAnswerInTimeClosesTheConnection)
{
    auto client = connect();
    // A 100 ms timeout against a 3000 ms Sleep fails the call and closes the connection. Later
    // calls then report that there is no connection, until a new connect is made.
    client->setTimeout(100ms);
    // The answer comes far later than the timeout, also on a machine so busy that the client
    // starts waiting late.
    EXPECT_NE(errorOf([&] { client->call("TTest", "Sleep", {RemoteValue::integer(3000)}); }), "(no error)");
    EXPECT_FALSE(client->isOpen());
    EXPECT_EQ(errorOf([&] { client->call("TTest", "Echo", {RemoteValue()}); }),
              "There is no connection to the server.");

    client = connect();
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(2)}).result, RemoteValue::integer(2));
}

TEST_P(RemoteServerTest, AStoppedServerIsALostConnectionThatTheLossHandlerHearsFirst)
{
    auto client = connect();
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(1)}).result, RemoteValue::integer(1));
    // The handler is set after the stop, so it hears both failed calls. The second of them finds
    // the connection already closed.
    server.stop();
    QStringList heard;
    client->setLossHandler([&](const ConnectionLost &loss) { heard << loss.message(); });
    for (int call = 0; call < 2; ++call)
        EXPECT_THROW(client->call("TTest", "Echo", {RemoteValue::integer(2)}), ConnectionLost);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.at(1), QStringLiteral("There is no connection to the server."));
    EXPECT_FALSE(client->isOpen());

    // A handler that throws ends the call with its own exception.
    client->setLossHandler([](const ConnectionLost &) { throw SilentAbort(); });
    EXPECT_THROW(client->call("TTest", "Echo", {RemoteValue::integer(3)}), SilentAbort);
}

TEST_P(RemoteServerTest, AHostNameReachesTheServer)
{
    RemoteConnection client;
    // Each transport listens on its own port. Using "localhost" checks that a host name is
    // resolved and not only an address.
    const quint16 port = GetParam() == RemoteTransport::Tcp ? server.tcpPort() : server.httpPort();
    client.open({GetParam(), "localhost", port, {}});
    EXPECT_EQ(client.call("TTest", "Echo", {RemoteValue::integer(4)}).result, RemoteValue::integer(4));
}

TEST_P(RemoteServerTest, ConnectingWhereNothingListensFails)
{
    RemoteConnection client;
    client.setTimeout(2s);
    EXPECT_TRUE(errorOf([&] {
                    // UnusedPort gives a port where nothing listens, and the 2 s timeout bounds
                    // how long the open can wait.
                    client.open({GetParam(), "127.0.0.1", UnusedPort(), {}});
                }).startsWith("Could not connect to 127.0.0.1:"));
    EXPECT_FALSE(client.isOpen());
}

// A failure the user sees carries its Arabic text beside the English one, which the logs keep.
TEST_P(RemoteServerTest, ConnectionFailuresAreToldInArabicAndEnglish)
{
    // Returns the English and Arabic messages of an AppError, or "(no error)" with an empty Arabic
    // text when nothing throws.
    const auto failureOf = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const AppError &error) {
            return std::pair{error.message(), error.arabicMessage()};
        }
        return std::pair{QStringLiteral("(no error)"), QString()};
    };
    RemoteConnection refused;
    refused.setTimeout(2s);
    auto slow = connect();
    slow->setTimeout(100ms);
    const struct {
        const char *name;
        std::function<void()> action;
        QString english;
        QString arabic;
    } cases[] = {
        {"refused", [&] { refused.open({GetParam(), "127.0.0.1", UnusedPort(), {}}); },
         "Connection refused", QStringLiteral("رفض الجهاز الاتصال")},
        {"timeout", [&] { slow->call("TTest", "Sleep", {RemoteValue::integer(3000)}); },
         GetParam() == RemoteTransport::Tcp ? "The server did not answer within 100 ms." : "The HTTP request to",
         GetParam() == RemoteTransport::Tcp ? QStringLiteral("لم يرد الخادم خلال 100 مللي ثانية.")
                                            : QStringLiteral("فشل طلب HTTP إلى")},
        {"no connection", [&] { slow->call("TTest", "Echo", {RemoteValue()}); }, "There is no connection to the server.",
         QStringLiteral("لا يوجد اتصال بالخادم.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [english, arabic] = failureOf(c.action);
        EXPECT_TRUE(english.contains(c.english)) << english.toStdString();
        EXPECT_TRUE(arabic.contains(c.arabic)) << arabic.toStdString();
    }
}

// Names the instances "Tcp" and "Http" in test output.
INSTANTIATE_TEST_SUITE_P(Transports, RemoteServerTest, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

// Sends raw bytes, ends the sending side and reads until the server closes: the notice it
// sent before closing.
QString noticeAfterSending(quint16 port, const QByteArray &bytes)
{
    // Shutting the writing side lets the server see the end of input, which the case that ends
    // inside a frame relies on. Only the first frame is kept as the notice, and any 2 s silence
    // returns "(still open)".
    const RemoteSocket::Handle socket = RemoteSocket::connectTo("127.0.0.1", port, 2s);
    RemoteSocket::sendAll(socket, bytes);
    ::shutdown(socket.fd(), SHUT_WR);
    RemoteFrame::Decoder decoder(1 << 20);
    std::optional<QByteArray> frame;
    for (;;) {
        const std::optional<QByteArray> received = RemoteSocket::receiveSome(socket, 2s);
        if (!received)
            return "(still open)";
        if (received->isEmpty())
            break;
        decoder.append(*received);
        if (!frame)
            frame = decoder.next();
    }
    if (!frame)
        return "(closed without a notice)";
    const auto reply = std::get<RemoteReply>(RemoteWire::decodeServerMessage(*frame, RemoteTransport::Tcp));
    // A notice is a reply carrying the reserved NoticeId instead of a call's id.
    EXPECT_EQ(reply.id, RemoteWire::NoticeId);
    return reply.failure ? reply.failure->message : "(no failure)";
}

TEST(RemoteTcpServerTest, ABrokenFrameClosesOnlyItsOwnConnection)
{
    TestLog log;
    RemoteServerOptions options = LoopbackOptions(&log);
    // A limit of 1000 bytes makes a small length header enough to exceed it.
    options.maxMessageBytes = 1000;
    RemoteServer server(TestDispatcher(), options);
    server.start();
    auto bystander = ConnectTo(server, RemoteTransport::Tcp);
    bystander->call("TCounter", "Next");

    // Each case goes on a fresh connection, and notice is matched as a part of the message.
    const struct
    {
        QByteArray bytes;
        const char *notice;
    } cases[] = {
        {QByteArray("\0\0\x03\xe9", 4), "A frame of 1001 bytes exceeds the limit of 1000 bytes."},
        {QByteArray("\xff\xff\xff\xff", 4), "exceeds the limit"},
        {QByteArray("\0\0\0\0", 4), "A frame must not be empty."},
        {QByteArray("\0\0\0\x10{\"id\":1", 11), "The connection ended inside a frame."},
        {RemoteFrame::encode("{\"id\":1,"), "no valid JSON"},
        {RemoteFrame::encode("{\"id\":1,\"class\":5,\"method\":\"M\",\"args\":[]}"), "\"class\" of a call"},
        {RemoteFrame::encode("{\"class\":\"TTest\",\"method\":\"Echo\",\"args\":[1]}"), "\"id\" is missing"},
        {RemoteFrame::encode("{\"id\":1,\"class\":\"TTest\",\"method\":\"Echo\",\"args\":[{\"money\":\"1\"}]}"),
         "four decimals"},
    };
    for (const auto &c : cases) {
        const QString notice = noticeAfterSending(server.tcpPort(), c.bytes);
        EXPECT_TRUE(notice.contains(QLatin1String(c.notice))) << notice.toStdString();
    }
    // The bystander's counter continues at 2, so its session survived every broken connection.
    EXPECT_EQ(bystander->call("TCounter", "Next").result, RemoteValue::integer(2));
    // Each broken connection writes one log line, and the first of them names the closed TCP peer.
    EXPECT_TRUE(WaitFor([&] { return log.lines().size() == qsizetype(std::size(cases)); }))
        << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().first().startsWith("Closed the TCP connection of 127.0.0.1:"));
}

TEST(RemoteTcpServerTest, ACallQueuedBehindTheRunningOneWhenTheServerStopsGetsAnError)
{
    RemoteServer server(TestDispatcher(), LoopbackOptions());
    server.start();
    const RemoteSocket::Handle socket = RemoteSocket::connectTo("127.0.0.1", server.tcpPort(), 2s);
    // The running call lasts well past the stop below, also when this thread runs again late.
    RemoteSocket::sendAll(socket, RemoteFrame::encode(R"({"id":1,"class":"TTest","method":"Sleep","args":[3000]})")
                                      + RemoteFrame::encode(R"({"id":2,"class":"TTest","method":"Echo","args":[7]})"));
    ASSERT_TRUE(WaitFor([] { return SleepingCalls == 1; }));
    server.stop();

    RemoteFrame::Decoder decoder(1 << 20);
    QList<RemoteReply> replies;
    // Reads until the server closes, allowing up to a minute for each read.
    while (const std::optional<QByteArray> received = RemoteSocket::receiveSome(socket, 60s)) {
        if (received->isEmpty())
            break;
        decoder.append(*received);
        while (const std::optional<QByteArray> frame = decoder.next())
            replies.append(std::get<RemoteReply>(RemoteWire::decodeServerMessage(*frame, RemoteTransport::Tcp)));
    }
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies[0].id, 1);
    EXPECT_FALSE(replies[0].failure);
    EXPECT_EQ(replies[1].id, 2);
    ASSERT_TRUE(replies[1].failure);
    EXPECT_EQ(EnglishLineOf(replies[1].failure->message),
              "The server is closing its connections; the call was not run.");
}

// Peers that take an answer of data slowly or not at all, over TCP and HTTP/1.1 and 1.0, hold no
// stop: once its grace has passed every connection is cut, and each peer finds its answer broken
// off (no reply; over HTTP/1.1 no last chunk either), never whole. Before, an HTTP stop waited for
// as long as its slowest reader took to read the answer.
TEST(RemoteServerStopTest, PeersThatReadSlowlyOrNotAtAllHoldNoStop)
{
    RemoteServerOptions options = LoopbackOptions();
    // Each connection is cut 200 ms after the stop begins.
    options.stopGrace = 200ms;
    // Only the stop may end the answers.
    options.sendTimeout = 3600s;
    RemoteServer server(TestDispatcher(), options);
    server.start();
    // 128 MiB: far more than the sockets hold, and over a minute of reading for a slow peer.
    const QByteArray call = R"({"id":1,"class":"TTest","method":"Data","args":[128,1048576,false]})";
    // The slow readers take whatever has arrived every 50 ms.
    const std::vector<PacedReaderKind> readers = ReadersOfEveryTransport(50ms);
    std::vector<std::unique_ptr<PacedReader>> peers;
    for (const auto &reader : readers) {
        const bool tcp = reader.transport == RemoteTransport::Tcp;
        peers.push_back(std::make_unique<PacedReader>(tcp ? server.tcpPort() : server.httpPort(), reader.transport,
                                                      tcp ? RemoteFrame::encode(call)
                                                          : PacedReader::httpCall(reader.httpVersion, call),
                                                      1, reader.pause));
    }
    std::atomic<bool> hurry = false;
    std::vector<std::thread> threads;
    for (const auto &peer : peers)
        threads.emplace_back([&hurry, reader = peer.get()] { reader->read(hurry); });
    // The result is only asserted after the threads have been joined, so a failure leaves no
    // thread running.
    const bool begun = WaitFor(
        [&] { return std::all_of(peers.begin(), peers.end(), [](const auto &peer) { return peer->hasBegun(); }); });

    // Runs the stop on another thread so that its wait can be bounded.
    std::future<void> stopped = std::async(std::launch::async, [&server] { server.stop(); });
    // Only a stop that waits for its readers takes this long, however busy the machine.
    const bool stoppedWithoutTheReaders = stopped.wait_for(60s) == std::future_status::ready;
    // Setting hurry lets the readers drain to the connection's end. Even a stop that waited for
    // them then finishes, and get does not hang.
    hurry = true;
    stopped.get();
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_TRUE(begun) << "an answer did not begin";
    EXPECT_TRUE(stoppedWithoutTheReaders) << "the stop waited for its readers";
    // Every peer must see its connection closed, and none may hold the final reply.
    for (size_t i = 0; i < peers.size(); ++i) {
        SCOPED_TRACE(readers[i].name);
        EXPECT_TRUE(peers[i]->hasEnded()) << "the connection stayed open";
        EXPECT_FALSE(peers[i]->gotWholeAnswer()) << peers[i]->bytesReceived() << " bytes";
    }
}

TEST(RemoteTcpServerTest, AnAnswerTooLargeForAFrameBecomesAnError)
{
    RemoteServerOptions options = LoopbackOptions();
    // With a 4096 byte limit, a 1000-byte answer fits and a 10000-byte one turns into an error.
    // The Echo after it shows the connection still works.
    options.maxMessageBytes = 4096;
    RemoteServer server(TestDispatcher(), options);
    server.start();
    auto client = ConnectTo(server, RemoteTransport::Tcp);
    EXPECT_EQ(client->call("TTest", "Big", {RemoteValue::integer(1000)}).result.toBytes().size(), 1000);
    EXPECT_TRUE(errorOf([&] {
                    client->call("TTest", "Big", {RemoteValue::integer(10000)});
                }).contains("exceeds the limit of 4096 bytes"));
    EXPECT_EQ(client->call("TTest", "Echo", {RemoteValue::integer(3)}).result, RemoteValue::integer(3));
}

TEST(RemoteFrameTest, AFrameOverTheLimitIsToldInArabicToo)
{
    // The four-byte header announces a length over the limit of 16, so next throws before any body
    // bytes are needed.
    RemoteFrame::Decoder decoder(16);
    decoder.append(QByteArray::fromHex("00000064"));
    try {
        decoder.next();
        FAIL() << "no error";
    } catch (const RemoteProtocolError &error) {
        EXPECT_EQ(error.message(), "A frame of 100 bytes exceeds the limit of 16 bytes.");
        EXPECT_EQ(error.arabicMessage(), QStringLiteral("إطار من 100 بايت يتجاوز الحد الأقصى وهو 16 بايت."));
    }
}

TEST(RemoteTcpServerTest, ConnectionsBeyondTheLimitAreRefusedUntilOneEnds)
{
    RemoteServerOptions options = LoopbackOptions();
    options.maxTcpConnections = 2;
    RemoteServer server(TestDispatcher(), options);
    server.start();
    auto first = ConnectTo(server, RemoteTransport::Tcp);
    auto second = ConnectTo(server, RemoteTransport::Tcp);
    // Logged in, neither is ended to make room for another.
    LogIn(*first);
    LogIn(*second);
    first->call("TCounter", "Next");
    second->call("TCounter", "Next");

    // The third connect itself succeeds. Its first call gets the refusal, and the client closes
    // it.
    auto third = ConnectTo(server, RemoteTransport::Tcp);
    EXPECT_EQ(EnglishLineOf(errorOf([&] { third->call("TCounter", "Next"); })),
              "The server already serves its limit of 2 connections.");
    EXPECT_FALSE(third->isOpen());

    // Waiting for alive to reach 1 ensures the first session has ended before the third connects
    // again.
    first->close();
    EXPECT_TRUE(WaitFor([&] { return TestCounter::alive == 1; }));
    third = ConnectTo(server, RemoteTransport::Tcp);
    EXPECT_EQ(third->call("TCounter", "Next").result, RemoteValue::integer(1));
    EXPECT_EQ(second->call("TCounter", "Next").result, RemoteValue::integer(2));
}

TEST(RemoteServerStartTest, APortInUseFailsTheStartAndLeavesNothingOpen)
{
    RemoteServer first(TestDispatcher(), LoopbackOptions());
    first.start();

    RemoteServerOptions sameTcp = LoopbackOptions();
    // Reusing the first server's TCP port fails the start with a message naming that port.
    sameTcp.tcpPort = first.tcpPort();
    RemoteServer second(TestDispatcher(), sameTcp);
    EXPECT_TRUE(errorOf([&] {
                    second.start();
                }).startsWith(QStringLiteral("Could not listen on 127.0.0.1 port %1").arg(first.tcpPort())));

    RemoteServerOptions sameHttp = LoopbackOptions();
    // The TCP port is free and only the HTTP port clashes, so the TCP listener opened first must
    // be given back when the start fails.
    sameHttp.tcpPort = UnusedPort();
    sameHttp.httpPort = first.httpPort();
    RemoteServer third(TestDispatcher(), sameHttp);
    EXPECT_TRUE(errorOf([&] {
                    third.start();
                }).startsWith(QStringLiteral("Could not listen on 127.0.0.1 HTTP port %1").arg(first.httpPort())));
    EXPECT_FALSE(third.isRunning());
    // Its TCP port was given back: a server can take it now.
    sameHttp.httpPort = 0;
    // Takes the same TCP port, with the HTTP port cleared, and must start.
    RemoteServer fourth(TestDispatcher(), sameHttp);
    EXPECT_NO_THROW(fourth.start());

    // The failed starts left the first server working.
    EXPECT_EQ(ConnectTo(first, RemoteTransport::Http)->call("TTest", "Echo", {RemoteValue::integer(1)}).result,
              RemoteValue::integer(1));
}

class RemoteHttpServerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestCounter::alive = 0; }

    // Called by each test after SetUp, with its own options. The httplib client talks to the new
    // server's HTTP port.
    void start(RemoteServerOptions options)
    {
        server = std::make_unique<RemoteServer>(TestDispatcher(), std::move(options));
        server->start();
        raw = std::make_unique<httplib::Client>("127.0.0.1", server->httpPort());
    }

    // The session header is sent only when a token is given. The path lets a test aim at something
    // other than /rpc.
    httplib::Result post(const std::string &body, const std::string &token = {}, const std::string &path = "/rpc")
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("X-Dravenor-Session", token);
        return raw->Post(path, headers, body, "application/json");
    }

    // Reads the body as a reply. std::get throws if the body decodes to any other kind of message.
    static QString errorIn(const httplib::Result &result)
    {
        const auto reply = std::get<RemoteReply>(
            RemoteWire::decodeServerMessage(QByteArray::fromStdString(result->body), RemoteTransport::Http));
        return reply.failure ? reply.failure->message : "(no failure)";
    }

    std::unique_ptr<RemoteServer> server;
    std::unique_ptr<httplib::Client> raw;
};

TEST_F(RemoteHttpServerTest, MalformedRequestsGetAJsonErrorAndHarmNothing)
{
    RemoteServerOptions options = LoopbackOptions();
    options.maxMessageBytes = 1000;
    start(options);
    auto bystander = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*bystander);
    bystander->call("TCounter", "Next");

    // Each malformed body gets an HTTP status and a reply whose message contains the expected
    // text. 1001 spaces exceed the 1000-byte limit, which gives 413 instead of 400.
    const struct
    {
        std::string body;
        int status;
        const char *message;
    } cases[] = {
        {"", 400, "no valid JSON"},
        {"not json", 400, "no valid JSON"},
        {"[1,2]", 400, "not a JSON object"},
        {R"({"class":"TTest","args":[]})", 400, "\"method\" of a call"},
        {R"({"class":"TTest","method":"Echo","args":"x"})", 400, "\"args\" of a call must be an array"},
        {R"({"class":"TTest","method":"Echo","args":[{"bytes":"%%%"}]})", 400, "Base64"},
        {R"({"id":"7","class":"TTest","method":"Echo","args":[1]})", 400, "\"id\" of a call must be an integer"},
        {std::string(1001, ' '), 413, "The request is larger than 1000 bytes."},
    };
    for (const auto &c : cases) {
        const auto result = post(c.body);
        ASSERT_TRUE(result) << c.message;
        EXPECT_EQ(result->status, c.status) << c.message;
        EXPECT_TRUE(errorIn(result).contains(QLatin1String(c.message))) << errorIn(result).toStdString();
    }
    const auto wrongPath = post(R"({"class":"TTest","method":"Echo","args":[1]})", {}, "/other");
    EXPECT_EQ(wrongPath->status, 404);
    EXPECT_EQ(EnglishLineOf(errorIn(wrongPath)), "Unknown path: calls go to POST /rpc.");
    const auto get = raw->Get("/rpc");
    EXPECT_EQ(get->status, 404);

    // A well-formed token that names no session gets 410.
    const auto unknown = post(R"({"class":"TTest","method":"Echo","args":[1]})", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(unknown->status, 410);
    EXPECT_EQ(EnglishLineOf(errorIn(unknown)), "The session is unknown or has expired.");

    EXPECT_EQ(bystander->call("TCounter", "Next").result, RemoteValue::integer(2));
}

TEST_F(RemoteHttpServerTest, TheTokenInTheHeaderCarriesTheLoggedInSession)
{
    RemoteServerOptions options = LoopbackOptions();
    options.maxHttpSessions = 2;
    start(options);
    const std::string next = R"({"class":"TCounter","method":"Next","args":[]})";
    const std::string login = R"({"class":"TSecure","method":"Login","args":[7]})";

    // Without a login the session ends with its call.
    EXPECT_EQ(post(next)->body, R"({"out":[],"result":1})");
    EXPECT_FALSE(post(next)->has_header("X-Dravenor-Session"));
    EXPECT_EQ(TestCounter::alive, 0);

    const auto first = post(login);
    ASSERT_EQ(first->status, 200);
    const std::string token = first->get_header_value("X-Dravenor-Session");
    // The token is 32 characters long. An id sent with a call comes back in the reply, and the
    // same token is returned with each answer.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(post(next, token)->body, R"({"out":[],"result":1})");
    const auto again = post(R"({"id":9,"class":"TCounter","method":"Next","args":[]})", token);
    EXPECT_EQ(again->body, R"({"id":9,"out":[],"result":2})");
    EXPECT_EQ(again->get_header_value("X-Dravenor-Session"), token);

    const auto other = post(login);
    EXPECT_NE(other->get_header_value("X-Dravenor-Session"), token);
    EXPECT_EQ(post(next, other->get_header_value("X-Dravenor-Session"))->body, R"({"out":[],"result":1})");

    // A third login is over the limit of 2, so it gets 503, while an existing session goes on
    // being served.
    const auto overLimit = post(login);
    EXPECT_EQ(overLimit->status, 503);
    EXPECT_EQ(EnglishLineOf(errorIn(overLimit)), "The server already holds its limit of 2 sessions.");
    EXPECT_EQ(post(next, token)->status, 200);
}

TEST_F(RemoteHttpServerTest, ProgressTravelsInsideTheAnswer)
{
    start(LoopbackOptions());
    // Over HTTP the progress values travel inside the answer body, next to the error.
    const auto result = post(R"({"class":"TTest","method":"Progress","args":[2,true]})");
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"error":{"kind":"error","message":"Failed after its progress."},"progress":[1,2]})");
}

// A small answer leaves in one send, and an interim "100 Continue" leaves before the server
// waits for the body; an answer larger than what is kept back arrives whole.
TEST_F(RemoteHttpServerTest, AnswersKeptBackForOneSendStillArriveInTime)
{
    start(LoopbackOptions());
    const QByteArray body = R"({"class":"TTest","method":"Echo","args":[1]})";
    const RemoteSocket::Handle socket = RemoteSocket::connectTo("127.0.0.1", server->httpPort(), 2s);
    // Sends only the head, with Expect: 100-continue. The interim answer must arrive before the
    // body is sent.
    RemoteSocket::sendAll(socket, "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                  "Expect: 100-continue\r\nContent-Length: "
                                      + QByteArray::number(body.size()) + "\r\n\r\n");
    const std::optional<QByteArray> interim = RemoteSocket::receiveSome(socket, 5s);
    ASSERT_TRUE(interim) << "no interim answer before the body";
    EXPECT_TRUE(interim->startsWith("HTTP/1.1 100 Continue\r\n\r\n")) << interim->toStdString();
    RemoteSocket::sendAll(socket, body);
    // Whatever followed the interim answer in the same read counts as the start of the real
    // answer.
    QByteArray answer = interim->mid(interim->indexOf("\r\n\r\n") + 4);
    while (!answer.endsWith(R"({"out":[],"result":1})")) {
        const std::optional<QByteArray> more = RemoteSocket::receiveSome(socket, 5s);
        ASSERT_TRUE(more && !more->isEmpty()) << answer.toStdString();
        answer += *more;
    }
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();

    auto client = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*client);
    // 200000 characters is larger than what is kept back for one send.
    const RemoteValue large = RemoteValue::text(QString(200000, QLatin1Char('x')));
    EXPECT_EQ(client->call("TTest", "Echo", {large}).result, large);
}

TEST_F(RemoteHttpServerTest, AnIdleSessionEndsAfterTheTimeout)
{
    RemoteServerOptions options = LoopbackOptions();
    // A session that makes no calls for 1.5 s is ended.
    options.sessionTimeout = 1500ms;
    start(options);
    auto client = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*client);
    EXPECT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(1));
    // Calls keep a session alive beyond the timeout: the client that calls on logged in first,
    // and outlives a session that logged in after it and was ended for idling.
    auto idle = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*idle);
    EXPECT_EQ(idle->call("TCounter", "Next").result, RemoteValue::integer(1));
    int expected = 1;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // Keeps the client calling until the idle session ends, seen when alive drops below 2. The
    // loop gives up after one minute.
    while (TestCounter::alive == 2 && std::chrono::steady_clock::now() < giveUp)
        ASSERT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(++expected));
    EXPECT_EQ(EnglishLineOf(errorOf([&] { idle->call("TCounter", "Next"); })),
              "The session is unknown or has expired.");
    // The client still works; with no further calls it then times out too, and alive reaches 0.
    EXPECT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(++expected));
    EXPECT_TRUE(WaitFor([] { return TestCounter::alive == 0; }));
    EXPECT_EQ(EnglishLineOf(errorOf([&] { client->call("TCounter", "Next"); })),
              "The session is unknown or has expired.");
    EXPECT_FALSE(client->isOpen());

    client = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*client);
    EXPECT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(1));
}

TEST_F(RemoteHttpServerTest, ACallLongerThanTheTimeoutKeepsItsSession)
{
    RemoteServerOptions options = LoopbackOptions();
    options.sessionTimeout = 1000ms;
    start(options);
    auto client = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*client);
    client->call("TCounter", "Next");
    // The 2500 ms Sleep is longer than the 1000 ms timeout, yet the counter goes on at 2, so the
    // session survived.
    EXPECT_EQ(client->call("TTest", "Sleep", {RemoteValue::integer(2500)}).result, RemoteValue::boolean(true));
    EXPECT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(2));
}

} // namespace

namespace {

// Requests sent back to back in one piece are answered in order on the same connection; one
// that asks to close, or an HTTP/1.0 one that does not ask to stay, is the last.
TEST_F(RemoteHttpServerTest, RequestsInOnePieceAreAnsweredInOrderAndCloseEndsTheConnection)
{
    start(LoopbackOptions());
    // fields are placed before Content-Length, so a test can add Connection: close.
    const auto request = [](int value, const QByteArray &version, const QByteArray &fields) {
        const QByteArray body = R"({"class":"TTest","method":"Echo","args":[)" + QByteArray::number(value) + "]}";
        return "POST /rpc " + version + "\r\nHost: x\r\n" + fields + "Content-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    };
    // Collects every byte until the server closes. Ten seconds of silence returns a marker in
    // place of the answers.
    const auto answersUntilClosed = [&](const QByteArray &requests) {
        const RemoteSocket::Handle socket = RemoteSocket::connectTo("127.0.0.1", server->httpPort(), 2s);
        RemoteSocket::sendAll(socket, requests);
        QByteArray answers;
        for (;;) {
            const std::optional<QByteArray> more = RemoteSocket::receiveSome(socket, 10s);
            if (!more)
                return QByteArray("(the connection stayed open)");
            if (more->isEmpty())
                return answers;
            answers += *more;
        }
    };

    // The third request asks to close, so only three answers come back and the fourth request is
    // never answered.
    const QByteArray answers = answersUntilClosed(request(1, "HTTP/1.1", "") + request(2, "HTTP/1.1", "")
                                                  + request(3, "HTTP/1.1", "Connection: close\r\n")
                                                  + request(4, "HTTP/1.1", ""));
    EXPECT_EQ(answers.count("HTTP/1.1 200 OK"), 3) << answers.toStdString();
    const qsizetype one = answers.indexOf(R"("result":1)");
    const qsizetype two = answers.indexOf(R"("result":2)");
    const qsizetype three = answers.indexOf(R"("result":3)");
    EXPECT_TRUE(one >= 0 && one < two && two < three) << answers.toStdString();
    EXPECT_TRUE(answers.endsWith("Connection: close\r\n\r\n" R"({"out":[],"result":3})")) << answers.toStdString();

    // An HTTP/1.0 request without keep-alive ends the connection after the first answer, which is
    // still headed HTTP/1.1.
    const QByteArray old = answersUntilClosed(request(5, "HTTP/1.0", "") + request(6, "HTTP/1.0", ""));
    EXPECT_EQ(old.count("HTTP/1.1 200 OK"), 1) << old.toStdString();
}

// An answer of frames goes out in chunks while its call runs; to an HTTP/1.0 request, which
// knows no chunks, the same frames go to the end of the connection.
TEST_F(RemoteHttpServerTest, AnAnswerOfFramesToAnHttp10RequestEndsWithTheConnection)
{
    start(LoopbackOptions());
    // Two pieces of 100000 bytes each.
    const QByteArray call = R"({"id":1,"class":"TTest","method":"Data","args":[2,100000,false]})";
    const auto answer = [&](const QByteArray &version) {
        const RemoteSocket::Handle socket = RemoteSocket::connectTo("127.0.0.1", server->httpPort(), 2s);
        RemoteSocket::sendAll(socket, "POST /rpc " + version + "\r\nConnection: close\r\nContent-Length: "
                                          + QByteArray::number(call.size()) + "\r\n\r\n" + call);
        QByteArray bytes;
        while (const std::optional<QByteArray> more = RemoteSocket::receiveSome(socket, 10s)) {
            if (more->isEmpty())
                break;
            bytes += *more;
        }
        return bytes;
    };
    EXPECT_TRUE(answer("HTTP/1.1").contains("\r\nTransfer-Encoding: chunked\r\n"));

    const QByteArray old = answer("HTTP/1.0");
    const qsizetype bodyStart = old.indexOf("\r\n\r\n") + 4;
    ASSERT_GT(bodyStart, 4) << old.toStdString();
    const QByteArray head = old.first(bodyStart);
    EXPECT_TRUE(head.contains("Content-Type: application/x-dravenor-frames\r\n")) << head.toStdString();
    EXPECT_FALSE(head.contains("Content-Length") || head.contains("Transfer-Encoding")) << head.toStdString();
    RemoteFrame::Decoder frames(1 << 20);
    frames.append(QByteArrayView(old).sliced(bodyStart));
    QList<QByteArray> payloads;
    while (std::optional<QByteArray> payload = frames.next())
        payloads.append(*payload);
    // The five frames are a data header, the 'a' piece, a data header, the 'b' piece and the
    // reply. No partial frame may be left over.
    ASSERT_EQ(payloads.size(), 5);
    EXPECT_EQ(payloads[1], QByteArray(100000, 'a'));
    EXPECT_EQ(payloads[3], QByteArray(100000, 'b'));
    const auto reply = std::get<RemoteReply>(RemoteWire::decodeServerMessage(payloads[4], RemoteTransport::Http));
    EXPECT_EQ(reply.result, RemoteValue::integer(2));
    EXPECT_FALSE(frames.hasPartialFrame());
}

// The server ends a connection after its share of requests; the client opens another for the
// next call and its session goes on.
TEST_F(RemoteHttpServerTest, TheClientOpensAnotherConnectionWhenTheServerEndsOne)
{
    start(LoopbackOptions());
    auto client = ConnectTo(*server, RemoteTransport::Http);
    LogIn(*client);
    // 1100 calls span connections that the server ends along the way. The counter keeps rising, so
    // one session carried across all of them.
    for (int expected = 1; expected <= 1100; ++expected)
        ASSERT_EQ(client->call("TCounter", "Next").result, RemoteValue::integer(expected));
}

} // namespace
