#include "client/core/OrderTransactions.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderTransactionSql.h"
#include "foundation/common/ScreenPermissions.h"

#include <functional>

namespace {

// Sends the insert when no row of the table matches the criteria, else the update. The insert is
// built only when it is sent. False when the server refused the statement (its error was shown).
bool InsertOrUpdate(const QString &table, const QString &criteria, const std::function<QString()> &insert,
                    const QString &update)
{
    ClientRemoteData &data = CurrentSession().data();
    if (RemoteDCount(data, table, QStringLiteral(" ") + criteria) == 0)
        return RemoteExec(data, insert());
    return RemoteExec(data, update);
}

bool SaveTransition(const QString &driverColumn, int transType, int orderId, int time, int date, int driverId)
{
    const QString table = QStringLiteral("Order_details");
    const int user = CurrentUser().User_id;
    return InsertOrUpdate(
        table, OrderStepCriteria(orderId, transType),
        [&] {
            const int transId = RemoteGetNextID(CurrentSession().data(), table, QStringLiteral("TransID"),
                                                OrderStepsCriteria(orderId))
                                    .toInt();
            return InsertOrderStepSql(driverColumn, transType, transId, orderId, time, date, driverId, user);
        },
        UpdateOrderStepSql(driverColumn, transType, orderId, time, date, driverId, user));
}

} // namespace

bool SaveOrderTransition(int transType, int orderId, int time, int date, int driverId)
{
    return SaveTransition(QStringLiteral("Driver_id"), transType, orderId, time, date, driverId);
}

void SaveOrderTransition2(int transType, int orderId, int time, int date, int driverId)
{
    SaveTransition(QStringLiteral("Driver2_id"), transType, orderId, time, date, driverId);
}

void SaveLabTest(int testTypeId, int orderId, int time, int date)
{
    const int user = CurrentUser().User_id;
    InsertOrUpdate(
        QStringLiteral("LabTest_Details"), LabTestCriteria(orderId, testTypeId),
        [&] { return InsertLabTestSql(testTypeId, orderId, time, date, user); },
        UpdateLabTestSql(testTypeId, orderId, time, date, user));
}

void GetOrderTransitionTime(int orderId, int transType, int &time, int &date)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString criteria = OrderStepCriteria(orderId, transType);
    time = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_time"), criteria).toInt();
    date = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_date"), criteria).toInt();
}
