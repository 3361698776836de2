#include "foundation/utils/Encodings.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/PeerConnection.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WideRowSql.h"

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
// against the user's statements. A user without rights whose statements make rows of hundreds of
// megabytes raises the server's memory by no more than a statement's bound, and his sessions
// together by no more than the bound of all statements.
namespace {

constexpr qint64 MiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer shadows every byte and keeps freed blocks in quarantine: the server's resident
// memory tells nothing of what its statements hold, so the drills check only their refusals.
constexpr bool ResidentMemoryTells = false;
#else
constexpr bool ResidentMemoryTells = true;
#endif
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

const QString ClerkPassword = QStringLiteral("clerk's pass");

// How a call reads a provider's rows.
enum class Reading { Data, Pages };

const char *NameOf(Reading reading)
{
    return reading == Reading::Data ? "GetProviderData" : "GetProviderPages";
}

const char *NameOf(RemoteTransport transport)
{
    return transport == RemoteTransport::Tcp ? "TCP" : "HTTP";
}

// The refusal of a provider whose one row holds the columns' values of 1 MiB; empty when the call
// answered rows.
QString RefusalOfWideRow(AdminClient &client, int columns, Reading reading)
{
    try {
        if (reading == Reading::Data)
            client.readData(QStringLiteral("Wide"), WideRowSql(columns));
        else
            client.readPages(QStringLiteral("Wide"), WideRowSql(columns), [](QByteArray) {});
    } catch (const AppError &error) {
        return error.message();
    }
    return QString();
}

// The bound that stopped a statement: its own of memory or that of all statements together,
// named in both languages, or a bound of time, its preparing's or its run's, where a machine too
// slow to reach a bound of memory in time stops it.
enum class Bound { Statement, AllStatements, Time, None };

Bound BoundNamedBy(const QString &refusal)
{
    const bool bilingual = refusal.contains(QStringLiteral("\nاستهلك"));
    if (refusal.startsWith(QStringLiteral("The statement took more than 128 MiB")) && bilingual)
        return Bound::Statement;
    if (refusal.startsWith(QStringLiteral("The users' statements together took more than 512 MiB")) && bilingual)
        return Bound::AllStatements;
    if (refusal.startsWith(QStringLiteral("The statement ran longer than"))
        || refusal.startsWith(QStringLiteral("Preparing the statement took longer than")))
        return Bound::Time;
    return Bound::None;
}

class WideRows : public testing::Test
{
protected:
    void SetUp() override
    {
        // The centre that the other users' saves name, and an order.
        FillOrders(server.databasePath(), 1);
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("24"));
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(3, QStringLiteral("Clerk"), ClerkPassword);
    }

    ServerProcess server;
};

// A user without rights reads one row of 500 or 250 values of 1 MiB, over each transport and
// each way of reading: the engine makes the row's values between two looks of the progress
// handler, which let it take 1,005 MB of the server's memory before it stopped the statement.
// Refused at the value that passes the bound, it raises the server's memory by less than 256 MiB.
TEST_F(WideRows, OneCallRaisesTheServersMemoryByLessThanTwiceTheStatementsBound)
{
    for (const int columns : {500, 250}) {
        for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
            for (const Reading reading : {Reading::Data, Reading::Pages}) {
                SCOPED_TRACE(testing::Message()
                             << columns << " columns, " << NameOf(transport) << ", " << NameOf(reading));
                AdminClient clerk(server, transport, QStringLiteral("Clerk"), ClerkPassword);
                ASSERT_TRUE(server.resetPeakMemory());
                const qint64 before = server.statusBytes("VmRSS:");
                const QString refusal = RefusalOfWideRow(clerk, columns, reading);
                const qint64 grown = server.statusBytes("VmHWM:") - before;
                std::printf("[  figure  ] a row of %d values of 1 MiB, %s, %s: the server's memory rose by %lld MiB "
                            "at its peak\n",
                            columns, NameOf(transport), NameOf(reading), grown / MiB);
                const Bound bound = BoundNamedBy(refusal);
                EXPECT_TRUE(bound == Bound::Statement || bound == Bound::Time) << refusal.toStdString();
                if (ResidentMemoryTells) {
                    EXPECT_LT(grown, 256 * MiB);
                }
            }
        }
    }
    if (!ResidentMemoryTells)
        std::printf("[  note    ] the server's memory is not checked under the address sanitizer\n");
}

