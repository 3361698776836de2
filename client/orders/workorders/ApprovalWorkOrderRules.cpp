/*
 * Holds the approval screen's rules without widgets: the SQL texts for the order, its history and
 * the section's technicians, the button states worked out through OrderSteps from the order as
 * loaded and its next status, and the checks that answer a message number or 0. The checks must
 * pass before ApprovalValuesOf, which turns an unreadable count into zero.
 */
#include "client/orders/workorders/ApprovalWorkOrderRules.h"

#include "client/core/ScreenLookups.h"
#include "client/orders/chart/TeethChartRules.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "foundation/common/MoneyBounds.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <optional>

QString ApprovalOrderSql(int orderId)
{
    return QStringLiteral("Select Order_id , Delivery_date , Patient_name_a , Patient_name_e , Patient_Phone , "
                          "Gender_id , Patient_Age , Center_id , Doctor_id , Order_StatusId , PrevOrder_StatusId , "
                          "Dental_StatusId , Is_ApplicableTest , Applicable_date , Is_ColorTest , ColorTest_date , "
                          "Is_Holded , HoldedType_id , Is_Denied , DeniedReason , Remarks , GumCount, ShoulderCount, GoldWeight, EmaxType, User_id , Photo_1, "
                          "Photo_2, Photo_3, ToUser_id From Orders Where Order_id = ")
           + QString::number(orderId);
}

QString ApprovalHistorySql(int orderId)
{
    // MsgRemarks turns a null or empty remark into 'Ok', so neither the grid nor the hint shows a
    // blank message; the left join keeps history rows whose status has no name row.
    return QStringLiteral(
               "Select OH.TransID, OS.Name_a, OS.Name_e, OH.Remarks, Case When coalesce(OH.Remarks, '') = '' "
               "Then 'Ok' Else OH.Remarks End As MsgRemarks From Order_History OH left join "
               "Orders_Status OS ON (OH.Status_id=OS.Order_Statusid)\r\nWhere OH.Order_id = %1\r\n"
               "Order By OH.TransID;\r\n")
        .arg(orderId);
}

QString HistoryStepHint(const DataSet &step, bool arabic)
{
    // For example, with Arabic off, Name_e "Approved" and MsgRemarks "Ok" give "Approved - Ok".
    const QString name = step.fieldByName(arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e")).asString();
    return name + QStringLiteral(" - ") + step.fieldByName(QStringLiteral("MsgRemarks")).asString();
}

QString SectionTechniciansSql(int labSection)
{
    // The left join keeps lab users that have no SecUsers row; their User_name then comes back
    // null.
    return QStringLiteral("Select LU.User_id as User_id , User_name From  LabUsers LU Left join SecUsers SU "
                          "ON(LU.User_id=SU.User_id) Where Lab_id = ")
           + QString::number(labSection);
}

ApprovalOrderState ApprovalOrderStateOf(const DataSet &order, int nextStatus)
{
    // The next status is passed in by the caller, read from the server at load, and is kept beside
    // the order's own state.
    return {IntOf(order, "Order_id"), OrderStateOf(order), nextStatus};
}

ApprovalButtons ApprovalButtonsOf(const ApprovalOrderState &state)
{
    using namespace OrderSteps;
    ApprovalButtons buttons;
    buttons.holdShown = HoldOffered(state.nextStatus);
    buttons.holdEnabled = MayHoldAtApproval(state.order, state.nextStatus);
    buttons.denyShown = DenialOffered(state.order, state.nextStatus);
    buttons.denyEnabled = MayDeny(state.order, state.nextStatus);
    buttons.backEnabled = MaySendBackFromApproval(state.order);
    buttons.approveEnabled = AwaitsApproval(state.order);
    return buttons;
}

int ApprovalToothRefusal(int chartRefusal)
{
    // Only the chart's saddle refusal is renumbered, to this screen's 10; every other chart
    // refusal keeps its own number.
    return chartRefusal == SaddleRelationRefusal ? ApprovalMessage::SaddleContactMissing : chartRefusal;
}

int ApprovalEntriesRefusal(const ApprovalEntries &entries)
{
    // Gum, shoulder and gold are checked in that order and the first that OrderCountAmount rejects
    // refuses; the Emax type and remarks are never checked.
    for (const QString *count : {&entries.gumCount, &entries.shoulderCount, &entries.goldWeight}) {
        if (!OrderCountAmount(*count))
            return ApprovalMessage::InvalidCount;
    }
    return 0;
}

ApprovalValues ApprovalValuesOf(const ApprovalEntries &entries)
{
    // A count that does not parse becomes a zero Money here instead of failing, which is why
    // ApprovalEntriesRefusal has to pass first.
    return {OrderCountAmount(entries.gumCount).value_or(Money()), OrderCountAmount(entries.shoulderCount).value_or(Money()),
            OrderCountAmount(entries.goldWeight).value_or(Money()), entries.emaxType.trimmed(), entries.remarks};
}

int ApprovalRefusal(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries)
{
    // The hold is checked before the next stage, so a held order that also has no next stage is
    // asked to cancel the hold first.
    if (OrderSteps::HeldForDelivery(state.order))
        return ApprovalMessage::CancelHoldFirst;
    if (!OrderSteps::IsNextStage(state.nextStatus))
        return ApprovalMessage::NoNextStage;
    if (technicianId <= 0)
        return ApprovalMessage::TechnicianMissing;
    return ApprovalEntriesRefusal(entries);
}

int DenialRefusal(const QString &reason)
{
    return reason.trimmed().isEmpty() ? ApprovalMessage::DeniedReasonMissing : 0;
}

int BackRefusal(const QString &message)
{
    return message.trimmed().isEmpty() ? ApprovalMessage::MessageMissing : 0;
}

int PreviousStatusRefusal(int previousStatus)
{
    // Zero or below means the server gave no previous status.
    return previousStatus <= 0 ? ApprovalMessage::NoPreviousStatus : 0;
}

