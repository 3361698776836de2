#pragma once

#include "platform/db/ClientWriteCheck.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A connection's prepared statements that are not in use, by text, the least recently used
// finalized first once there are more than the capacity. A statement in use is not here, so
// two users of one text never share it. The engine prepares a kept statement anew at its first
// step when the schema has changed since; its columns, read before that step, and the tables
// a client statement writes are checked against the schema's version (Statement::checkSchema).
class StatementCache
{
public:
    struct Entry {
        sqlite3_stmt *statement = nullptr;
        int schemaVersion = 0;
        // The tables a client statement writes, as the authorizer reported them when prepared.
        QStringList writtenTables;
        TableAccesses tableAccesses;
        // The watched tables it writes (TableCommits.h).
        quint64 watchedWrites = 0;
    };

    static constexpr int Capacity = 64;

    explicit StatementCache(sqlite3 *handle);
    ~StatementCache();

    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The schema's version in the file now (PRAGMA schema_version); inside a transaction the
    // version read last, since the engine checks the schema at each statement's first step
    // anyway. Throws DbError.
    int schemaVersion();
    // Takes the statement kept for the key out of the cache; none when there is none.
    std::optional<Entry> take(const QString &key);
    // Keeps a reset statement; finalizes it instead when one is kept for the key already.
    void put(const QString &key, Entry entry);

private:
    using Order = std::list<std::pair<QString, Entry>>;

    // Steps the statement, prepared on first use, once: the first column of its row, or 0.
    int stepOnce(sqlite3_stmt *&statement, const char *sql);

    sqlite3 *m_handle;
    sqlite3_stmt *m_schemaRead = nullptr;
    sqlite3_stmt *m_schemaVersion = nullptr;
    int m_lastSchemaVersion = 0;
    Order m_order; // most recently kept first
    QHash<QString, Order::iterator> m_byKey;
};

} // namespace db
