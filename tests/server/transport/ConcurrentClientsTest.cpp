#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/QuickPasswordHashes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

// Many clients writing and reading at once through the real server over TCP: every write
// succeeds or fails with its own error and is checked against its own user's rights, whatever
// the others in its batch do.
namespace {

constexpr int Clients = 30;
constexpr int RowsEach = 20;

QString RowName(int client, int row)
{
    return QStringLiteral("c%1-r%2").arg(client).arg(row);
}

QString InsertStatus(int key, const QString &name)
{
    return QStringLiteral("INSERT INTO Units (Unit_id, name_a, name_e) VALUES (%1, '%2', '%2')").arg(key).arg(name);
}

// Writes the client's rows one by one and reads each back; every fifth row also sends a text
// whose second insert collides with the row just written: the Exec fails whole, its first insert
// undone with it, and nothing else of the batch it ran in is touched.
void WriteAndRead(AdminClient &admin, int client)
{
    for (int row = 0; row < RowsEach; ++row) {
        const int key = 1000 + client * RowsEach + row;
        ASSERT_TRUE(admin.exec(InsertStatus(key, RowName(client, row)))) << admin.errorMessage().toStdString();
        EXPECT_EQ(admin.lookup("Units", "name_e", QStringLiteral("Unit_id = %1").arg(key)), RowName(client, row));
        if (row % 5 != 0)
            continue;
        const int undone = 5000 + client * RowsEach + row;
        EXPECT_FALSE(admin.exec(QStringLiteral("%1; %2").arg(InsertStatus(undone, QStringLiteral("undone")),
                                                             InsertStatus(key, QStringLiteral("again")))));
        EXPECT_TRUE(admin.errorMessage().contains(QStringLiteral("UNIQUE"))) << admin.errorMessage().toStdString();
    }
}

// User 3, "Driver", listed on the units' screen with the rights given (none by default): a
// screen left out of a user's list would be open to him.
void AddDriver(const ServerProcess &server, const QString &password, int unitsRights = 0)
{
    const QuickPasswordHashes quick;
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                    "VALUES (3, 1, 'Driver', ?1, 0)"),
                     {HashPassword(password)});
    database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                    "VALUES (3, 1, 'Units_List', ?1)"),
                     {unitsRights});
}

QStringList StoredNames(const ServerProcess &server)
{
    QStringList written;
    db::Connection database(server.databasePath());
    db::Statement rows = database.prepare(
        QStringLiteral("SELECT name_e FROM Units WHERE Unit_id >= 1000 ORDER BY name_e COLLATE BINARY"));
    while (rows.next())
        written.append(rows.toText(0));
    return written;
}

