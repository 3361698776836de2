#pragma once

#include "platform/db/Connection.h"

namespace db {

// A write that must happen whole within whatever the caller has open: joins the transaction the
// connection is in (the caller's, or the batch of the shared writer connection) with a savepoint
// of the given name, or opens an immediate transaction, taking the connection's write turn
// first. Rolls back unless committed.
class JoinedTransaction
{
public:
    JoinedTransaction(Connection &connection, const QString &savepoint);
    ~JoinedTransaction();

    JoinedTransaction(const JoinedTransaction &) = delete;
    JoinedTransaction &operator=(const JoinedTransaction &) = delete;

    void commit();

protected:
    // immediate false: a deferred transaction, which takes the write lock with its first write.
    JoinedTransaction(Connection &connection, const QString &savepoint, bool immediate);

private:
    Connection &m_connection;
    QString m_savepoint;
    bool m_nested;
    bool m_done = false;
};

// A transaction that rolls back unless committed; inside an open one it is a savepoint.
// Immediate takes the write lock at the start (waiting up to the busy timeout), so a
// read-then-write sequence cannot fail half way on another connection's write; use it for every
// write that must be atomic.
class Transaction : public JoinedTransaction
{
public:
    enum class Mode { Deferred, Immediate };

    explicit Transaction(Connection &connection, Mode mode = Mode::Immediate)
        : JoinedTransaction(connection, QStringLiteral("work"), mode == Mode::Immediate)
    {
    }
};

} // namespace db
