#pragma once

#include "tests/server/support/ServerProcess.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class AdminClient;

// Clients inserting orders one after another, half over TCP and half over HTTP, until stopped:
// the other users' writes beside whatever a test makes the server do. Each waits the pause
// after an acknowledged write (none: it writes on at once); a refused write is counted and
// tried again 20 ms later; a lost connection fails the test.
class OrderWriters
{
public:
    using Clock = std::chrono::steady_clock;

    OrderWriters(const ServerProcess &server, int count, std::chrono::milliseconds pause = {});
    ~OrderWriters();

    void stop();

    int acknowledgedCount() const { return m_acknowledgedCount; }
    int refusedCount() const { return m_refusedCount; }
    // The refusals whose text says it: a busy machine may stop a write at its time bound, while
    // "full" is a disk that another part of the server took.
    int refusedCount(const QString &saying) const;
    Clock::time_point lastAcknowledged() const;
    // When the first write after the moment was acknowledged.
    std::optional<Clock::time_point> firstAcknowledgedAfter(Clock::time_point moment) const;
    QSet<int> acknowledged() const;
    QString firstRefusal() const;
    // Every refusal heard, with how often.
    QHash<QString, int> refusals() const;

private:
    void write(AdminClient &client);

    std::vector<std::unique_ptr<AdminClient>> m_clients;
    std::vector<std::thread> m_threads;
    std::chrono::milliseconds m_pause;
    std::atomic<bool> m_stopping = false;
    mutable std::mutex m_mutex;
    QSet<int> m_keys;
    // When each write was acknowledged, in order.
    QList<Clock::time_point> m_times;
    QString m_firstRefusal;
    QHash<QString, int> m_refusals;
    std::atomic<int> m_acknowledgedCount = 0;
    std::atomic<int> m_refusedCount = 0;
};

// Orders 1 to count, each with three long picture paths: some 800 bytes a row in the pages.
void FillOrders(const QString &database, int count);

// Where the server keeps its files, on a disk that a test chose, for writers beside other callers.
struct ServedFolders {
    QString database;
    QString documents;
    QString temporary;
    int connectionsPerAddress;
    qint64 databaseDiskReserveBytes;
};

// Copies the server's database to its place with order 1, and sets the documents' folder, the
// temporary folder and the ini's bounds of connections and of the database disk's reserve.
void ServeFrom(ServerProcess &server, const ServedFolders &folders);
