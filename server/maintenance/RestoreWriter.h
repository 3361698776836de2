#pragma once

#include <QString>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Writing the database file that a restore builds.
namespace BackupSetFile {

// What a restore reads, checks and writes at a time. Small, as memory touched for the first time
// costs more than the disk's write of it; the writes queued one behind the other keep the disk busy.
constexpr qint64 RestoreChunk = 1 << 20;

// The database file a restore builds, created for the server's user only. Its pages go straight
// from the restore's buffers to the disk (O_DIRECT), past the page cache: the server ends after a
// restore and reads the file afresh, and on a machine short of free memory the cache's room for
// a whole database costs more than the disk's writes. Where the file system or the alignment
// does not allow it, the bytes go through the cache.
class RestoredFile
{
public:
    // Writes from such buffers may go straight to the disk: aligned for any device's blocks.
    static constexpr size_t BufferAlignment = 4096;

    explicit RestoredFile(const QString &fileName);
    ~RestoredFile();
    RestoredFile(const RestoredFile &) = delete;
    RestoredFile &operator=(const RestoredFile &) = delete;

    void write(const char *bytes, qint64 size, qint64 offset);
    // From here on the bytes go through the cache: for pages written one at a time.
    void throughCache();
    // Cuts the file to its size and flushes it to disk.
    void finish(qint64 size);
    // Closes and removes the file: a restore that failed leaves nothing behind.
    void discard();

private:
    [[noreturn]] void fail() const;

    const QString m_fileName;
    int m_fd = -1;
    bool m_direct = false;
};

// A chunk of pages in memory, aligned so that the restored file may take it straight to disk.
class ChunkBuffer
{
public:
    ChunkBuffer();
    char *data() const { return m_bytes.get(); }

private:
    struct Free {
        void operator()(char *bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> m_bytes;
};

// Writes chunks into the restored file on a thread of its own, in the order they come, while
// the next ones are read and checked. Several wait their turn, so that the disk always has the
// next write at hand; a failed write is reported by the next call.
class ChunkWriter
{
public:
    explicit ChunkWriter(RestoredFile &out);
    ~ChunkWriter() { stop(); }
    ChunkWriter(const ChunkWriter &) = delete;
    ChunkWriter &operator=(const ChunkWriter &) = delete;

    // A buffer to fill, once one is free.
    char *buffer();
    // Queues the filled buffer's bytes for their place in the file.
    void write(char *buffer, qint64 size, qint64 offset);
    // Waits until every queued chunk is written.
    void finish();

private:
    struct Chunk {
        char *buffer;
        qint64 size;
        qint64 offset;
    };

    void run();
    void rethrow() const;
    // Ends the thread after the write under way; the queued ones are dropped.
    void stop();

    static constexpr int BufferCount = 4;

    RestoredFile &m_out;
    ChunkBuffer m_buffers[BufferCount];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char *> m_free;
    std::deque<Chunk> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the members it uses are made
};

} // namespace BackupSetFile
