/*
 * Runs the order-details query that OrderDetailsReportSql builds against a small in-memory
 * database and checks what it returns. The fixture creates the shared order tables plus the tooth
 * and lookup tables. Its helper wraps the generated SQL in an outer SELECT that flattens the rows
 * into one string, so each case compares a single text. The first test checks which order and
 * tooth pairs each filter keeps. The second checks the names and codes that one order's rows
 * carry.
 */
#include "client/finance/reports/OrderDetailsReportRules.h"

#include "foundation/vocabulary/OrderCodes.h"

#include "platform/db/Connection.h"
#include "tests/client/finance/reports/OrderReportTables.h"

#include <gtest/gtest.h>

namespace {

// Orders and their teeth in a database of their own: 501 registered on 5 March with two teeth
// (11 of E.max as a crown with its colours and relations, 21 of PFM as a veneer); 502 closed,
// registered on 10 March and again on 20 March as a returned order, one tooth (11 of PFM as a
// crown); 503 registered on 5 March without teeth.
class OrderDetailsReportQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared tables come first because the inserts below fill Doctors, Orders_Status,
        // Orders and Order_Details, which only OrderReportTables creates. Tooth 11 of order 501
        // has every lookup id set to 1. The other teeth have 0, which matches no lookup row, so
        // the column test sees both a fully named tooth and a bare one.
        db.executeScript(
            QString::fromUtf8(OrderReportTables)
            + QStringLiteral(
                "CREATE TABLE Work_Order (Order_id INTEGER, Tooth_id INTEGER, Material_id INTEGER, Work_Type INTEGER,"
                " CeramicColor_id INTEGER, PrepareColor_id INTEGER, ContactPoint_id INTEGER, CorresRelation_id INTEGER,"
                " SaddleRelation_id INTEGER);"
                "CREATE TABLE Materials (Material_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
                "CREATE TABLE WorkTypes (WorkType_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
                "CREATE TABLE CeramicColors (CeramicColor_id INTEGER PRIMARY KEY, Ceramic_Code TEXT);"
                "CREATE TABLE PrepareColors (PrepColor_id INTEGER PRIMARY KEY, Prep_Code TEXT);"
                "CREATE TABLE ContactPoints (ContactPoint_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
                "CREATE TABLE CorrespondRelations (CorresRelation_id INTEGER PRIMARY KEY, Relation TEXT, Relation_e"
                " TEXT);"
                "CREATE TABLE SaddleRelations (SaddleRelation_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
                "INSERT INTO Doctors VALUES (1, 'د. سمير', 'Dr Samir');"
                "INSERT INTO Orders_Status VALUES (6, 'امر عمل جبس', 'Model order'), (25, 'مغلق', 'Closed');"
                "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e)"
                " VALUES"
                " (501, 1, 1, 6, 'هدى', 'Huda'), (502, 2, 1, 25, 'علي', 'Ali'), (503, 1, 1, 6, 'سارة', 'Sara');"
                "INSERT INTO Order_Details VALUES (1, 1, 501, 20240305), (1, 2, 502, 20240310), (1, 3, 502, 20240320),"
                " (1, 4, 503, 20240305);"
                "INSERT INTO Materials VALUES (3, 'بورسلين', 'PFM'), (7, 'إي ماكس', 'E.max');"
                "INSERT INTO WorkTypes VALUES (2, 'قشرة', 'Veneer'), (4, 'تاج', 'Crown');"
                "INSERT INTO CeramicColors VALUES (1, 'A2');"
                "INSERT INTO PrepareColors VALUES (1, 'ND3');"
                "INSERT INTO ContactPoints VALUES (1, 'نقطة', 'Point');"
                "INSERT INTO CorrespondRelations VALUES (1, 'طبيعي', 'Natural');"
                "INSERT INTO SaddleRelations VALUES (1, 'ملامس', 'Touching');"
                "INSERT INTO Work_Order VALUES (501, 21, 3, 2, 0, 0, 0, 0, 0), (501, 11, 7, 4, 1, 1, 1, 1, 1),"
                " (502, 11, 3, 4, 0, 0, 0, 0, 0);"));
    }

    // "order:tooth" per line, in the query's order.
    QString lines(const OrdersListReportFilters &filters)
    {
        // group_concat joins the pairs with commas in the order the subquery yields them. With no
        // rows it gives NULL, which coalesce turns into an empty string, so the no-match cases
        // compare against "".
        const QString sql = OrderDetailsReportSql(filters, false);
        return db
            .scalar(QStringLiteral("SELECT coalesce(group_concat(Order_id || ':' || Tooth_id, ','), '') FROM (%1)")
                        .arg(sql))
            .toString();
    }

    // The fixture is built anew for each TEST_F, so every test gets its own empty database that
    // SetUp then fills.
    db::Connection db{QStringLiteral(":memory:")};
};

