#include "platform/db/Transaction.h"

namespace db {

JoinedTransaction::JoinedTransaction(Connection &connection, const QString &savepoint)
    : JoinedTransaction(connection, savepoint, true)
{
}

JoinedTransaction::JoinedTransaction(Connection &connection, const QString &savepoint, bool immediate)
    : m_connection(connection), m_savepoint(savepoint), m_nested(connection.inTransaction())
{
    if (m_nested) {
        m_connection.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
        return;
    }
    if (!immediate) {
        m_connection.execute(QStringLiteral("BEGIN"));
        return;
    }
    // The turn first: holding the file's lock while waiting in line would stop the writer
    // ahead, which waits for that lock.
    m_connection.enterWrite();
    try {
        m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        m_connection.leaveWriteWhenIdle();
        throw;
    }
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
