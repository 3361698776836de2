#include "platform/db/Transaction.h"

#include <sqlite3.h>

namespace db {

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    m_connection.execute(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    // A failed statement may already have ended the transaction; then there is nothing to undo.
    if (m_open && m_connection.inTransaction())
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    m_connection.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace db
