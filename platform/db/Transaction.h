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

} // namespace db
