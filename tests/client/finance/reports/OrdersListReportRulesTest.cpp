/*
 * Tests the rules behind the orders list report without any screen. OrdersListReportRefusal
 * returns 0 for acceptable filters or a message code otherwise. OrdersListReportSql produces SQL
 * that is run on an in-memory database seeded with five orders. The query fixture wraps each
 * statement in an outer SELECT that joins the listed order numbers into one comma-separated
 * string. Cases go from single filters to all of them together, and include names carrying quotes
 * and statement text to show that input stays inside its literal.
 */
#include "client/finance/reports/OrdersListReportRules.h"

#include "foundation/vocabulary/OrderCodes.h"

#include "platform/db/Connection.h"
#include "tests/client/finance/reports/OrderReportTables.h"

#include <gtest/gtest.h>

namespace {

TEST(OrdersListReportRules, ADateThatIsNoDayOrANumberThatIsNoNumberIsRefused)
{
    // Empty date strings are accepted as no date filter. "31 / 2 / 2024" is no real day and
    // "3/2024" lacks a part. The last case shows that the date is still checked when the order
    // number is valid.
    const struct {
        OrdersListReportFilters filters;
        int refusal;
    } cases[] = {
        {{.fromDate = "1 / 3 / 2024", .toDate = "31 / 3 / 2024"}, 0},
        {{.fromDate = "", .toDate = ""}, 0},
        {{.fromDate = "31 / 2 / 2024"}, InvalidDateMessage},
        {{.toDate = "3/2024"}, InvalidDateMessage},
        {{.order = {.orderId = "12; DELETE"}}, ReportOrderNumberMessage},
        {{.order = {.orderId = "12"}, .fromDate = "x"}, InvalidDateMessage},
    };
    // All three filter fields go into the message, since the cases carry no description of their
    // own.
    for (const auto &c : cases)
        EXPECT_EQ(OrdersListReportRefusal(c.filters), c.refusal)
            << c.filters.fromDate.toStdString() << " " << c.filters.toDate.toStdString() << " "
            << c.filters.order.orderId.toStdString();
}

// Five orders in a database of their own, so that each query is run and its orders read:
// 501 at the model stage registered on 5 March with two teeth (material 7 as work type 4,
// material 3 as work type 2); 502 closed, registered on 10 March and registered again on
// 20 March as a returned order, one tooth of material 3 as work type 4; 503 never registered;
// 504 registered on 29 February; 505 incomplete (status -1), registered on 1 April.
class OrdersListReportQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order 501 has a second Order_Details row of TransType 4 on 6 March. Yet the 6–9 March
        // range lists nothing, so only the TransType 1 rows date an order. Order 503 has no detail
        // row at all, and the quoted names and receive number feed the quote cases.
        db.executeScript(QString::fromUtf8(OrderReportTables) + QStringLiteral(
            "CREATE TABLE Work_Order (Order_id INTEGER, Tooth_id INTEGER, Material_id INTEGER, Work_Type INTEGER);"
            "INSERT INTO Doctors VALUES (1, 'د. سمير', 'Dr Samir'), (2, 'د. ليلى', 'Dr Laila');"
            "INSERT INTO Orders_Status VALUES (-1, 'أمر عمل غير مكتمل', 'Uncomplete order'), (1, 'معلق', 'Import order'),"
            " (6, 'امر عمل جبس', 'Model order'), (25, 'مغلق', 'Closed');"
            "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Received_id, Patient_name_a,"
            " Patient_name_e, Delivery_date) VALUES"
            " (501, 1, 1, 6, 'R-1', 'هدى', 'Huda O''Neil', 20240320),"
            " (502, 2, 2, 25, 'R-2', 'علي', 'Ali', 20240325),"
            " (503, 1, 2, 1, '', 'سارة', 'Sara', NULL),"
            " (504, 2, 1, 6, 'R''4', 'منى', 'Mona', 20240310),"
            " (505, 2, 2, -1, '', 'خالد', 'Khaled', NULL);"
            "INSERT INTO Order_Details VALUES (1, 1, 501, 20240305), (4, 2, 501, 20240306), (1, 1, 502, 20240310),"
            " (1, 2, 502, 20240320), (1, 1, 504, 20240229), (1, 1, 505, 20240401);"
            "INSERT INTO Work_Order VALUES (501, 11, 7, 4), (501, 21, 3, 2), (502, 11, 3, 4);"));
    }

    // The orders the query lists, in its order.
    QString listed(const OrdersListReportFilters &filters, bool arabic)
    {
        // The flag chooses which language's names the text filters search. An Arabic centre name
        // finds nothing when it is false.
        const QString sql = OrdersListReportSql(filters, arabic);
        return db.scalar(QStringLiteral("SELECT coalesce(group_concat(Order_id, ','), '') FROM (%1)").arg(sql))
            .toString();
    }

    // A new in-memory database for each test, filled by SetUp.
    db::Connection db{QStringLiteral(":memory:")};
};

