#include "platform/db/PreparationBudget.h"

#include "platform/core/ProcessorTime.h"

#include <algorithm>

namespace db {
namespace {

// The clock is looked at every this many allocations: a preparing that runs away allocates
// hundreds of times a millisecond, and reading the clock on each would cost more than needed.
constexpr unsigned AllocationsPerClockLook = 16;

} // namespace

PreparationBudget::PreparationBudget(std::chrono::steady_clock::time_point deadline, std::chrono::nanoseconds work,
                                     qint64 bytes)
    : m_deadline(deadline), m_workEnd(ThreadProcessorTime() + work), m_bytes(bytes)
{
}

bool PreparationBudget::admit(qint64 change)
{
    if (m_exceeded != Exceeded::No)
        return false;
    if (m_held + change > m_bytes) {
        m_exceeded = Exceeded::Memory;
        return false;
    }
    if (++m_allocations % AllocationsPerClockLook == 0
        && (ThreadProcessorTime() > m_workEnd || std::chrono::steady_clock::now() > m_deadline)) {
        m_exceeded = Exceeded::Time;
        return false;
    }
    m_held += change;
    m_peak = std::max(m_peak, m_held);
    return true;
}

} // namespace db
