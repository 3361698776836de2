#include "platform/db/StatementCache.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace db {

StatementCache::StatementCache(sqlite3 *handle) : m_handle(handle) {}

StatementCache::~StatementCache()
{
    for (const auto &kept : m_order)
        sqlite3_finalize(kept.second.statement);
    sqlite3_finalize(m_schemaRead);
    sqlite3_finalize(m_schemaVersion);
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
    Entry entry = std::move(kept->second);
    m_byKey.erase(found);
    m_order.erase(kept);
    return entry;
}

void StatementCache::put(const QString &key, Entry entry)
{
    if (m_byKey.contains(key)) {
        sqlite3_finalize(entry.statement);
        return;
    }
    m_order.emplace_front(key, std::move(entry));
    m_byKey.insert(key, m_order.begin());
    if (m_order.size() > Capacity) {
        m_byKey.remove(m_order.back().first);
        sqlite3_finalize(m_order.back().second.statement);
        m_order.pop_back();
    }
}

} // namespace db
