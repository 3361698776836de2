#pragma once

#include "platform/db/Connection.h"
#include "platform/db/WriteGate.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace db {

// Group commit: writers that share one flush of the disk, with nothing acknowledged before it.
//
// A commit in WAL mode with synchronous FULL waits for its own flush of the log, and SQLite lets
// one transaction write at a time, so writers that each commit alone pass one flush at a time.
// Here the writes that line up at the WriteGate while a batch is open run one after another on
// one shared connection, inside that batch's single transaction:
// - A write brings its work to the gate. The writer that gets the turn opens the batch (BEGIN
//   IMMEDIATE) and runs its own work, then the work of the batched writers in line behind it, on
//   its own thread, while they sleep: passing the turn from thread to thread would cost a wake-up
//   per write. Each work runs in a savepoint of its own on the shared connection, so it sees its
//   own writes and those of the batch's earlier ones.
// - A work that succeeds keeps its savepoint; one that fails rolls back to it (its writes go, the
//   batch's stay), and its writer gets its own error.
// - Under steady load a batch's writers come back together, and the first of them would find
//   nobody in line, commit alone and pay a whole flush for one write while the rest queue behind
//   it. So a holder whose last batch had CompanyAfter writers or more waits for company, up to
//   CompanyWait from the batch's start and as many writers as that batch had at most; a writer
//   alone in line ends the wait. A lone client never waits.
// - When no batched writer is in line, or the batch is full, the holder commits, and that one
//   commit and flush stores the whole batch. It passes the turn on, then wakes the batch's
//   writers: each hears back only now, once its writes are on disk; a failed commit fails every
//   writer of the batch, and nothing of it is stored.
// - A statement that the engine stops half way (the work's time bound, a full disk, a client
//   statement's bound of memory) undoes the whole transaction, not only its savepoint. Its
//   writer fails with its own reason; the batch's earlier writers, not yet answered, run again in
//   a new batch that takes nobody else from the line, so one writer's failure fails that writer
//   alone.
// - A writer alone (a connection of its own, WriteGate::enterAlone) waits until the batch
//   before it has committed; its own statements hold the turn as before.
// Each work's statements and the server's own together may take writeBound from its start; then
// they are stopped and the work's writes undone.
// Writes come in lanes (WriteGate.h): a lane's next write joins the line once its write before
// has run, and StoppedWriterPause after one that was stopped at its bound.
class BatchWriter
{
    struct Batch;

public:
    // Gives the connection to write on: the current one while it still serves the configured
    // file, a new one (without a gate) for the first batch and after the file changed.
    using Opener = std::function<std::shared_ptr<Connection>(std::shared_ptr<Connection> current)>;
    // A write's work: its statements on the shared connection. It may run on another thread than
    // its writer's, which waits meanwhile.
    using Work = std::function<void(const std::shared_ptr<Connection> &connection)>;

    // A batch stops taking writers when it holds this many, so the first writer's wait for the
    // commit stays short however many line up.
    static constexpr int MaxWriters = 64;
    // When a holder waits for company, and how long at most.
    static constexpr int CompanyAfter = 4;
    static constexpr std::chrono::microseconds CompanyWait{600};
    // How long a lane whose write was stopped at its time bound waits before its next write
    // joins the line: every writer in line waits for whatever runs in the turn, and one that
    // sends such writes without end would otherwise hold the turn once in every round of the line.
    static constexpr std::chrono::milliseconds StoppedWriterPause{1000};

    // Runs with the turn on the connection before each batch opens, outside any transaction.
    using BeforeBatch = std::function<void(Connection &connection)>;

    BatchWriter(std::shared_ptr<WriteGate> gate, Opener opener, BeforeBatch beforeBatch = {});

    // Runs the work in a batch, in the lane given (0: the calling thread's own), and returns once
    // its writes are on disk. Throws the work's own exception, DbError SQLITE_BUSY when the
    // deadline passed before it came to run, and DbError when its writes are not stored: the time
    // bound stopped it, or the batch was undone or could not be committed.
    void write(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds writeBound, Work work,
               WriteGate::Lane lane = 0);

    // Closes the shared connection once the batch before has committed, so that no connection
    // keeps the file open; false when the writers before did not end by the deadline.
    bool closeConnection(std::chrono::steady_clock::time_point deadline);

private:
    struct Job;

    // With the turn: runs the batch from the writer's own job on, then commits and passes on.
    void lead(Job &own);
    // Runs one job in its savepoint; false when the job's statement undid the batch, which is
    // then gone.
    bool run(Job &job);
    void openBatch();
    // Opens the batch anew for the jobs to run again; when that fails, they fail with it.
    bool reopenBatch(std::deque<Job *> &pending);
    void commitBatch();
    // Ends the batch: stored when failure is empty, undone otherwise.
    void endBatch(const QString &failure);
    bool mayGrow() const;
    // The next batched writer's job for the batch: the first in line, or one that comes while
    // the holder waits for company; null when the batch commits now.
    Job *nextJob(std::chrono::steady_clock::time_point batchStart) const;

    std::shared_ptr<WriteGate> m_gate;
    Opener m_opener;
    BeforeBatch m_beforeBatch;
    // Used only by the holder of the gate's turn.
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<Batch> m_batch;
    int m_lastBatchWriters = 0;
};

} // namespace db
