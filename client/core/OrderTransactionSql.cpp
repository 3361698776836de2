#include "client/core/OrderTransactionSql.h"

namespace {

QString n(int value)
{
    return QString::number(value);
}

QString Where(const QString &criteria)
{
    return QStringLiteral(" Where ") + criteria;
}

} // namespace

QString OrderStepCriteria(int orderId, int transType)
{
    return QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (TransType = ") + n(transType)
           + QStringLiteral(")");
}

QString OrderStepsCriteria(int orderId)
{
    return QStringLiteral("Order_id = ") + n(orderId);
}

QString InsertOrderStepSql(const QString &driverColumn, int transType, int transId, int orderId, int time, int date,
                           int driverId, int userId)
{
    return QStringLiteral("Insert into Order_details (TransType, TransID, Order_id, Trans_time, Trans_date,")
           + driverColumn + QStringLiteral(", User_id ) Values (") + n(transType) + QStringLiteral(", ") + n(transId)
           + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time) + QStringLiteral(", ") + n(date)
           + QStringLiteral(", ") + n(driverId) + QStringLiteral(", ") + n(userId) + QStringLiteral(" ); ");
}

QString UpdateOrderStepSql(const QString &driverColumn, int transType, int orderId, int time, int date, int driverId,
                           int userId)
{
    return QStringLiteral("Update Order_details set Trans_time=") + n(time) + QStringLiteral(", Trans_date=") + n(date)
           + QStringLiteral(", ") + driverColumn + QStringLiteral("=") + n(driverId) + QStringLiteral(", User_id =")
           + n(userId) + Where(OrderStepCriteria(orderId, transType));
}

QString LabTestCriteria(int orderId, int testTypeId)
{
    return QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(") And (LabTestType_id = ") + n(testTypeId)
           + QStringLiteral(")");
}

QString InsertLabTestSql(int testTypeId, int orderId, int time, int date, int userId)
{
    return QStringLiteral("Insert into LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date, User_id ) "
                          "Values (")
           + n(testTypeId) + QStringLiteral(", ") + n(orderId) + QStringLiteral(", ") + n(time) + QStringLiteral(", ")
           + n(date) + QStringLiteral(", ") + n(userId) + QStringLiteral(" ); ");
}

QString UpdateLabTestSql(int testTypeId, int orderId, int time, int date, int userId)
{
    return QStringLiteral("Update LabTest_Details set LabTestType_id=") + n(testTypeId) + QStringLiteral(" , Order_id=")
           + n(orderId) + QStringLiteral(", Test_time=") + n(time) + QStringLiteral(", Test_date=") + n(date)
           + QStringLiteral(", User_id =") + n(userId) + Where(LabTestCriteria(orderId, testTypeId));
}
