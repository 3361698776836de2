#pragma once

#include <QtGlobal>

#include <chrono>

namespace db {

// Bounds the work and the memory of preparing one statement on the calling thread.
//
// The engine's progress handler and interrupts act while a statement steps; preparing a text
// runs unchecked, and a short text can make it take minutes and gigabytes (common table
// expressions that each name the one before twice are copied into one another, doubling per
// level). So the engine's allocator is wrapped (installAllocator(), before the engine's first
// use): while a budget is active on a thread, the wrapper counts what the engine holds on that
// thread beyond what it held when the budget began, and looks at the clock every few
// allocations. Past the budget's bytes or deadline every further allocation of that thread
// fails, which the engine handles as running out of memory: the preparing ends with
// SQLITE_NOMEM, everything it built is freed, and the connection and its transaction stay as
// they were. Other threads' allocations are never counted or refused.
class PreparationBudget
{
public:
    enum class Exceeded { No, Time, Memory };

    // Active on the calling thread until destroyed; an outer budget is set aside meanwhile.
    PreparationBudget(std::chrono::steady_clock::time_point deadline, qint64 bytes);
    ~PreparationBudget();

    PreparationBudget(const PreparationBudget &) = delete;
    PreparationBudget &operator=(const PreparationBudget &) = delete;

    // Which bound made an allocation fail; No while none did.
    Exceeded exceeded() const { return m_exceeded; }
    // The most the engine held on the thread at once beyond what it held at the start.
    qint64 peakBytes() const { return m_peak; }

    // Puts the counting allocator in place; has effect only before the engine's first use (the
    // engine refuses a new allocator afterwards). Safe to call more than once.
    static void installAllocator();
    // Whether the allocator is in place, so that budgets are kept.
    static bool allocatorInstalled();

private:
    friend struct BudgetAllocator;

    // Counts an allocation's change of size; false when it takes the thread past a bound.
    bool admit(qint64 change);

    std::chrono::steady_clock::time_point m_deadline;
    qint64 m_bytes;
    qint64 m_held = 0;
    qint64 m_peak = 0;
    unsigned m_allocations = 0;
    Exceeded m_exceeded = Exceeded::No;
    PreparationBudget *m_outer;
};

} // namespace db
