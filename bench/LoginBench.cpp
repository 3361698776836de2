// What failed logins cost the server and the other sessions, against the real DravenorSvr:
//  - the answer time of a wrong password and of a name that no account holds (they should match,
//    so that the time does not tell which names exist);
//  - the answer times of another client's HTTP calls while 16 clients each send a wrong login
//    over HTTP every second (or as soon as the last one is answered, when that takes longer);
//  - the answer times of a right login from a quiet address while 48 others send wrong passwords
//    without pause, two connections each, checked at the real cost (the login's own hash at the
//    test servers' low cost, so that its time is its wait for a place among the checks).
//
//   login_bench [seconds of the attack, default 5]

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "tests/server/support/LoginFlood.h"
#include "tests/server/support/PeerConnection.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const QString Security = QStringLiteral("TUserSecurity");

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printFigures(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-44s %6zu calls  median %8.1f ms  max %8.1f ms\n", what, times.size(), times[times.size() / 2],
                times.back());
}

// Each attempt comes from an address of its own, so that no limit of the throttle is reached.
std::vector<double> loginTimes(const ServerProcess &server, int subnet, const QString &name)
{
    std::vector<double> times;
    for (int host = 1; host <= 40; ++host) {
        PeerConnection peer(QStringLiteral("127.0.%1.%2").arg(subnet).arg(host), server.tcpPort());
        const Clock::time_point start = Clock::now();
        peer.call(Security, QStringLiteral("Login_User"), {UL(name), UL(QStringLiteral("a wrong guess"))});
        times.push_back(millisecondsSince(start));
    }
    return times;
}

// A well-behaved client that opens a new HTTP connection for each call, as a client does when its
// connection has been idle.
// Failed calls are counted and timed like the others.
std::vector<double> callTimes(const ServerProcess &server, std::chrono::seconds duration)
{
    std::vector<double> times;
    int failures = 0;
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end) {
        const Clock::time_point start = Clock::now();
        try {
            server.connect(RemoteTransport::Http)->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"));
        } catch (const AppError &) {
            ++failures;
        }
        times.push_back(millisecondsSince(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (failures > 0)
        std::printf("  (%d of these calls failed)\n", failures);
    return times;
}

// A right login from a quiet address, three times, while a flood of wrong passwords goes on.
void rightLoginsDuringAFlood()
{
    ServerProcess server;
    // Names that no account holds are checked against a hash made at the server's cost.
    server.hashPasswordsQuickly(false);
    if (!server.start()) {
        std::fprintf(stderr, "The server did not start: %s\n", qPrintable(server.errorOutput()));
        return;
    }
    std::vector<double> times;
    int answered = 0;
    {
        LoginFlood flood(server.tcpPort(), 48, 2);
        if (!flood.waitUntilFlooding(8)) {
            std::fprintf(stderr, "The flood did not start within a minute\n");
            return;
        }
        for (int login = 0; login < 3; ++login) {
            const Clock::time_point start = Clock::now();
            PeerConnection office(QStringLiteral("127.0.0.1"), server.tcpPort());
            if (!office.call(Security, QStringLiteral("Login_User"), {UL(QStringLiteral("Admin")), UL(ServerProcess::AdminPassword)})
                     .result.toBool())
                std::printf("  (a right login was refused)\n");
            times.push_back(millisecondsSince(start));
        }
        answered = flood.answered();
        // The checks still waiting would take seconds to end.
        server.stop(SIGKILL);
    }
    printFigures("a right login, 96 connections guessing", times);
    std::printf("wrong passwords answered by then: %d\n", answered);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::chrono::seconds duration(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    ServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "The server did not start: %s\n", qPrintable(server.errorOutput()));
        return 1;
    }

    loginTimes(server, 3, QStringLiteral("Admin")); // the first unknown name makes the stand-in hash
    printFigures("wrong password of an existing user", loginTimes(server, 1, QStringLiteral("Admin")));
    printFigures("a name that no account holds", loginTimes(server, 2, QStringLiteral("nobody at all")));

    printFigures("a client's calls, no attack", callTimes(server, duration));

    std::atomic<bool> attacking = true;
    std::atomic<int> attempts = 0;
    std::vector<std::thread> attackers;
    for (int attacker = 0; attacker < 16; ++attacker) {
        attackers.emplace_back([&] {
            try {
                while (attacking) {
                    const Clock::time_point next = Clock::now() + std::chrono::seconds(1);
                    // A connection of its own for each attempt: an idle connection kept open would
                    // hold an HTTP worker by itself.
                    server.connect(RemoteTransport::Http)
                        ->call(Security, QStringLiteral("Login_User"), {UL(QStringLiteral("Admin")), UL(QStringLiteral("guess"))});
                    ++attempts;
                    std::this_thread::sleep_until(next);
                }
            } catch (const AppError &error) {
                std::fprintf(stderr, "An attacker stopped: %s\n", qPrintable(error.message()));
            }
        });
    }
    printFigures("a client's calls, 16 clients guessing", callTimes(server, duration));
    attacking = false;
    for (std::thread &attacker : attackers)
        attacker.join();
    std::printf("failed logins answered during the attack: %d\n", attempts.load());
    rightLoginsDuringAFlood();
    return 0;
}
