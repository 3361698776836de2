/*
 * Tests the rules behind the order lists without a database. For each list design it checks the
 * SQL that OrderListSql builds: the filter start, the extra select columns, the date columns, the
 * conditions that filters append and the search's status condition. It also checks which filters
 * are refused, which screen a row opens, the derived date, status and font-colour texts, and who
 * may open an order. Most checks compare only the Where section that WherePart cuts out, so a
 * change to joins or the select list breaks a test only where it asks for a column.
 * FakeScreenLookups answers lookups and records each one asked.
 */
#include "client/orders/lists/OrderListRules.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "tests/client/core/FakeScreenLookups.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlCodes.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// Passed as the current user everywhere. The returned list's expected text embeds it literally as
// "(O.ToUser_id= 7)", so changing this value means changing that string too.
constexpr int User = 7;

// The text between the select list and the ordering: the filter start and the conditions.
QString WherePart(const QString &sql)
{
    // The first "Where (" is taken, so the select list and joins must not contain that text or the
    // cut would start too early.
    const qsizetype start = sql.indexOf(QStringLiteral("Where ("));
    // The last occurrence is used, so a delivery-date ordering inside a subquery would not be
    // mistaken for the list's own ordering.
    const qsizetype end = sql.lastIndexOf(QStringLiteral(" ORDER BY O.Delivery_date "));
    EXPECT_GE(start, 0) << sql.toStdString();
    // 26 is the length of " ORDER BY O.Delivery_date " with its trailing space. The SQL must end
    // exactly there, with no DESC or further text, which is what makes the order earliest first.
    EXPECT_EQ(end, sql.size() - 26) << "the list is ordered by delivery date, earliest first";
    // Returns the text from "Where (" up to the ordering, including any trailing space the filter
    // start carries.
    return sql.mid(start, end - start);
}

// One expected outcome per design: form name, the full unfiltered Where section, columns that must
// be selected, the screen key a row opens, and who may open it.
struct DesignCase
{
    // The design under test; its fields are compared with the expected values that follow.
    OrderListDesign design;
    QString formName;
    QString where;
    // Columns that must appear in the select list.
    QStringList extraSelect;
    QString opens;
    OrderAccess access;
};

