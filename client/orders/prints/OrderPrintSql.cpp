/*
 * Builds the SQL of the order prints from shared pieces. OrderColumns gives the order's columns
 * with its centre, doctor, gender, status and alignment names, and OrderJoins supplies those
 * tables. Each StepJoin left-joins one type of Order_details step under an alias, so a step the
 * order has not taken gives null values. A print's query is OrderColumns, then its step columns,
 * OrderJoins, its StepJoins and OrderCondition. The step columns must name the same aliases that
 * the StepJoins create. A few criteria texts for lookups on held or denied orders and on drivers
 * come last.
 */
#include "client/orders/prints/OrderPrintSql.h"

#include "client/orders/chart/ToothRowSql.h"
#include "foundation/vocabulary/OrderCodes.h"

namespace {

// The order's centre, doctor, status, gender and teeth alignment.
const char *const OrderJoins =
    " From Orders O"
    " Left Join Centers C on O.Center_id=C.Center_id"
    " Left Join Doctors D on O.Doctor_id=D.Doctor_id"
    " Left Join Orders_status OS on O.Order_statusid=OS.Order_statusid"
    " Left Join Genders G on O.Gender_id=G.Gender_id"
    " Left Join Dental_Status DS on O.Dental_StatusId=DS.Dental_StatusId";

// The order's columns up to its delivery date; the centre's are followed by centreExtra.
QString OrderColumns(const char *centreExtra)
{
    // centreExtra is pasted before the patient columns, so a non-empty one must end in ", ", as
    // the receipt's does. The list ends at Deliverydate with no comma, so each caller's extra
    // columns begin with ", ".
    return QStringLiteral("Select O.order_id, C.name_a as CenterNameA, C.name_e as CenterNameE, ")
        + QLatin1String(centreExtra)
        + QStringLiteral("O.Patient_name_a as PatientNameA, O.Patient_name_e as PatientNameE, "
                         "O.Patient_phone as PatientPhone, O.Patient_Age, O.Applicable_date, O.ColorTest_date, "
                         "O.Received_id, O.Order_Statusid, D.name_a as DoctorNameA, D.name_e as DoctorNameE, "
                         "D.dr_Phone as DoctorPhone, D.nurse_phone as NursePhone, G.name_A as GenderNameA, "
                         "G.name_e as GenderNameE, DS.name_A as DentalStatusNameA, DS.name_e as DentalStatusNameE, "
                         "OS.name_A as OrderStatusA, OS.name_e as OrderStatusE, O.Delivery_date as Deliverydate");
}

// The order's step of that type as a joined table of that alias.
QString StepJoin(int transType, const QString &alias, const char *extraColumns = "")
{
    // The arguments fill %1, %2 and %3 in turn. For example, StepJoin(TransType::Registered, "A")
    // gives a subquery of the Registered rows joined as A on the order id. extraColumns must begin
    // with ", " to follow OD.Trans_date.
    return QStringLiteral(" Left Join (Select OD.TransType, OD.Order_id, OD.Trans_date%1 From Order_details OD"
                          " Where OD.TransType=%2) %3 on O.order_id=%3.Order_id")
        .arg(QLatin1String(extraColumns))
        .arg(transType)
        .arg(alias);
}

QString OrderCondition(int orderId)
{
    return QStringLiteral(" Where O.Order_id= ") + QString::number(orderId);
}

} // namespace

QString JobOrderSql(int orderId)
{
    // Uses four steps, each with its date only: registered as Orderdate, driver called, received
    // in the lab and received from the driver.
    return OrderColumns("")
           + QStringLiteral(", A.trans_date as Orderdate, B.trans_date as Driverdate, E.trans_date as LabReceiveddate,"
                            " F.trans_date as Receiveddate")
           + QLatin1String(OrderJoins) + StepJoin(TransType::Registered, QStringLiteral("A"))
           + StepJoin(TransType::DriverCalled, QStringLiteral("B"))
           + StepJoin(TransType::ReceivedInLab, QStringLiteral("E"))
           + StepJoin(TransType::ReceivedFromDriver, QStringLiteral("F")) + OrderCondition(orderId);
}

QString JobOrderTeethSql(int orderId)
{
    // Reads the order's tooth rows through the shared tooth columns and joins, sorted by tooth id
    // so the print lists them in order.
    return QStringLiteral("Select WO.Order_id, ") + ToothColumns() + QStringLiteral(" From Work_Order WO") + ToothJoins()
           + QStringLiteral(" Where (WO.Order_id=") + QString::number(orderId) + QStringLiteral(") Order By WO.Tooth_id");
}

QString OrderReceiptSql(int orderId)
{
    // Adds the centre's address and phone after its names, and takes times as well as dates. The
    // driver-called step also brings its Driver_id, which becomes DriverID for the receipt's
    // driver lookups.
    return OrderColumns("C.Address as CenterAddress, C.Phone as CenterPhone, ")
           + QStringLiteral(", A.trans_date as Orderdate, A.trans_time as Ordertime, B.trans_date as Driverdate,"
                            " B.trans_time as Drivertime, B.Driver_id as DriverID")
           + QLatin1String(OrderJoins) + StepJoin(TransType::Registered, QStringLiteral("A"), ", OD.Trans_time")
           + StepJoin(TransType::DriverCalled, QStringLiteral("B"), ", OD.Trans_time, OD.Driver_id")
           + OrderCondition(orderId);
}

QString DeliveryPrintSql(int orderId)
{
    // The driver comes from the delivery-driver-called step's Driver2_id, renamed driver_id to
    // match TDeliveryPrintRow. The delivered step supplies the actual delivery date and time.
    return OrderColumns("")
           + QStringLiteral(", O.Total_Cost, O.Credits, A.trans_date as Orderdate, B.trans_date as Driverdate,"
                            " B.trans_time as Drivertime, B.Driver2_id as driver_id, E.trans_date as LabReceiveddate,"
                            " H.trans_date as ActualDeliverydate, H.trans_time as ActualDeliverytime,"
                            " F.trans_date as Receiveddate")
           + QLatin1String(OrderJoins) + StepJoin(TransType::Registered, QStringLiteral("A"))
           + StepJoin(TransType::DeliveryDriverCalled, QStringLiteral("B"), ", OD.Trans_time, OD.Driver2_id")
           + StepJoin(TransType::ReceivedInLab, QStringLiteral("E"))
           + StepJoin(TransType::ReceivedFromDriver, QStringLiteral("F"))
           + StepJoin(TransType::Delivered, QStringLiteral("H"), ", OD.Trans_time") + OrderCondition(orderId);
}

QString HeldOrDeniedOrderCriteria(int orderId)
{
    // Matches the order only while it is held or denied. A non-zero bit counts as set.
    return QStringLiteral("(Order_id = %1) And ((Is_Holded <> 0) Or (Is_Denied <> 0))").arg(orderId);
}

QString PrintDriverCriteria(int driverId)
{
    return QStringLiteral("Driver_id=") + QString::number(driverId);
}

QString PrintDriverPhoneCriteria(int driverId)
{
    // Differs from PrintDriverCriteria only in the space before "=", which SQL ignores.
    return QStringLiteral("Driver_id =") + QString::number(driverId);
}
