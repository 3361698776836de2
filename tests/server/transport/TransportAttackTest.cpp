#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/Version.h"
#include "platform/remote/RemoteFrame.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/PeerConnection.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/transport/RawPeer.h"
#include "tests/support/ErrorText.h"
#include "tests/support/QtPrinters.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <iostream>
#include <latch>
#include <list>
#include <thread>

// Anonymous peers that try to stop the real server from serving, and what a well-behaved
// client gets meanwhile. Attackers connect from 127.0.0.2, the well-behaved client from
// 127.0.0.1.
namespace {

using namespace std::chrono_literals;

constexpr const char *Attacker = "127.0.0.2";
// Only to end a test that fails instead of hanging, however busy the machine; no outcome depends
// on it.
constexpr auto Patience = 60s;

const RemoteValue Version = RemoteValue::text(ProgramVersion);

QList<RemoteValue> LoginArgs(const QString &password = ServerProcess::AdminPassword)
{
    return {RemoteValue::text(EncodeUrlLetterPairs("Admin")), RemoteValue::text(EncodeUrlLetterPairs(password))};
}

const QList<RemoteValue> CountUsersArgs = {RemoteValue::text(EncodeLetterPairs("secUsers")),
                                           RemoteValue::text(EncodeUrlLetterPairs(""))};

class TransportAttack : public ::testing::Test
{
protected:
    void start(const QList<std::pair<QString, QString>> &limits = {})
    {
        for (const auto &[key, value] : limits)
            server.setIni("Limits", key, value);
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    }

    quint16 port(RemoteTransport transport) const
    {
        return transport == RemoteTransport::Tcp ? server.tcpPort() : server.httpPort();
    }

    std::unique_ptr<RemoteConnection> loggedIn(RemoteTransport transport) const
    {
        auto client = server.connect(transport);
        EXPECT_EQ(client->call("TUserSecurity", "Login_User", LoginArgs()).result, RemoteValue::boolean(true));
        return client;
    }

    std::unique_ptr<httplib::Client> http() const
    {
        RemoteSocket::ignoreBrokenPipeSignal();
        auto client = std::make_unique<httplib::Client>("127.0.0.1", server.httpPort());
        client->set_read_timeout(Patience);
        return client;
    }

    ServerProcess server;
};

httplib::Result post(httplib::Client &client, const QByteArray &call, const std::string &token = {})
{
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("X-Dravenor-Session", token);
    return client.Post("/rpc", headers, call.toStdString(), "application/json");
}

QByteArray callText(const char *className, const char *method, const QList<RemoteValue> &args)
{
    return RemoteWire::encodeCall({std::nullopt, className, method, args});
}

TEST_F(TransportAttack, HangingTcpConnectionsTakeOnlyTheShareOfTheirAddress)
{
    start();
    std::list<RawPeer> hanging;
    for (int i = 0; i < 100; ++i)
        hanging.emplace_back(Attacker, server.tcpPort()).send(QByteArray("\0\0", 2));

    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result, Version);
    EXPECT_TRUE(server.logText().contains("connections from 127.0.0.2"));
}

