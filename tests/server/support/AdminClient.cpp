/*
 * Implements the test client's remote calls on one connection, which the constructor opens and
 * logs in. Most methods build the argument list for one TMethodAdmin or TUserSecurity method,
 * encoding texts as that method takes them, and turn the reply's result into a bool, int or text.
 * SQL, criteria, user names and passwords pass through EncodeUrlLetterPairs; table and field
 * names, and provider names in setProviderSql, use EncodeLetterPairs; values built straight from
 * RemoteValue go as given. The provider reads and updates first set the provider's SQL, so they
 * rely on the session keeping that state between the two calls.
 */
#include "tests/server/support/AdminClient.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every TMethodAdmin call of this client goes to this class name.
const QString Admin = QStringLiteral("TMethodAdmin");

} // namespace

AdminClient::AdminClient(const ServerProcess &server, RemoteTransport transport, const QString &userName,
                         const QString &password)
    : m_connection(server.connect(transport))
{
    // Login_User takes the name and password URL-encoded.
    const RemoteResult login = m_connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                                                  {RemoteValue::text(EncodeUrlLetterPairs(userName)),
                                                   RemoteValue::text(EncodeUrlLetterPairs(password))});
    // Anything but exactly boolean true throws, so an AdminClient exists only for a logged-in
    // session; a second call fetches TUserSecurity's ErrorMessage for the exception text.
    if (login.result != RemoteValue::boolean(true))
        throw AppError(
            QStringLiteral("%1 could not log in: %2")
                .arg(userName, m_connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("ErrorMessage"))
                                   .result.toText()));
}

bool AdminClient::exec(const QString &sql)
{
    // The SQL is URL-encoded, and the result read as bool is false when a statement failed.
    return m_connection->call(Admin, QStringLiteral("Exec"), {RemoteValue::text(EncodeUrlLetterPairs(sql))})
        .result.toBool();
}

int AdminClient::nextId(const QString &table, const QString &field, const QString &criteria)
{
    // The three names are letter-pair encoded but not URL-encoded.
    return m_connection
        ->call(Admin, QStringLiteral("Get_Next_ID"),
               {RemoteValue::text(EncodeLetterPairs(table)), RemoteValue::text(EncodeLetterPairs(field)),
                RemoteValue::text(EncodeLetterPairs(criteria))})
        .result.toInt();
}

int AdminClient::insertWithNextId(const QString &table, const QString &field, const QString &criteria,
                                  const QString &sql)
{
    // Unlike nextId, criteria and sql are URL-encoded here, while table and field keep the plain
    // letter-pair encoding.
    return m_connection
        ->call(Admin, QStringLiteral("InsertWithNextID"),
               {RemoteValue::text(EncodeLetterPairs(table)), RemoteValue::text(EncodeLetterPairs(field)),
                RemoteValue::text(EncodeUrlLetterPairs(criteria)), RemoteValue::text(EncodeUrlLetterPairs(sql))})
        .result.toInt();
}

QString AdminClient::lookup(const QString &table, const QString &field, const QString &criteria)
{
    // Criteria is URL-encoded, as in insertWithNextId.
    return m_connection
        ->call(Admin, QStringLiteral("DLookup"),
               {RemoteValue::text(EncodeLetterPairs(table)), RemoteValue::text(EncodeLetterPairs(field)),
                RemoteValue::text(EncodeUrlLetterPairs(criteria))})
        .result.toText();
}

// The arguments go as given, with no encoding, so callers encode them as the method needs.
RemoteValue AdminClient::call(const QString &method, const QList<RemoteValue> &args)
{
    return m_connection->call(Admin, method, args).result;
}

RemoteValue AdminClient::callUserSecurity(const QString &method, const QList<RemoteValue> &args)
{
    return m_connection->call(QStringLiteral("TUserSecurity"), method, args).result;
}

int AdminClient::saveReception(int orderId, int centre, int driver, const QString &received, const QString &steps,
                               int userId, bool returnOrder)
{
    using V = RemoteValue;
    // The method's argument order: order, return flag, centre, a fixed 0, received text, return
    // type (1 for a return order, else 0), driver, steps, user. The received text and the steps go
    // unencoded.
    return call(QStringLiteral("SaveReception"),
                {V::integer(orderId), V::boolean(returnOrder), V::integer(centre), V::integer(0), V::text(received),
                 V::integer(returnOrder ? 1 : 0), V::integer(driver), V::text(steps), V::integer(userId)})
        .toInt();
}

QString AdminClient::errorMessage()
{
    // The error state belongs to the session, so this is read after a failed call on the same
    // connection.
    return m_connection->call(Admin, QStringLiteral("ErrorMessage")).result.toText();
}

