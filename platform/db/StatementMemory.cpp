#include "platform/db/StatementMemory.h"

#include "platform/db/ClientPolicy.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace db {
namespace {

// What statements take of the total at a time.
constexpr qint64 TakenStep = 1024 * 1024;

// What all client statements have taken.
std::atomic<qint64> allStatementsTaken{0};

qint64 roundedUp(qint64 bytes)
{
    return (bytes + TakenStep - 1) / TakenStep * TakenStep;
}

} // namespace

StatementMemory::StatementMemory(Carried &carried, std::function<bool()> timeUp)
    : EngineMemoryCount(std::max<qint64>(carried.held, 0)), m_carried(carried), m_timeUp(std::move(timeUp))
{
}

StatementMemory::~StatementMemory()
{
    m_carried.held = std::max<qint64>(m_held, 0);
    // What was freed within the step goes back but for a step, so that a statement whose rows are
    // read one by one takes none at each row.
    const qint64 kept = roundedUp(m_carried.held) + TakenStep;
    if (m_carried.taken > kept) {
        allStatementsTaken -= m_carried.taken - kept;
        m_carried.taken = kept;
    }
}

void StatementMemory::release(Carried &carried)
{
    if (carried.taken > 0)
        allStatementsTaken -= carried.taken;
    carried = {};
}

bool StatementMemory::admit(qint64 change)
{
    if (change > 0) {
        if (m_exceeded != Exceeded::No)
            return false;
        m_bytesUntilLook -= change;
        if (--m_allocationsUntilLook <= 0 || m_bytesUntilLook <= 0) {
            m_allocationsUntilLook = AllocationsBetweenLooks;
            m_bytesUntilLook = BytesBetweenLooks;
            if (m_timeUp && m_timeUp()) {
                m_exceeded = Exceeded::Time;
                return false;
            }
        }
        if (m_held + change > clientpolicy::StatementMemoryBytes) {
            m_exceeded = Exceeded::Statement;
            return false;
        }
        if (!cover(m_held + change, true)) {
            m_exceeded = Exceeded::AllStatements;
            return false;
        }
    }
    m_held += change;
    return true;
}

void StatementMemory::note(qint64 change)
{
    m_held += change;
    if (change > 0)
        cover(m_held, false);
}

bool StatementMemory::cover(qint64 held, bool refuse)
{
    const qint64 needed = held - m_carried.taken;
    if (needed <= 0)
        return true;
    // A whole step when the total has room for it, else only what is needed.
    const qint64 step = roundedUp(needed);
    qint64 total = allStatementsTaken.load(std::memory_order_relaxed);
    for (;;) {
        qint64 taking = step;
        if (total + taking > clientpolicy::AllStatementsMemoryBytes)
            taking = needed;
        if (refuse && total + taking > clientpolicy::AllStatementsMemoryBytes)
            return false;
        if (allStatementsTaken.compare_exchange_weak(total, total + taking, std::memory_order_relaxed)) {
            m_carried.taken += taking;
            return true;
        }
    }
}

} // namespace db
