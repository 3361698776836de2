/*
 * Writes a restored database file with direct I/O where the file system allows it, and ChunkWriter
 * runs the writes on a thread of its own. The producer takes a free aligned buffer with buffer(),
 * fills it and queues it with write(). run() writes queued chunks in order and returns their
 * buffers, keeping the first failure for buffer() and finish() to rethrow. RestoredFile::finish
 * then fixes the length and syncs.
 */
#include "server/maintenance/RestoreWriter.h"

#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/BackupFileIo.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace BackupSetFile {

RestoredFile::RestoredFile(const QString &fileName) : m_fileName(fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    // O_DIRECT bypasses the page cache. A file system that does not support it answers EINVAL, and
    // the file is then opened without it.
    m_fd = ::open(path.constData(), flags | O_DIRECT, 0600);
    m_direct = m_fd >= 0;
    if (m_fd < 0 && errno == EINVAL)
        m_fd = ::open(path.constData(), flags, 0600);
    // fchmod enforces 0600 on a file that already existed, since the mode given to open applies
    // only when a file is created.
    if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0)
        fail();
}

RestoredFile::~RestoredFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RestoredFile::write(const char *bytes, qint64 size, qint64 offset)
{
    if (m_direct) {
        const ssize_t done = ::pwrite(m_fd, bytes, size_t(size), offset);
        if (done == size)
            return;
        // Refused (alignment) or cut short: the rest through the cache, which reports any error.
        if (done > 0) {
            bytes += done;
            size -= done;
            offset += done;
        }
        // Once a direct write falls short, this and every later write go through the cache.
        throughCache();
    }
    writeAt(m_fd, bytes, size, offset, m_fileName);
}

void RestoredFile::throughCache()
{
    if (!m_direct)
        return;
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_DIRECT) != 0)
        fail();
    m_direct = false;
}

void RestoredFile::finish(qint64 size)
{
    // Sets the length to exactly size, whatever the chunks wrote, and fsync makes the file durable
    // before finish returns.
    if (::ftruncate(m_fd, size) != 0 || ::fsync(m_fd) != 0)
        fail();
}

void RestoredFile::discard()
{
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(m_fileName);
}

void RestoredFile::fail() const
{
    throw BackupFileError(QStringLiteral("Cannot write %1: %2")
                              .arg(QFileInfo(m_fileName).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
}

// Buffers are aligned to BufferAlignment because O_DIRECT requires aligned memory to write from.
ChunkBuffer::ChunkBuffer()
    : m_bytes(static_cast<char *>(std::aligned_alloc(RestoredFile::BufferAlignment, RestoreChunk)))
{
    if (!m_bytes)
        throw std::bad_alloc();
}

ChunkWriter::ChunkWriter(RestoredFile &out) : m_out(out), m_thread([this] { run(); })
{
    for (ChunkBuffer &buffer : m_buffers)
        m_free.push_back(buffer.data());
}

char *ChunkWriter::buffer()
{
    std::unique_lock lock(m_mutex);
    // Waits until the writer thread returns a buffer; a failure also wakes it, so the producer
    // throws instead of waiting forever.
    m_changed.wait(lock, [this] { return !m_free.empty() || m_failure; });
    rethrow();
    char *buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void ChunkWriter::write(char *buffer, qint64 size, qint64 offset)
{
    const std::lock_guard lock(m_mutex);
    m_queue.push_back({buffer, size, offset});
    m_changed.notify_all();
}

void ChunkWriter::finish()
{
    std::unique_lock lock(m_mutex);
    // Finished only when the queue is empty and no chunk is in flight; m_writing covers the chunk
    // already taken off the queue.
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_writing) || m_failure; });
    rethrow();
}

void ChunkWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        // Stopping returns at once, even with chunks still queued.
        if (m_stopping)
            return;
        const Chunk chunk = m_queue.front();
        m_queue.pop_front();
        m_writing = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_out.write(chunk.buffer, chunk.size, chunk.offset);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_writing = false;
        // The buffer returns to the free list even after a failure, and the notify below wakes any
        // waiting producer.
        m_free.push_back(chunk.buffer);
        if (failure && !m_failure)
            m_failure = failure;
        m_changed.notify_all();
    }
}

void ChunkWriter::rethrow() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void ChunkWriter::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace BackupSetFile
