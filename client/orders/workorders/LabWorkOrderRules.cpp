#include "client/orders/workorders/LabWorkOrderRules.h"

#include "client/core/OrderStatus.h"
#include "foundation/utils/SqlText.h"

QString LabOrderSql(int orderId)
{
    return QStringLiteral("Select Order_id , Delivery_date , Patient_name_a , Patient_name_e , Patient_Phone , "
                          "Gender_id , Patient_Age , Center_id , Doctor_id , Order_StatusId , Dental_StatusId , "
                          "Remarks , GumCount, ShoulderCount, GoldWeight, EmaxType, User_id , Is_Holded From Orders "
                          "Where Order_id = ")
        + QString::number(orderId);
}

QString LabOrderTeethSql(int orderId)
{
    return QStringLiteral("Select Order_id , Tooth_id, Is_DisLocated From Work_Order Where (Order_id = ")
        + QString::number(orderId) + QStringLiteral(") ");
}

int ApprovalRequestRefusal(int loadedStatus)
{
    return OrderStatus::IsLabStage(loadedStatus) ? 0 : NoLabStageMessage;
}

QString ToothRemarksSql(int orderId, int tooth, const QString &remarks)
{
    if (tooth == 0 || remarks.trimmed().isEmpty())
        return {};
    return QStringLiteral("Update Work_Order Set Remarks = ") + QuotedSqlText(remarks)
        + QStringLiteral(" Where (Order_id = %1) And (Tooth_id = %2);").arg(orderId).arg(tooth);
}

QString TeethRemarksSql(int orderId, const TeethRemarks &remarks)
{
    QString statements;
    for (auto tooth = remarks.cbegin(); tooth != remarks.cend(); ++tooth)
        statements += ToothRemarksSql(orderId, tooth.key(), tooth.value());
    return statements;
}

QString ApprovalRequestSql(int orderId, int stageStatus, const TeethRemarks &remarks)
{
    return TeethRemarksSql(orderId, remarks)
        + QStringLiteral("Update Orders Set Order_StatusId = %1 , PrevOrder_StatusId = %2 Where Order_id = %3;")
              .arg(ApprovalStatusOf(stageStatus))
              .arg(stageStatus)
              .arg(orderId);
}

QString CancelHoldedSql(int orderId)
{
    return QStringLiteral("Update Orders Set Is_Holded = 1 , HoldedType_id = %1 Where Order_id = %2;")
        .arg(HoldedType::ForApproval)
        .arg(orderId);
}

LabWorkAction LabWorkActionOf(bool held)
{
    return held ? LabWorkAction::CancelHolded : LabWorkAction::RequestApproval;
}
