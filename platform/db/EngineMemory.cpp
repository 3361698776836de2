#include "platform/db/EngineMemory.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace db {
namespace {

// The engine's own allocator, which does the allocating.
sqlite3_mem_methods engineAllocator;
std::atomic<bool> installed = false;

// A plain pointer: read on every allocation of the engine, it must cost no more than a load.
thread_local EngineMemoryCount *activeCount = nullptr;

} // namespace

struct CountingAllocator {
    static void *allocate(int bytes)
    {
        EngineMemoryCount *count = activeCount;
        if (!count)
            return engineAllocator.xMalloc(bytes);
        if (!count->admit(bytes))
            return nullptr;
        void *block = engineAllocator.xMalloc(bytes);
        count->note((block ? engineAllocator.xSize(block) : 0) - bytes);
        return block;
    }

    static void release(void *block)
    {
        EngineMemoryCount *count = activeCount;
        if (count && block)
            count->note(-engineAllocator.xSize(block));
        engineAllocator.xFree(block);
    }

    // A refused reallocation leaves the block as it was, as the engine expects of a failed one.
    static void *reallocate(void *block, int bytes)
    {
        EngineMemoryCount *count = activeCount;
        if (!count)
            return engineAllocator.xRealloc(block, bytes);
        const qint64 before = block ? engineAllocator.xSize(block) : 0;
        if (!count->admit(bytes - before))
            return nullptr;
        void *moved = engineAllocator.xRealloc(block, bytes);
        count->note(moved ? engineAllocator.xSize(moved) - bytes : before - bytes);
        return moved;
    }
};

void EngineMemoryCount::installAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &engineAllocator) != SQLITE_OK)
            return;
        sqlite3_mem_methods counting = engineAllocator;
        counting.xMalloc = &CountingAllocator::allocate;
        counting.xFree = &CountingAllocator::release;
        counting.xRealloc = &CountingAllocator::reallocate;
        installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) == SQLITE_OK;
    });
}

bool EngineMemoryCount::allocatorInstalled()
{
    return installed.load();
}

CountingEngineMemory::CountingEngineMemory(EngineMemoryCount &count) : m_outer(activeCount)
{
    activeCount = &count;
}

CountingEngineMemory::~CountingEngineMemory()
{
    activeCount = m_outer;
}

} // namespace db
