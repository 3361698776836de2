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
// finalized first once there are more than Capacity or they hold more than CapacityBytes (their
// keys and what the engine holds for each); one that alone holds more than LargestEntryBytes is
// finalized at once, and the caches of all connections together keep at most AllCachesBytes, so a
// client's long texts cannot make its connection, or the server, keep them. A statement in use is
// not here, so two users of one text never share it. The engine prepares a kept statement anew at its first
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
    // The screens' statements hold 4 KiB each in the median and 46 KiB at most (their longest
    // report), so a connection keeps all it uses within this.
    static constexpr qint64 CapacityBytes = 4 * 1024 * 1024;
    static constexpr qint64 LargestEntryBytes = 1024 * 1024;
    static constexpr qint64 AllCachesBytes = 128 * 1024 * 1024;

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
    // Keeps a reset statement; finalizes it instead when one is kept for the key already, or
    // when it holds more than the bounds let the cache keep.
    void put(const QString &key, Entry entry);
    // What the cache keeps now, and what the caches of every connection keep together.
    qint64 heldBytes() const { return m_heldBytes; }
    static qint64 allCachesHeldBytes();

private:
    struct Kept {
        QString key;
        Entry entry;
        qint64 bytes = 0;
    };
    using Order = std::list<Kept>;

    // Steps the statement, prepared on first use, once: the first column of its row, or 0.
    int stepOnce(sqlite3_stmt *&statement, const char *sql);
    // Finalizes the least recently kept statement.
    void dropOldest();

    sqlite3 *m_handle;
    sqlite3_stmt *m_schemaRead = nullptr;
    sqlite3_stmt *m_schemaVersion = nullptr;
    int m_lastSchemaVersion = 0;
    Order m_order; // most recently kept first
    QHash<QString, Order::iterator> m_byKey;
    qint64 m_heldBytes = 0;
};

} // namespace db
