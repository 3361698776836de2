#include "platform/remote/RemoteMemory.h"

#include <atomic>
#include <malloc.h>
#include <mutex>

namespace RemoteMemory {

namespace {

constexpr int LargeBufferBytes = 1024 * 1024;

std::atomic<bool> Pending{false};

} // namespace

void keepLargeBuffersOutOfTheHeap()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, LargeBufferBytes); });
}

void noteMessage(qsizetype messageBytes)
{
    // The parsed form of a large message is many small blocks that the threshold does not catch.
    if (messageBytes >= LargeBufferBytes)
        Pending.store(true, std::memory_order_relaxed);
}

bool releasePending()
{
    return Pending.load(std::memory_order_relaxed);
}

void releaseNow()
{
    if (Pending.exchange(false, std::memory_order_relaxed))
        malloc_trim(0);
}

void releaseAfterFreeing(qint64 bytes)
{
    noteMessage(bytes);
    releaseNow();
}

} // namespace RemoteMemory
