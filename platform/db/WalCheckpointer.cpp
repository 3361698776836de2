#include "platform/db/WalCheckpointer.h"

#include "platform/db/ConnectionFactory.h"
#include "platform/db/GatheredWalVfs.h"
#include "platform/db/WriteGate.h"

#include <QFileInfo>

#include <algorithm>

namespace db {
namespace {

constexpr int FrameHeaderSize = 24;
// How long one checkpoint waits for the readers before it is run again.
constexpr int AttemptMs = 10;

int pageSize(sqlite3 *handle)
{
    sqlite3_stmt *statement = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(handle, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        size = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return size;
}

} // namespace

WalCheckpointer::WalCheckpointer(ConnectionFactory &factory, Limits limits)
    : m_factory(factory), m_limits(limits), m_refusalsAtCut(roomRefusals()), m_thread([this] { run(); })
{
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::watch(Connection &connection)
{
    sqlite3_wal_hook(connection.handle(), &WalCheckpointer::committed, this);
}

void WalCheckpointer::pause()
{
    std::unique_lock lock(m_mutex);
    m_paused = true;
    m_wake.notify_one();
    m_idle.wait(lock, [this] { return !m_running && !m_holdsConnection; });
}

void WalCheckpointer::resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_wake.notify_one();
}

int WalCheckpointer::committed(void *self, sqlite3 *, const char *, int frames)
{
    auto &checkpointer = *static_cast<WalCheckpointer *>(self);
    checkpointer.m_logFrames.store(frames, std::memory_order_relaxed);
    int checked = checkpointer.m_checkedAt.load(std::memory_order_relaxed);
    if (frames < checked) {
        // The log started again from its head.
        checkpointer.m_checkedAt.store(0, std::memory_order_relaxed);
        checked = 0;
    }
    if (frames - checked < checkpointer.m_limits.passiveFrames || checkpointer.m_requested.exchange(true))
        return SQLITE_OK;
    {
        std::lock_guard lock(checkpointer.m_mutex);
    }
    checkpointer.m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    const auto called = [this] {
        return m_stopping || (m_paused && m_holdsConnection) || (m_requested.load() && !m_paused);
    };
    for (;;) {
        if (!m_retry || m_paused) {
            m_wake.wait(lock, [&] { return called() || (m_retry && !m_paused); });
            if (!called())
                continue; // a try again was asked for: wait for its time
        } else {
            // Nothing else may come to start it: no commit while the disk is full, none when the
            // writers are done.
            m_wake.wait_until(lock, m_nextTry, called);
        }
        if (m_stopping)
            break;
        if (m_paused) {
            // The file may be swapped now: no connection of the factory stays on it.
            lock.unlock();
            m_factory.releaseConnection();
            lock.lock();
            m_holdsConnection = false;
            m_idle.notify_all();
            continue;
        }
        m_requested = false;
        m_running = true;
        m_holdsConnection = true;
        lock.unlock();
        const bool again = checkpoint();
        lock.lock();
        m_running = false;
        m_retry = again;
        m_nextTry = std::chrono::steady_clock::now() + m_limits.restartPause;
        m_idle.notify_all();
    }
}

bool WalCheckpointer::roomRanOut() const
{
    return roomRefusals() != m_refusalsAtCut.load();
}

void WalCheckpointer::tryAgainLater()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_retry)
            return;
        m_retry = true;
        m_nextTry = std::chrono::steady_clock::now() + m_limits.restartPause;
    }
    m_wake.notify_one();
}

