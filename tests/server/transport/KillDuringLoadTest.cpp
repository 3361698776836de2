#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The real server killed with SIGKILL while many clients write through it, over and over: every
// write it answered as stored is in the file when it starts again, whole, and the file is sound.
namespace {

constexpr int Kills = 20;
constexpr int Writers = 12;

// One acknowledged write of a client: the key it stored, 0 when the server refused it.
using Write = std::function<int(AdminClient &client, int row)>;

// How far the writers of a round are: the writes acknowledged and the writers still writing. The
// test waits until enough writes were acknowledged, or no writer writes any more, and is told so
// once: a test thread that looked every millisecond kept a busy machine's writers from running.
class RoundProgress
{
public:
    RoundProgress(int target, int writers) : m_target(target), m_writing(writers) {}

    void acknowledge()
    {
        if (++m_acknowledged == m_target)
            tell();
    }
    void writerEnded()
    {
        if (--m_writing == 0)
            tell();
    }
    // True when the target was reached, false when every writer ended before.
    bool waitForTarget()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_acknowledged >= m_target || m_writing == 0; });
        return m_acknowledged >= m_target;
    }
    int acknowledged() const { return m_acknowledged; }

private:
    void tell()
    {
        // Under the lock, so that the waiter cannot miss it between its look and its sleep.
        std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }

    const int m_target;
    std::atomic<int> m_acknowledged = 0;
    std::atomic<int> m_writing;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Writes until the connection breaks; answers the keys of the writes the server acknowledged,
// and keeps the first refusal, or the failure that ended the writes, in refusal. A write that the
// server refused or stopped (a busy machine makes a writer wait longer than its bound for the
// turn) is not acknowledged, and the next one goes on: only a lost connection ends the writes.
QList<int> WriteUntilKilled(AdminClient &client, const Write &write, RoundProgress &progress, QString &refusal)
{
    QList<int> keys;
    for (int row = 0; row < 5000; ++row) {
        try {
            const int key = write(client, row);
            if (key > 0) {
                keys.append(key);
                progress.acknowledge();
            } else if (refusal.isEmpty()) {
                refusal = client.errorMessage();
            }
        } catch (const ConnectionLost &error) {
            // The server is gone; the write under way was not acknowledged.
            if (refusal.isEmpty())
                refusal = QStringLiteral("the connection was lost: ") + error.message();
            break;
        } catch (const AppError &error) {
            if (refusal.isEmpty())
                refusal = QStringLiteral("the call failed: ") + error.message();
        }
    }
    return keys;
}

// Starts the server Kills times and kills it while Writers clients (TCP and HTTP in turn) write,
// each round once `first + step * round` writes were acknowledged, so at another moment of the
// load; answers the keys of every acknowledged write.
QSet<int> KillUnderLoad(ServerProcess &server, const Write &write, int first, int step)
{
    server.setIni("Limits", "ConnectionsPerAddress", QString::number(Writers));
    QSet<int> acknowledgedKeys;
    for (int round = 0; round < Kills; ++round) {
        SCOPED_TRACE(round);
        if (!server.start()) {
            ADD_FAILURE() << server.errorOutput().toStdString();
            break;
        }
        std::vector<std::unique_ptr<AdminClient>> clients;
        for (int writer = 0; writer < Writers; ++writer)
            clients.push_back(
                std::make_unique<AdminClient>(server, writer % 2 == 0 ? RemoteTransport::Tcp : RemoteTransport::Http));

        // However slowly a busy machine writes; a server that stops answering ends the writers
        // at their calls' timeout.
        const int before = first + step * round;
        RoundProgress progress(before, Writers);
        std::vector<QList<int>> keys(Writers);
        std::vector<QString> refusals(Writers);
        std::vector<std::thread> threads;
        for (int writer = 0; writer < Writers; ++writer)
            threads.emplace_back([&, writer] {
                keys[writer] = WriteUntilKilled(*clients[writer], write, progress, refusals[writer]);
                progress.writerEnded();
            });
        const bool stalled = !progress.waitForTarget();
        const bool serverRan = server.processId() != 0;
        server.stop(SIGKILL);
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_FALSE(stalled) << "the writers ended at " << progress.acknowledged() << " of "
                              << before << "; the writers' first refusals: "
                              << QStringList(refusals.begin(), refusals.end()).join(QStringLiteral(" | ")).toStdString()
                              << "; the server " << (serverRan ? "still ran" : "had ended") << "; its output:\n"
                              << server.errorOutput().right(3000).toStdString();
        for (const QList<int> &written : keys)
            for (int key : written)
                acknowledgedKeys.insert(key);
    }
    return acknowledgedKeys;
}

// The orders stored in the file, after the file is checked whole.
QSet<int> StoredOrders(db::Connection &database)
{
    EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSet<int> stored;
    db::Statement rows = database.prepare(QStringLiteral("SELECT Order_id FROM Orders"));
    while (rows.next())
        stored.insert(int(rows.toInt64(0)));
    return stored;
}

TEST(KillDuringLoad, NothingAcknowledgedIsLost)
{
    constexpr int AdminId = 2;
    ServerProcess server;
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
    const QSet<int> acknowledged = KillUnderLoad(
        server,
        [](AdminClient &client, int row) {
            return client.saveReception(0, 1, 0, QString::number(row), QStringLiteral("1:930:20261214"), AdminId);
        },
        100, 37);

    db::Connection database(server.databasePath());
    const QSet<int> lost = acknowledged - StoredOrders(database);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << acknowledged.size() << " acknowledged writes were lost";
    EXPECT_GE(acknowledged.size(), Kills * 100);
}

// Receptions killed under load: every order is there with both its steps, its status and its
// history row, or not at all.
TEST(KillDuringLoad, NoOrderIsLeftWithoutItsStepsAndHistory)
{
    constexpr int AdminId = 2;
    ServerProcess server;
    db::Connection(server.databasePath())
        .executeScript(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c');"
                                      "INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (1, 'd', 'd');"));
    const QSet<int> acknowledged = KillUnderLoad(
        server,
        [](AdminClient &client, int row) {
            // A new order with its driver call.
            return client.saveReception(0, 1, 1, QString::number(row), QStringLiteral("1:930:20261214;2:945:20261214"),
                                        AdminId);
        },
        40, 17);

    db::Connection database(server.databasePath());
    const QSet<int> lost = acknowledged - StoredOrders(database);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << acknowledged.size() << " acknowledged orders were lost";
    const int unwhole =
        database
            .scalar(QStringLiteral("SELECT count(*) FROM Orders O WHERE O.Order_StatusId <> %1 "
                                   "OR (SELECT count(*) FROM Order_Details D WHERE D.Order_id = O.Order_id) <> 2 "
                                   "OR (SELECT count(*) FROM Order_History H WHERE H.Order_id = O.Order_id AND "
                                   "H.Status_id = %1) <> 1")
                        .arg(OrderStatus::Export))
            .toInt();
    EXPECT_EQ(unwhole, 0) << "orders without their steps, status or history";
    EXPECT_GE(acknowledged.size(), Kills * 40);
}

} // namespace
