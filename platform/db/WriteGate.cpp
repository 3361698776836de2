#include "platform/db/WriteGate.h"

#include <algorithm>
#include <stdexcept>

namespace db {

bool WriteGate::enter(Writer writer, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    if (m_taken && m_holder == std::this_thread::get_id())
        throw std::logic_error("a thread that holds the write turn asked for it again");
    if (!m_taken && m_queue.empty()) {
        m_taken = true;
        m_holder = std::this_thread::get_id();
        return true;
    }
    Waiter self;
    self.writer = writer;
    m_queue.push_back(&self);
    if (self.turn.wait_until(lock, deadline, [&self] { return self.granted; })) {
        m_holder = std::this_thread::get_id();
        return true;
    }
    m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &self));
    return false;
}

bool WriteGate::passToBatched()
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty() || m_queue.front()->writer != Writer::Batched)
        return false;
    grantFirst();
    return true;
}

void WriteGate::leave()
{
    std::lock_guard lock(m_mutex);
    grantFirst();
}

int WriteGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_queue.size());
}

bool WriteGate::heldByThisThread() const
{
    std::lock_guard lock(m_mutex);
    return m_taken && m_holder == std::this_thread::get_id();
}

void WriteGate::grantFirst()
{
    m_holder = {};
    if (m_queue.empty()) {
        m_taken = false;
        return;
    }
    Waiter *next = m_queue.front();
    m_queue.pop_front();
    next->granted = true;
    // Under the mutex: the waiter may not return, and its condition go, before it is told.
    next->turn.notify_one();
}

} // namespace db
