#pragma once

#include <QtGlobal>

#include <chrono>

// The heap of a server that receives large messages now and then. By default glibc raises its
// mmap threshold after a large buffer is freed, so later large buffers stay in the heap of the
// thread that used them and a burst of large messages leaves gigabytes behind.
namespace RemoteMemory {

// How long a connection waits without a message before it returns the heaps' free pages that a
// large message left behind: a burst of large calls pays for one return at its end, not one per
// call.
inline constexpr std::chrono::milliseconds IdleBeforeRelease{100};

// Large buffers come from the system and go back to it when freed. Safe to call more than once.
void keepLargeBuffersOutOfTheHeap();

// Called once a message of the size has been freed: after a large one the parsed form leaves
// many small free blocks, which the heaps should give back once the burst is over.
void noteMessage(qsizetype messageBytes);
// True while a large message has been handled since the heaps last gave their free pages back.
bool releasePending();
// Gives the free pages of every heap back to the system when a large message asked for it.
void releaseNow();
// Gives them back at once after something that held that many bytes until its end (a session's
// state) has freed them, when they were a mebibyte or more: no pause of a connection may follow.
void releaseAfterFreeing(qint64 bytes);

} // namespace RemoteMemory
