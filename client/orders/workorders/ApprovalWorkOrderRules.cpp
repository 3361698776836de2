#include "client/orders/workorders/ApprovalWorkOrderRules.h"

#include "client/core/OrderStatus.h"
#include "client/core/ScreenLookups.h"
#include "client/orders/chart/TeethChartRules.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "foundation/utils/SqlText.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

QString OrderFilter(int orderId)
{
    return QStringLiteral(" Where Order_id = ") + QString::number(orderId) + QLatin1Char(';');
}

} // namespace

QString ApprovalOrderSql(int orderId)
{
    return QStringLiteral("Select Order_id , Delivery_date , Patient_name_a , Patient_name_e , Patient_Phone , "
                          "Gender_id , Patient_Age , Center_id , Doctor_id , Order_StatusId , Dental_StatusId , "
                          "Is_ApplicableTest , Applicable_date , Is_ColorTest , ColorTest_date , Is_Holded , "
                          "Is_Denied , DeniedReason , Remarks , GumCount, ShoulderCount, GoldWeight, EmaxType, User_id , Photo_1, "
                          "Photo_2, Photo_3, ToUser_id From Orders Where Order_id = ")
           + QString::number(orderId);
}

QString ApprovalHistorySql(int orderId)
{
    return QStringLiteral(
               "Select OH.TransID, OS.Name_a, OS.Name_e, OH.Remarks, Case When coalesce(OH.Remarks, '') = '' "
               "Then 'Ok' Else OH.Remarks End As MsgRemarks From Order_History OH left join "
               "Orders_Status OS ON (OH.Status_id=OS.Order_Statusid)\r\nWhere OH.Order_id = %1\r\n"
               "Order By OH.TransID;\r\n")
        .arg(orderId);
}

