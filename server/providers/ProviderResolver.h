#pragma once

#include "platform/dataset/Delta.h"

#include <QString>

namespace db {
class Connection;
}

// Writes a delta to the base table of the provider's SQL with bound INSERT, UPDATE and DELETE
// statements under the client policy and the thread's write check (db::Origin::ClientValues),
// all in one immediate transaction. A modify or delete finds its row by the keys
// and the old values of the changed columns; no such row is an update error. Every change is
// tried; when there are more errors than maxErrors (negative: any number is allowed), nothing
// is kept. Throws AppError only when the transaction cannot start or end.
ApplyResult ResolveDelta(db::Connection &connection, const QString &providerSql, const Delta &delta, int maxErrors);

// A modify or delete whose row is gone or was changed since the client read it.
QString RecordChangedText();