TEST_F(OrderDetailsReportQuery, OneLinePerToothOfTheFilteredOrdersAndTheChoicesKeepOnlyTheirTeeth)
{
    // Each case pairs filters with the expected pairs. For example, material 3 with work type 4
    // keeps only 502:11, because 501's material-3 tooth (21) is work type 2.
    const struct {
        const char *what;
        OrdersListReportFilters filters;
        const char *lines;
    } cases[] = {
        {"every tooth, by order and tooth; an order without teeth has no line", {}, "501:11,501:21,502:11"},
        {"a returned order's teeth once each, by its latest registration",
         {.fromDate = "20 / 3 / 2024", .toDate = "20 / 3 / 2024"},
         "502:11"},
        {"one day", {.fromDate = "5 / 3 / 2024", .toDate = "5 / 3 / 2024"}, "501:11,501:21"},
        {"a material keeps that material's teeth only", {.material = 3}, "501:21,502:11"},
        {"a work type keeps that work type's teeth only", {.workType = 4}, "501:11,502:11"},
        {"both on one tooth", {.material = 3, .workType = 4}, "502:11"},
        {"both on no tooth", {.material = 7, .workType = 2}, ""},
        {"the order filters as the orders list's",
         {.order = {.centerName = "noor"}, .status = OrderStatus::Model},
         "501:11,501:21"},
        {"a quote cannot end the literal", {.order = {.patientName = "x' OR '1'='1"}}, ""},
    };
    // The returned order 502 has two Order_Details rows, yet the 20 March case still yields a
    // single 502:11, so registrations do not multiply the teeth. Order 503 has no Work_Order rows
    // and never appears, even when its centre and status match.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT stops at the first case the refusal check rejects, so each query is only built
        // from filters that OrdersListReportRefusal accepts with 0.
        ASSERT_EQ(OrdersListReportRefusal(c.filters), 0);
        // In the quote case the expected result is empty: the quote stays inside the name literal,
        // so the condition cannot become true for every row.
        EXPECT_EQ(lines(c.filters), QString::fromUtf8(c.lines));
    }
}

TEST_F(OrderDetailsReportQuery, EachLineCarriesItsOrderAndItsToothsNames)
{
    // The true flag selects the same SQL as the report asks for. Order 501 alone gives two rows,
    // tooth 11 before tooth 21.
    const QString sql = OrderDetailsReportSql({.order = {.orderId = "501"}}, true);
    // Tooth 21's lookup ids are 0, so its colour, contact and relation columns are NULL and
    // coalesce prints them as empty fields. That is the run of '|' at the end of the second row.
    // Orderdate is the stored integer 20240305 taken from Order_Details.
    EXPECT_EQ(db.scalar(
                    QStringLiteral("SELECT group_concat(Order_id || '|' || CenterNameE || '|' || PatientNameA || '|'"
                                   " || OrderStatusE || '|' || Orderdate || '|' || Tooth_id || '|' || MNameE"
                                   " || '|'"
                                   " || WTNameA || '|' || coalesce(Ceramic_Code, '') || '|' ||"
                                   " coalesce(Prep_Code, '')"
                                   " || '|' || coalesce(CPNameE, '') || '|' || coalesce(CRNameE, '') || '|'"
                                   " || coalesce(SRNameA, ''), ',') FROM (%1)")
                        .arg(sql))
                  .toString(),
              QStringLiteral("501|Al Noor Centre|هدى|Model order|20240305|11|E.max|تاج|A2|ND3|Point|Natural|ملامس,"
                             "501|Al Noor Centre|هدى|Model order|20240305|21|PFM|قشرة|||||"));
}

} // namespace
