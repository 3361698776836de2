#include "client/core/OrderTransactions.h"

#include "client/core/ClientSession.h"
#include "foundation/common/ScreenPermissions.h"

#include <functional>

namespace {

QString n(int value)
{
    return QString::number(value);
}

// Sends the insert when no row of the table matches the condition, else the update followed
// by " Where " and the condition. The insert is built only when it is sent. False when the
// server refused the statement (its error was shown).
bool InsertOrUpdate(const QString &table, const QString &condition, const std::function<QString()> &insert,
                    const QString &update)
{
    ClientRemoteData &data = CurrentSession().data();
    if (RemoteDCount(data, table, QStringLiteral(" ") + condition) == 0)
        return RemoteExec(data, insert());
    return RemoteExec(data, update + QStringLiteral(" Where ") + condition);
}

bool SaveTransition(const QString &driverColumn, int transType, int orderId, int time, int date, int driverId)
{
    const QString table = QStringLiteral("Order_details");
    const QString user = n(CurrentUser().User_id);
    return InsertOrUpdate(
        table,
        QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (TransType = ") + n(transType)
            + QStringLiteral(")"),
        [&] {
            const int transId = RemoteGetNextID(CurrentSession().data(), table, QStringLiteral("TransID"),
                                                QStringLiteral("Order_id = ") + n(orderId))
                                    .toInt();
            return QStringLiteral("Insert into Order_details (TransType, TransID, Order_id, Trans_time, Trans_date,")
                   + driverColumn + QStringLiteral(", User_id ) Values (") + n(transType) + QStringLiteral(", ")
                   + n(transId) + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time)
                   + QStringLiteral(", ") + n(date) + QStringLiteral(", ") + n(driverId) + QStringLiteral(", ") + user
                   + QStringLiteral(" ); ");
        },
        QStringLiteral("Update Order_details set Trans_time=") + n(time) + QStringLiteral(", Trans_date=") + n(date)
            + QStringLiteral(", ") + driverColumn + QStringLiteral("=") + n(driverId) + QStringLiteral(", User_id =")
            + user);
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
    const QString user = n(CurrentUser().User_id);
    InsertOrUpdate(
        QStringLiteral("LabTest_Details"),
        QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (LabTestType_id = ") + n(testTypeId)
            + QStringLiteral(")"),
        [&] {
            return QStringLiteral(
                       "Insert into LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date, User_id ) "
                       "Values (")
                   + n(testTypeId) + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time)
                   + QStringLiteral(", ") + n(date) + QStringLiteral(", ") + user + QStringLiteral(" ); ");
        },
        QStringLiteral("Update LabTest_Details set LabTestType_id=") + n(testTypeId) + QStringLiteral(" , Order_id=")
            + n(orderId) + QStringLiteral(", Test_time=") + n(time) + QStringLiteral(", Test_date=") + n(date)
            + QStringLiteral(", User_id =") + user);
}

void GetOrderTransitionTime(int orderId, int transType, int &time, int &date)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString criteria = QStringLiteral("(Order_id =") + n(orderId) + QStringLiteral(") And (TransType =")
                             + n(transType) + QStringLiteral(")");
    time = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_time"), criteria).toInt();
    date = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_date"), criteria).toInt();
}