bool WalCheckpointer::checkpoint()
{
    std::shared_ptr<Connection> connection;
    try {
        connection = m_factory.connection();
    } catch (const std::exception &) {
        return false; // no file, or one that cannot be opened now: the next commit asks again
    }
    int frames = 0;
    int copied = 0;
    int rc = SQLITE_OK;
    {
        std::lock_guard copying(m_copying);
        // Busy means another connection checkpoints: it copies the same frames.
        rc = sqlite3_wal_checkpoint_v2(connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    }
    if (rc == SQLITE_BUSY)
        return true;
    if (rc != SQLITE_OK)
        return false;
    m_checkedAt.store(frames, std::memory_order_relaxed);
    const bool cutNeeded = roomRanOut();
    if (frames < m_limits.restartFrames && !cutNeeded)
        return false;
    // Only a log copied whole is started again: what is left to copy, and the file's flush after
    // it, would be done while the writers wait.
    if (copied < frames || std::chrono::steady_clock::now() < m_nextRestart)
        return true;
    if (restart(*connection, cutNeeded))
        return false;
    m_nextRestart = std::chrono::steady_clock::now() + m_limits.restartPause;
    return true;
}

bool WalCheckpointer::restart(Connection &connection, bool cut)
{
    sqlite3 *handle = connection.handle();
    const qint64 frameBytes = pageSize(handle) + FrameHeaderSize;
    const qint64 fileBytes = QFileInfo(connection.path() + QStringLiteral("-wal")).size();
    const int mode = cut || fileBytes > 2 * qint64(m_limits.restartFrames) * frameBytes ? SQLITE_CHECKPOINT_TRUNCATE
                                                                                        : SQLITE_CHECKPOINT_RESTART;
    const std::shared_ptr<WriteGate> &gate = connection.writeGate();
    // Behind the batch that writes now, at most: the writers after it wait for the readers too.
    if (gate && !gate->enterAlone(std::chrono::steady_clock::now() + std::chrono::seconds(1)))
        return false;
    const bool restarted = restartHeld(connection, mode, m_limits.readerWait);
    if (gate)
        gate->leave();
    return restarted;
}

bool WalCheckpointer::restartHeld(Connection &connection, int mode, std::chrono::milliseconds readerWait)
{
    sqlite3 *handle = connection.handle();
    // A copy the thread has under way would answer every checkpoint here busy until it ends, however
    // soon the readers let go: it is waited for, as the copy below is, outside the readers' wait.
    std::lock_guard copying(m_copying);
    const std::uint64_t refusals = roomRefusals();
    // What the readers allow is copied first, without waiting for them: on a busy disk the copy
    // and its flush can take longer than the wait, which is for the readers alone.
    sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + readerWait;
    // Once the log is copied whole, readers that start read the file alone; only those that
    // started before keep the log from starting again, and they end one after another. A
    // checkpoint reads the readers' marks once and then waits for each mark that held the log
    // back, also when a reader has meanwhile moved it to the log's end and holds it again; so it
    // waits a short while only and is run again, the marks read anew, until the deadline. It runs
    // once at least: on a busy machine the deadline may have passed before this thread ran again.
    int rc = SQLITE_BUSY;
    auto now = std::chrono::steady_clock::now();
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        sqlite3_busy_timeout(handle, std::clamp(int(left.count()), 1, AttemptMs));
        rc = sqlite3_wal_checkpoint_v2(handle, nullptr, mode, nullptr, nullptr);
        now = std::chrono::steady_clock::now();
    } while (rc == SQLITE_BUSY && now < deadline);
    sqlite3_busy_timeout(handle, connection.busyTimeoutMs());
    if (rc == SQLITE_OK) {
        m_checkedAt.store(0, std::memory_order_relaxed);
        m_logFrames.store(0, std::memory_order_relaxed);
        if (mode == SQLITE_CHECKPOINT_TRUNCATE)
            m_refusalsAtCut.store(refusals);
    }
    return rc == SQLITE_OK;
}

void WalCheckpointer::keepLogBound(Connection &connection)
{
    qint64 frameBytes = m_frameBytes.load(std::memory_order_relaxed);
    if (frameBytes == 0) {
        frameBytes = pageSize(connection.handle()) + FrameHeaderSize;
        m_frameBytes.store(frameBytes, std::memory_order_relaxed);
    }
    const auto now = std::chrono::steady_clock::now();
    if ((m_logFrames.load(std::memory_order_relaxed) * frameBytes <= m_limits.maxLogBytes && !roomRanOut())
        || now < m_nextBoundTry)
        return;
    if (restartHeld(connection, SQLITE_CHECKPOINT_TRUNCATE, m_limits.boundWait))
        return;
    // Readers that hold the log for long (a backup's) would otherwise cost every batch the wait.
    m_nextBoundTry = std::chrono::steady_clock::now() + m_limits.restartPause;
    // The thread tries too, also when no writer comes.
    tryAgainLater();
}

} // namespace db
