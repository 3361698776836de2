#pragma once

#include <QByteArray>

struct sqlite3;

// The engine alone, the baseline of every open: prepares the query, steps through its rows and
// reads every column by its stored type, as the cheapest reader of the rows would. Answers the
// number of rows; throws AppError when the query does not prepare.
qint64 SqliteRowLoop(sqlite3 *handle, const QByteArray &sql);