TEST(OrderListRules, EveryDesignSelectsItsStatusesHoldsAndUser)
{
    using namespace OrderStatus;
    // Stage lists show non-held orders of exactly one status; %1 is filled with that stage's
    // status code.
    const QString stage = QStringLiteral("Where ((O.Is_Holded =0) AND (O.Order_statusid = %1)) ");
    const QString labWork = QStringLiteral("LabWork_Order");
    // The search is the only case with "1=1" and a status condition in its unfiltered SQL. The
    // returned list is the only one that filters on the user.
    const QList<DesignCase> cases = {
        {ModelOrdersListDesign(), "ModelOrdersList", stage.arg(Model), {}, labWork, OrderAccess::AssignedUser},
        {CADCAMOrdersListDesign(), "CADCAMOrdersList", stage.arg(CadCam), {}, labWork, OrderAccess::AssignedUser},
        {WaxOrdersListDesign(), "WaxOrdersList", stage.arg(Wax), {}, labWork, OrderAccess::AssignedUser},
        {MetalOrdersListDesign(), "MetalOrdersList", stage.arg(Metal), {}, labWork, OrderAccess::AssignedUser},
        {ExpressOrdersListDesign(), "ExpressOrdersList", stage.arg(Empress), {}, labWork, OrderAccess::AssignedUser},
        {Ceramic1OrdersListDesign(),
         "Ceramic1OrdersList",
         stage.arg(Ceramist1),
         {},
         labWork,
         OrderAccess::AssignedUser},
        {Wax2OrdersListDesign(), "Wax2OrdersList", stage.arg(Wax2), {}, labWork, OrderAccess::AssignedUser},
        {Empress2OrdersListDesign(), "Empress2OrdersList", stage.arg(Empress2), {}, labWork, OrderAccess::AssignedUser},
        {Ceramic2OrdersListDesign(),
         "Ceramic2OrdersList",
         stage.arg(Ceramist2),
         {},
         labWork,
         OrderAccess::AssignedUser},
        {HoldedOrdersListDesign(),
         "HoldedOrdersList",
         QStringLiteral("Where (((O.Is_Holded=1) AND ((O.HoldedType_id=%1) OR ((O.HoldedType_id=%2)))) OR "
                        "(O.Order_statusid = %3)) ")
             .arg(HoldedType::ForDelivery)
             .arg(HoldedType::Delivered)
             .arg(Holded),
         {},
         labWork,
         OrderAccess::EveryUser},
        {ApprovalOrdersListDesign(),
         "ApprovalOrdersList",
         QStringLiteral("Where (((O.Is_Holded =0) OR ((O.Is_Holded =1) AND (O.HoldedType_id=%1))) AND "
                        "(O.Order_statusid IN (%2))) ")
             .arg(HoldedType::ForApproval)
             .arg(SqlCodes({JobOrderApproved, ModelApproved, CadCamApproved, WaxApproved, MetalApproved,
                            EmpressApproved, Ceramist1Approved, Wax2Approved, Empress2Approved, Ceramist2Approved},
                           QStringLiteral(","))),
         {"O.HoldedType_id", "O.Is_ApplicableTest", "O.Is_ColorTest"},
         "ApprovalWork_Order",
         OrderAccess::EveryUser},
        {DeliveryOrdersListDesign(),
         "DeliveryOrdersList",
         QStringLiteral("Where (((O.Is_Holded =1) AND (O.HoldedType_id=%1)) OR (O.Order_statusid IN (%2))) ")
             .arg(HoldedType::ForDelivery)
             .arg(SqlCodes({Delivery, Denied, Holded}, QStringLiteral(","))),
         {"O.HoldedType_id"},
         "Delivery_Order",
         OrderAccess::EveryUser},
        {ReturnOrdersListDesign(),
         "ReturnOrdersList",
         QStringLiteral("Where (((O.Is_Holded =1) AND (O.HoldedType_id=%1)) OR (O.Order_statusid IN (%2))) AND "
                        "(O.ToUser_id= 7) ")
             .arg(HoldedType::Delivered)
             .arg(SqlCodes({Holded, Closed}, QStringLiteral(","))),
         {},
         "",
         OrderAccess::EveryUser},
        {SearchOrdersListDesign(),
         "SearchOrdersList",
         QStringLiteral("Where (1=1)  And (O.Order_statusid <> %1)").arg(Closed),
         {},
         "",
         OrderAccess::EveryUser},
    };
    // Only the number of designs is compared, so adding a design to OrderListDesigns fails here
    // until a case is written for it.
    ASSERT_EQ(OrderListDesigns().size(), cases.size());
    for (const DesignCase &item : cases) {
        // Labels any failure inside the loop with the design's screen key.
        SCOPED_TRACE(item.design.screenKey.toStdString());
        EXPECT_EQ(item.design.formName, item.formName);
        // No filters, English columns and user 7, so the Where section is just the design's filter
        // start.
        const QString sql = OrderListSql(item.design, {}, false, User);
        EXPECT_EQ(WherePart(sql), item.where);
        // Each extra column must sit in the select list preceded by two spaces and followed by a
        // comma, matching how OrderListSql lays out columns.
        for (const QString &column : item.extraSelect)
            EXPECT_TRUE(sql.contains(QStringLiteral("  ") + column + QLatin1Char(','))) << column.toStdString();
        // "HoldedType_id," appears in the SQL exactly when a case lists extra columns; of these
        // cases only Approval and Delivery select it.
        EXPECT_EQ(sql.contains(QStringLiteral("HoldedType_id,")), !item.extraSelect.isEmpty());
        EXPECT_EQ(item.design.opens, item.opens);
        EXPECT_EQ(item.design.access, item.access);
    }
}

