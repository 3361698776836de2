#pragma once

#include "platform/db/Connection.h"
#include "platform/remote/RemoteDispatcher.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class Tx11AdoConnection;

// Rolls back a transaction that a call left open on the calling thread's connection and logs
// it: a client text may begin one, and the write lock it holds would stop every other session.
// Never throws.
void RollBackOpenTransaction(Tx11AdoConnection &connection, const QString &callName);

// The server's dispatch table while it is filled. Every method added here runs behind the
// anonymous-session gate (SessionGate.h) and checks its client statements' writes against the
// session user's rights (SessionWriteRules.h). A batched call (addBatched) runs as one
// savepoint of a batch, answers only once its writes are on disk, and may hold the write turn
// for clientpolicy::TurnMilliseconds, its client's texts and the server's statements together;
// the calls of one user share one place in the write line (WriteGate.h). Any other call ends
// with RollBackOpenTransaction.
class ServerMethodTable
{
public:
    // The statements a batched call's client sent, read from its arguments. They are prepared
    // before the call joins the write line: one whose preparing runs past its bounds fails the
    // call without holding the turn.
    using ClientTexts = std::function<QList<db::StatementText>(RemoteCallContext &call)>;

    explicit ServerMethodTable(Tx11AdoConnection &connection);

    Tx11AdoConnection &connection() const { return m_connection; }

    void addClass(const QString &className, RemoteDispatcher::ObjectFactory factory);
    // A method that only reads, or writes on its thread's own connection beside the batches; a
    // write it makes takes the file alone.
    void addMethod(const QString &className, const QString &methodName, int argumentCount,
                   RemoteDispatcher::Handler handler);
    // A method that writes in the batches of the shared writer connection (docs/write-path.md):
    // a screen's everyday write whose work is all in the database.
    void addBatched(const QString &className, const QString &methodName, int argumentCount,
                    RemoteDispatcher::Handler handler, ClientTexts texts = {});

    // "Class.Method" of every batched call added so far.
    const QSet<QString> &batchedCalls() const { return m_batched; }

    RemoteDispatcher takeDispatcher() { return std::move(m_dispatcher); }

private:
    void add(const QString &className, const QString &methodName, int argumentCount,
             RemoteDispatcher::Handler handler, bool batched, ClientTexts texts = {});

    Tx11AdoConnection &m_connection;
    RemoteDispatcher m_dispatcher;
    QSet<QString> m_batched;
};

// Every class and method that the server offers, over the shared connection.
RemoteDispatcher ServerDispatcher(Tx11AdoConnection &connection);
