#pragma once

#include <QtGlobal>

namespace db {

// What the engine holds on behalf of one piece of work, counted where the engine allocates it.
//
// The engine's allocator is wrapped (installAllocator(), before the engine's first use): while a
// count is active on a thread (CountingEngineMemory), every allocation, reallocation and release
// that the engine makes on that thread changes the count, and the count may refuse an allocation,
// which the engine handles as running out of memory. Allocations of other threads, and of this
// thread while the count is not active, are never counted. What a connection's work takes is
// allocated on the thread that runs it: each connection has a page cache and schema of its own
// (no shared cache), and the engine sorts on the calling thread (no worker threads).
class EngineMemoryCount
{
public:
    EngineMemoryCount(const EngineMemoryCount &) = delete;
    EngineMemoryCount &operator=(const EngineMemoryCount &) = delete;

    // What the engine took while the count was active, less what it gave back then.
    qint64 heldBytes() const { return m_held; }

    // Puts the counting allocator in place; has effect only before the engine's first use (the
    // engine refuses a new allocator afterwards). Safe to call more than once.
    static void installAllocator();
    // Whether the allocator is in place, so that counts are kept.
    static bool allocatorInstalled();

protected:
    explicit EngineMemoryCount(qint64 held = 0) : m_held(held) {}
    ~EngineMemoryCount() = default;

    // Asked before the engine holds change more bytes (less, when negative); false refuses the
    // allocation. An admitted change is added to m_held here.
    virtual bool admit(qint64 change) = 0;
    // Told of a change that is not asked for: a release, or what the block the allocator gave
    // differs from the bytes asked.
    virtual void note(qint64 change) { m_held += change; }

    qint64 m_held;

private:
    friend struct CountingAllocator;
};

// While alive, the engine's allocations on the calling thread are counted in the count; the count
// that was active before is set aside meanwhile.
class CountingEngineMemory
{
public:
    explicit CountingEngineMemory(EngineMemoryCount &count);
    ~CountingEngineMemory();

    CountingEngineMemory(const CountingEngineMemory &) = delete;
    CountingEngineMemory &operator=(const CountingEngineMemory &) = delete;

private:
    EngineMemoryCount *m_outer;
};

} // namespace db
