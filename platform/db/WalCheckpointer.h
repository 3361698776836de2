#pragma once

#include <QtGlobal>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace db {

class Connection;
class ConnectionFactory;

// Keeps the write-ahead log of a factory's file short on a thread of its own, so that no commit
// copies the log into the file while writers wait behind it.
//
// Every connection of the factory reports its commits here (its WAL hook, which also turns the
// engine's checkpoint at commit off). Once passiveFrames frames were written since the last
// checkpoint, the thread copies what readers allow into the file with a PASSIVE checkpoint,
// which takes no writer's lock; the next writer that finds the log copied whole starts it again
// from its head. Readers that always hold an older snapshot can keep that from happening, so a
// log of restartFrames frames or more, once copied whole, is started again by force: the thread
// takes the write gate's turn, waits readerWait at most for the readers to leave it, and lets the
// next writer start from the head (RESTART), or cuts the file to nothing when it has grown past
// twice that size (TRUNCATE). When readers do not allow it, it tries again restartPause later.
//
// Should the log still grow past maxLogBytes (readers that never let go, a thread that cannot keep
// up), the writers wait: the next batch's holder, with the turn, copies the log whole and cuts it
// to nothing before it opens its batch, waiting boundWait at most for the readers (a copy of the
// thread's under way is waited for apart); when they do not allow it by then, it writes all the
// same, and a batch tries again restartPause later. So, whatever the machine's load, a log past its
// bound is cut by the first batch that tries and finds no reader holding it.
//
// A write refused for lack of room on the disk (GatheredWalVfs.h's roomRefusals) has the log cut
// to nothing as well, whatever its length, by the next batch's holder and by the thread. Whatever
// the thread could not do because readers held the log, it tries again restartPause later by
// itself, without waiting for a commit: on a full disk none comes. So once nothing holds the log
// back, it is copied in and cut within restartPause.
//
// The thread keeps its connection of the factory from one checkpoint to the next (opening one
// reads the whole schema, some milliseconds each time). pause() waits for a checkpoint under way,
// has the thread let its connection go and lets no checkpoint start until resume(), so the file
// can be swapped.
class WalCheckpointer
{
public:
    struct Limits {
        int passiveFrames = 1000;
        int restartFrames = 4096;
        std::chrono::milliseconds readerWait{20};
        std::chrono::milliseconds restartPause{1000};
        qint64 maxLogBytes = 64 * 1024 * 1024;
        std::chrono::milliseconds boundWait{200};
    };

    WalCheckpointer(ConnectionFactory &factory, Limits limits);
    ~WalCheckpointer();

    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Takes the connection's reports of its commits.
    void watch(Connection &connection);
    // For a writer that holds the write turn and is in no transaction: when the log has grown
    // past maxLogBytes, or a write was refused for lack of room since it was last cut, copies it
    // whole into the file and cuts it (the writers in line wait).
    void keepLogBound(Connection &connection);
    void pause();
    void resume();

private:
    static int committed(void *self, sqlite3 *, const char *, int frames);
    void run();
    // Whether what is left to do should be tried again restartPause later.
    bool checkpoint();
    // A write was refused for lack of room since the log was last cut to nothing.
    bool roomRanOut() const;
    // Has the thread try again restartPause from now.
    void tryAgainLater();
    // Starts the log again from its head while the thread holds the write turn, cutting it to
    // nothing when asked to or when it is long; false when readers did not allow it.
    bool restart(Connection &connection, bool cut);
    // The same for a caller that holds the turn: copies what the readers allow, then waits
    // readerWait at most for them.
    bool restartHeld(Connection &connection, int mode, std::chrono::milliseconds readerWait);

    ConnectionFactory &m_factory;
    const Limits m_limits;
    // How long the log was at the last checkpoint.
    std::atomic<int> m_checkedAt{0};
    // How long the log was at the last commit reported, in frames, and its frames' size.
    std::atomic<int> m_logFrames{0};
    std::atomic<qint64> m_frameBytes{0};
    std::atomic<bool> m_requested{false};
    // roomRefusals() when the log was last cut to nothing.
    std::atomic<std::uint64_t> m_refusalsAtCut;
    std::mutex m_mutex;
    // Held by whoever copies the log into the file: the thread, or a holder of the write turn.
    // Taken after the turn, never while waiting for it.
    std::mutex m_copying;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_running = false;
    bool m_holdsConnection = false;
    bool m_paused = false;
    bool m_stopping = false;
    // What the last checkpoint left is tried again at m_nextTry.
    bool m_retry = false;
    std::chrono::steady_clock::time_point m_nextTry;
    std::chrono::steady_clock::time_point m_nextRestart;
    // Used by the holders of the write turn only, one at a time.
    std::chrono::steady_clock::time_point m_nextBoundTry;
    std::thread m_thread;
};

} // namespace db
