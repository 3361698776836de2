#pragma once

#include "foundation/vocabulary/RemoteMethods.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteDispatcher.h"
#include "server/security/MethodNeed.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <span>

class Tx11AdoConnection;

// Rolls back a transaction that a call left open on the calling thread's connection and logs
// it. No client text can begin one (the authorizer refuses transaction control) and the
// methods end their own, so an open one is a method's fault; the write lock it holds would stop
// every other session. Never throws.
void RollBackOpenTransaction(Tx11AdoConnection &connection, const QString &callName);

// The server's dispatch table while it is filled. Every text argument of a call is held to its
// bound before the call's text is decoded (CallTextBounds.h). Every method is added by its
// declaration (foundation/vocabulary/RemoteMethods.h), whose forms give the number of arguments
// that each call must carry, and with what it needs
// (MethodNeed): the table refuses a method without one, and the dispatch checks it before the
// method runs (the anonymous-session gate, SessionGate.h, and the user's rights), answering a
// refusal as the need says. Every method checks its client statements' writes against the
// session user's rights (SessionWriteRules.h). A batched call (addBatched) runs as one
// savepoint of a batch, answers only once its writes are on disk, and may hold the write turn
// for clientpolicy::turnMilliseconds(), its client's texts and the server's statements together;
// the calls of one user share one place in the write line (WriteGate.h). A call that writes
// nothing never holds the turn. Any other call ends with RollBackOpenTransaction.
class ServerMethodTable
{
public:
    // The statements a batched call's client sent, read from its arguments. They are prepared
    // before the call joins the write line: one whose preparing runs past its bounds fails the
    // call without holding the turn.
    using ClientTexts = std::function<QList<db::StatementText>(RemoteCallContext &call)>;

    // What the table holds of a method besides its handler.
    struct Declaration {
        std::span<const WireForm> arguments;
        MethodNeed need;
        bool batched = false;
    };

    explicit ServerMethodTable(Tx11AdoConnection &connection);

    Tx11AdoConnection &connection() const { return m_connection; }

    void addClass(const char *className, RemoteDispatcher::ObjectFactory factory);
    // A method that only reads, or writes on its thread's own connection beside the batches; a
    // write it makes takes the file alone. Throws std::logic_error for a need left unstated and
    // for a method added twice.
    void addMethod(const RemoteMethodSignature &method, MethodNeed need, RemoteDispatcher::Handler handler);
    // A method that writes in the batches of the shared writer connection (docs/write-path.md):
    // a screen's everyday write whose work is all in the database.
    void addBatched(const RemoteMethodSignature &method, MethodNeed need, RemoteDispatcher::Handler handler,
                    ClientTexts texts = {});
    // A method whose work is its client's texts and nothing else: batched as addBatched when one
    // of them writes; when every one only reads, the call writes nothing and runs as addMethod's
    // do, on its thread's own connection, and never holds the write turn.
    void addBatchedWhenWriting(const RemoteMethodSignature &method, MethodNeed need, RemoteDispatcher::Handler handler,
                               ClientTexts texts);

    // Every method added so far, by "Class.Method".
    const QMap<QString, Declaration> &declarations() const { return m_declarations; }
    // "Class.Method" of every call added so far that may write in the batches.
    QSet<QString> batchedCalls() const;

    RemoteDispatcher takeDispatcher() { return std::move(m_dispatcher); }

private:
    // How a method's calls meet the write line.
    enum class Writes {
        Alone,             // addMethod
        InBatch,           // addBatched
        InBatchUnlessRead, // addBatchedWhenWriting
    };

    void add(const RemoteMethodSignature &method, MethodNeed need, RemoteDispatcher::Handler handler, Writes writes,
             ClientTexts texts = {});

    Tx11AdoConnection &m_connection;
    RemoteDispatcher m_dispatcher;
    QMap<QString, Declaration> m_declarations;
    // Read by the dispatcher's gate, which outlives the table.
    std::shared_ptr<QSet<QString>> m_anonymousCalls = std::make_shared<QSet<QString>>();
};

// Every class and method that the server offers, over the shared connection.
RemoteDispatcher ServerDispatcher(Tx11AdoConnection &connection);
// What each method that ServerDispatcher offers declares, by "Class.Method".
QMap<QString, ServerMethodTable::Declaration> ServerMethodDeclarations();