// The stage lists show when an order was received; the returned list shows when it was registered.
TEST(OrderListRules, ListsTakeTheDatesTheyShow)
{
    // The Model list selects two received dates, aliasing B for the driver and E for the
    // laboratory.
    const QString received = OrderListSql(ModelOrdersListDesign(), {}, false, User);
    EXPECT_TRUE(received.contains(QStringLiteral("B.Trans_date As Receiveddate")));
    EXPECT_TRUE(received.contains(QStringLiteral("E.Trans_date As ReceivedLabdate")));
    // The returned list takes the order date from A and must not select any received date.
    const QString registered = OrderListSql(ReturnOrdersListDesign(), {}, false, User);
    EXPECT_TRUE(registered.contains(QStringLiteral("A.Trans_date As Orderdate")));
    EXPECT_FALSE(registered.contains(QStringLiteral("Receiveddate")));
    // One row per order even when a step was written twice (a returned order received again).
    for (const QString &sql : {received, registered})
        EXPECT_TRUE(sql.contains(QStringLiteral("Max(Trans_date)")) && sql.contains(QStringLiteral("Group By Order_id")));
}

// A named filtering scenario whose name is traced on failure. The expected conditions are compared
// with the text after the unfiltered Where section.
struct FilterCase
{
    const char *name;
    OrderListDesign design;
    OrderListFilters filters;
    // True selects the Arabic name columns (Name_a, Patient_Name_a) instead of the English ones.
    bool arabic;
    QString conditions; // what follows the filter start
};

TEST(OrderListRules, FiltersAddTheirConditionsSafely)
{
    const OrderListDesign model = ModelOrdersListDesign();
    // From these cases: values are trimmed, and blank ones add nothing. The order id goes in
    // unquoted ("" 15 "" becomes 15), while the receive id is quoted text. "*" in a name becomes
    // "%" ("ab*c" becomes '%ab%c%'), and a single quote is doubled. Date filters compare yyyymmdd
    // integers.
    const QList<FilterCase> cases = {
        {"blank filters add nothing", model, {.orderId = " ", .receiveId = "\t", .centerName = "  "}, false, ""},
        {"order number and an English centre pattern", model, {.orderId = " 15 ", .centerName = "ab*c"}, false,
         " And (O.Order_id =15) And (C.Name_e Like '%ab%c%')"},
        {"names match the Arabic columns in Arabic", model, {.centerName = "مركز", .doctorName = "طبيب", .patientName = "مريض"}, true,
         " And (C.Name_a Like '%مركز%') And (D.Name_a Like '%طبيب%') And (O.Patient_Name_a Like '%مريض%')"},
        {"names match the English columns in English", model, {.doctorName = "Doc", .patientName = "Pat"}, false,
         " And (D.Name_e Like '%Doc%') And (O.Patient_Name_e Like '%Pat%')"},
        {"a quote cannot end a name's literal", model, {.centerName = "x' OR 1=1 --"}, false,
         " And (C.Name_e Like '%x'' OR 1=1 --%')"},
        {"the receive number is quoted text", model, {.receiveId = "R-1'; DELETE FROM Orders"}, false,
         " And (O.Received_id ='R-1''; DELETE FROM Orders')"},
        {"the received date and the delivery date", model, {.date = 20250105, .deliveryDate = 20250110}, false,
         " And (B.Trans_date=20250105) And (O.Delivery_date=20250110)"},
        {"the returned list filters on the order date", ReturnOrdersListDesign(), {.orderId = "3", .date = 20250105}, false,
         " And (O.Order_id =3) And (A.Trans_date=20250105)"},
    };
    for (const FilterCase &item : cases) {
        SCOPED_TRACE(item.name);
        // Every case here must be accepted by OrderListFilterRefusal, so that check cannot explain
        // a wrong condition.
        EXPECT_EQ(OrderListFilterRefusal(item.filters), 0);
        const QString where = WherePart(OrderListSql(item.design, item.filters, item.arabic, User));
        // Builds the unfiltered SQL for the same design and language, so the remainder is only
        // what the filters appended.
        const QString start = WherePart(OrderListSql(item.design, {}, item.arabic, User));
        ASSERT_TRUE(where.startsWith(start));
        // Conditions are appended in a fixed order: order id, receive id, date, delivery date,
        // then centre, doctor and patient.
        EXPECT_EQ(where.mid(start.size()), item.conditions);
    }
}

