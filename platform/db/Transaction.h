#pragma once

#include "platform/db/Connection.h"

namespace db {

// A transaction that rolls back unless committed. Immediate takes the write lock at the start
// (waiting up to the busy timeout), so a read-then-write sequence cannot fail half way on
// another connection's write; use it for every write that must be atomic.
class Transaction
{
public:
    enum class Mode { Deferred, Immediate };

    explicit Transaction(Connection &connection, Mode mode = Mode::Immediate);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

// A write that must happen whole within whatever the caller has open: joins the caller's
// transaction with a savepoint of the given name, or opens an immediate one. Rolls back unless
// committed.
class JoinedTransaction
{
public:
    JoinedTransaction(Connection &connection, const QString &savepoint);
    ~JoinedTransaction();

    JoinedTransaction(const JoinedTransaction &) = delete;
    JoinedTransaction &operator=(const JoinedTransaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    QString m_savepoint;
    bool m_nested;
    bool m_done = false;
};

} // namespace db
