#pragma once

#include "platform/db/BatchWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/WalCheckpointer.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// Runs on every connection the factory opens, before any other use: the server registers its
// SQL functions through it.
using ConnectionHook = std::function<void(Connection &)>;

// Gives each thread its own connection to the configured database file, opened read-write
// without create on the thread's first use and closed when the thread ends. Changing the file
// or the hooks makes every thread open a fresh connection at its next use, so no thread keeps
// working on a file that is no longer the configured one; a thread inside a transaction keeps
// its connection until the transaction ends. Callers hold the returned pointer while they use
// the connection, so a replaced connection lives until they let go of it; they never hand it
// to another thread, which has a connection of its own (the connections run without the
// engine's mutexes). The factory's connections write in turn through one write gate, alone or
// in the batches of one shared writer connection (WriteInBatch). They keep their sorts, temporary
// tables and statement journals in memory, never in temporary files.
class ConnectionFactory
{
public:
    explicit ConnectionFactory(QString path = {}, OpenOptions options = {});
    ~ConnectionFactory();

    ConnectionFactory(const ConnectionFactory &) = delete;
    ConnectionFactory &operator=(const ConnectionFactory &) = delete;

    // An empty path means no database: connection() then throws.
    void setPath(const QString &path);
    QString path() const;
    bool hasPath() const;

    void addConnectionHook(ConnectionHook hook);
    // Runs on the thread of every writer of the factory's file that has just been given the
    // turn, before it writes (WriteGate::setBeforeWrite).
    void beforeEveryWrite(std::function<void()> hook);

    // From now on the file's write-ahead log is copied into it on a thread of the factory's own
    // (WalCheckpointer.h), never by a commit. Connections open anew at their next use, so that
    // every one reports its commits. Changing the file waits for a checkpoint under way, so no
    // connection of the factory stays on the old file.
    void checkpointInBackground(WalCheckpointer::Limits limits = {});

    // The calling thread's connection, or the shared writer connection while the thread runs a
    // write of the batch (WriteInBatch). Throws DbError when no file is configured or the file
    // cannot be opened (a hook's exception passes through as well).
    std::shared_ptr<Connection> connection();
    // Closes the calling thread's connection; the next connection() opens a new one.
    void releaseConnection();

private:
    friend void WriteInBatch(ConnectionFactory &, std::chrono::milliseconds, const std::function<void()> &,
                             WriteGate::Lane);

    // A new connection to the configured file with the hooks run; generation is the file's.
    std::shared_ptr<Connection> open(quint64 &generation, const OpenOptions &options);

    const quint64 m_id;
    OpenOptions m_options;
    mutable QMutex m_mutex;
    QString m_path;
    // Asked on every call of the server, so it is read without the mutex.
    std::atomic<bool> m_hasPath;
    std::vector<ConnectionHook> m_hooks;
    std::atomic<quint64> m_generation{0};
    // Declared last, so that it goes first and its connection closes while the rest is there.
    std::unique_ptr<BatchWriter> m_batches;
    // Stopped before anything else goes: its thread opens connections of the factory.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};

// Runs the work as a write of the factory's batch (BatchWriter.h), on the calling thread or on
// the thread that holds the batch's turn: while it runs, connection() of the thread it runs on is
// the shared writer connection, inside a savepoint of its own, and its statements may take
// writeBound in all. Its lane (the server's: the user's) has one place in the line (WriteGate.h);
// 0 is the calling thread's own. Returns once its writes are on disk; throws the work's own
// exception, or DbError when its writes are not stored. The work of a thread that already
// writes in a batch goes on in that batch.
void WriteInBatch(ConnectionFactory &factory, std::chrono::milliseconds writeBound, const std::function<void()> &work,
                  WriteGate::Lane lane = 0);

} // namespace db
