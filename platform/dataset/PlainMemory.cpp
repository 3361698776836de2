#include "platform/dataset/PlainMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace PlainMemory {

namespace {

constexpr size_t MappedBytes = 1024 * 1024;
// A huge page is 2 MiB: asked for only where the rounding costs a small share of the block.
constexpr size_t HugeBytes = 8 * 1024 * 1024;
constexpr size_t PageBytes = 4096;

std::atomic<size_t> Mapped{0};

bool isMapped(size_t bytes)
{
    return bytes >= MappedBytes;
}

size_t pagesOf(size_t bytes)
{
    return (bytes + PageBytes - 1) & ~(PageBytes - 1);
}

// The pages from that offset on are made at once: a page fault each, as they are first
// written, costs far more.
void *prepare(void *block, size_t fromBytes, size_t bytes)
{
    if (bytes >= HugeBytes)
        madvise(block, pagesOf(bytes), MADV_HUGEPAGE);
    const size_t from = pagesOf(fromBytes);
    if (from < pagesOf(bytes))
        madvise(static_cast<char *>(block) + from, pagesOf(bytes) - from, MADV_POPULATE_WRITE);
    return block;
}

void *map(size_t bytes)
{
    void *block = mmap(nullptr, pagesOf(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    Mapped += pagesOf(bytes);
    return prepare(block, 0, bytes);
}

} // namespace

void *allocate(size_t bytes)
{
    if (isMapped(bytes))
        return map(bytes);
    void *block = std::malloc(std::max<size_t>(bytes, 1));
    if (!block)
        throw std::bad_alloc();
    return block;
}

void *resize(void *block, size_t oldBytes, size_t newBytes)
{
    if (!block)
        return allocate(newBytes);
    if (!isMapped(oldBytes) && !isMapped(newBytes)) {
        void *resized = std::realloc(block, std::max<size_t>(newBytes, 1));
        if (!resized)
            throw std::bad_alloc();
        return resized;
    }
    if (isMapped(oldBytes) && isMapped(newBytes)) {
        void *resized = mremap(block, pagesOf(oldBytes), pagesOf(newBytes), MREMAP_MAYMOVE);
        if (resized == MAP_FAILED)
            throw std::bad_alloc();
        Mapped += pagesOf(newBytes);
        Mapped -= pagesOf(oldBytes);
        return prepare(resized, oldBytes, newBytes);
    }
    void *moved = allocate(newBytes);
    std::memcpy(moved, block, std::min(oldBytes, newBytes));
    release(block, oldBytes);
    return moved;
}

void release(void *block, size_t bytes)
{
    if (!block)
        return;
    if (!isMapped(bytes)) {
        std::free(block);
        return;
    }
    munmap(block, pagesOf(bytes));
    Mapped -= pagesOf(bytes);
}

void prepareForWriting(void *block, size_t bytes)
{
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + PageBytes - 1) & ~uintptr_t(PageBytes - 1);
    const uintptr_t end = (start + bytes) & ~uintptr_t(PageBytes - 1);
    if (first < end)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

size_t mappedBytes()
{
    return Mapped.load(std::memory_order_relaxed);
}

} // namespace PlainMemory