// The search's criteria, each alone and together, with its status condition: the chosen status,
// else the orders not yet delivered unless an order number or a patient name is typed.
TEST(OrderListRules, SearchCriteriaAndItsStatusCondition)
{
    // The search's default condition: status other than Closed.
    const QString notDelivered = QStringLiteral(" And (O.Order_statusid <> %1)").arg(OrderStatus::Closed);
    const OrderListDesign search = SearchOrdersListDesign();
    // From these cases: an order number or a patient name drops the default, even a blank order
    // number that adds no condition. A chosen status replaces the default with an equality and
    // comes after the other conditions. Other designs ignore the status filter.
    const QList<FilterCase> cases = {
        {"nothing typed: the orders not yet delivered", search, {}, false, notDelivered},
        {"the received and delivery dates",
         search,
         {.date = 20250105, .deliveryDate = 20250110},
         false,
         " And (B.Trans_date=20250105) And (O.Delivery_date=20250110)" + notDelivered},
        {"an Arabic centre pattern",
         search,
         {.centerName = "مركز*النور"},
         true,
         " And (C.Name_a Like '%مركز%النور%')" + notDelivered},
        {"a doctor with a quote",
         search,
         {.doctorName = "O'Brien"},
         false,
         " And (D.Name_e Like '%O''Brien%')" + notDelivered},
        {"the received (barcode) number as text",
         search,
         {.receiveId = "R-7' OR '1'='1"},
         false,
         " And (O.Received_id ='R-7'' OR ''1''=''1')" + notDelivered},
        {"an order number finds delivered orders too", search, {.orderId = "15"}, false, " And (O.Order_id =15)"},
        {"so does an Arabic patient name with a quote",
         search,
         {.patientName = "عبد الله' --"},
         true,
         " And (O.Patient_Name_a Like '%عبد الله'' --%')"},
        {"a blank order number adds nothing but finds delivered orders", search, {.orderId = " "}, false, ""},
        {"a chosen status replaces the condition",
         search,
         {.status = OrderStatus::Closed},
         false,
         QStringLiteral(" And (O.Order_statusid=%1)").arg(OrderStatus::Closed)},
        {"the incomplete status can be chosen",
         search,
         {.patientName = "Sam", .status = OrderStatus::Uncomplete},
         false,
         QStringLiteral(" And (O.Patient_Name_e Like '%Sam%') And (O.Order_statusid=%1)").arg(OrderStatus::Uncomplete)},
        {"a status with an order number",
         search,
         {.orderId = "3", .status = OrderStatus::Delivery},
         false,
         QStringLiteral(" And (O.Order_id =3) And (O.Order_statusid=%1)").arg(OrderStatus::Delivery)},
        {"other lists have no status condition", ModelOrdersListDesign(), {.status = OrderStatus::Closed}, false, ""},
    };
    for (const FilterCase &item : cases) {
        SCOPED_TRACE(item.name);
        const QString where = WherePart(OrderListSql(item.design, item.filters, item.arabic, User));
        // Unlike the previous test, the expected start is the design's filterStart rather than the
        // unfiltered SQL, because the unfiltered search SQL already carries the not-delivered
        // condition.
        const QString start = item.design.filterStart;
        ASSERT_TRUE(where.startsWith(start)) << where.toStdString();
        EXPECT_EQ(where.mid(start.size()), item.conditions);
    }
    // With Arabic names the search still selects the received date and the status id, and takes
    // the status name from the Arabic column.
    const QString sql = OrderListSql(search, {}, true, User);
    for (const char *column : {"OS.name_a As OrderStatusA", "B.Trans_date As Receiveddate", "O.Order_statusid,"})
        EXPECT_TRUE(sql.contains(QLatin1String(column))) << column;
}

