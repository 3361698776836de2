/*
 * Runs count AdminClient threads that each save new orders in a loop until stop. Under m_mutex
 * each thread records the key and time of every acknowledged save and the text of every refusal,
 * while the two counters are atomics that can be read without the lock. The constructor makes all
 * the clients before it starts any thread. stop must join the threads before the clients are
 * destroyed, and the destructor calls it. FillOrders and ServeFrom prepare a database and a
 * server's settings for such runs.
 */
#include "tests/server/support/OrderWriters.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace std::chrono_literals;

OrderWriters::OrderWriters(const ServerProcess &server, int count, std::chrono::milliseconds pause) : m_pause(pause)
{
    // Even indices use TCP and odd ones HTTP: count 3 gives TCP, HTTP, TCP.
    for (int writer = 0; writer < count; ++writer)
        m_clients.push_back(
            std::make_unique<AdminClient>(server, writer % 2 == 0 ? RemoteTransport::Tcp : RemoteTransport::Http));
    // client refers to an element of m_clients, which no longer grows, so the reference stays
    // valid for the life of the thread.
    for (auto &client : m_clients)
        m_threads.emplace_back([this, &client] { write(*client); });
}

OrderWriters::~OrderWriters()
{
    stop();
}

void OrderWriters::stop()
{
    m_stopping = true;
    for (std::thread &thread : m_threads)
        thread.join();
    // Clearing the list means a second stop, such as the destructor's after an explicit call, has
    // nothing left to join.
    m_threads.clear();
}

OrderWriters::Clock::time_point OrderWriters::lastAcknowledged() const
{
    std::lock_guard lock(m_mutex);
    // Returns a default time_point, the clock's epoch, when nothing has been acknowledged.
    return m_times.isEmpty() ? Clock::time_point() : m_times.last();
}

std::optional<OrderWriters::Clock::time_point> OrderWriters::firstAcknowledgedAfter(Clock::time_point moment) const
{
    std::lock_guard lock(m_mutex);
    // upper_bound needs m_times sorted, and it is: each time comes from the steady clock while the
    // appending thread holds the lock. A time equal to moment does not count as after it.
    const auto it = std::upper_bound(m_times.begin(), m_times.end(), moment);
    return it == m_times.end() ? std::nullopt : std::optional(*it);
}

QSet<int> OrderWriters::acknowledged() const
{
    std::lock_guard lock(m_mutex);
    return m_keys;
}

int OrderWriters::refusedCount(const QString &saying) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    // Sums every refusal whose text contains saying: "busy" counts both "database busy" and "busy
    // disk".
    for (auto it = m_refusals.cbegin(); it != m_refusals.cend(); ++it)
        if (it.key().contains(saying))
            count += it.value();
    return count;
}

QString OrderWriters::firstRefusal() const
{
    std::lock_guard lock(m_mutex);
    return m_firstRefusal;
}

QHash<QString, int> OrderWriters::refusals() const
{
    std::lock_guard lock(m_mutex);
    return m_refusals;
}

void OrderWriters::write(AdminClient &client)
{
    while (!m_stopping) {
        QString refusal;
        try {
            // The reception's registration of a new order, as the administrator (2).
            const int key = client.saveReception(0, 1, 0, QStringLiteral("w"), QStringLiteral("1:930:20261214"), 2);
            // A positive key is an acknowledged save; any other result takes the client's error
            // message as the refusal.
            if (key > 0) {
                {
                    std::lock_guard lock(m_mutex);
                    m_keys.insert(key);
                    m_times.append(Clock::now());
                    ++m_acknowledgedCount;
                }
                if (m_pause.count() > 0)
                    std::this_thread::sleep_for(m_pause);
                // Skips the refusal bookkeeping and its 20 ms wait.
                continue;
            }
            refusal = client.errorMessage();
        } catch (const ConnectionLost &lost) {
            // ADD_FAILURE is non-fatal, so only this writer stops and the others keep writing.
            ADD_FAILURE() << "a writer lost its connection: " << lost.message().toStdString();
            return;
        } catch (const AppError &error) {
            refusal = error.message();
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_firstRefusal.isEmpty())
                m_firstRefusal = refusal;
            ++m_refusals[refusal];
            ++m_refusedCount;
        }
        std::this_thread::sleep_for(20ms);
    }
}

void FillOrders(const QString &database, int count)
{
    db::Connection connection(database);
    connection.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
    // ?1 is count, so the CTE makes i from 1 to count. The photo columns hold numbers zero-padded
    // to 250, 250 and 249 characters, and the minus sign counts within the width: -1 becomes '-',
    // then 248 zeros, then '1'.
    connection.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                       "INSERT INTO Orders (Order_id, Order_StatusId, Patient_name_e, Photo_1, Photo_2, Photo_3) "
                       "SELECT i, 1, 'patient ' || i, printf('%0250d', i), printf('%0250d', -i), printf('%0249d', i) "
                       "FROM n"),
        {count});
}

void ServeFrom(ServerProcess &server, const ServedFolders &folders)
{
    // On failure ASSERT_TRUE returns from this function only, so the caller must check
    // HasFatalFailure itself. The copy fails if folders.database already exists.
    ASSERT_TRUE(QFile::copy(server.databasePath(), folders.database));
    FillOrders(folders.database, 1);
    // Setting 2 points the server's document storage at folders.documents; OR REPLACE overwrites
    // any row that already has that id.
    db::Connection(folders.database)
        .execute(QStringLiteral("INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                "User_ID) VALUES (2, 'Storage path', ?1, 0, 0)"),
                 {folders.documents});
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), folders.database);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"),
                  QString::number(folders.connectionsPerAddress));
    // Converted to whole MiB, rounded down: 1.5 MiB becomes 1.
    server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"),
                  QString::number(folders.databaseDiskReserveBytes / (1024 * 1024)));
    server.setEnvironment(QStringLiteral("TMPDIR"), folders.temporary);
}
