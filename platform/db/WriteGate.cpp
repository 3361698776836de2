#include "platform/db/WriteGate.h"

#include <algorithm>

namespace db {

bool WriteGate::enter(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_queue.push_back(ticket);
    const bool turn = m_turn.wait_until(lock, deadline, [&] { return !m_taken && m_queue.front() == ticket; });
    if (!turn) {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ticket));
        // The writer behind this one may be first now.
        m_turn.notify_all();
        return false;
    }
    m_queue.pop_front();
    m_taken = true;
    return true;
}

void WriteGate::leave()
{
    {
        std::lock_guard lock(m_mutex);
        m_taken = false;
    }
    m_turn.notify_all();
}

} // namespace db
