#include "server/remote/ServerMethods.h"

#include "foundation/utils/Log.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/SessionGate.h"
#include "server/remote/SessionWriteRules.h"
#include "server/remote/TMethodAdmin.h"
#include "server/security/UserSecurity.h"

namespace {

// Prepares the call's client texts on the thread's own connection, outside the write turn. A
// text whose preparing a bound stopped fails the call; other failures are left to the call
// itself, which meets them again and answers them as it always does.
void PrepareBeforeTurn(Tx11AdoConnection &connection, RemoteCallContext &call,
                       const ServerMethodTable::ClientTexts &texts)
{
    QList<db::StatementText> statements;
    try {
        statements = texts(call);
    } catch (const std::exception &) {
        return;
    }
    // Prepared as the call prepares them, so that the thread's connection keeps them for the
    // next call of the same shape.
    const auto database = connection.connection();
    for (const db::StatementText &statement : std::as_const(statements)) {
        try {
            database->prepare(statement.sql, statement.origin, statement.answer);
        } catch (const db::PreparationStopped &) {
            throw;
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void RollBackOpenTransaction(Tx11AdoConnection &connection, const QString &callName)
{
    if (!connection.Connected())
        return;
    try {
        const auto thread = connection.connection();
        if (!thread->inTransaction())
            return;
        thread->execute(QStringLiteral("ROLLBACK"));
        WriteLogLine(QStringLiteral("%1 left a transaction open; it was rolled back.").arg(callName));
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("%1 left a transaction that could not be rolled back: %2")
                         .arg(callName, QString::fromUtf8(error.what())));
    }
}

ServerMethodTable::ServerMethodTable(Tx11AdoConnection &connection) : m_connection(connection)
{
    m_dispatcher.setCallGate(&RefuseAnonymousCall);
}

void ServerMethodTable::addClass(const QString &className, RemoteDispatcher::ObjectFactory factory)
{
    m_dispatcher.addClass(className, std::move(factory));
}

void ServerMethodTable::addMethod(const QString &className, const QString &methodName, int argumentCount,
                                  RemoteDispatcher::Handler handler)
{
    add(className, methodName, argumentCount, std::move(handler), false);
}

void ServerMethodTable::addBatched(const QString &className, const QString &methodName, int argumentCount,
                                   RemoteDispatcher::Handler handler, ClientTexts texts)
{
    add(className, methodName, argumentCount, std::move(handler), true, std::move(texts));
}

void ServerMethodTable::add(const QString &className, const QString &methodName, int argumentCount,
                            RemoteDispatcher::Handler handler, bool batched, ClientTexts texts)
{
    Tx11AdoConnection *connection = &m_connection;
    const QString callName = className + QLatin1Char('.') + methodName;
    if (batched)
        m_batched.insert(callName);
    m_dispatcher.addMethod(className, methodName, argumentCount,
                           [connection, className, methodName, callName, batched, handler = std::move(handler),
                            texts = std::move(texts)](RemoteCallContext &call) {
                               EndSessionOfLostAccount(call.session(), className, methodName, *connection);
                               SessionWriteRules rules(call.session().loggedInUser(), [connection] {
                                   return connection->connectionOutsideTransaction();
                               });
                               if (batched && connection->Connected()) {
                                   // Read before the turn, so that the writers in line behind
                                   // this call wait neither for the read nor for this thread's
                                   // first connection to the file.
                                   rules.rights(*connection->connectionOutsideTransaction());
                                   if (texts)
                                       PrepareBeforeTurn(*connection, call, texts);
                                   // The check is set where the work runs, which may be the
                                   // thread of the batch's holder. The user's calls share one
                                   // place in the line, whatever the session.
                                   db::WriteInBatch(connection->factory(),
                                                    std::chrono::milliseconds(db::clientpolicy::TurnMilliseconds),
                                                    [&] {
                                                        const db::ClientWriteCheckScope checked(rules);
                                                        handler(call);
                                                    },
                                                    db::WriteGate::Lane(quint32(call.session().loggedInUser().value_or(0))));
                                   return;
                               }
                               const db::ClientWriteCheckScope checked(rules);
                               struct Finish {
                                   Tx11AdoConnection *connection;
                                   const QString &callName;
                                   ~Finish() { RollBackOpenTransaction(*connection, callName); }
                               } finish{connection, callName};
                               handler(call);
                           });
}

RemoteDispatcher ServerDispatcher(Tx11AdoConnection &connection)
{
    ServerMethodTable table(connection);
    AddMethodAdminMethods(table);
    registerUserSecurity(table, connection);
    return table.takeDispatcher();
}