void AdminClient::addUserWithoutRights(int userId, const QString &name, const QString &password)
{
    // Every text argument of the three steps below is URL-encoded.
    const auto text = [](const QString &value) { return RemoteValue::text(EncodeUrlLetterPairs(value)); };
    // The account is made as a group of its own; its parent makes it a user of the group.
    callUserSecurity(QStringLiteral("UpdateAccountInfo"),
                     {RemoteValue::integer(userId),
                      text(QStringLiteral("%1|%2|1|FALSE|FALSE|FALSE|FALSE|FALSE|FALSE").arg(userId).arg(name)),
                      text({})});
    // The steps run in order: the account record, then its parent set by SQL, then the password;
    // the last two throw when they fail, the SQL one with errorMessage()'s text.
    if (!exec(QStringLiteral("UPDATE secUsers SET Parent_id = 1 WHERE User_id = %1").arg(userId)))
        throw AppError(QStringLiteral("%1 could not be made a user: %2").arg(name, errorMessage()));
    if (callUserSecurity(QStringLiteral("SetUserPassword"), {RemoteValue::integer(userId), text(password)})
        != RemoteValue::boolean(true))
        throw AppError(QStringLiteral("%1 was given no password.").arg(name));
}

bool AdminClient::deleteOrder(int orderId, int userId)
{
    return m_connection
        ->call(Admin, QStringLiteral("DeleteOrder"), {RemoteValue::integer(orderId), RemoteValue::integer(userId)})
        .result.toBool();
}

int AdminClient::errorCode()
{
    return m_connection->call(Admin, QStringLiteral("ErrorMessageCode")).result.toInt();
}

int AdminClient::saveVoucher(int type, int id, int date, int centre, int order, const QString &debits,
                             const QString &credits, int userId, int payMethod)
{
    using V = RemoteValue;
    // Fifteen arguments: the given values sit at fixed positions among zeros and null texts,
    // debits and credits go as money values, and userId comes last.
    return m_connection
        ->call(Admin, QStringLiteral("SaveVoucher"),
               {V::integer(type), V::integer(id), V::integer(date), V::integer(0), V::integer(centre),
                V::integer(order), V::money(debits), V::money(credits), V::integer(payMethod), V::text(QString()),
                V::integer(0), V::text(QString()), V::integer(0), V::text(QString()), V::integer(userId)})
        .result.toInt();
}

int AdminClient::saveStockDocument(int type, int id, int date, const QString &lines, int userId)
{
    using V = RemoteValue;
    // The lines go unencoded in the "material:quantity;..." form, and the fourth argument is a
    // null text.
    return m_connection
        ->call(Admin, QStringLiteral("SaveStockDocument"),
               {V::integer(type), V::integer(id), V::integer(date), V::text(QString()), V::text(lines),
                V::integer(userId)})
        .result.toInt();
}

bool AdminClient::deleteStockDocument(int type, int id)
{
    return m_connection
        ->call(Admin, QStringLiteral("DeleteStockDocument"), {RemoteValue::integer(type), RemoteValue::integer(id)})
        .result.toBool();
}

bool AdminClient::deleteVoucher(int type, int id)
{
    // The third argument, true, is the confirmation.
    return m_connection
        ->call(Admin, QStringLiteral("DeleteVoucher"),
               {RemoteValue::integer(type), RemoteValue::integer(id), RemoteValue::boolean(true)})
        .result.toBool();
}

void AdminClient::setProviderSql(const QString &provider, const QString &sql)
{
    // The reply is not read; readData, readPages and applyUpdates call this first so that the
    // provider runs the given SQL in the call that follows.
    m_connection->call(Admin, QStringLiteral("SetProviderSQLEncr"),
                       {RemoteValue::text(EncodeLetterPairs(provider)), RemoteValue::text(EncodeUrlLetterPairs(sql)),
                        RemoteValue::text(EncodeUrlLetterPairs(QString()))});
}

QString AdminClient::readData(const QString &provider, const QString &sql)
{
    setProviderSql(provider, sql);
    // The provider name travels plain here, unlike in setProviderSql.
    return m_connection->call(Admin, QStringLiteral("GetProviderData"), {RemoteValue::text(provider)}).result.toText();
}

int AdminClient::readPages(const QString &provider, const QString &sql, const std::function<void(QByteArray)> &onPage)
{
    setProviderSql(provider, sql);
    // onPage is handed to the connection's call, which passes it each page; the page count comes
    // back as a wider integer and is narrowed to int.
    return int(m_connection->call(Admin, QStringLiteral("GetProviderPages"), {RemoteValue::text(provider)}, {}, onPage)
                   .result.toInteger());
}

QList<UpdateError> AdminClient::applyUpdates(const QString &provider, const QString &sql, const Delta &delta)
{
    setProviderSql(provider, sql);
    // The delta goes as its UTF-8 JSON text, followed by an integer 0.
    const QString answer = m_connection
                               ->call(Admin, QStringLiteral("ApplyProviderUpdates"),
                                      {RemoteValue::text(provider),
                                       RemoteValue::text(QString::fromUtf8(delta.toJson())), RemoteValue::integer(0)})
                               .result.toText();
    // An answer that does not parse as a JSON object gives QJsonDocument an empty object, which is
    // what fromJsonObject then receives.
    return ApplyResult::fromJsonObject(QJsonDocument::fromJson(answer.toUtf8()).object()).errors;
}
