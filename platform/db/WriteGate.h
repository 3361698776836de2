#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace db {

// Lets the connections of one process write a database file one at a time, in the order they
// asked. The turn passes straight from one writer to the next in line, waking that one alone,
// instead of every writer polling the file's lock in SQLite's busy handler, whose growing sleeps
// let late writers overtake early ones. Readers never pass through it (WAL lets them read beside
// a writer).
//
// A writer works alone on a connection of its own, or in a batch on the shared writer connection
// (BatchWriter.h). A batch holds the turn from its first writer to its commit and passes it on
// only to batched writers, so a writer alone always finds the file's lock free.
class WriteGate
{
public:
    enum class Writer { Alone, Batched };

    // Waits for the writers queued before this one; false when the deadline passed first. Throws
    // std::logic_error when the calling thread holds the turn already: it would wait for itself.
    bool enter(Writer writer, std::chrono::steady_clock::time_point deadline);
    // Gives the turn to the first writer in line when that one is batched, and answers true;
    // keeps it and answers false otherwise.
    bool passToBatched();
    // Gives the turn to the first writer in line, or frees it.
    void leave();
    // The writers in line now.
    int waiting() const;
    // Whether the calling thread holds the turn.
    bool heldByThisThread() const;

private:
    struct Waiter {
        Writer writer;
        std::condition_variable turn;
        bool granted = false;
    };

    // Hands the turn to the first in line, under the mutex.
    void grantFirst();

    mutable std::mutex m_mutex;
    std::deque<Waiter *> m_queue;
    bool m_taken = false;
    std::thread::id m_holder;
};

} // namespace db
