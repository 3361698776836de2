#include "platform/db/BatchWriter.h"

#include "platform/db/DbError.h"
#include "platform/db/WriteGate.h"

#include <sqlite3.h>

#include <condition_variable>
#include <utility>

namespace db {

// One transaction of the shared connection and the writers that share it.
struct BatchWriter::Batch {
    int writers = 0;
    // Set once, under m_endMutex, when the batch's commit is on disk (failure empty) or nothing
    // of it is stored.
    bool ended = false;
    QString failure;
    std::condition_variable endedSignal;
};

BatchWriter::BatchWriter(std::shared_ptr<WriteGate> gate, Opener opener)
    : m_gate(std::move(gate)), m_opener(std::move(opener))
{
}

void BatchWriter::openBatch()
{
    m_connection = m_opener(std::exchange(m_connection, nullptr));
    m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_batch = std::make_shared<Batch>();
}

void BatchWriter::commitBatch()
{
    QString failure;
    try {
        m_connection->execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        failure = QStringLiteral("The changes could not be stored (%1); nothing of them was stored.")
                      .arg(QString::fromUtf8(error.what()));
        if (m_connection->inTransaction())
            m_connection->executeQuietly("ROLLBACK");
    }
    endBatch(failure);
}

void BatchWriter::endBatch(const QString &failure)
{
    {
        std::lock_guard lock(m_endMutex);
        m_batch->failure = failure;
        m_batch->ended = true;
        m_batch->endedSignal.notify_all();
    }
    m_batch.reset();
}

bool BatchWriter::mayGrow() const
{
    return m_batch->writers < MaxWriters;
}

bool BatchWriter::closeConnection(std::chrono::steady_clock::time_point deadline)
{
    if (m_gate->heldByThisThread() || !m_gate->enter(WriteGate::Writer::Alone, deadline))
        return false;
    m_connection.reset();
    m_gate->leave();
    return true;
}

BatchWriter::Turn::Turn(BatchWriter &writer, std::chrono::steady_clock::time_point deadline,
                        std::chrono::milliseconds writeBound)
    : m_writer(writer)
{
    if (!writer.m_gate->enter(WriteGate::Writer::Batched, deadline))
        throw DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), SQLITE_BUSY);
    try {
        if (!writer.m_batch)
            writer.openBatch();
        m_batch = writer.m_batch;
        ++m_batch->writers;
        writer.m_connection->execute(QStringLiteral("SAVEPOINT writer"));
        writer.m_connection->beginBatchTurn(writeBound);
    } catch (...) {
        end(false);
        throw;
    }
}

BatchWriter::Turn::~Turn()
{
    if (!m_ended)
        end(false);
}

const std::shared_ptr<Connection> &BatchWriter::Turn::connection() const
{
    return m_writer.m_connection;
}

QString BatchWriter::Turn::end(bool keep)
{
    m_ended = true;
    BatchWriter &writer = m_writer;
    QString undone;
    if (m_batch && m_batch == writer.m_batch) {
        Connection &connection = *writer.m_connection;
        connection.endBatchTurn();
        // A statement that the engine stopped half way took the whole transaction with it.
        if (connection.inTransaction()) {
            try {
                if (!keep)
                    connection.execute(QStringLiteral("ROLLBACK TO writer"));
                connection.execute(QStringLiteral("RELEASE writer"));
            } catch (const std::exception &error) {
                connection.m_lastFailure = QString::fromUtf8(error.what());
                connection.executeQuietly("ROLLBACK");
            }
        }
        if (!connection.inTransaction()) {
            undone = QStringLiteral("The call's writes were undone (%1); nothing of it was stored.")
                         .arg(connection.m_lastFailure);
            writer.endBatch(QStringLiteral("Another call's write in the same commit failed (%1), so nothing of this "
                                           "call was stored; try again.")
                                .arg(connection.m_lastFailure));
        }
    }
    // Once passed on, the turn is someone else's: after that only the batch, which m_batch keeps
    // alive, is touched again.
    if (!writer.m_batch) {
        writer.m_gate->leave();
    } else if (!writer.mayGrow() || !writer.m_gate->passToBatched()) {
        writer.commitBatch();
        writer.m_gate->leave();
    }
    return undone;
}

void BatchWriter::Turn::finish()
{
    const Connection &connection = *m_writer.m_connection;
    const bool expired = connection.batchTurnExpired();
    const QString expiredText = connection.expiredTurnText();
    const QString undone = end(!expired);
    if (expired)
        throw DbError(expiredText, SQLITE_INTERRUPT);
    if (!undone.isEmpty())
        throw DbError(undone, SQLITE_ABORT);
    std::unique_lock lock(m_writer.m_endMutex);
    m_batch->endedSignal.wait(lock, [this] { return m_batch->ended; });
    if (!m_batch->failure.isEmpty())
        throw DbError(m_batch->failure, SQLITE_ABORT);
}

} // namespace db
