#include "client/core/OrderTransactions.h"

#include "client/core/ClientSession.h"
#include "foundation/common/ScreenPermissions.h"

namespace {

QString n(int value)
{
    return QString::number(value);
}

void saveTransition(const QString &driverColumn, int transType, int orderId, int time, int date, int driverId)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString user = n(CurrentUser().User_id);
    const QString where = QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (TransType = ")
                          + n(transType) + QStringLiteral(")");
    if (RemoteDCount(data, QStringLiteral("Order_details"), QStringLiteral(" ") + where) == 0) {
        const int transId = RemoteGetNextID(data, QStringLiteral("Order_details"), QStringLiteral("TransID"), {}).toInt();
        RemoteExec(data, QStringLiteral("Insert into Order_details (TransType, TransID, Order_id, Trans_time, Trans_date,")
                             + driverColumn + QStringLiteral(", User_id ) Values (") + n(transType) + QStringLiteral(", ")
                             + n(transId) + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time)
                             + QStringLiteral(", ") + n(date) + QStringLiteral(", ") + n(driverId) + QStringLiteral(", ")
                             + user + QStringLiteral(" ); "));
        return;
    }
    RemoteExec(data, QStringLiteral("Update Order_details set Trans_time=") + n(time) + QStringLiteral(", Trans_date=")
                         + n(date) + QStringLiteral(", ") + driverColumn + QStringLiteral("=") + n(driverId)
                         + QStringLiteral(", User_id =") + user + QStringLiteral(" Where ") + where);
}

} // namespace

void SaveOrderTransition(int transType, int orderId, int time, int date, int driverId)
{
    saveTransition(QStringLiteral("Driver_id"), transType, orderId, time, date, driverId);
}

void SaveOrderTransition2(int transType, int orderId, int time, int date, int driverId)
{
    saveTransition(QStringLiteral("Driver2_id"), transType, orderId, time, date, driverId);
}

void SaveLabTest(int testTypeId, int orderId, int time, int date)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString user = n(CurrentUser().User_id);
    const QString where = QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (LabTestType_id = ")
                          + n(testTypeId) + QStringLiteral(")");
    if (RemoteDCount(data, QStringLiteral("LabTest_Details"), QStringLiteral(" ") + where) == 0) {
        RemoteExec(data, QStringLiteral("Insert into LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date, "
                                        "User_id ) Values (")
                             + n(testTypeId) + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time)
                             + QStringLiteral(", ") + n(date) + QStringLiteral(", ") + user + QStringLiteral(" ); "));
        return;
    }
    RemoteExec(data, QStringLiteral("Update LabTest_Details set LabTestType_id=") + n(testTypeId)
                         + QStringLiteral(" , Order_id=") + n(orderId) + QStringLiteral(", Test_time=") + n(time)
                         + QStringLiteral(", Test_date=") + n(date) + QStringLiteral(", User_id =") + user
                         + QStringLiteral(" Where ") + where);
}

void GetOrderTransitionTime(int orderId, int transType, int &time, int &date)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString criteria =
        QStringLiteral("(Order_id =") + n(orderId) + QStringLiteral(") And (TransType =") + n(transType) + QStringLiteral(")");
    time = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_time"), criteria).toInt();
    date = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_date"), criteria).toInt();
}
