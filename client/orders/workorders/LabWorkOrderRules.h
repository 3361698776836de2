#pragma once

#include <QMap>
#include <QString>

// The lab-stage work order's rules: the order it shows and the values of its two actions.

// The order's header, order-level entries, status and hold mark, one row.
QString LabOrderSql(int orderId);
// The order's written teeth with their dislocation.
QString LabOrderTeethSql(int orderId);

// The message of a request of approval from a status that is no lab stage.
constexpr int NoLabStageMessage = 8;
// The request of approval from the loaded status: 0 to go on, else the message number.
int ApprovalRequestRefusal(int loadedStatus);

// The technician remarks of the teeth, by tooth.
using TeethRemarks = QMap<int, QString>;
// The remarks as the server takes them: "tooth:remarks" joined by ";", the remarks
// percent-encoded (UTF-8); a tooth not chosen (0) or blank remarks are left out, so an empty
// text has nothing to write.
QString TeethRemarksText(const TeethRemarks &remarks);

// The one action a loaded order offers: a held order's Cancel Holded, else Request Approval.
enum class LabWorkAction {
    RequestApproval,
    CancelHolded,
};
LabWorkAction LabWorkActionOf(bool held);
