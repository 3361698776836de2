/*
 * Builds the lab-stage screen's two queries from the order id and turns loaded state into its
 * outcomes: a refusal message number for Request Approval, the server text of the teeth remarks,
 * and which action the toolbar offers. Each function works only from its arguments.
 */
#include "client/orders/workorders/LabWorkOrderRules.h"

#include "foundation/utils/ListArguments.h"

QString LabOrderSql(int orderId)
{
    // One row holds the header, the entries, the status fields that OrderStateOf reads and
    // ToUser_id, which loadOrder compares with the current user.
    return QStringLiteral("Select Order_id , Delivery_date , Patient_name_a , Patient_name_e , Patient_Phone , "
                          "Gender_id , Patient_Age , Center_id , Doctor_id , Order_StatusId , Dental_StatusId , "
                          "Remarks , GumCount, ShoulderCount, GoldWeight, EmaxType, User_id , PrevOrder_StatusId , "
                          "Is_Holded , HoldedType_id , Is_Denied , ToUser_id From Orders "
                          "Where Order_id = ")
        + QString::number(orderId);
}

QString LabOrderTeethSql(int orderId)
{
    return QStringLiteral("Select Order_id , Tooth_id, Is_DisLocated From Work_Order Where (Order_id = ")
        + QString::number(orderId) + QStringLiteral(") ");
}

int ApprovalRequestRefusal(const OrderSteps::OrderState &loaded)
{
    // The result 0 lets the request go on; NoLabStageMessage (8) is a number registered in the
    // screen's BiStrings.
    return OrderSteps::MayRequestStageApproval(loaded) ? 0 : NoLabStageMessage;
}

QString TeethRemarksText(const TeethRemarks &remarks)
{
    QList<QStringList> items;
    for (auto tooth = remarks.cbegin(); tooth != remarks.cend(); ++tooth) {
        // QMap walks teeth in ascending order, so {0:"x", 3:"  ", 5:"crack"} yields only the item
        // ["5","crack"].
        if (tooth.key() != 0 && !tooth.value().trimmed().isEmpty())
            items.append({QString::number(tooth.key()), tooth.value()});
    }
    return JoinListArgument(items);
}

LabWorkButtons LabWorkButtonsOf(const OrderSteps::OrderState &loaded, int assignee, int userId)
{
    LabWorkButtons buttons;
    // The two actions exclude each other, and the request is enabled only for the assignee.
    buttons.cancelHolded = OrderSteps::MayHandHeldToApproval(loaded);
    buttons.requestApproval = !buttons.cancelHolded;
    buttons.requestEnabled = buttons.requestApproval && OrderSteps::IsAssignee(assignee, userId);
    return buttons;
}
