// Records each row that the connection inserts, updates or deletes while a RowWatch lives, through
// the engine's pre-update hook, which requires the define above to precede the engine's header so
// that the hook's functions are declared. The constructor first finds, for every table, the index
// of each watched column, either reused from the connection's cache or read from the schema. It
// then installs noteChange with the watch itself as context, and the destructor removes the hook.
// For each write, noteChange picks the table's index list and reads the old and/or new values
// through it into a Change.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1

#include "platform/db/RowWatch.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace db {
namespace {

// A null pointer gives an invalid variant, while a stored NULL gives a variant typed nullptr, so a
// caller can tell an unread column from a NULL value.
QVariant ValueOf(sqlite3_value *value)
{
    if (!value)
        return {};
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        // The length is asked after the text, so it is the byte count of the UTF-8 form; embedded
        // NULs are kept.
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    }
}

} // namespace

RowWatch::RowWatch(Connection &connection, const QStringList &columns, const QStringList &named)
    : m_connection(connection), m_columnCount(int(columns.size()))
{
    // The cache on the connection holds only while the schema version stays the same; any schema
    // change drops every entry.
    const int version = connection.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    if (version != connection.m_watchedColumnsVersion) {
        connection.m_watchedColumns.clear();
        connection.m_watchedColumnsVersion = version;
    }
    // Key of the cache, in lower case: columns joined by newlines, a tab, then tables. Columns
    // {"Id","Name"} with no tables named give "id\nname\t".
    const QString asked =
        (columns.join(QLatin1Char('\n')) + QLatin1Char('\t') + named.join(QLatin1Char('\n'))).toLower();
    const auto known = connection.m_watchedColumns.constFind(asked);
    if (known != connection.m_watchedColumns.constEnd()) {
        m_columnIndexes = *known;
    } else {
        readColumnIndexes(columns, named);
        connection.m_watchedColumns.insert(asked, m_columnIndexes);
    }
    sqlite3_preupdate_hook(connection.handle(), &RowWatch::noteChange, this);
}

void RowWatch::readColumnIndexes(const QStringList &columns, const QStringList &named)
{
    Connection &connection = m_connection;
    QStringList tables = named;
    Statement list = connection.prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    // Tables are listed only when none are named; the escaped LIKE leaves out the engine's own
    // sqlite_ tables.
    while (named.isEmpty() && list.next())
        tables.append(list.toText(0));
    for (const QString &table : std::as_const(tables)) {
        QList<int> indexes(columns.size(), -1);
        Statement info = connection.prepare(QStringLiteral("SELECT cid, name FROM pragma_table_info(?1)"));
        info.bind(1, table);
        while (info.next()) {
            for (int i = 0; i < columns.size(); ++i) {
                // Names match case-insensitively, and the stored index is the column's cid in the
                // table.
                if (columns.at(i).compare(info.toText(1), Qt::CaseInsensitive) == 0)
                    indexes[i] = int(info.toInt64(0));
            }
        }
        m_columnIndexes.insert(table.toLower(), indexes);
    }
}

RowWatch::~RowWatch()
{
    sqlite3_preupdate_hook(m_connection.handle(), nullptr, nullptr);
}

void RowWatch::noteChange(void *watch, sqlite3 *handle, int operation, const char *, const char *table, long long,
                          long long)
{
    auto *self = static_cast<RowWatch *>(watch);
    const QString name = QString::fromUtf8(table);
    // A table missing from the map, such as one created after the watch, reads as all -1, so each
    // of its values is an invalid variant.
    const QList<int> indexes = self->m_columnIndexes.value(name.toLower(), QList<int>(self->m_columnCount, -1));
    const auto read = [&](int (*value)(sqlite3 *, int, sqlite3_value **)) {
        QVariantList values;
        for (const int index : indexes) {
            sqlite3_value *cell = nullptr;
            if (index >= 0 && value(handle, index, &cell) == SQLITE_OK)
                values.append(ValueOf(cell));
            else
                values.append(QVariant());
        }
        return values;
    };
    Change change{name, {}, {}};
    // An insert leaves before empty and a delete leaves after empty; an update fills both.
    if (operation != SQLITE_INSERT)
        change.before = read(&sqlite3_preupdate_old);
    if (operation != SQLITE_DELETE)
        change.after = read(&sqlite3_preupdate_new);
    self->m_changes.append(change);
}

} // namespace db
