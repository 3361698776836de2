#pragma once

#include "platform/core/Errors.h"

#include <QHash>
#include <QString>

namespace db {

// A failure of the database engine or a refusal of this layer, carrying the engine's own text.
class DbError : public AppError
{
public:
    // code is SQLite's extended result code (SQLITE_ERROR for this layer's own refusals).
    explicit DbError(const QString &message, int code = 1 /* SQLITE_ERROR */) : AppError(message), m_code(code) {}
    DbError(const QString &message, const QString &arabicMessage, int code)
        : AppError(message, arabicMessage), m_code(code)
    {
    }

    // A failure that the engine tells in its own English words ("database or disk is full"),
    // with what its code means in Arabic as the Arabic text. A text that already holds its Arabic
    // line (a refusal of the schema's own triggers) stays as it is.
    static DbError fromEngine(const QString &engineText, int code = 1 /* SQLITE_ERROR */);

    int code() const noexcept { return m_code; }
    // The primary result code without the extended bits.
    int primaryCode() const noexcept { return m_code & 0xff; }

private:
    int m_code;
};

// The Arabic twins of the English texts that the schema's own triggers raise (RAISE(ABORT, ...)),
// by which DbError::fromEngine gives such a refusal its Arabic text. Given once at start, before
// any call is served; a text without a twin gets what its code means.
void SetTriggerTextTwins(QHash<QString, QString> twins);

// Preparing a client statement ran past its bound of work or memory (PreparationBudget.h).
class PreparationStopped : public DbError
{
public:
    using DbError::DbError;
};

} // namespace db
