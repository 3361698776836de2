/*
 * Measures the bare SQLite cost of a query: one statement is prepared, stepped to its end and
 * finalized, and each column is read by its stored type and folded into a sum that the empty asm
 * keeps alive.
 */
#include "bench/support/SqliteRowLoop.h"

#include "platform/core/Errors.h"

#include <QString>

#include <sqlite3.h>

qint64 SqliteRowLoop(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(handle)));
    qint64 rows = 0;
    qint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    // The loop stops at the first step that does not answer a row, so an error ends it like
    // SQLITE_DONE and the rows stepped so far are answered.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                sum += qint64(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT:
                // Adds the first byte as well as the length, so the text itself is read, not only
                // its size.
                sum += *sqlite3_column_text(statement, c) + sqlite3_column_bytes(statement, c);
                break;
            case SQLITE_BLOB:
                sum += sqlite3_column_bytes(statement, c);
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    // Keeps the reads from being dropped as unused.
    asm volatile("" : : "r"(sum));
    return rows;
}
