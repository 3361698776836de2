#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace db {

class WriteGate;

// Group commit: writers that share one flush of the disk, with nothing acknowledged before it.
//
// A commit in WAL mode with synchronous FULL waits for its own flush of the log, and SQLite lets
// one transaction write at a time, so writers that each commit alone pass one flush at a time.
// Here the writers that line up at the WriteGate while a batch is open work one after another on
// one shared connection, inside that batch's single transaction:
// - A writer's Turn takes the gate's turn, opens the batch (BEGIN IMMEDIATE) when none is open,
//   and opens a savepoint of its own. Everything it reads and writes goes through the shared
//   connection, so it sees its own writes and those of the batch's earlier writers.
// - When it ends, it releases its savepoint (finish) or rolls back to it (a failure: its writes
//   go, the batch's stay), and passes the turn to the next writer in line when that one is
//   batched and the batch is not full. Otherwise it is the batch's last writer: it commits, and
//   that one commit and flush stores the whole batch.
// - A writer that kept its writes returns from finish() only once its batch's commit is on disk;
//   a failed commit fails every writer of the batch, and nothing of it is stored.
// - A statement that the engine stops half way (the call's time bound, a full disk) undoes the
//   whole transaction, not only its savepoint: then the batch's earlier writers fail too, with a
//   text that says so, and the next writer opens a new batch.
// - A writer alone (a connection of its own, WriteGate::Writer::Alone) waits until the batch
//   before it has committed; its own statements hold the turn as before.
// Each writer's statements and the server's own together may take writeBound from the start of
// its turn; then they are stopped and the turn's writes undone.
class BatchWriter
{
    struct Batch;

public:
    // Gives the connection to write on: the current one while it still serves the configured
    // file, a new one (without a gate) for the first batch and after the file changed.
    using Opener = std::function<std::shared_ptr<Connection>(std::shared_ptr<Connection> current)>;

    // A batch stops taking writers when it holds this many, so the first writer's wait for the
    // commit stays short however many line up.
    static constexpr int MaxWriters = 64;

    BatchWriter(std::shared_ptr<WriteGate> gate, Opener opener);

    class Turn
    {
    public:
        // Waits in line until the deadline (then DbError SQLITE_BUSY) and opens the turn's savepoint.
        Turn(BatchWriter &writer, std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds writeBound);
        // A turn not finished undoes its writes and passes on; it does not wait for the commit.
        ~Turn();

        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        const std::shared_ptr<Connection> &connection() const;
        // Keeps the turn's writes, passes on and waits until they are on disk. Throws DbError when
        // they are not stored: the time bound stopped the turn, or the batch was undone or could
        // not be committed.
        void finish();

    private:
        // Closes the savepoint, keeping its writes or not, and passes the turn on. Answers why
        // the turn's writes are gone when the batch was undone during the turn; empty otherwise.
        QString end(bool keep);

        BatchWriter &m_writer;
        std::shared_ptr<Batch> m_batch;
        bool m_ended = false;
    };

    // Closes the shared connection once the batch before has committed, so that no connection
    // keeps the file open; false when the writers before did not end by the deadline.
    bool closeConnection(std::chrono::steady_clock::time_point deadline);

private:
    void openBatch();
    void commitBatch();
    // Ends the batch: stored when failure is empty, undone otherwise; wakes its writers.
    void endBatch(const QString &failure);
    bool mayGrow() const;

    std::shared_ptr<WriteGate> m_gate;
    Opener m_opener;
    // Used only by the holder of the gate's turn.
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<Batch> m_batch;
    // Guards the end of every batch, which its writers wait for.
    std::mutex m_endMutex;
};

} // namespace db
