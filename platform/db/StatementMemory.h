#pragma once

#include "platform/db/EngineMemory.h"

#include <functional>

namespace db {

// What the engine holds for one client statement, carried from one step to the next, and for all
// client statements of the process together (clientpolicy::StatementMemoryBytes and
// AllStatementsMemoryBytes).
//
// Each step counts on the thread that runs it, so a statement whose rows are read one by one
// between other work (a provider's pages), or stepped on the writer's thread of the moment, keeps
// one count of its own. A step that frees more than the statement took (pages of its connection's
// cache that earlier statements filled) gives it no room for later steps.
//
// The allocation that would pass either bound is refused, and so is every later one of the step:
// one row's values are made between two looks of the progress handler (500 of 1 MiB at most), so
// a bound looked at there would let a row take half a gigabyte first. The engine ends the
// statement with SQLITE_NOMEM and frees what it made. A statement that keeps a journal of its own
// then undoes only its own writes; any other that reads or writes a table undoes the connection's
// whole transaction, also when it only reads. On a reader's connection that is the statement's own
// read; the batch writer runs the other calls of an undone batch again (BatchWriter.h); any other
// transaction is the failing call's own. The progress handler also interrupts a statement once one
// of its allocations was refused, should the engine have carried on without it.
//
// What all statements hold is taken from the process's total a mebibyte at a time, so that the
// threads meet on the total about once per mebibyte allocated, not once per allocation; a
// statement keeps a mebibyte more than it holds from one step to the next, and gives back what it
// took when it ends (release()).
//
// The statement's bounds of time are looked at here as well, every so many allocations and bytes
// allocated (timeUp): the progress handler looks at them only where the engine jumps back in a
// loop, and one row's values may be made of thousands of calls, each making a value of a mebibyte
// (5,000 calls of upper() took 3.5 s). Once one has passed, the step's allocations are refused
// in the same way (Exceeded::Time), and a function refused its result's memory ends the step.
class StatementMemory final : public EngineMemoryCount
{
public:
    enum class Exceeded { No, Statement, AllStatements, Time };

    // What a statement carries from one step to the next: what the engine held for it after its
    // last step, and what it has taken of the total.
    struct Carried {
        qint64 held = 0;
        qint64 taken = 0;
    };

    // Counts one step of the statement on top of what it carried, and writes the count back when
    // destroyed. Active on the calling thread while alive. timeUp tells whether a bound of time of
    // the statement has passed.
    StatementMemory(Carried &carried, std::function<bool()> timeUp);
    ~StatementMemory();

    StatementMemory(const StatementMemory &) = delete;
    StatementMemory &operator=(const StatementMemory &) = delete;

    // Which bound refused one of the step's allocations; No while none did.
    Exceeded exceeded() const { return m_exceeded; }

    // Gives back what the statement took of the total, when it ends: its reset frees what the
    // engine held for it.
    static void release(Carried &carried);

private:
    bool admit(qint64 change) override;
    void note(qint64 change) override;
    // Takes from the total what the count needs beyond what the statement took; refuse says
    // whether the total may refuse it (a release or the allocator's rounding is never refused).
    bool cover(qint64 held, bool refuse);

    // Some microseconds of the engine's work between two looks at the clock.
    static constexpr int AllocationsBetweenLooks = 64;
    static constexpr qint64 BytesBetweenLooks = 1024 * 1024;

    Carried &m_carried;
    Exceeded m_exceeded = Exceeded::No;
    std::function<bool()> m_timeUp;
    int m_allocationsUntilLook = AllocationsBetweenLooks;
    qint64 m_bytesUntilLook = BytesBetweenLooks;
    // Declared last: the count is active once the rest of it is set.
    CountingEngineMemory m_counting{*this};
};

} // namespace db
