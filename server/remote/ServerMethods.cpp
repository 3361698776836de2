#include "server/remote/ServerMethods.h"

#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/CallTextBounds.h"
#include "server/remote/SessionGate.h"
#include "server/remote/SessionWriteRules.h"
#include "server/remote/TMethodAdmin.h"
#include "server/security/AccountExpiry.h"
#include "server/security/UserRights.h"
#include "server/security/UserSecurity.h"

#include <stdexcept>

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
                         .arg(callName, EnglishLineOf(QString::fromUtf8(error.what()))));
    }
}

namespace {

// Checks a need that names a right: true when the session's user holds it. Otherwise the refusal
// is logged and becomes the call's answer (a failure value, its text kept by the class) or its
// error, and the method does not run.
bool Permits(RemoteCallContext &call, SessionWriteRules &rules, const MethodNeed &need, const QString &methodName,
             Tx11AdoConnection &connection)
{
    if (need.isMetBy(rules.rights(*connection.connection())))
        return true;
    LogRefusal(call.session().loggedInUser().value_or(0), need.refusalText(methodName));
    const QString text = need.answerText(methodName);
    if (!need.refusalAnswer())
        throw AppError(text);
    call.object<RefusalKeeper>().RefuseCall(text);
    call.setResult(*need.refusalAnswer());
    return false;
}

// Prepares the call's client texts on the thread's own connection, outside the write turn, and
// says whether every one of them was prepared and only reads. A text whose preparing a bound
// stopped fails the call; other failures are left to the call itself, which meets them again and
// answers them as it always does.
bool PrepareBeforeTurn(Tx11AdoConnection &connection, RemoteCallContext &call,
                       const ServerMethodTable::ClientTexts &texts)
{
    QList<db::StatementText> statements;
    try {
        statements = texts(call);
    } catch (const std::exception &) {
        return false;
    }
    // Prepared as the call prepares them, so that the thread's connection keeps them for the
    // next call of the same shape.
    const auto database = connection.connection();
    bool readsOnly = true;
    for (const db::StatementText &statement : std::as_const(statements)) {
        try {
            readsOnly = database->prepare(statement.sql, statement.origin, statement.answer).readsOnly() && readsOnly;
        } catch (const db::PreparationStopped &) {
            throw;
        } catch (const std::exception &) {
            readsOnly = false;
        }
    }
    return readsOnly;
}

} // namespace

ServerMethodTable::ServerMethodTable(Tx11AdoConnection &connection) : m_connection(connection)
{
    m_dispatcher.setTextBounds(&CallTextBounds::Of);
    m_dispatcher.setCallGate([anonymousCalls = m_anonymousCalls](const RemoteSession &session, const RemoteCall &call) {
        RefuseAnonymousCall(session, anonymousCalls->contains(call.qualifiedName()));
    });
}

void ServerMethodTable::addClass(const char *className, RemoteDispatcher::ObjectFactory factory)
{
    m_dispatcher.addClass(QString::fromLatin1(className), std::move(factory));
}

void ServerMethodTable::addMethod(const RemoteMethodSignature &method, MethodNeed need,
                                  RemoteDispatcher::Handler handler)
{
    add(method, std::move(need), std::move(handler), Writes::Alone);
}

void ServerMethodTable::addBatched(const RemoteMethodSignature &method, MethodNeed need,
                                   RemoteDispatcher::Handler handler, ClientTexts texts)
{
    add(method, std::move(need), std::move(handler), Writes::InBatch, std::move(texts));
}

void ServerMethodTable::addBatchedWhenWriting(const RemoteMethodSignature &method, MethodNeed need,
                                              RemoteDispatcher::Handler handler, ClientTexts texts)
{
    add(method, std::move(need), std::move(handler), Writes::InBatchUnlessRead, std::move(texts));
}

QSet<QString> ServerMethodTable::batchedCalls() const
{
    QSet<QString> calls;
    for (auto method = m_declarations.cbegin(); method != m_declarations.cend(); ++method) {
        if (method->batched)
            calls.insert(method.key());
    }
    return calls;
}

void ServerMethodTable::add(const RemoteMethodSignature &method, MethodNeed need, RemoteDispatcher::Handler handler,
                            Writes writes, ClientTexts texts)
{
    const bool batched = writes != Writes::Alone;
    const bool readsOutsideBatch = writes == Writes::InBatchUnlessRead;
    const QString className = QString::fromLatin1(method.className);
    const QString methodName = QString::fromLatin1(method.methodName);
    const QString callName = className + QLatin1Char('.') + methodName;
    if (need.kind() == MethodNeed::Kind::Unstated)
        throw std::logic_error(("the remote method " + callName + " states no need").toStdString());
    if (m_declarations.contains(callName))
        throw std::logic_error(("the remote method " + callName + " is added twice").toStdString());
    m_declarations.insert(callName, {method.arguments, need, batched});
    if (need.allowsAnonymous())
        m_anonymousCalls->insert(callName);

    Tx11AdoConnection *connection = &m_connection;
    m_dispatcher.addMethod(className, methodName, int(method.arguments.size()),
                           [connection, methodName, callName, batched, readsOutsideBatch, need = std::move(need),
                            handler = std::move(handler), texts = std::move(texts)](RemoteCallContext &call) {
                               if (!need.allowsAnonymous())
                                   EndSessionOfLostAccount(call.session(), *connection, ServerToday());
                               SessionWriteRules rules(call.session().loggedInUser(), [connection] {
                                   return connection->connectionOutsideTransaction();
                               });
                               bool inBatch = batched && connection->Connected();
                               // Read before the turn, so that the writers in line behind this
                               // call wait neither for the read nor for this thread's first
                               // connection to the file.
                               if (inBatch)
                                   rules.rights(*connection->connectionOutsideTransaction());
                               if (need.checksRights() && !Permits(call, rules, need, methodName, *connection))
                                   return;
                               if (inBatch && texts) {
                                   const bool readsOnly = PrepareBeforeTurn(*connection, call, texts);
                                   inBatch = !(readsOnly && readsOutsideBatch);
                               }
                               if (inBatch) {
                                   // The check is set where the work runs, which may be the
                                   // thread of the batch's holder. The user's calls share one
                                   // place in the line, whatever the session.
                                   db::WriteInBatch(
                                       connection->factory(), std::chrono::milliseconds(db::clientpolicy::turnMilliseconds()),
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

namespace {

void AddServerMethods(ServerMethodTable &table, Tx11AdoConnection &connection)
{
    AddMethodAdminMethods(table);
    registerUserSecurity(table, connection);
}

} // namespace

RemoteDispatcher ServerDispatcher(Tx11AdoConnection &connection)
{
    ServerMethodTable table(connection);
    AddServerMethods(table, connection);
    return table.takeDispatcher();
}

QMap<QString, ServerMethodTable::Declaration> ServerMethodDeclarations()
{
    // The handlers that hold the connection go with the table.
    Tx11AdoConnection unconnected;
    ServerMethodTable table(unconnected);
    AddServerMethods(table, unconnected);
    return table.declarations();
}
