#include "client/core/ServerMethodProxies.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/LoginFlood.h"
#include "tests/server/support/PeerConnection.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <latch>
#include <thread>
#include <vector>

namespace {

const QString SecurityClass = QStringLiteral("TUserSecurity");
const QString TooManyFailures = QStringLiteral("Too many failed logins from this address; try again later.");

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

RemoteValue loginFrom(PeerConnection &peer, const QString &password)
{
    return peer.call(SecurityClass, QStringLiteral("Login_User"), {UL(QStringLiteral("Admin")), UL(password)})
        .result;
}

TEST(LoginAttacksServed, AGuesserAtAnotherAddressCannotLockTheRealUserOut)
{
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    PeerConnection guesser(QStringLiteral("127.0.0.2"), server.tcpPort());
    for (int guess = 1; guess <= 6; ++guess)
        EXPECT_EQ(loginFrom(guesser, QStringLiteral("guess %1").arg(guess)), RemoteValue::boolean(false));
    // The guesser's own address is refused even the right password, and is told why.
    EXPECT_EQ(loginFrom(guesser, ServerProcess::AdminPassword), RemoteValue::boolean(false));
    EXPECT_EQ(EnglishLineOf(guesser.call(SecurityClass, QStringLiteral("ErrorMessage")).result.toText()),
              TooManyFailures);

    PeerConnection office(QStringLiteral("127.0.0.1"), server.tcpPort());
    EXPECT_EQ(loginFrom(office, ServerProcess::AdminPassword), RemoteValue::boolean(true));
}

// 48 addresses send wrong passwords without pause, two connections each, checked at the real
// cost: a right login from a quiet address is still let in, since a place among the password
// checks is kept for addresses without failures and such a login goes first. Its own hash keeps
// the test's low cost, so that its time is its wait for a place, printed with the flood's checks
// answered meanwhile (the machine's load decides both): before, it waited behind some ninety
// checks at the real cost.
TEST(LoginAttacksServed, ARightLoginFromAQuietAddressIsLetInDuringAFlood)
{
    using Clock = std::chrono::steady_clock;
    ServerProcess server;
    // Names that no account holds are checked against a hash made at the server's cost.
    server.hashPasswordsQuickly(false);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    QStringList answers;
    int answeredByThen = 0;
    {
        LoginFlood flood(server.tcpPort(), 48, 2);
        // Every connection sends, and the checks have gone round their places twice.
        ASSERT_TRUE(flood.waitUntilFlooding(8));
        for (int login = 0; login < 3; ++login) {
            const Clock::time_point asked = Clock::now();
            const int answeredBefore = flood.answered();
            PeerConnection office(QStringLiteral("127.0.0.1"), server.tcpPort());
            EXPECT_EQ(loginFrom(office, ServerProcess::AdminPassword), RemoteValue::boolean(true));
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
            answers << QStringLiteral("%1 ms (%2 wrong passwords answered meanwhile)")
                           .arg(took.count())
                           .arg(flood.answered() - answeredBefore);
        }
        answeredByThen = flood.answered();
        // The checks still waiting would take seconds to end.
        server.stop(SIGKILL);
    }
    std::cout << "[  figure  ] a right login under a flood of 96 connections sending wrong passwords: "
              << answers.join(QStringLiteral(", ")).toStdString() << " (" << answeredByThen
              << " wrong passwords checked by then)\n";
}

class ParallelGuesses : public ::testing::TestWithParam<RemoteTransport>
{};

// Eight wrong passwords sent at once against a limit of five: five are checked, three refused
// unchecked, of which the log tells the first.
TEST_P(ParallelGuesses, CannotPassTheLimitTogether)
{
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    constexpr int Guesses = 8;
    std::vector<std::unique_ptr<RemoteConnection>> connections;
    for (int guess = 0; guess < Guesses; ++guess)
        connections.push_back(server.connect(GetParam()));

    std::latch start(Guesses);
    std::vector<std::thread> guessers;
    for (int guess = 0; guess < Guesses; ++guess) {
        guessers.emplace_back([&, guess] {
            TUserSecurityClient security(*connections[guess]);
            start.arrive_and_wait();
            EXPECT_FALSE(security.Login_User(QStringLiteral("Admin"), QStringLiteral("guess %1").arg(guess)));
        });
    }
    for (std::thread &guesser : guessers)
        guesser.join();
    EXPECT_EQ(server.logText().count(QLatin1String("Failed login of")), 5);
    EXPECT_EQ(server.logText().count(QLatin1String("refused: too many failed attempts")), 1);
}

// Eight right passwords sent at once from one address (a terminal server, a proxy): only
// failures count, so every one of them logs in.
TEST_P(ParallelGuesses, RightPasswordsAtOnceAllLogIn)
{
    ServerProcess server;
    // The password hashed at the real cost: checks that take long enough to overlap.
    server.hashPasswordsQuickly(false);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    {
        PeerConnection admin(QStringLiteral("127.0.0.1"), server.tcpPort());
        ASSERT_EQ(loginFrom(admin, ServerProcess::AdminPassword), RemoteValue::boolean(true));
        ASSERT_EQ(admin.call(SecurityClass, QStringLiteral("SetUserPassword"),
                             {RemoteValue::integer(2), UL(ServerProcess::AdminPassword)})
                      .result,
                  RemoteValue::boolean(true));
    }
    constexpr int Logins = 8;
    std::vector<std::unique_ptr<RemoteConnection>> connections;
    for (int login = 0; login < Logins; ++login)
        connections.push_back(server.connect(GetParam()));

    std::latch start(Logins);
    std::atomic<int> loggedIn = 0;
    std::vector<std::thread> users;
    for (int login = 0; login < Logins; ++login) {
        users.emplace_back([&, login] {
            TUserSecurityClient security(*connections[login]);
            start.arrive_and_wait();
            if (security.Login_User(QStringLiteral("Admin"), ServerProcess::AdminPassword))
                ++loggedIn;
        });
    }
    for (std::thread &user : users)
        user.join();
    EXPECT_EQ(loggedIn, Logins);
    EXPECT_EQ(server.logText().count(QLatin1String("refused: too many failed attempts")), 0);
}

INSTANTIATE_TEST_SUITE_P(BothTransports, ParallelGuesses, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

} // namespace
