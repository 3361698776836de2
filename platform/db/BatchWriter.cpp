#include "platform/db/BatchWriter.h"

#include "platform/core/BothLanguages.h"
#include "platform/db/DbError.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

namespace db {

// One transaction of the shared connection and the writers that share it.
struct BatchWriter::Batch {
    int writers = 0;
    // Empty when the batch's commit is on disk; why nothing of it is stored otherwise. Set before
    // the batch's writers are woken.
    QString failure;
};

struct BatchWriter::Job : WriteGate::Job {
    Job(Work work, std::chrono::milliseconds writeBound, WriteGate::Lane lane)
        : WriteGate::Job(lane), work(std::move(work)), writeBound(writeBound)
    {
    }

    Work work;
    std::chrono::milliseconds writeBound;
    // The batch it ran in, and its own failure; set by the thread that ran it.
    std::shared_ptr<Batch> batch;
    std::exception_ptr failure;
    // Its statement undid the batch it ran in: its own failure is its answer.
    bool undidBatch = false;
    bool stoppedAtBound = false;
};

BatchWriter::BatchWriter(std::shared_ptr<WriteGate> gate, Opener opener, BeforeBatch beforeBatch)
    : m_gate(std::move(gate)), m_opener(std::move(opener)), m_beforeBatch(std::move(beforeBatch))
{
}

namespace {

// The lane of a thread's writes that name none; apart from the lanes callers name.
WriteGate::Lane threadLane()
{
    static std::atomic<WriteGate::Lane> next{0};
    thread_local const WriteGate::Lane lane = (WriteGate::Lane(1) << 63) | ++next;
    return lane;
}

} // namespace

void BatchWriter::write(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds writeBound, Work work,
                        WriteGate::Lane lane)
{
    Job job(std::move(work), writeBound, lane ? lane : threadLane());
    // A job that never ran (the batch could not be opened) lets its lane go on as well.
    struct LaneGoesOn {
        WriteGate &gate;
        Job &job;
        ~LaneGoesOn() { gate.jobRan(job); }
    } laneGoesOn{*m_gate, job};
    switch (m_gate->enter(job, deadline)) {
    case WriteGate::Entry::Late:
        throw DbError::fromEngine(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), SQLITE_BUSY);
    case WriteGate::Entry::Turn:
        lead(job);
        break;
    case WriteGate::Entry::Served:
        break;
    }
    if (job.undidBatch)
        std::rethrow_exception(job.failure);
    // A batch that was not stored fails every job in it, also one that failed on its own: what
    // it failed on (a key taken by an earlier job, say) was never stored either.
    if (!job.batch->failure.isEmpty())
        throw DbError(job.batch->failure, SQLITE_ABORT);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

void BatchWriter::lead(Job &own)
{
    try {
        m_connection = m_opener(std::exchange(m_connection, nullptr));
        if (m_beforeBatch)
            m_beforeBatch(*m_connection);
        openBatch();
    } catch (...) {
        m_gate->leave();
        throw;
    }
    const auto batchStart = std::chrono::steady_clock::now();
    std::vector<WriteGate::Job *> taken;
    // The jobs of the open batch that ran, and those to run in it next.
    std::vector<Job *> ran;
    std::deque<Job *> pending{&own};
    bool takeMore = true;
    while (m_batch) {
        if (pending.empty()) {
            Job *next = takeMore && mayGrow() ? nextJob(batchStart) : nullptr;
            if (!next)
                break;
            taken.push_back(next);
            pending.push_back(next);
        }
        Job *job = pending.front();
        pending.pop_front();
        if (run(*job)) {
            ran.push_back(job);
            continue;
        }
        // The job's statement undid the batch. The jobs that ran in it before were not answered:
        // they run again in a new batch, which takes nobody else from the line, so that another
        // such job that comes cannot undo it again and again.
        pending.insert(pending.begin(), ran.begin(), ran.end());
        ran.clear();
        takeMore = false;
        if (pending.empty() || !reopenBatch(pending))
            break;
    }
    if (m_batch) {
        m_lastBatchWriters = m_batch->writers;
        commitBatch();
    }
    m_gate->leave();
    // The next writer in line goes first; the batch's writers hear of its end after.
    m_gate->endJobs(taken);
}

void BatchWriter::openBatch()
{
    m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_batch = std::make_shared<Batch>();
}

bool BatchWriter::reopenBatch(std::deque<Job *> &pending)
{
    try {
        openBatch();
        return true;
    } catch (const std::exception &error) {
        const auto failed = std::make_shared<Batch>();
        const QString reason = SentText(error);
        failed->failure = InBothLanguages(QStringLiteral("Another call's write in the same commit failed (%1), so "
                                                         "nothing of this call was stored; try again.")
                                              .arg(EnglishLineOf(reason)),
                                          QStringLiteral("فشلت كتابة استدعاء آخر في الحفظ نفسه (%1)، فلم يُحفظ شيء "
                                                         "من هذا الاستدعاء؛ أعد المحاولة.")
                                              .arg(ArabicLineOf(reason)));
        for (Job *job : pending)
            job->batch = failed;
        pending.clear();
        return false;
    }
}

bool BatchWriter::run(Job &job)
{
    job.batch = m_batch;
    job.failure = nullptr;
    ++m_batch->writers;
    Connection &connection = *m_connection;
    bool keep = false;
    try {
        connection.execute(QStringLiteral("SAVEPOINT writer"));
        connection.beginBatchTurn(job.writeBound);
        job.work(m_connection);
        keep = true;
    } catch (...) {
        job.failure = std::current_exception();
    }
    connection.endBatchTurn();
    job.stoppedAtBound = connection.batchTurnExpired();
    m_gate->jobRan(job, job.stoppedAtBound ? std::chrono::steady_clock::now() + StoppedWriterPause
                                           : std::chrono::steady_clock::time_point());
    if (connection.batchTurnExpired()) {
        keep = false;
        if (!job.failure)
            job.failure = std::make_exception_ptr(DbError(connection.expiredTurnText(), SQLITE_INTERRUPT));
    }
    // A statement that the engine stopped half way took the whole transaction with it.
    if (connection.inTransaction()) {
        try {
            if (!keep)
                connection.execute(QStringLiteral("ROLLBACK TO writer"));
            connection.execute(QStringLiteral("RELEASE writer"));
        } catch (const std::exception &error) {
            connection.m_lastFailure = SentText(error);
            connection.executeQuietly("ROLLBACK");
        }
    }
    if (connection.inTransaction())
        return true;
    if (!job.failure)
        job.failure = std::make_exception_ptr(DbError(WritesUndoneText(connection.m_lastFailure), SQLITE_ABORT));
    job.undidBatch = true;
    m_batch.reset();
    return false;
}

void BatchWriter::commitBatch()
{
    QString failure;
    try {
        m_connection->execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        const QString reason = SentText(error);
        failure =
            InBothLanguages(QStringLiteral("The changes could not be stored (%1); nothing of them was stored.")
                                .arg(EnglishLineOf(reason)),
                            QStringLiteral("تعذر حفظ التغييرات (%1)؛ ولم يُحفظ منها شيء.").arg(ArabicLineOf(reason)));
        if (m_connection->inTransaction())
            m_connection->executeQuietly("ROLLBACK");
    }
    endBatch(failure);
}

void BatchWriter::endBatch(const QString &failure)
{
    m_batch->failure = failure;
    m_batch.reset();
}

bool BatchWriter::mayGrow() const
{
    return m_batch->writers < MaxWriters;
}

BatchWriter::Job *BatchWriter::nextJob(std::chrono::steady_clock::time_point batchStart) const
{
    if (m_lastBatchWriters < CompanyAfter || m_batch->writers >= m_lastBatchWriters)
        return static_cast<Job *>(m_gate->takeJob());
    return static_cast<Job *>(m_gate->takeJob(batchStart + CompanyWait));
}

bool BatchWriter::closeConnection(std::chrono::steady_clock::time_point deadline)
{
    if (m_gate->heldByThisThread() || !m_gate->enterAlone(deadline))
        return false;
    m_connection.reset();
    m_gate->leave();
    return true;
}

} // namespace db