// Eight sessions of the same user read such rows at once, over both transports and both ways:
// each is refused at a bound, most at that of all statements together, and the server's memory
// rises by less than 1 GiB (it reached 6 GB before).
TEST_F(WideRows, EightSessionsAtOnceRaiseTheServersMemoryByLessThanAGibibyte)
{
    constexpr int Sessions = 8;
    std::vector<std::unique_ptr<AdminClient>> clerks;
    for (int session = 0; session < Sessions; ++session)
        clerks.push_back(std::make_unique<AdminClient>(server,
                                                       session % 2 ? RemoteTransport::Http : RemoteTransport::Tcp,
                                                       QStringLiteral("Clerk"), ClerkPassword));
    ASSERT_TRUE(server.resetPeakMemory());
    const qint64 before = server.statusBytes("VmRSS:");
    std::latch start(Sessions);
    QString refusals[Sessions];
    std::vector<std::thread> threads;
    for (int session = 0; session < Sessions; ++session) {
        threads.emplace_back([&, session] {
            start.arrive_and_wait();
            refusals[session] =
                RefusalOfWideRow(*clerks[session], 500, session / 2 % 2 ? Reading::Pages : Reading::Data);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const qint64 grown = server.statusBytes("VmHWM:") - before;
    int stopped[int(Bound::None) + 1] = {};
    for (const QString &refusal : refusals) {
        const Bound bound = BoundNamedBy(refusal);
        ++stopped[int(bound)];
        EXPECT_NE(bound, Bound::None) << refusal.toStdString();
    }
    std::printf("[  figure  ] %d sessions at once, each a row of 500 values of 1 MiB: the server's memory rose by %lld "
                "MiB at its peak; %d stopped at the bound of all statements, %d at their own, %d at a bound of time\n",
                Sessions, grown / MiB, stopped[int(Bound::AllStatements)], stopped[int(Bound::Statement)],
                stopped[int(Bound::Time)]);
    if (ResidentMemoryTells) {
        EXPECT_LT(grown, 1024 * MiB);
    }
}

// A row of values of 1 MiB that passes the statement's bound, all held at once for its DISTINCT,
// where a text may put a subquery.
const QString PassingRow = QStringLiteral("(SELECT count(*) FROM (SELECT DISTINCT * FROM (%1)))").arg(WideRowSql(200));

// What a call answered of its refusal: the error of its reply, or the session's error message
// when it answered that it failed (Exec: false, InsertWithNextID: 0).
QString RefusalOf(AdminClient &client, const std::function<bool()> &call)
{
    try {
        return call() ? QString() : client.errorMessage();
    } catch (const AppError &error) {
        return error.message();
    }
}

// A client statement refused memory ends its own call wherever it runs: a lookup on a reader's
// connection; an Exec of a read, whose refusal undoes the batch writer's whole transaction, and
// of a write, whose refusal undoes its own writes, and the lookup of InsertWithNextID, all in the
// batch. Beside them four users save orders all along: each save that was acknowledged is stored,
// and none hears of another's refusal.
TEST_F(WideRows, ARefusalEndsOnlyItsOwnCallWhereverItsStatementRuns)
{
    AdminClient clerk(server, RemoteTransport::Tcp, QStringLiteral("Clerk"), ClerkPassword);
    AdminClient admin(server, RemoteTransport::Http);
    const QString anyRow = QStringLiteral(" = -1 OR ") + PassingRow + QStringLiteral(" < 0");
    const int ordersBefore = admin.lookup(QStringLiteral("Orders"), QStringLiteral("count(*)"), {}).toInt();
    OrderWriters writers(server, 4);
    struct Case {
        const char *name;
        AdminClient &client;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"DLookup", clerk, [&] { return !clerk.lookup(QStringLiteral("secUsers"), PassingRow, {}).isNull(); }},
        {"Exec of a read", clerk, [&] { return clerk.exec(WideRowSql(200)); }},
        {"Exec of a write", admin,
         [&] { return admin.exec(QStringLiteral("UPDATE Centers SET Name_e = Name_e WHERE Center_id") + anyRow); }},
        {"InsertWithNextID", admin,
         [&] {
             return admin.insertWithNextId(QStringLiteral("Orders"), QStringLiteral("Order_id"),
                                           QStringLiteral("Order_id") + anyRow,
                                           QStringLiteral("INSERT INTO Orders (Order_id) VALUES (?1)"))
                    > 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = RefusalOf(c.client, c.call);
        std::printf("[  figure  ] %s past the statement's bound answered \"%s\"\n", c.name,
                    qPrintable(refusal.section(QLatin1Char('\n'), 0, 0)));
        // A machine too slow to reach the bound in time stops the statement at a bound of time.
        EXPECT_TRUE((EnglishLineOf(refusal).contains(QStringLiteral("128 MiB of the server's memory"))
                     && ArabicLineOf(refusal).contains(QStringLiteral("استهلك الاستعلام")))
                    || refusal.contains(QStringLiteral("longer than")))
            << refusal.toStdString();
    }
    writers.stop();
    EXPECT_EQ(writers.refusedCount(QStringLiteral("MiB")), 0) << writers.firstRefusal().toStdString();
    EXPECT_EQ(writers.refusedCount(QStringLiteral("undone")), 0) << writers.firstRefusal().toStdString();
    EXPECT_GT(writers.acknowledgedCount(), 0) << writers.firstRefusal().toStdString();
    EXPECT_EQ(admin.lookup(QStringLiteral("Orders"), QStringLiteral("count(*)"), {}).toInt(),
              ordersBefore + writers.acknowledgedCount())
        << "every acknowledged save is stored, and no other";
}

// The ini's bound of a client statement's time is the one that stops it, and the refusal names
// it in both languages: a count that would run for ever.
TEST(StatementTimeServed, AClientStatementStopsAtTheBoundThatTheIniSets)
{
    ServerProcess server;
    server.setIni(QStringLiteral("Limits"), QStringLiteral("StatementTimeout"), QStringLiteral("300"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient client(server, RemoteTransport::Tcp);
    QString refusal;
    try {
        client.readData(QStringLiteral("Endless"), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                                                  "i + 1 FROM n) SELECT count(*) AS c FROM n"));
    } catch (const AppError &error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("The statement ran longer than 300 ms and was stopped.\n"
                                      "استغرقت العبارة أكثر من 300 مللي ثانية فأُوقفت."));
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

} // namespace
