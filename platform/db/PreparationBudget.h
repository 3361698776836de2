#pragma once

#include "platform/db/EngineMemory.h"

#include <chrono>

namespace db {

// Bounds the work and the memory of preparing one statement on the calling thread.
//
// The engine's progress handler and interrupts act while a statement steps; preparing a text
// runs unchecked, and a short text can make it take minutes and gigabytes (common table
// expressions that each name the one before twice are copied into one another, doubling per
// level). So while a budget is active on a thread, it counts what the engine holds on that
// thread beyond what it held when the budget began (EngineMemory.h), and looks at the clocks every
// few allocations: the thread's processor time, the work it has done, which a busy machine's
// wait for a processor does not lengthen, and the wall clock of a deadline that others wait on
// (a write turn's). Past the budget's bytes, work or deadline every further allocation of that thread
// fails, which the engine handles as running out of memory: the preparing ends with
// SQLITE_NOMEM, everything it built is freed, and the connection and its transaction stay as
// they were. Other threads' allocations are never counted or refused.
class PreparationBudget final : public EngineMemoryCount
{
public:
    enum class Exceeded { No, Time, Memory };

    // Active on the calling thread until destroyed; an outer count is set aside meanwhile.
    PreparationBudget(std::chrono::steady_clock::time_point deadline, std::chrono::nanoseconds work, qint64 bytes);

    // Which bound made an allocation fail; No while none did.
    Exceeded exceeded() const { return m_exceeded; }
    // The most the engine held on the thread at once beyond what it held at the start.
    qint64 peakBytes() const { return m_peak; }

private:
    bool admit(qint64 change) override;

    std::chrono::steady_clock::time_point m_deadline;
    // The thread's processor time at which the work ends.
    std::chrono::nanoseconds m_workEnd;
    qint64 m_bytes;
    qint64 m_peak = 0;
    unsigned m_allocations = 0;
    Exceeded m_exceeded = Exceeded::No;
    // Declared last: the budget counts once the rest of it is set.
    CountingEngineMemory m_counting{*this};
};

} // namespace db