TEST_F(OrdersListReportQuery, EachFilterListsTheMatchingOrders)
{
    // Traces: "from 1 / 3 / 2024" lists 501, 502 (latest registration 20 March) and 505, but not
    // 504 (29 February). Material 7 with work type 4 lists 501 through tooth 11. Material 3 with
    // work type 4 lists only 502, although 501 has one tooth of material 3 and another of work
    // type 4.
    const struct {
        const char *what;
        OrdersListReportFilters filters;
        bool arabic;
        const char *orders;
    } cases[] = {
        {"no filter lists every order by number", {}, false, "501,502,503,504,505"},
        {"one day", {.fromDate = "5 / 3 / 2024", .toDate = "5 / 3 / 2024"}, false, "501"},
        {"from a day on", {.fromDate = "1 / 3 / 2024"}, false, "501,502,505"},
        {"up to a day", {.toDate = "29 / 2 / 2024"}, false, "504"},
        {"a range leaves out the order never registered",
         {.fromDate = "1 / 1 / 2024", .toDate = "31 / 12 / 2024"},
         false,
         "501,502,504,505"},
        {"a returned order is listed once, by its latest registration",
         {.fromDate = "1 / 3 / 2024", .toDate = "31 / 3 / 2024"},
         false,
         "501,502"},
        {"an empty range", {.fromDate = "6 / 3 / 2024", .toDate = "9 / 3 / 2024"}, false, ""},
        {"the order number", {.order = {.orderId = " 502 "}}, false, "502"},
        {"the receive number with a quote", {.order = {.receiveId = "R'4"}}, false, "504"},
        {"a status", {.status = OrderStatus::Closed}, false, "502"},
        {"the incomplete status", {.status = OrderStatus::Uncomplete}, false, "505"},
        {"a material of one tooth", {.material = 7}, false, "501"},
        {"a material of several orders", {.material = 3}, false, "501,502"},
        {"a work type", {.workType = 4}, false, "501,502"},
        {"material and work type on one tooth", {.material = 3, .workType = 4}, false, "502"},
        {"material and work type on one tooth of the other order", {.material = 7, .workType = 4}, false, "501"},
        {"English centre pattern with a star", {.order = {.centerName = "al*centre"}}, false, "501,503"},
        {"Arabic centre in Arabic", {.order = {.centerName = "النور"}}, true, "501,503"},
        {"Arabic names are not looked up in English", {.order = {.centerName = "النور"}}, false, ""},
        {"Arabic doctor and patient", {.order = {.doctorName = "سمير", .patientName = "هد"}}, true, "501"},
        {"an English patient with a quote", {.order = {.patientName = "o'neil"}}, false, "501"},
        {"a quote cannot end the literal", {.order = {.patientName = "x' OR '1'='1"}}, false, ""},
        {"nor a closing bracket and a statement",
         {.order = {.centerName = "'); DROP TABLE Orders; --", .doctorName = "\"; --"}},
         false,
         ""},
        {"every filter together",
         {.order = {.orderId = "501",
                    .receiveId = "R-1",
                    .centerName = "Noor",
                    .doctorName = "Samir",
                    .patientName = "Huda"},
          .fromDate = "5 / 3 / 2024",
          .toDate = "5 / 3 / 2024",
          .status = OrderStatus::Model,
          .material = 7,
          .workType = 4},
         false,
         "501"},
    };
    // The star in "al*centre" acts as a wildcard, and the lower-case "al" still matches centre 1.
    // The order number " 502 " matches despite its spaces.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT stops at the first case the refusal check rejects, so no query is built from
        // refused filters.
        ASSERT_EQ(OrdersListReportRefusal(c.filters), 0);
        EXPECT_EQ(listed(c.filters, c.arabic), QString::fromUtf8(c.orders));
    }
    // The count stays at five after every case, so none of the statement text in the names was
    // run.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 5);
}

TEST_F(OrdersListReportQuery, RowsCarryTheNamesAndDatesTheReportPrints)
{
    const QString sql = OrdersListReportSql({.order = {.orderId = "501"}}, false);
    // Deliverydate and Orderdate come out as stored integers. Orderdate is 20240305, the TransType
    // 1 registration, not the TransType 4 row of 6 March.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Order_id || '|' || CenterNameA || '|' || CenterNameE || '|' || DoctorNameE"
                                       " || '|' || PatientNameE || '|' || Received_id || '|' || OrderStatusE || '|'"
                                       " || Deliverydate || '|' || Orderdate FROM (%1)")
                      .arg(sql))
                  .toString(),
              QStringLiteral("501|مركز النور|Al Noor Centre|Dr Samir|Huda O'Neil|R-1|Model order|20240320|20240305"));
}

} // namespace
