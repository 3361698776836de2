#pragma once

#include "platform/dataset/Delta.h"

#include <QString>

namespace db {
class Connection;
}

// Who asks for a write: the user of the session, for the checks of rows that belong to users.
struct ResolverCaller
{
    int userId = 0;
};

// Writes a delta to the base table of the provider's SQL with bound INSERT, UPDATE and DELETE
// statements under the client policy, all in one immediate transaction. A modify or delete finds its row by the keys
// and the old values of the changed columns; no such row is an update error. Every change is
// tried; when there are more errors than maxErrors (negative: any number is allowed), nothing
// is kept. Throws AppError only when the transaction cannot start or end.
ApplyResult ResolveDelta(db::Connection &connection, const QString &providerSql, const Delta &delta, int maxErrors,
                         const ResolverCaller &caller);

inline constexpr const char *RecordChangedText = "Record not found or changed by another user";