TEST(ConcurrentClients, EveryRowWrittenAtOnceIsThereExactlyOnce)
{
    ServerProcess server;
    server.setIni("Limits", "ConnectionsPerAddress", QString::number(Clients)); // all come from 127.0.0.1
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    // One after another: logins under way at once count against the throttle of failed logins.
    std::vector<std::unique_ptr<AdminClient>> sessions;
    for (int client = 0; client < Clients; ++client)
        sessions.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    std::vector<std::thread> clients;
    for (int client = 0; client < Clients; ++client) {
        clients.emplace_back([&sessions, client] {
            try {
                WriteAndRead(*sessions[client], client);
            } catch (const std::exception &error) {
                ADD_FAILURE() << "client " << client << ": " << error.what();
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    sessions.clear();
    EXPECT_EQ(server.stop(), 0);

    QStringList expected;
    for (int client = 0; client < Clients; ++client) {
        for (int row = 0; row < RowsEach; ++row)
            expected.append(RowName(client, row));
    }
    expected.sort();
    EXPECT_EQ(StoredNames(server), expected);
}

// A user without rights writes beside administrators: his writes share their batches, and run
// on the thread of whichever session holds the batch's turn, yet each is checked against the
// rights of its own session.
TEST(ConcurrentClients, EachWriteOfABatchIsCheckedAgainstItsOwnUsersRights)
{
    const QString driverPassword = QStringLiteral("driver's pass");
    ServerProcess server;
    server.setIni("Limits", "ConnectionsPerAddress", QString::number(Clients));
    AddDriver(server, driverPassword);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    const auto isDriver = [](int client) { return client % 2 == 1; };
    std::vector<std::unique_ptr<AdminClient>> sessions;
    for (int client = 0; client < Clients; ++client)
        sessions.push_back(isDriver(client) ? std::make_unique<AdminClient>(server, RemoteTransport::Tcp,
                                                                            QStringLiteral("Driver"), driverPassword)
                                            : std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    std::vector<std::thread> clients;
    for (int client = 0; client < Clients; ++client) {
        clients.emplace_back([&, client] {
            for (int row = 0; row < RowsEach; ++row) {
                const int key = 1000 + client * RowsEach + row;
                EXPECT_EQ(sessions[client]->exec(InsertStatus(key, RowName(client, row))), !isDriver(client))
                    << "client " << client << ": " << sessions[client]->errorMessage().toStdString();
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    sessions.clear();
    EXPECT_EQ(server.stop(), 0);

    QStringList expected;
    for (int client = 0; client < Clients; client += 2) {
        for (int row = 0; row < RowsEach; ++row)
            expected.append(RowName(client, row));
    }
    expected.sort();
    EXPECT_EQ(StoredNames(server), expected);
}

// A user's rights are kept between his calls, yet a right that an administrator gives or takes
// away holds from the user's next call.
TEST(ConcurrentClients, ARightGivenOrTakenHoldsFromTheUsersNextCall)
{
    const QString driverPassword = QStringLiteral("driver's pass");
    ServerProcess server;
    AddDriver(server, driverPassword);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient admin(server, RemoteTransport::Tcp);
    AdminClient driver(server, RemoteTransport::Tcp, QStringLiteral("Driver"), driverPassword);
    const auto setDriversRight = [&](int features) {
        ASSERT_TRUE(admin.exec(QStringLiteral("UPDATE secUsersList SET Features = %1 WHERE User_id = 3").arg(features)))
            << admin.errorMessage().toStdString();
    };

    EXPECT_FALSE(driver.exec(InsertStatus(1001, QStringLiteral("refused"))));
    setDriversRight(3); // open and add
    EXPECT_TRUE(driver.exec(InsertStatus(1002, QStringLiteral("given")))) << driver.errorMessage().toStdString();
    EXPECT_TRUE(driver.exec(InsertStatus(1003, QStringLiteral("kept")))) << driver.errorMessage().toStdString();
    setDriversRight(1);
    EXPECT_FALSE(driver.exec(InsertStatus(1004, QStringLiteral("taken"))));
    EXPECT_EQ(admin.lookup("Units", "count(*)", QStringLiteral("Unit_id > 1000")), QStringLiteral("2"));
}

// Ten sessions of one user send, again and again, statements that write on and on, beside the
// laboratory's writers. Each such statement is stopped at the short bound of a client's texts and
// fails alone, and every other write, also one that shared its batch, is stored. The user's
// writes take one place in the write line whatever his sessions, and that place stays shut a second
// after a statement was stopped: however many sessions he has, at most one of his statements a
// second holds the others up. The test prints their times; the write-turn bench holds the goal.
TEST(ConcurrentClients, OneUsersStatementsStoppedAtTheirBoundHoldTheOthersUpOneAtATime)
{
    using Clock = std::chrono::steady_clock;
    constexpr int Writers = 10;
    constexpr int Endless = 10;
    constexpr auto Writing = std::chrono::seconds(3);
    constexpr int RowsPerWriter = 3000;
    const QString driverPassword = QStringLiteral("driver's pass");
    ServerProcess server;
    server.setIni("Limits", "ConnectionsPerAddress", QString::number(Writers + Endless));
    server.useTheUsualWriteTurn();
    AddDriver(server, driverPassword, 3); // open and add
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    std::vector<std::unique_ptr<AdminClient>> sessions;
    for (int client = 0; client < Writers + Endless; ++client)
        sessions.push_back(client < Writers ? std::make_unique<AdminClient>(server, RemoteTransport::Tcp)
                                            : std::make_unique<AdminClient>(server, RemoteTransport::Tcp,
                                                                            QStringLiteral("Driver"), driverPassword));
    std::atomic<int> writing = Writers;
    std::vector<int> rows(Writers, 0);
    std::vector<std::vector<double>> times(Writers);
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int client = 0; client < Writers; ++client) {
        clients.emplace_back([&, client] {
            // Keys within the column's Smallint.
            for (int row = 0; Clock::now() < start + Writing && row < RowsPerWriter; ++row) {
                const int key = 1000 + client * RowsPerWriter + row;
                const auto called = Clock::now();
                EXPECT_TRUE(sessions[client]->exec(InsertStatus(key, RowName(client, row))))
                    << "client " << client << ": " << sessions[client]->errorMessage().toStdString();
                times[client].push_back(std::chrono::duration<double, std::milli>(Clock::now() - called).count());
                rows[client] = row + 1;
            }
            --writing;
        });
    }
    std::atomic<int> stopped = 0;
    for (int client = Writers; client < Writers + Endless; ++client) {
        clients.emplace_back([&, client] {
            AdminClient &endless = *sessions[client];
            do {
                // The call fails as a whole: its reply is the error. It may also wait behind the
                // user's other sessions for longer than a writer waits for its turn.
                QString error;
                try {
                    endless.exec(QStringLiteral(
                        "INSERT INTO Units (Unit_id, name_a, name_e) SELECT n + 900000, 'never', 'never' FROM (WITH "
                        "RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT n FROM c) WHERE n < 0"));
                } catch (const AppError &failure) {
                    error = failure.message();
                }
                if (error.contains(QStringLiteral("longer than 200 ms")))
                    ++stopped;
                else
                    EXPECT_EQ(EnglishLineOf(error), QStringLiteral("database is locked"));
            } while (writing > 0);
        });
    }
    for (std::thread &client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sessions.clear();
    EXPECT_EQ(server.stop(), 0);

    std::vector<double> all;
    for (const std::vector<double> &each : times)
        all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    ASSERT_FALSE(all.empty());
    const double p99 = all[std::min(all.size() - 1, size_t(0.99 * double(all.size())))];
    std::printf("%d writers beside %d sessions of one user whose statements run to their bound: %zu writes, p50 %.1f "
                "ms, p99 %.1f ms, longest %.1f ms; %d of the user's statements stopped at the bound\n",
                Writers, Endless, all.size(), all[all.size() / 2], p99, all.back(), stopped.load());
    EXPECT_GT(stopped, 0);
    EXPECT_LE(stopped, int(seconds) + 1) << "in " << seconds << " s";

    QStringList expected;
    for (int client = 0; client < Writers; ++client) {
        for (int row = 0; row < rows[client]; ++row)
            expected.append(RowName(client, row));
    }
    expected.sort();
    EXPECT_EQ(StoredNames(server), expected);
}

} // namespace