TEST(OrderListRules, TheSearchOpensAnOrderInTheScreenOfItsStatus)
{
    const OrderListDesign search = SearchOrdersListDesign();
    const QString approval = QStringLiteral("ApprovalWork_Order");
    const QString labWork = QStringLiteral("LabWork_Order");
    using namespace OrderStatus;
    // Codes missing from this map expect an empty string through QMap::value's default, which
    // covers the numbers just below and above the range.
    QMap<int, QString> opens = {
        {Export, QStringLiteral("New_Order")},      {InLab, QStringLiteral("New_Order")},
        {Received, QStringLiteral("New_Order")},    {Delivery, QStringLiteral("Delivery_Order")},
        {Denied, QStringLiteral("Delivery_Order")}, {Holded, QStringLiteral("Delivery_Order")},
        {Closed, QStringLiteral("Delivery_Order")},
    };
    // Every approval code opens the approval screen.
    for (const int code : {JobOrderApproved, ModelApproved, CadCamApproved, WaxApproved, MetalApproved, EmpressApproved,
                           Ceramist1Approved, Wax2Approved, Empress2Approved, Ceramist2Approved})
        opens[code] = approval;
    // Every stage code opens the lab work screen.
    for (const int code : {Model, CadCam, Wax, Metal, Empress, Ceramist1, Wax2, Empress2, Ceramist2})
        opens[code] = labWork;
    // Every code and the numbers just outside them.
    for (int status = Uncomplete - 1; status <= Ceramist2Approved + 1; ++status)
        EXPECT_EQ(OrderListOpens(search, status), opens.value(status)) << status;
    // A non-search design opens its own screen whatever the status.
    EXPECT_EQ(OrderListOpens(ModelOrdersListDesign(), Delivery), labWork) << "the other lists open one screen";
    // The returned list's design opens no screen.
    EXPECT_EQ(OrderListOpens(ReturnOrdersListDesign(), Holded), "");
}

TEST(OrderListRules, AnOrderNumberThatIsNoWholeNumberIsRefused)
{
    // Refused: letters, a decimal, an exponent, hex, SQL text, and a 20-digit number too large for
    // an int.
    for (const char *typed : {"12a", "abc", "1.5", "1e3", "5 OR 1=1", "0x10", "99999999999999999999"}) {
        OrderListFilters filters;
        filters.orderId = QString::fromLatin1(typed);
        EXPECT_EQ(OrderListFilterRefusal(filters), OrderNumberMessage) << typed;
    }
    // Accepted: empty, blank, padded and negative input; the id is trimmed before it is parsed.
    for (const char *typed : {"", "  ", " 42 ", "-3"}) {
        OrderListFilters filters;
        filters.orderId = QString::fromLatin1(typed);
        EXPECT_EQ(OrderListFilterRefusal(filters), 0) << typed;
    }
}

TEST(OrderListRules, CalculatedTexts)
{
    // Dates are yyyymmdd integers shown as dd-mm-yyyy; a nonzero driver date wins over the
    // laboratory date.
    EXPECT_EQ(ReceivedDateText(20250301, 20250228), "01-03-2025") << "from the driver first";
    EXPECT_EQ(ReceivedDateText(0, 20250228), "28-02-2025") << "else at the laboratory";
    // With both dates zero the text is empty, not a zero date.
    EXPECT_EQ(ReceivedDateText(0, 0), "");
    FakeScreenLookups lookups;
    const QString ofStatus = QStringLiteral("Order_StatusId =%1");
    // The fake answers a lookup on Orders_Status by its column and where text "Order_StatusId =N";
    // each language column is answered separately.
    lookups.answerLookup("Orders_Status", "Name_a", ofStatus.arg(OrderStatus::Delivery), QStringLiteral("التسليم"));
    lookups.answerLookup("Orders_Status", "Name_e", ofStatus.arg(OrderStatus::Delivery), QStringLiteral("Delivery"));
    // Answers exist for status 0, yet StatusNames must return an empty pair, so those answers
    // never reach the result.
    lookups.answerLookup("Orders_Status", "Name_a", ofStatus.arg(0), QStringLiteral("0"));
    lookups.answerLookup("Orders_Status", "Name_e", ofStatus.arg(0), QStringLiteral("0"));
    EXPECT_EQ(StatusNames(lookups, OrderStatus::Delivery),
              std::make_pair(QStringLiteral("التسليم"), QStringLiteral("Delivery")));
    EXPECT_EQ(StatusNames(lookups, 0), std::make_pair(QString(), QString())) << "no next status: an empty To status";
}

