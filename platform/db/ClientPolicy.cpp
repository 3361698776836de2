#include "platform/db/ClientPolicy.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace db::clientpolicy {
namespace {

bool same(const char *a, const char *b)
{
    return a && b && sqlite3_stricmp(a, b) == 0;
}

bool isOneOf(const char *name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (same(name, candidate))
            return true;
    }
    return false;
}

// PRAGMAs that take a table or index name and only report on it.
bool isReportOnName(const char *pragma)
{
    return isOneOf(pragma, {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                            "foreign_key_list"});
}

// PRAGMAs that do something to the file even without a value.
bool isAction(const char *pragma)
{
    return isOneOf(pragma, {"optimize", "shrink_memory", "wal_checkpoint", "incremental_vacuum"});
}

int authorizePragma(const char *pragma, const char *argument)
{
    if (argument)
        return isReportOnName(pragma) ? SQLITE_OK : SQLITE_DENY;
    return isAction(pragma) ? SQLITE_DENY : SQLITE_OK;
}

} // namespace

int authorize(int action, const char *arg1, const char *arg2)
{
    switch (action) {
    case SQLITE_READ:
        return same(arg1, ProtectedTable) && same(arg2, ProtectedColumn) ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
        return same(arg1, ProtectedTable) && same(arg2, ProtectedColumn) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
        return same(arg1, ProtectedTable) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        return authorizePragma(arg1, arg2);
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

bool isVacuum(const char *sql)
{
    const char *p = sql;
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    return sqlite3_strnicmp(p, "vacuum", 6) == 0 && !std::isalnum(static_cast<unsigned char>(p[6]))
        && p[6] != '_';
}

} // namespace db::clientpolicy
