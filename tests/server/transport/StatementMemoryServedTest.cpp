#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/PeerConnection.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// One user's statements and paged reads beside many logins: each login's password check takes
// 64 MiB of the server's memory while it runs, four at a time, and none of that is counted
// against the user's statements.
namespace {

constexpr qint64 MiB = 1024 * 1024;
// Logins at once, from four addresses (a server takes 16 connections from one).
constexpr int Logins = 16;
constexpr int Addresses = 4;
constexpr int Waves = 2;

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

// A read that one user repeats while the others log in, on a session of its own.
struct Reader {
    const char *name;
    RemoteTransport transport;
    std::function<void(AdminClient &)> read;
};

// A count that takes the engine a fraction of a second and holds nothing.
const QString Counting = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < 1000000) SELECT count(*) AS c FROM n");
// 50,000 rows of about 200 bytes, sent in pages.
const QString Rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < 50000) SELECT i, printf('%.*c', 200, 'x') AS v FROM n");

// Sixteen administrators log in at once, twice over, with the password hashed at the real cost,
// while one user counts over HTTP and reads rows in pages over HTTP and TCP without pause: no
// read is stopped for memory.
TEST(StatementMemoryServed, OtherUsersLoginsStopNoStatementNorPagedRead)
{
    ServerProcess server;
    server.hashPasswordsQuickly(false);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    {
        // The administrator's password hashed anew, at the real cost.
        AdminClient admin(server, RemoteTransport::Tcp);
        const QString adminId =
            admin.lookup(QStringLiteral("secUsers"), QStringLiteral("User_id"), QStringLiteral("User_name = 'Admin'"));
        const RemoteValue reset =
            admin.callUserSecurity(QStringLiteral("SetUserPassword"),
                                   {RemoteValue::integer(adminId.toInt()), UL(ServerProcess::AdminPassword)});
        ASSERT_TRUE(reset.toBool());
    }

    const Reader readers[] = {
        {"counts over HTTP", RemoteTransport::Http,
         [](AdminClient &client) {
             EXPECT_TRUE(client.readData(QStringLiteral("Counting"), Counting).contains(QStringLiteral("1000000")));
         }},
        {"paged reads over HTTP", RemoteTransport::Http,
         [](AdminClient &client) { client.readPages(QStringLiteral("Rows"), Rows, [](QByteArray) {}); }},
        {"paged reads over TCP", RemoteTransport::Tcp,
         [](AdminClient &client) { client.readPages(QStringLiteral("Rows"), Rows, [](QByteArray) {}); }},
    };
    constexpr int ReaderCount = int(std::size(readers));
    std::vector<std::unique_ptr<AdminClient>> sessions;
    for (const Reader &reader : readers)
        sessions.push_back(std::make_unique<AdminClient>(server, reader.transport));
    std::vector<std::unique_ptr<PeerConnection>> loginPeers;
    for (int login = 0; login < Logins; ++login)
        loginPeers.push_back(std::make_unique<PeerConnection>(QStringLiteral("127.0.0.%1").arg(2 + login % Addresses),
                                                              server.tcpPort()));
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());

    std::atomic<bool> loggingIn = true;
    std::mutex refusalsMutex;
    QStringList refusals;
    int reads[ReaderCount] = {};
    std::vector<std::thread> readerThreads;
    for (int r = 0; r < ReaderCount; ++r) {
        readerThreads.emplace_back([&, r] {
            // Once at least, also when a busy machine runs this thread only after the logins.
            do {
                try {
                    readers[r].read(*sessions[r]);
                } catch (const AppError &error) {
                    const std::lock_guard lock(refusalsMutex);
                    refusals << QStringLiteral("%1: %2").arg(QLatin1String(readers[r].name), error.message());
                }
                ++reads[r];
            } while (loggingIn);
        });
    }
    std::atomic<int> loggedIn = 0;
    for (int wave = 0; wave < Waves; ++wave) {
        std::latch start(Logins);
        std::vector<std::thread> logins;
        for (int login = 0; login < Logins; ++login) {
            logins.emplace_back([&, login] {
                start.arrive_and_wait();
                if (loginPeers[login]
                        ->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                               {UL(QStringLiteral("Admin")), UL(ServerProcess::AdminPassword)})
                        .result.toBool())
                    ++loggedIn;
            });
        }
        for (std::thread &login : logins)
            login.join();
    }
    loggingIn = false;
    for (std::thread &reader : readerThreads)
        reader.join();

    const qint64 grown = memory.peak();
    std::printf("[  figure  ] %d waves of %d logins at once (the server's memory rose by %lld MiB at its peak): ",
                Waves, Logins, grown / MiB);
    for (int r = 0; r < ReaderCount; ++r)
        std::printf("%d %s%s", reads[r], readers[r].name, r + 1 < ReaderCount ? ", " : "");
    std::printf("; %lld stopped%s%s\n", qlonglong(refusals.size()), refusals.isEmpty() ? "" : ": ",
                qPrintable(refusals.join(QStringLiteral("; "))));
    EXPECT_EQ(loggedIn, Waves * Logins);
    // A busy machine may stop a read at the bound of its preparing or of its run.
    for (const QString &refusal : std::as_const(refusals))
        EXPECT_TRUE(refusal.contains(QStringLiteral("longer than"))) << refusal.toStdString();
}

} // namespace
