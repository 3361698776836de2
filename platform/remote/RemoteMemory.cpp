#include "platform/remote/RemoteMemory.h"

#include <malloc.h>
#include <mutex>

namespace RemoteMemory {

namespace {

constexpr int LargeBufferBytes = 1024 * 1024;

} // namespace

void keepLargeBuffersOutOfTheHeap()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, LargeBufferBytes); });
}

void releaseAfterMessage(qsizetype messageBytes)
{
    // The parsed form of a large message is many small blocks that the threshold does not catch.
    if (messageBytes >= LargeBufferBytes)
        malloc_trim(0);
}

} // namespace RemoteMemory
