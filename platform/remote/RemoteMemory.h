#pragma once

#include <QtGlobal>

// The heap of a server that receives large messages now and then. By default glibc raises its
// mmap threshold after a large buffer is freed, so later large buffers stay in the heap of the
// thread that used them and a burst of large messages leaves gigabytes behind.
namespace RemoteMemory {

// Large buffers come from the system and go back to it when freed. Safe to call more than once.
void keepLargeBuffersOutOfTheHeap();

// Called once a message of the size has been freed: after a large one, the free pages of every
// heap go back to the system.
void releaseAfterMessage(qsizetype messageBytes);

} // namespace RemoteMemory
