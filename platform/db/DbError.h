#pragma once

#include "platform/core/Errors.h"

#include <QString>

namespace db {

// A failure of the database engine or a refusal of this layer, carrying the engine's own text.
class DbError : public AppError
{
public:
    // code is SQLite's extended result code (SQLITE_ERROR for this layer's own refusals).
    explicit DbError(const QString &message, int code = 1 /* SQLITE_ERROR */) : AppError(message), m_code(code) {}

    int code() const noexcept { return m_code; }
    // The primary result code without the extended bits.
    int primaryCode() const noexcept { return m_code & 0xff; }

private:
    int m_code;
};

// Preparing a client statement ran past its bound of work or memory (PreparationBudget.h).
class PreparationStopped : public DbError
{
public:
    using DbError::DbError;
};

} // namespace db
