#include "platform/db/PreparationBudget.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace db {
namespace {

// The engine's own allocator, which does the allocating.
sqlite3_mem_methods engineAllocator;
std::atomic<bool> installed = false;

// A plain pointer: read on every allocation of the engine, it must cost no more than a load.
thread_local PreparationBudget *activeBudget = nullptr;

// The clock is looked at every this many allocations: a preparing that runs away allocates
// hundreds of times a millisecond, and reading the clock on each would cost more than needed.
constexpr unsigned AllocationsPerClockLook = 16;

} // namespace

struct BudgetAllocator {
    static void *allocate(int bytes)
    {
        PreparationBudget *budget = activeBudget;
        if (!budget)
            return engineAllocator.xMalloc(bytes);
        if (!budget->admit(bytes))
            return nullptr;
        void *block = engineAllocator.xMalloc(bytes);
        budget->m_held += (block ? engineAllocator.xSize(block) : 0) - bytes;
        return block;
    }

    static void release(void *block)
    {
        PreparationBudget *budget = activeBudget;
        if (budget && block)
            budget->m_held -= engineAllocator.xSize(block);
        engineAllocator.xFree(block);
    }

    // A refused reallocation leaves the block as it was, as the engine expects of a failed one.
    static void *reallocate(void *block, int bytes)
    {
        PreparationBudget *budget = activeBudget;
        if (!budget)
            return engineAllocator.xRealloc(block, bytes);
        const qint64 before = block ? engineAllocator.xSize(block) : 0;
        if (!budget->admit(bytes - before))
            return nullptr;
        void *moved = engineAllocator.xRealloc(block, bytes);
        budget->m_held += moved ? engineAllocator.xSize(moved) - bytes : before - bytes;
        return moved;
    }
};

PreparationBudget::PreparationBudget(std::chrono::steady_clock::time_point deadline, qint64 bytes)
    : m_deadline(deadline), m_bytes(bytes), m_outer(activeBudget)
{
    activeBudget = this;
}

PreparationBudget::~PreparationBudget()
{
    activeBudget = m_outer;
}

bool PreparationBudget::admit(qint64 change)
{
    if (m_exceeded != Exceeded::No)
        return false;
    if (m_held + change > m_bytes) {
        m_exceeded = Exceeded::Memory;
        return false;
    }
    if (++m_allocations % AllocationsPerClockLook == 0 && std::chrono::steady_clock::now() > m_deadline) {
        m_exceeded = Exceeded::Time;
        return false;
    }
    m_held += change;
    m_peak = std::max(m_peak, m_held);
    return true;
}

void PreparationBudget::installAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &engineAllocator) != SQLITE_OK)
            return;
        sqlite3_mem_methods counting = engineAllocator;
        counting.xMalloc = &BudgetAllocator::allocate;
        counting.xFree = &BudgetAllocator::release;
        counting.xRealloc = &BudgetAllocator::reallocate;
        installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) == SQLITE_OK;
    });
}

bool PreparationBudget::allocatorInstalled()
{
    return installed.load();
}

} // namespace db
