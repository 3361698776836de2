/*
 * A process-wide registry holds up to 64 table names, each with an atomic commit counter.
 * Constructors add names under a mutex. watchedBit maps a table to the bit of its slot, and
 * noteEnded and noteAllChanged raise the counters that commits() reads.
 */
#include "platform/db/TableCommits.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace db {
namespace {

constexpr int MaxWatched = 64;

struct Watched {
    QByteArray name;
    std::atomic<quint64> commits{0};
};

// Names are added before the count of them is raised, so a reader that sees the count sees them.
struct Registry {
    std::array<Watched, MaxWatched> tables;
    std::atomic<int> count{0};
    std::mutex adding;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

WatchedTable::WatchedTable(const char *name)
{
    Registry &all = registry();
    std::lock_guard lock(all.adding);
    const int count = all.count.load();
    // A name already present, compared without case, reuses its slot and counter.
    for (m_index = 0; m_index < count; ++m_index) {
        if (all.tables[m_index].name.compare(name, Qt::CaseInsensitive) == 0)
            return;
    }
    if (count == MaxWatched)
        throw std::logic_error("too many watched tables");
    all.tables[count].name = name;
    all.count.store(count + 1, std::memory_order_release);
}

quint64 WatchedTable::commits() const
{
    return registry().tables[m_index].commits.load(std::memory_order_acquire);
}

namespace tablecommits {

quint64 watchedBit(const char *table)
{
    if (!table)
        return 0;
    Registry &all = registry();
    const int count = all.count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (qstricmp(all.tables[i].name.constData(), table) == 0)
            return quint64(1) << i;
    }
    return 0;
}

void noteEnded(quint64 tables)
{
    Registry &all = registry();
    // Stops at the last set bit: 0b101 touches slots 0 and 2.
    for (int i = 0; tables != 0; ++i, tables >>= 1) {
        if (tables & 1)
            all.tables[i].commits.fetch_add(1, std::memory_order_release);
    }
}

void noteAllChanged()
{
    const int count = registry().count.load(std::memory_order_acquire);
    // Shifting by 64 would be undefined, so all 64 slots take the full mask; with 3 slots the mask
    // is 0b111.
    noteEnded(count == MaxWatched ? ~quint64(0) : (quint64(1) << count) - 1);
}

} // namespace tablecommits
} // namespace db
