#include "platform/db/Transaction.h"

namespace db {

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    m_connection.execute(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    // A failed statement may already have ended the transaction; then there is nothing to undo.
    if (m_open && m_connection.inTransaction())
        m_connection.executeQuietly("ROLLBACK");
}

void Transaction::commit()
{
    m_connection.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

JoinedTransaction::JoinedTransaction(Connection &connection, const QString &savepoint)
    : m_connection(connection), m_savepoint(savepoint), m_nested(connection.inTransaction())
{
    m_connection.execute(m_nested ? QStringLiteral("SAVEPOINT ") + m_savepoint : QStringLiteral("BEGIN IMMEDIATE"));
}

JoinedTransaction::~JoinedTransaction()
{
    // A failed statement may already have ended the transaction; then there is nothing to undo.
    if (m_done || !m_connection.inTransaction())
        return;
    const QByteArray undo = m_nested ? ("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint).toUtf8()
                                     : QByteArrayLiteral("ROLLBACK");
    m_connection.executeQuietly(undo.constData());
}

void JoinedTransaction::commit()
{
    m_connection.execute(m_nested ? QStringLiteral("RELEASE ") + m_savepoint : QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace db
