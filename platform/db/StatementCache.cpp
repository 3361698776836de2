#include "platform/db/StatementCache.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <atomic>

namespace db {
namespace {

std::atomic<qint64> AllCachesHeld{0};

// The key's characters and what the engine holds for the statement, its text's copy included.
qint64 EntryBytes(const QString &key, sqlite3_stmt *statement)
{
    return 2 * qint64(key.size()) + sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_MEMUSED, 0);
}

} // namespace

StatementCache::StatementCache(sqlite3 *handle) : m_handle(handle) {}

StatementCache::~StatementCache()
{
    while (!m_order.empty())
        dropOldest();
    sqlite3_finalize(m_schemaRead);
    sqlite3_finalize(m_schemaVersion);
}

qint64 StatementCache::allCachesHeldBytes()
{
    return AllCachesHeld.load(std::memory_order_relaxed);
}

int StatementCache::schemaVersion()
{
    // A read inside a transaction would take the transaction's snapshot before its first
    // statement, and a later write of it would fail once another connection had written.
    if (sqlite3_get_autocommit(m_handle) == 0)
        return m_lastSchemaVersion;
    // Reading the schema table makes the connection load a schema that changed since it last
    // looked, so that what it prepares next is compiled for the current one.
    stepOnce(m_schemaRead, "SELECT 1 FROM sqlite_schema LIMIT 1");
    m_lastSchemaVersion = stepOnce(m_schemaVersion, "PRAGMA schema_version");
    return m_lastSchemaVersion;
}

int StatementCache::stepOnce(sqlite3_stmt *&statement, const char *sql)
{
    if (!statement)
        checkResult(m_handle, sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr));
    const int rc = sqlite3_step(statement);
    const int first = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_reset(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        checkResult(m_handle, rc);
    return first;
}

std::optional<StatementCache::Entry> StatementCache::take(const QString &key)
{
    const auto found = m_byKey.constFind(key);
    if (found == m_byKey.cend())
        return std::nullopt;
    const Order::iterator kept = *found;
    Entry entry = std::move(kept->entry);
    m_heldBytes -= kept->bytes;
    AllCachesHeld.fetch_sub(kept->bytes, std::memory_order_relaxed);
    m_byKey.erase(found);
    m_order.erase(kept);
    return entry;
}

void StatementCache::put(const QString &key, Entry entry)
{
    const qint64 bytes = EntryBytes(key, entry.statement);
    if (m_byKey.contains(key) || bytes > LargestEntryBytes) {
        sqlite3_finalize(entry.statement);
        return;
    }
    // What the other connections keep may take the room of all caches: this one then gives up
    // its own oldest, and keeps the statement only when that makes room.
    while (!m_order.empty()
           && (int(m_order.size()) >= Capacity || m_heldBytes + bytes > CapacityBytes
               || allCachesHeldBytes() + bytes > AllCachesBytes))
        dropOldest();
    if (allCachesHeldBytes() + bytes > AllCachesBytes) {
        sqlite3_finalize(entry.statement);
        return;
    }
    m_order.push_front({key, std::move(entry), bytes});
    m_byKey.insert(key, m_order.begin());
    m_heldBytes += bytes;
    AllCachesHeld.fetch_add(bytes, std::memory_order_relaxed);
}

void StatementCache::dropOldest()
{
    const Kept &oldest = m_order.back();
    m_byKey.remove(oldest.key);
    sqlite3_finalize(oldest.entry.statement);
    m_heldBytes -= oldest.bytes;
    AllCachesHeld.fetch_sub(oldest.bytes, std::memory_order_relaxed);
    m_order.pop_back();
}

} // namespace db
