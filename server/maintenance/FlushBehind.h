#pragma once

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace BackupSetFile {

// Flushes a file being written to disk in the background, a part at a time, so that the disk
// takes the bytes while the rest are made and the last flush has little left to wait for. A failed
// flush is kept for finish(): the system reports a write error to one flush only.
class FlushBehind
{
public:
    explicit FlushBehind(QFile &file) : m_file(file), m_thread([this] { run(); }) {}
    ~FlushBehind() { stop(); }
    FlushBehind(const FlushBehind &) = delete;
    FlushBehind &operator=(const FlushBehind &) = delete;

    // Counts bytes written; every FlushStep of them asks for a flush, unless one still runs.
    void written(qint64 size);

    // Waits for the background flushes to end and throws when one failed.
    void finish();

private:
    static constexpr qint64 FlushStep = 32 << 20;

    void run();
    void stop();

    QFile &m_file;
    qint64 m_unflushed = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::atomic<int> m_error{0}; // of the first flush that failed
    std::thread m_thread;        // last: it starts once the members it uses are made
};

} // namespace BackupSetFile
