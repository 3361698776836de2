#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database engine or a refusal of this layer, carrying the engine's own text.
class DbError : public std::runtime_error
{
public:
    // code is SQLite's extended result code (SQLITE_ERROR for this layer's own refusals).
    explicit DbError(const QString &message, int code = 1 /* SQLITE_ERROR */)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
    {
    }

    const QString &message() const noexcept { return m_message; }
    int code() const noexcept { return m_code; }
    // The primary result code without the extended bits.
    int primaryCode() const noexcept { return m_code & 0xff; }

private:
    QString m_message;
    int m_code;
};

} // namespace db