QString HistoryStepHint(const DataSet &step, bool arabic)
{
    const QString name = step.fieldByName(arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e")).asString();
    return name + QStringLiteral(" - ") + step.fieldByName(QStringLiteral("MsgRemarks")).asString();
}

QString SectionTechniciansSql(int labSection)
{
    return QStringLiteral("Select LU.User_id as User_id , User_name From  LabUsers LU Left join SecUsers SU "
                          "ON(LU.User_id=SU.User_id) Where Lab_id = ")
           + QString::number(labSection);
}

ApprovalOrderState ApprovalOrderStateOf(const DataSet &order, int nextStatus)
{
    const Field &status = order.fieldByName(QStringLiteral("Order_StatusId"));
    return {order.fieldByName(QStringLiteral("Order_id")).asInteger(), status.isNull() ? 0 : status.asInteger(),
            nextStatus, BitOf(order, "Is_Holded"), BitOf(order, "Is_Denied")};
}

bool AwaitsApproval(const ApprovalOrderState &state)
{
    return !state.denied && state.status != OrderStatus::Denied
           && (state.status <= OrderStatus::JobOrderApproved || StageOfApprovalStatus(state.status) != 0);
}

ApprovalButtons ApprovalButtonsOf(const ApprovalOrderState &state)
{
    const bool awaits = AwaitsApproval(state);
    const bool beforeCadCam = state.nextStatus <= OrderStatus::ModelApproved;
    ApprovalButtons buttons;
    buttons.holdShown = beforeCadCam;
    buttons.holdEnabled = awaits && !state.held;
    buttons.denyShown = beforeCadCam || state.status == OrderStatus::ModelApproved;
    buttons.denyEnabled = awaits && !state.held;
    buttons.backEnabled = awaits && state.status > OrderStatus::JobOrderApproved;
    buttons.approveEnabled = awaits;
    return buttons;
}

int ApprovalToothRefusal(int chartRefusal)
{
    return chartRefusal == SaddleRelationRefusal ? ApprovalMessage::SaddleContactMissing : chartRefusal;
}

int ApprovalEntriesRefusal(const ApprovalEntries &entries)
{
    for (const QString *count : {&entries.gumCount, &entries.shoulderCount, &entries.goldWeight}) {
        if (!OrderCountValue(*count))
            return ApprovalMessage::InvalidCount;
    }
    return 0;
}

QString ApprovalEntriesSql(int orderId, const ApprovalEntries &entries)
{
    return QStringLiteral("Update Orders Set GumCount = %1 , ShoulderCount = %2 , GoldWeight = %3 , EmaxType = %4")
               .arg(OrderCountSql(entries.gumCount), OrderCountSql(entries.shoulderCount),
                    OrderCountSql(entries.goldWeight), QuotedSqlText(entries.emaxType.trimmed()))
           + OrderFilter(orderId) + OrderRemarksSql(orderId, entries.remarks);
}

int ApprovalRefusal(const ApprovalOrderState &state, bool heldForDelivery, int technicianId,
                    const ApprovalEntries &entries)
{
    if (heldForDelivery)
        return ApprovalMessage::CancelHoldFirst;
    if (LabSectionOf(state.nextStatus) == 0)
        return ApprovalMessage::NoNextStage;
    if (technicianId <= 0)
        return ApprovalMessage::TechnicianMissing;
    return ApprovalEntriesRefusal(entries);
}

QString ApprovalSql(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                    ServerStamp stamp)
{
    const QString order = QString::number(state.orderId);
    const QString technician = QString::number(technicianId);
    const QString section = QString::number(LabSectionOf(state.nextStatus));
    return ApprovalEntriesSql(state.orderId, entries) + QStringLiteral("Update Orders Set ToUser_id = ") + technician
           + OrderFilter(state.orderId)
           + QStringLiteral(
                 "Insert into TechHistory (Order_id, User_id, Lab_id, Trans_time, Trans_date) Select %1, %2, "
                 "%3, %4, %5 Where Not Exists (Select 1 From TechHistory Where Order_id = %1 And User_id = %2 "
                 "And Lab_id = %3);")
                 .arg(order, technician, section, QString::number(stamp.time), QString::number(stamp.date))
           + QStringLiteral("Update Orders Set PrevOrder_StatusId = Order_StatusId") + OrderFilter(state.orderId)
           + QStringLiteral("Update Orders Set Order_StatusId = %1, Is_Holded = 0, Is_Denied = 0, HoldedType_id = %2")
                 .arg(state.nextStatus)
                 .arg(HoldedType::None)
           + OrderFilter(state.orderId);
}

QString HoldSql(int orderId)
{
    return QStringLiteral("Update Orders Set Is_Holded = 1, HoldedType_id = %1").arg(HoldedType::ForDelivery)
           + OrderFilter(orderId);
}

int DenialRefusal(const QString &reason)
{
    return reason.trimmed().isEmpty() ? ApprovalMessage::DeniedReasonMissing : 0;
}

QString DenialSql(int orderId, const QString &reason)
{
    return QStringLiteral("Update Orders Set Order_StatusId = %1, Is_Denied = 1, Is_Holded = 0, HoldedType_id = %2, "
                          "DeniedReason = %3")
               .arg(QString::number(OrderStatus::Denied), QString::number(HoldedType::None), QuotedSqlText(reason))
           + OrderFilter(orderId);
}

int BackRefusal(const QString &message)
{
    return message.trimmed().isEmpty() ? ApprovalMessage::MessageMissing : 0;
}

int PreviousStatusRefusal(int previousStatus)
{
    return previousStatus <= 0 ? ApprovalMessage::NoPreviousStatus : 0;
}

QString BackSql(int orderId, int previousStatus)
{
    return QStringLiteral("Update Orders Set Order_StatusId = %1, PrevOrder_StatusId = %1").arg(previousStatus)
           + OrderFilter(orderId);
}

QString HeldForDeliveryCriteria(int orderId)
{
    return QStringLiteral("(Order_id=%1) And (HoldedType_id=%2)").arg(orderId).arg(HoldedType::ForDelivery);
}

bool LookedUpBit(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool number = false;
    const double bit = text.toDouble(&number);
    return number ? bit != 0 : TextIsTrue(text);
}

QString StoredStatusName(ScreenLookups &lookups, int status, bool arabic)
{
    return ShownLookup(lookups, QStringLiteral("Orders_Status"), arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                       QStringLiteral("Order_StatusId =") + QString::number(status));
}
