#pragma once

#include "foundation/vocabulary/OrderSteps.h"

#include <QMap>
#include <QString>

// The lab-stage work order's rules: the order it shows and the values of its two actions.

// The order's header, order-level entries, state (OrderStateOf) and assignee, one row.
QString LabOrderSql(int orderId);
// The order's written teeth with their dislocation.
QString LabOrderTeethSql(int orderId);

// The message of a request of approval from a state that is no lab stage's (OrderSteps).
constexpr int NoLabStageMessage = 8;
// The request of approval from the loaded state: 0 to go on, else the message number.
int ApprovalRequestRefusal(const OrderSteps::OrderState &loaded);

// The technician remarks of the teeth, by tooth.
using TeethRemarks = QMap<int, QString>;
// The remarks as the server takes them: a list argument (ListArguments.h) of "tooth:remarks"
// items; a tooth not chosen (0) or blank remarks are left out, so an empty text has nothing to
// write.
QString TeethRemarksText(const TeethRemarks &remarks);

// The one action a loaded order offers: Cancel Holded where a held order is handed over to
// approval, else Request Approval, which only the order's assignee takes (the other users who
// open the order, from the search, see it read only).
struct LabWorkButtons {
    bool cancelHolded = false;
    bool requestApproval = false;
    bool requestEnabled = false;
    friend bool operator==(const LabWorkButtons &, const LabWorkButtons &) = default;
};
LabWorkButtons LabWorkButtonsOf(const OrderSteps::OrderState &loaded, int assignee, int userId);
