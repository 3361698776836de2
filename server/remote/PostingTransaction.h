#pragma once

#include "platform/db/Connection.h"

#include <exception>

// A write that must happen whole: joins the caller's transaction with a savepoint (a voucher
// deletion posts its ledger reversals inside its own), or opens an immediate one. Rolls back
// unless committed.
class PostingTransaction
{
public:
    explicit PostingTransaction(db::Connection &connection)
        : m_connection(connection), m_nested(connection.inTransaction())
    {
        m_connection.execute(m_nested ? QStringLiteral("SAVEPOINT posting") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~PostingTransaction()
    {
        if (m_done || !m_connection.inTransaction())
            return;
        try {
            if (m_nested) {
                m_connection.execute(QStringLiteral("ROLLBACK TO posting"));
                m_connection.execute(QStringLiteral("RELEASE posting"));
            } else
                m_connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
            // The statement that failed has already ended it.
        }
    }
    PostingTransaction(const PostingTransaction &) = delete;
    PostingTransaction &operator=(const PostingTransaction &) = delete;

    void commit()
    {
        m_connection.execute(m_nested ? QStringLiteral("RELEASE posting") : QStringLiteral("COMMIT"));
        m_done = true;
    }

private:
    db::Connection &m_connection;
    bool m_nested;
    bool m_done = false;
};
