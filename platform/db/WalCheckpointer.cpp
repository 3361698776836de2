#include "platform/db/WalCheckpointer.h"

#include "platform/db/ConnectionFactory.h"
#include "platform/db/WriteGate.h"

#include <QFileInfo>

#include <algorithm>

namespace db {
namespace {

constexpr int FrameHeaderSize = 24;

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
    : m_factory(factory), m_limits(limits), m_thread([this] { run(); })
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
    for (;;) {
        m_wake.wait(lock, [this] {
            return m_stopping || (m_paused && m_holdsConnection) || (m_requested.load() && !m_paused);
        });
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
        checkpoint();
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
}

void WalCheckpointer::checkpoint()
{
    std::shared_ptr<Connection> connection;
    try {
        connection = m_factory.connection();
    } catch (const std::exception &) {
        return; // no file, or one that cannot be opened now: the next commit asks again
    }
    int frames = 0;
    int copied = 0;
    // Busy means another connection checkpoints: it copies the same frames.
    if (sqlite3_wal_checkpoint_v2(connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied)
        != SQLITE_OK)
        return;
    m_checkedAt.store(frames, std::memory_order_relaxed);
    // Only a log copied whole is started again: what is left to copy, and the file's flush after
    // it, would be done while the writers wait.
    if (frames < m_limits.restartFrames || copied < frames || std::chrono::steady_clock::now() < m_nextRestart)
        return;
    if (!restart(*connection))
        m_nextRestart = std::chrono::steady_clock::now() + m_limits.restartPause;
}

bool WalCheckpointer::restart(Connection &connection)
{
    sqlite3 *handle = connection.handle();
    const qint64 frameBytes = pageSize(handle) + FrameHeaderSize;
    const qint64 fileBytes = QFileInfo(connection.path() + QStringLiteral("-wal")).size();
    const int mode = fileBytes > 2 * qint64(m_limits.restartFrames) * frameBytes ? SQLITE_CHECKPOINT_TRUNCATE
                                                                                 : SQLITE_CHECKPOINT_RESTART;
    const std::shared_ptr<WriteGate> &gate = connection.writeGate();
    // Behind the batch that writes now, at most: the writers after it wait for the readers too.
    if (gate && !gate->enterAlone(std::chrono::steady_clock::now() + std::chrono::seconds(1)))
        return false;
    const bool restarted = restartHeld(connection, mode, std::chrono::steady_clock::now() + m_limits.readerWait);
    if (gate)
        gate->leave();
    return restarted;
}

bool WalCheckpointer::restartHeld(Connection &connection, int mode, std::chrono::steady_clock::time_point deadline)
{
    sqlite3 *handle = connection.handle();
    // Once the log is copied whole, readers that start read the file alone; only those that
    // started before keep the log from starting again, and they end one after another. The
    // engine stops asking the busy handler after its first refusal, so it is asked again here.
    int rc = SQLITE_BUSY;
    for (auto now = std::chrono::steady_clock::now(); rc == SQLITE_BUSY && now < deadline;
         now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        sqlite3_busy_timeout(handle, std::max(1, int(left.count())));
        rc = sqlite3_wal_checkpoint_v2(handle, nullptr, mode, nullptr, nullptr);
    }
    sqlite3_busy_timeout(handle, connection.busyTimeoutMs());
    if (rc == SQLITE_OK) {
        m_checkedAt.store(0, std::memory_order_relaxed);
        m_logFrames.store(0, std::memory_order_relaxed);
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
    if (m_logFrames.load(std::memory_order_relaxed) * frameBytes <= m_limits.maxLogBytes || now < m_nextBoundTry)
        return;
    // Readers that hold the log for long (a backup's) would otherwise cost every batch the wait.
    if (!restartHeld(connection, SQLITE_CHECKPOINT_TRUNCATE, now + m_limits.boundWait))
        m_nextBoundTry = std::chrono::steady_clock::now() + m_limits.restartPause;
}

} // namespace db
