/*
 * Flushes a backup file from a background thread. The writer reports bytes through written(),
 * which wakes run() to call fdatasync every FlushStep bytes. finish() stops the thread and reports
 * the first failed flush.
 */
#include "server/maintenance/FlushBehind.h"

#include "server/maintenance/BackupErrors.h"

#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace BackupSetFile {

void FlushBehind::written(qint64 size)
{
    m_unflushed += size;
    // With a FlushStep of 32 MiB, 1 MiB writes ask for a flush on every 32nd call. A request made
    // while a flush runs merges into one further flush.
    if (m_unflushed < FlushStep)
        return;
    m_unflushed = 0;
    const std::lock_guard lock(m_mutex);
    m_requested = true;
    m_wake.notify_one();
}

void FlushBehind::finish()
{
    stop();
    if (const int error = m_error)
        throw BackupFileError(
            QStringLiteral("Cannot write %1: %2")
                .arg(QFileInfo(m_file.fileName()).fileName(), QString::fromLocal8Bit(std::strerror(error))));
}

void FlushBehind::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        // The lock is released around fdatasync, so written() never waits for the disk.
        lock.unlock();
        if (::fdatasync(m_file.handle()) != 0 && m_error == 0)
            m_error = errno;
        lock.lock();
    }
}

void FlushBehind::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace BackupSetFile
