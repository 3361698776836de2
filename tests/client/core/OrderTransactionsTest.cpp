#include "client/core/OrderTransactions.h"

#include "client/core/OrderStatus.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/support/ModalBoxes.h"

namespace {

class OrderTransactionsTest : public CurrentSessionTest
{
protected:
    QString row(const QString &table, const QString &columns, const QString &where)
    {
        return stored(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                      + where)
            .toString();
    }
};

TEST_F(OrderTransactionsTest, AStepIsInsertedOnceAndThenUpdatedInPlace)
{
    SaveOrderTransition(TransType::DriverCalled, 7, 930, 20240305, 4);
    SaveOrderTransition(TransType::Registered, 7, 900, 20240305, 0);
    SaveOrderTransition(TransType::DriverCalled, 8, 1000, 20240306, 5);
    EXPECT_EQ(stored("SELECT group_concat(TransID || ':' || Order_id || ':' || TransType, ' ') FROM "
                     "(SELECT * FROM Order_details ORDER BY Order_id, TransID)")
                  .toString(),
              "1:7:2 2:7:1 1:8:2")
        << "steps are numbered within their order";

    CurrentUser().User_id = ServedData::AdminId;
    SaveOrderTransition(TransType::DriverCalled, 7, 1415, 20240307, 6);
    EXPECT_EQ(stored("SELECT count(*) FROM Order_details WHERE Order_id = 7 AND TransType = 2").toInt(), 1);
    EXPECT_EQ(row("Order_details",
                  "Trans_time || ' ' || Trans_date || ' ' || Driver_id || ' ' || Driver2_id || ' ' || User_id",
                  "Order_id = 7 AND TransType = 2"),
              "1415 20240307 6 0 2");
    EXPECT_EQ(row("Order_details", "Trans_time || ' ' || User_id", "Order_id = 8"), "1000 3")
        << "another order's step is left alone";
}

TEST_F(OrderTransactionsTest, TheDeliveryStepsRecordTheDeliveryDriver)
{
    SaveOrderTransition2(TransType::DeliveryDriverCalled, 9, 800, 20240310, 3);
    EXPECT_EQ(row("Order_details", "Driver_id || ' ' || Driver2_id", "Order_id = 9"), "0 3");
    SaveOrderTransition2(TransType::DeliveryDriverCalled, 9, 815, 20240310, 4);
    EXPECT_EQ(
        row("Order_details", "count(*) || ' ' || Trans_time || ' ' || Driver_id || ' ' || Driver2_id", "Order_id = 9"),
        "1 815 0 4");
}

TEST_F(OrderTransactionsTest, StepTimesReadBackAndAMissingStepReadsZero)
{
    SaveOrderTransition(TransType::ReceivedFromDriver, 7, 1105, 20240305, 2);
    int time = -1;
    int date = -1;
    GetOrderTransitionTime(7, TransType::ReceivedFromDriver, time, date);
    EXPECT_EQ(time, 1105);
    EXPECT_EQ(date, 20240305);
    GetOrderTransitionTime(7, TransType::ReceivedInLab, time, date);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(date, 0);
}

TEST_F(OrderTransactionsTest, ALabTestIsInsertedOnceAndThenUpdated)
{
    SaveLabTest(2, 7, 900, 20240305);
    SaveLabTest(3, 7, 905, 20240305);
    CurrentUser().User_id = ServedData::AdminId;
    SaveLabTest(2, 7, 1200, 20240306);
    EXPECT_EQ(
        stored("SELECT group_concat(LabTestType_id || ':' || Test_time || ':' || Test_date || ':' || User_id, ' ') "
               "FROM (SELECT * FROM LabTest_Details WHERE Order_id = 7 ORDER BY LabTestType_id)")
            .toString(),
        "2:1200:20240306:2 3:905:20240305:3");
}

TEST_F(OrderTransactionsTest, AStatementTheServerRefusesShowsItsErrorAndStoresNothing)
{
    served.connection().connection()->execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Order_details BEGIN SELECT RAISE(ABORT, 'no steps today'); END");
    const BoxSeen seen = AnswerBoxDuring([] { SaveOrderTransition(TransType::Registered, 7, 900, 20240305, 0); }, "OK");
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.message.contains("no steps today")) << seen.message.toStdString();
    EXPECT_EQ(stored("SELECT count(*) FROM Order_details").toInt(), 0);
}

} // namespace
