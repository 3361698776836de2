#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace db {

// Lets the connections of one process write a database file one at a time, in the order they
// asked: a writer waits here, woken the moment the one before it ends, instead of polling the
// file's lock in SQLite's busy handler, whose growing sleeps let late writers overtake early
// ones. Readers never pass through it (WAL lets them read beside a writer).
class WriteGate
{
public:
    // Waits for the writers queued before this one; false when the deadline passed first.
    bool enter(std::chrono::steady_clock::time_point deadline);
    void leave();

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::deque<std::uint64_t> m_queue;
    std::uint64_t m_nextTicket = 0;
    bool m_taken = false;
};

} // namespace db
