/*
 * Checks that GetOrderTransitionTime reads an order's step time and date from Order_details. The
 * row inserted for order 7 with TransType 4 is read back as ReceivedFromDriver. A step with no row
 * sets both outputs to zero instead of leaving the caller's values.
 */
#include "client/core/OrderTransactions.h"

#include "foundation/vocabulary/OrderCodes.h"
#include "tests/client/core/CurrentSessionFixture.h"

namespace {

class OrderTransactionsTest : public CurrentSessionTest
{
};

TEST_F(OrderTransactionsTest, StepTimesReadBackAndAMissingStepReadsZero)
{
    served.connection().connection()->execute(
        "INSERT INTO Order_details (TransType, TransID, Order_id, Trans_time, Trans_date) VALUES (4, 1, 7, 1105, 20240305)");
    int time = -1;
    int date = -1;
    GetOrderTransitionTime(7, TransType::ReceivedFromDriver, time, date);
    EXPECT_EQ(time, 1105);
    EXPECT_EQ(date, 20240305);
    GetOrderTransitionTime(7, TransType::ReceivedInLab, time, date);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(date, 0);
}

} // namespace
