#pragma once

#include <QList>
#include <QStringList>

namespace db {

class Connection;

// What a client statement does to one table, as the engine reported it while preparing the
// statement: reads from anywhere in it, writes of its own text (not those of the triggers that
// its writes fire).
struct TableAccess {
    enum Operation { Read = 1, Insert = 2, Update = 4, Delete = 8 };
    QString table;
    int operations = 0;

    friend bool operator==(const TableAccess &, const TableAccess &) = default;
};
using TableAccesses = QList<TableAccess>;

// Checks the rows that a client statement writes, for rules that depend on which rows change
// and on who asks, which the authorizer cannot see. The server installs one on its thread for
// each call it serves (ClientWriteCheckScope). A client statement that writes a watched table
// runs in a transaction of its own (a savepoint inside the caller's): before() and after() come
// in pairs around its writes, and a refusal from after() undoes them.
class ClientWriteCheck
{
public:
    virtual ~ClientWriteCheck() = default;

    // Throws to refuse a client statement before it runs, from the tables it reads and writes.
    virtual void checkAccess(Connection &, const TableAccesses &) {}

    virtual bool watches(const QString &table) const = 0;
    // Notes the rows of the watched tables that the statement writes, before it runs.
    virtual void before(Connection &connection, const QStringList &tables) = 0;
    // Throws to refuse what the statement wrote.
    virtual void after(Connection &connection) = 0;
};

// While alive, the client statements of this thread are checked by the check.
class ClientWriteCheckScope
{
public:
    explicit ClientWriteCheckScope(ClientWriteCheck &check);
    ~ClientWriteCheckScope();

    ClientWriteCheckScope(const ClientWriteCheckScope &) = delete;
    ClientWriteCheckScope &operator=(const ClientWriteCheckScope &) = delete;

    // The check of this thread; null when none is installed.
    static ClientWriteCheck *current();

private:
    ClientWriteCheck *m_previous;
};

} // namespace db