TEST_F(TransportAttack, AFullTcpServerEndsTheLongestIdleConnectionThatHasNotLoggedIn)
{
    start({{"Connections", "4"}});
    std::list<RawPeer> idle;
    for (int i = 0; i < 4; ++i)
        idle.emplace_back(Attacker, server.tcpPort());

    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result, Version);
    EXPECT_TRUE(idle.front().readUntilClosed(Patience)) << "the oldest idle connection was ended";
    idle.clear();

    // Logged-in connections are never ended for another.
    std::vector<std::unique_ptr<RemoteConnection>> users;
    for (int i = 0; i < 4; ++i)
        users.push_back(loggedIn(RemoteTransport::Tcp));
    EXPECT_EQ(EnglishErrorOf([&] { server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion"); }),
              "The server already serves its limit of 4 connections.");
    for (const auto &user : users)
        EXPECT_EQ(user->call("TMethodAdmin", "DCount", CountUsersArgs).result, RemoteValue::integer(2));
}

struct StallCase
{
    const char *name;
    RemoteTransport transport;
    QByteArray bytes; // sent one at a time, 100 ms apart: longer than the test waits
};

void PrintTo(const StallCase &stall, std::ostream *os)
{
    *os << stall.name;
}

class StalledConnection : public TransportAttack, public ::testing::WithParamInterface<StallCase>
{};

TEST_P(StalledConnection, IsClosedByTheServer)
{
    start({{"MessageTimeout", "300"}, {"AnonymousIdleTimeout", "600"}});
    const StallCase &stall = GetParam();
    const RawPeer peer(Attacker, port(stall.transport));
    EXPECT_TRUE(peer.dribbleUntilClosed(stall.bytes, 100ms, Patience));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, StalledConnection,
    ::testing::Values(StallCase{"SilentTcp", RemoteTransport::Tcp, {}},
                      StallCase{"TwoBytesOfAFrame", RemoteTransport::Tcp, QByteArray("\0\0", 2)},
                      StallCase{"AFrameByteByByte", RemoteTransport::Tcp,
                                RemoteFrame::encode(RemoteWire::encodeCall(
                                    {1, "TMethodAdmin", "GetVersion", {RemoteValue::text(QString(300, 'x'))}}))},
                      StallCase{"HeadersByteByByte", RemoteTransport::Http,
                                "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "X-Padding: " + QByteArray(300, 'x') + "\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Anonymous connections come one after the other after the login: once the server has ended the
// last, the logged-in one has idled as long as all of them, well past their limit.
TEST_F(TransportAttack, ALoggedInTcpConnectionMayIdleLongerThanAnAnonymousOne)
{
    start({{"AnonymousIdleTimeout", "300"}});
    auto user = loggedIn(RemoteTransport::Tcp);
    for (int anonymous = 0; anonymous < 3; ++anonymous) {
        EXPECT_TRUE(RawPeer(Attacker, server.tcpPort()).readUntilClosed(Patience))
            << "anonymous connection " << anonymous << " was ended";
    }
    EXPECT_EQ(user->call("TMethodAdmin", "DCount", CountUsersArgs).result, RemoteValue::integer(2));
}

// A logged-in TCP connection ends when idle past the sessions' limit, as an HTTP session does, and
// its calls keep it. The one that calls on logged in first: it would end first without its calls.
TEST_F(TransportAttack, ALoggedInTcpConnectionEndsWhenIdlePastTheSessionLimit)
{
    start({{"SessionTimeout", "3000"}});
    auto calling = loggedIn(RemoteTransport::Tcp);
    auto idle = loggedIn(RemoteTransport::Tcp);
    const auto giveUp = std::chrono::steady_clock::now() + Patience;
    while (!server.logText().contains("the session has ended") && std::chrono::steady_clock::now() < giveUp) {
        EXPECT_EQ(calling->call("TMethodAdmin", "DCount", CountUsersArgs).result, RemoteValue::integer(2));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(server.logText().contains("the session has ended")) << server.logText().toStdString();
    EXPECT_NE(errorOf([&] { idle->call("TMethodAdmin", "DCount", CountUsersArgs); }), "(no error)");
    EXPECT_EQ(calling->call("TMethodAdmin", "DCount", CountUsersArgs).result, RemoteValue::integer(2));
}

TEST_F(TransportAttack, SlowHttpRequestsFromManyAddressesDoNotStopOtherClients)
{
    // More slow requests than the server has threads: the one that has waited longest ends.
    start({{"Connections", "8"}});
    const SlowRequests slow({"127.0.0.2", "127.0.0.3", "127.0.0.4"}, server.httpPort(), 20, 500ms);

    auto client = std::make_unique<RemoteConnection>();
    client->setTimeout(Patience);
    client->open(server.endpoint(RemoteTransport::Http));
    EXPECT_EQ(EnglishErrorOf([&] { EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, Version); }),
              "(no error)");
}

TEST_F(TransportAttack, TheHttpPortQueuesABurstOfConnections)
{
    start();
    constexpr int Burst = 300;
    // A stopped server accepts nothing: the kernel's queue alone takes the burst.
    ASSERT_EQ(kill(static_cast<pid_t>(server.processId()), SIGSTOP), 0);
    std::vector<RawPeer> burst;
    for (int i = 0; i < Burst; ++i)
        burst.push_back(RawPeer::startConnecting(Attacker, server.httpPort()));
    const auto established = [&] {
        return std::count_if(burst.begin(), burst.end(), [](const RawPeer &peer) { return peer.isEstablished(); });
    };
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (established() < Burst && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    const auto count = established();
    kill(static_cast<pid_t>(server.processId()), SIGCONT);
    EXPECT_EQ(count, Burst);
}

TEST_F(TransportAttack, AnonymousHttpRequestsLeaveNoSessionBehind)
{
    start({{"Sessions", "20"}});
    auto raw = http();
    for (int i = 0; i < 50; ++i) {
        const auto answer = post(*raw, callText("TMethodAdmin", "GetVersion", {}));
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        EXPECT_FALSE(answer->has_header("X-Dravenor-Session"));
    }
    EXPECT_EQ(loggedIn(RemoteTransport::Http)->call("TMethodAdmin", "DCount", CountUsersArgs).result,
              RemoteValue::integer(2));
}

TEST_F(TransportAttack, EveryLoginGivesTheHttpSessionANewToken)
{
    start();
    auto raw = http();
    const auto login = [&](const std::string &token, const QString &password) {
        return post(*raw, callText("TUserSecurity", "Login_User", LoginArgs(password)), token);
    };
    const auto count = [&](const std::string &token) {
        return post(*raw, callText("TMethodAdmin", "DCount", CountUsersArgs), token);
    };

    const auto first = login({}, ServerProcess::AdminPassword);
    const std::string token = first->get_header_value("X-Dravenor-Session");
    ASSERT_EQ(token.size(), 32u);
    const auto again = login(token, ServerProcess::AdminPassword);
    const std::string renewed = again->get_header_value("X-Dravenor-Session");
    EXPECT_EQ(renewed.size(), 32u);
    EXPECT_NE(renewed, token);
    EXPECT_EQ(count(token)->status, 410);
    EXPECT_EQ(count(renewed)->body, R"({"out":[],"result":2})");

    // A failed login leaves the session anonymous, and so ends it.
    const auto failed = login(renewed, "wrong");
    EXPECT_EQ(failed->body, R"({"out":[],"result":false})");
    EXPECT_FALSE(failed->has_header("X-Dravenor-Session"));
    EXPECT_EQ(count(renewed)->status, 410);

    // The client library follows the new token.
    auto client = loggedIn(RemoteTransport::Http);
    EXPECT_EQ(client->call("TUserSecurity", "Login_User", LoginArgs()).result, RemoteValue::boolean(true));
    EXPECT_EQ(client->call("TMethodAdmin", "DCount", CountUsersArgs).result, RemoteValue::integer(2));
}

TEST_F(TransportAttack, BeforeLoginAMessageIsSmall)
{
    start();
    // A TCP frame header that announces 32 MiB - 1.
    const RawPeer tcp(Attacker, server.tcpPort());
    tcp.send(QByteArray("\x01\xff\xff\xff", 4));
    const auto notice = tcp.readUntilClosed(Patience);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains("exceeds the limit of 65536 bytes")) << notice->toStdString();

    // An HTTP body announced larger, or sent in chunks.
    const RawPeer announced(Attacker, server.httpPort());
    announced.send("POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                   "Content-Length: 1048576\r\n\r\n");
    const auto refusal = announced.readUntilClosed(Patience);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith("HTTP/1.1 413")) << refusal->toStdString();
    EXPECT_TRUE(refusal->contains("The request is larger than 65536 bytes."));

    auto raw = http();
    int chunks = 0;
    const auto chunked = raw->Post(
        "/rpc",
        [&chunks](size_t, httplib::DataSink &sink) {
            static const std::string chunk(64 * 1024, ' ');
            if (++chunks > 16)
                sink.done();
            else
                sink.write(chunk.data(), chunk.size());
            return true;
        },
        "application/json");
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->status, 413);
}

TEST_F(TransportAttack, AfterLoginAMessageMayBeLarge)
{
    start();
    const RemoteValue large = RemoteValue::text(QString(100 * 1024, 'x'));
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        auto user = loggedIn(transport);
        // Read whole and answered: its text is past what any argument of a line takes.
        EXPECT_EQ(EnglishErrorOf([&] { user->call("TMethodAdmin", "GetVersion", {large}); }),
                  "Argument 1 of TMethodAdmin.GetVersion holds more than 65536 characters, the most it takes; the "
                  "call was not run.");
        EXPECT_EQ(user->call("TMethodAdmin", "GetVersion").result, Version);
    }
}

TEST_F(TransportAttack, AChunkedBodyCountsAgainstTheLimit)
{
    start();
    auto raw = http();
    const auto login = post(*raw, callText("TUserSecurity", "Login_User", LoginArgs()));
    httplib::Headers headers{{"X-Dravenor-Session", login->get_header_value("X-Dravenor-Session")}};
    qint64 sent = 0;
    const auto chunked = raw->Post(
        "/rpc", headers,
        [&sent](size_t, httplib::DataSink &sink) {
            static const std::string chunk(1024 * 1024, ' ');
            if (sent > 40 * 1024 * 1024)
                sink.done();
            else if (sink.write(chunk.data(), chunk.size()))
                sent += static_cast<qint64>(chunk.size());
            return true;
        },
        "application/json");
    // The server stops reading at the limit: the answer is 413, or the connection ends.
    if (chunked) {
        EXPECT_EQ(chunked->status, 413);
    }
}

// A second user beside the administrator, logged in on its own connection.
std::unique_ptr<RemoteConnection> SecondUser(const ServerProcess &server, RemoteConnection &admin)
{
    const auto text = [](const QString &value) { return RemoteValue::text(EncodeUrlLetterPairs(value)); };
    const QString password = QStringLiteral("second's pass");
    admin.call("TUserSecurity", "UpdateAccountInfo",
               {RemoteValue::integer(3), text("3|Second|1|FALSE|FALSE|FALSE|FALSE|FALSE|FALSE"), text({})});
    admin.call("TMethodAdmin", "Exec", {text("UPDATE secUsers SET Parent_id = 1 WHERE User_id = 3")});
    admin.call("TUserSecurity", "SetUserPassword", {RemoteValue::integer(3), text(password)});
    auto second = server.connect(RemoteTransport::Tcp);
    EXPECT_EQ(second->call("TUserSecurity", "Login_User", {text("Second"), text(password)}).result,
              RemoteValue::boolean(true));
    return second;
}

bool IsInFlightRefusal(const QString &message)
{
    return message.contains("bytes of calls in flight") && message.contains("قيد التنفيذ");
}

// Two frames of 32 MiB that have only begun to arrive take all that one user may have in flight:
// that user's next call is read away unkept and refused as a call, on TCP and on HTTP (a 429),
// and the client's connection goes on; another user is served meanwhile, and the user again
// once the frames have gone.
TEST_F(TransportAttack, OneUsersCallsInFlightAreBoundedWhileOthersAreServed)
{
    start();
    auto admin = loggedIn(RemoteTransport::Tcp);
    const auto second = SecondUser(server, *admin);
    std::list<PeerConnection> hanging;
    for (int frame = 0; frame < 2; ++frame) {
        PeerConnection &peer = hanging.emplace_back(QStringLiteral("127.0.0.1"), server.tcpPort());
        ASSERT_EQ(peer.call("TUserSecurity", "Login_User", LoginArgs()).result, RemoteValue::boolean(true));
        const auto header = RemoteFrame::header(32 * 1024 * 1024);
        peer.send(QByteArrayView(header.data(), header.size()));
        peer.send("{\"id\":");
    }
    const std::array<std::unique_ptr<RemoteConnection>, 2> users{loggedIn(RemoteTransport::Tcp),
                                                                  loggedIn(RemoteTransport::Http)};
    // The server takes the two headers on threads of their own: the answer that is no longer
    // the version comes within the wait.
    const auto answerUntil = [&](RemoteConnection &user, bool refused) {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        QString answer;
        do
            answer = errorOf([&] { EXPECT_EQ(user.call("TMethodAdmin", "GetVersion").result, Version); });
        while ((answer == "(no error)") == refused && std::chrono::steady_clock::now() < deadline);
        return answer;
    };
    for (const auto &user : users) {
        const QString refusal = answerUntil(*user, true);
        EXPECT_TRUE(IsInFlightRefusal(refusal)) << refusal.toStdString();
    }
    EXPECT_EQ(second->call("TMethodAdmin", "GetVersion").result, Version);

    hanging.clear();
    for (const auto &user : users)
        EXPECT_EQ(answerUntil(*user, false), "(no error)");
}

// Sixteen frames of 31.5 MB sent at once by one user: the server's memory grows by a bounded
// amount (the figure is printed), and every connection goes on.
TEST_F(TransportAttack, SixteenLargeFramesOfOneUserTakeABoundedShareOfTheServersMemory)
{
    constexpr qint64 MiB = 1024 * 1024;
    constexpr int Frames = 16;
    start();
    std::vector<std::unique_ptr<PeerConnection>> peers;
    for (int frame = 0; frame < Frames; ++frame) {
        // Eight to an address: an address has at most sixteen connections.
        peers.push_back(std::make_unique<PeerConnection>(frame < Frames / 2 ? "127.0.0.3" : "127.0.0.4", server.tcpPort()));
        ASSERT_EQ(peers.back()->call("TUserSecurity", "Login_User", LoginArgs()).result, RemoteValue::boolean(true));
    }
    const QByteArray payload = RemoteWire::encodeCall(
        {1, "TUserSecurity", "IsUserNameValid", {RemoteValue::integer(0), RemoteValue::text(QString(31'500'000, 'x'))}});
    const auto header = RemoteFrame::header(payload.size());
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());

    std::latch sending(Frames);
    std::atomic<int> refused = 0;
    std::atomic<int> served = 0;
    std::vector<std::thread> senders;
    for (const auto &peer : peers) {
        senders.emplace_back([&, connection = peer.get()] {
            sending.arrive_and_wait();
            connection->send(QByteArrayView(header.data(), header.size()));
            connection->send(payload);
            const RemoteReply reply = connection->reply();
            // A frame read whole is answered: its long text is refused as past its argument's bound.
            if (!reply.failure || reply.failure->message.contains(QStringLiteral("the most it takes")))
                ++served;
            else if (IsInFlightRefusal(reply.failure->message))
                ++refused;
            else
                ADD_FAILURE() << reply.failure->message.toStdString();
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    const qint64 growth = memory.peak();
    std::cout << Frames << " frames of 31.5 MB of one user at once: the server's memory grew by " << growth / MiB
              << " MiB at its peak; " << served << " served, " << refused << " refused\n";
    EXPECT_EQ(served + refused, Frames);
    for (const auto &peer : peers)
        EXPECT_EQ(peer->call("TMethodAdmin", "GetVersion").result, Version);
    ExpectResidentBytesUnder(growth, 512 * MiB);
}

// A frame of 31.5 MB that holds millions of tiny values: its text is refused while it is parsed,
// before those values take twenty times its size.
TEST_F(TransportAttack, ACallOfMillionsOfValuesIsRefusedBeforeTheyTakeMemory)
{
    constexpr qint64 MiB = 1024 * 1024;
    start();
    PeerConnection peer(QStringLiteral("127.0.0.1"), server.tcpPort());
    ASSERT_EQ(peer.call("TUserSecurity", "Login_User", LoginArgs()).result, RemoteValue::boolean(true));
    QByteArray values;
    values.reserve(31'500'000);
    while (values.size() < 31'500'000)
        values.append("0,");
    const QByteArray call = R"({"id":2,"class":"TMethodAdmin","method":"GetVersion","args":[)" + values + "0]}";
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());

    peer.send(RemoteFrame::encode(call));
    const RemoteReply notice = peer.reply();
    ASSERT_TRUE(notice.failure);
    EXPECT_TRUE(notice.failure->message.contains("more than 1024 values")) << notice.failure->message.toStdString();
    ExpectResidentBytesUnder(memory.peak(), 128 * MiB);
}

TEST_F(TransportAttack, ACallCarriesAtMost64Arguments)
{
    start();
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        auto client = server.connect(transport);
        EXPECT_TRUE(errorOf([&] {
                        client->call("TMethodAdmin", "GetVersion", QList<RemoteValue>(65, RemoteValue()));
                    }).contains("at most 64 arguments"));
    }
}

} // namespace

namespace {

// Id 0 is the server's notices': a call that takes it is malformed, on TCP (a notice, then the
// connection ends) and on HTTP (a 400) alike, and is not run.
TEST_F(TransportAttack, ACallWithTheNoticesIdIsRefused)
{
    start();
    const QByteArray call = RemoteWire::encodeCall({0, "TMethodAdmin", "GetVersion", {}});
    const RawPeer tcp(Attacker, server.tcpPort());
    tcp.send(RemoteFrame::encode(call));
    const auto notice = tcp.readUntilClosed(Patience);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains("reserved for the server's notices")) << notice->toStdString();
    EXPECT_FALSE(notice->contains(ProgramVersion));

    auto raw = http();
    const auto answer = post(*raw, call);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_NE(answer->body.find("reserved for the server's notices"), std::string::npos) << answer->body;
}

} // namespace
