#pragma once

#include "foundation/vocabulary/OrderCodes.h"

#include <QString>

#include <span>

// The names of the order status codes; the server's set-up seeds Orders_Status with exactly these.
struct TOrderStatusInfo {
    int Code;
    const char *NameA; // UTF-8
    const char *NameE;
    const char *StageList; // the list screen of a lab stage, null for none
};

// Every code, ordered by code.
std::span<const TOrderStatusInfo> OrderStatusCodes();
// Null for a code the table does not hold.
const TOrderStatusInfo *FindOrderStatus(int code);
// The name in the application's language; empty for a code the table does not hold.
QString OrderStatusName(int code);

// The code that waits for approval after a stage (the stage plus one); 0 for no stage.
int ApprovalStatusOf(int stageCode);
// The stage whose approval a code waits for (7 gives 6); 0 when the code waits for none.
int StageOfApprovalStatus(int code);
