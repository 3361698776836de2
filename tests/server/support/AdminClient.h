#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "platform/dataset/Delta.h"
#include "tests/server/support/ServerProcess.h"

#include <QString>

#include <functional>
#include <memory>

// A step or save of an order as its window sends it: the order, the state that the window loaded
// (status, previous status, held, hold type, denied), then the step's values.
inline QList<RemoteValue> OrderStepArguments(int order, const OrderSteps::OrderState &loaded,
                                             const QList<RemoteValue> &values = {})
{
    QList<RemoteValue> arguments{RemoteValue::integer(order),         RemoteValue::integer(loaded.status),
                                 RemoteValue::integer(loaded.prevStatus), RemoteValue::boolean(loaded.held),
                                 RemoteValue::integer(loaded.holdType),   RemoteValue::boolean(loaded.denied)};
    arguments.append(values);
    return arguments;
}

// A user's session with a running ServerProcess, logged in (the administrator unless another
// account is named), with the calls that the load tests and benchmarks make. Failures of the
// connection, and error replies, throw AppError.
class AdminClient
{
public:
    AdminClient(const ServerProcess &server, RemoteTransport transport,
                const QString &userName = QStringLiteral("Admin"),
                const QString &password = ServerProcess::AdminPassword);

    // TMethodAdmin.Exec of the text: false when a statement failed (errorMessage() tells why).
    bool exec(const QString &sql);
    // TMethodAdmin.Get_Next_ID: the key a new row of the table would take.
    int nextId(const QString &table, const QString &field, const QString &criteria = {});
    // TMethodAdmin.InsertWithNextID: the key the insert took, 0 when it failed.
    int insertWithNextId(const QString &table, const QString &field, const QString &criteria, const QString &sql);
    // TMethodAdmin.DeleteOrder, acting as the user: whether the order went; errorCode() tells why not.
    bool deleteOrder(int orderId, int userId);
    // TMethodAdmin.SaveVoucher without remarks, paid in cash unless another pay method is given,
    // acting as the user: the voucher's number, 0 when it was refused (errorMessage() tells why).
    int saveVoucher(int type, int id, int date, int centre, int order, const QString &debits, const QString &credits,
                    int userId, int payMethod = 0);
    // TMethodAdmin.SaveStockDocument without remarks, lines as "material:quantity;...", acting as
    // the user: the document's number, 0 when it was refused (errorMessage() tells why).
    int saveStockDocument(int type, int id, int date, const QString &lines, int userId);
    // TMethodAdmin.DeleteStockDocument: whether the document and its lines went.
    bool deleteStockDocument(int type, int id);
    // TMethodAdmin.DeleteVoucher with the confirmation asked: whether the voucher was deleted.
    bool deleteVoucher(int type, int id);
    // TMethodAdmin.SetProviderSQLEncr, then GetProviderData: the rows' data packet as it travels.
    QString readData(const QString &provider, const QString &sql);
    // TMethodAdmin.SetProviderSQLEncr, then GetProviderPages: each page as it arrives (the next
    // is not read while the callback runs); the number of pages the server announced.
    int readPages(const QString &provider, const QString &sql, const std::function<void(QByteArray)> &onPage);
    // TMethodAdmin.SetProviderSQLEncr, then ApplyProviderUpdates of the delta: the refused changes.
    QList<UpdateError> applyUpdates(const QString &provider, const QString &sql, const Delta &delta);
    // TMethodAdmin.<method> with the arguments as they travel: its result.
    RemoteValue call(const QString &method, const QList<RemoteValue> &args);
    // TUserSecurity.<method> with the arguments as they travel: its result.
    RemoteValue callUserSecurity(const QString &method, const QList<RemoteValue> &args);
    // TMethodAdmin.SaveReception of a new order (0) or a stored one at the centre with the driver
    // and the received number, with its steps as "type:time:date;...": the order's number, 0
    // when it was refused (errorMessage() tells why). A return order is of return type 1.
    int saveReception(int orderId, int centre, int driver, const QString &received, const QString &steps, int userId,
                      bool returnOrder = false);
    // TMethodAdmin.ErrorMessageCode of the session's last refusal.
    int errorCode();
    // TMethodAdmin.DLookup: the field's text in the first row matching the criteria.
    QString lookup(const QString &table, const QString &field, const QString &criteria);
    // TMethodAdmin.ErrorMessage: the text of the session's last failed Exec.
    QString errorMessage();
    // Adds a user of the given id and name to the administrators' group, holding no administration
    // right and no row of any screen, with the password: a clerk who may call what any login may.
    void addUserWithoutRights(int userId, const QString &name, const QString &password);

private:
    void setProviderSql(const QString &provider, const QString &sql);

    std::unique_ptr<RemoteConnection> m_connection;
};
