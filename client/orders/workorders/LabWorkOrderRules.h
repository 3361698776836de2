#pragma once

#include <QMap>
#include <QString>

// The lab-stage work order's rules: the order it shows and the statements of its two actions.

// The order's header, order-level entries, status and hold mark, one row.
QString LabOrderSql(int orderId);
// The order's written teeth with their dislocation.
QString LabOrderTeethSql(int orderId);

// The message of a request of approval from a status that is no lab stage.
constexpr int NoLabStageMessage = 8;
// The request of approval from the loaded status: 0 to go on, else the message number.
int ApprovalRequestRefusal(int loadedStatus);

// The tooth's technician remarks written into its row; empty (nothing to send) for no tooth
// chosen or blank remarks.
QString ToothRemarksSql(int orderId, int tooth, const QString &remarks);
// The technician remarks of the teeth, by tooth, each written as ToothRemarksSql writes it.
using TeethRemarks = QMap<int, QString>;
QString TeethRemarksSql(int orderId, const TeethRemarks &remarks);
// The order moved from its lab stage to the status that waits for that stage's approval, the
// stage kept as the previous status; after the teeth's remarks when there are any. The stage
// must have passed ApprovalRequestRefusal.
QString ApprovalRequestSql(int orderId, int stageStatus, const TeethRemarks &remarks);
// A held order handed over to approval: still held, now waiting for approval.
QString CancelHoldedSql(int orderId);

// The one action a loaded order offers: a held order's Cancel Holded, else Request Approval.
enum class LabWorkAction {
    RequestApproval,
    CancelHolded,
};
LabWorkAction LabWorkActionOf(bool held);