TEST(OrderListRules, DueDateRowsKeepTheirTextReadable)
{
    // The comments name 0x0000FF red and 0xFF0000 blue, so these values hold red in the low byte.
    constexpr WinColor::Value Black = 0, White = 0xFFFFFF;
    int colour = 0;
    // Dark backgrounds switch a black font to white.
    for (WinColor::Value dark : {0x0000FFu, 0x008000u, 0xFF0000u}) // red, green, blue
        EXPECT_EQ(ReadableFontColor(dark, Black), White) << colour++;
    // Light backgrounds keep the black font, including the system colour value.
    for (WinColor::Value light : {0x6CB5FDu, 0x00FFFFu, 0xFFFFFFu, 0x80000005u}) // orange, yellow, white, a system colour
        EXPECT_EQ(ReadableFontColor(light, Black), Black) << colour++;
}

TEST(OrderListRules, StageListsOpenAnOrderOnlyForItsAssignee)
{
    // The text the fake records for each ToUser_id lookup.
    const QString assignee = QStringLiteral("DLookup(Orders, ToUser_id, Order_id=%1)");
    FakeScreenLookups lookups;
    // Order 41 is assigned to User, 42 to another user and 43 to nobody (0).
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=41", User);
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=42", User + 1);
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=43", 0);
    const OrderListDesign stage = MetalOrdersListDesign();
    EXPECT_EQ(OpenOrderRefusal(stage, 41, User, lookups), 0);
    EXPECT_EQ(OpenOrderRefusal(stage, 42, User, lookups), NoOrderRightMessage);
    EXPECT_EQ(OpenOrderRefusal(stage, 43, User, lookups), NoOrderRightMessage) << "an unassigned order opens for nobody";
    // A user id of 0 does not match an unassigned order's 0; it is still refused.
    EXPECT_EQ(OpenOrderRefusal(stage, 43, 0, lookups), NoOrderRightMessage);
    // One lookup per call, in call order, repeated for order 43, so the assignee is never cached.
    EXPECT_EQ(lookups.asked(), QStringList({assignee.arg(41), assignee.arg(42), assignee.arg(43), assignee.arg(43)}));

    FakeScreenLookups none;
    // Designs with EveryUser access return 0 without consulting the lookups.
    for (const OrderListDesign &design : {HoldedOrdersListDesign(), ApprovalOrdersListDesign(), DeliveryOrdersListDesign()})
        EXPECT_EQ(OpenOrderRefusal(design, 42, User, none), 0) << design.screenKey.toStdString();
    EXPECT_TRUE(none.asked().isEmpty()) << "no lookup where every user may open";
}

TEST(OrderListRules, ReturnedOrderButtonsFollowTheRowsStatus)
{
    // Status 24 keeps Open enabled and disables New, 25 does the opposite, and 22 enables both.
    EXPECT_FALSE(ReturnedOrderButtonsFor(24).newOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(24).openOrder);
    EXPECT_FALSE(ReturnedOrderButtonsFor(25).openOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(25).newOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(22).openOrder && ReturnedOrderButtonsFor(22).newOrder);
}

} // namespace
