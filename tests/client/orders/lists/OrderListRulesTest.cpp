#include "client/orders/lists/OrderListRules.h"
#include "tests/client/core/FakeScreenLookups.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr int User = 7;

// The text between the select list and the ordering: the filter start and the conditions.
QString WherePart(const QString &sql)
{
    const qsizetype start = sql.indexOf(QStringLiteral("Where ("));
    const qsizetype end = sql.lastIndexOf(QStringLiteral(" ORDER BY O.Delivery_date "));
    EXPECT_GE(start, 0) << sql.toStdString();
    EXPECT_EQ(end, sql.size() - 26) << "the list is ordered by delivery date, earliest first";
    return sql.mid(start, end - start);
}

struct DesignCase
{
    OrderListDesign design;
    QString formName;
    QString where;
    QStringList extraSelect;
    QString opens;
    OrderAccess access;
};

TEST(OrderListRules, EveryDesignSelectsItsStatusesHoldsAndUser)
{
    const QString stage = QStringLiteral("Where ((O.Is_Holded =0) AND (O.Order_statusid = %1)) ");
    const QString labWork = QStringLiteral("LabWork_Order");
    const QList<DesignCase> cases = {
        {ModelOrdersListDesign(), "ModelOrdersList", stage.arg(6), {}, labWork, OrderAccess::AssignedUser},
        {CADCAMOrdersListDesign(), "CADCAMOrdersList", stage.arg(8), {}, labWork, OrderAccess::AssignedUser},
        {WaxOrdersListDesign(), "WaxOrdersList", stage.arg(10), {}, labWork, OrderAccess::AssignedUser},
        {MetalOrdersListDesign(), "MetalOrdersList", stage.arg(12), {}, labWork, OrderAccess::AssignedUser},
        {ExpressOrdersListDesign(), "ExpressOrdersList", stage.arg(14), {}, labWork, OrderAccess::AssignedUser},
        {Ceramic1OrdersListDesign(), "Ceramic1OrdersList", stage.arg(16), {}, labWork, OrderAccess::AssignedUser},
        {Wax2OrdersListDesign(), "Wax2OrdersList", stage.arg(18), {}, labWork, OrderAccess::AssignedUser},
        {Empress2OrdersListDesign(), "Empress2OrdersList", stage.arg(20), {}, labWork, OrderAccess::AssignedUser},
        {Ceramic2OrdersListDesign(), "Ceramic2OrdersList", stage.arg(26), {}, labWork, OrderAccess::AssignedUser},
        {HoldedOrdersListDesign(), "HoldedOrdersList",
         "Where (((O.Is_Holded=1) AND ((O.HoldedType_id=1) OR ((O.HoldedType_id=2)))) OR (O.Order_statusid = 24)) ", {},
         labWork, OrderAccess::EveryUser},
        {ApprovalOrdersListDesign(), "ApprovalOrdersList",
         "Where (((O.Is_Holded =0) OR ((O.Is_Holded =1) AND (O.HoldedType_id=3))) AND "
         "(O.Order_statusid IN (5,7,9,11,13,15,17,19,21,27))) ",
         {"O.HoldedType_id", "O.Is_ApplicableTest", "O.Is_ColorTest"}, "ApprovalWork_Order", OrderAccess::EveryUser},
        {DeliveryOrdersListDesign(), "DeliveryOrdersList",
         "Where (((O.Is_Holded =1) AND (O.HoldedType_id=1)) OR (O.Order_statusid IN (22,23,24))) ", {"O.HoldedType_id"},
         "Delivery_Order", OrderAccess::EveryUser},
        {ReturnOrdersListDesign(), "ReturnOrdersList",
         "Where (((O.Is_Holded =1) AND (O.HoldedType_id=2)) OR (O.Order_statusid IN (24,25))) AND (O.ToUser_id= 7) ", {},
         "", OrderAccess::EveryUser},
        {SearchOrdersListDesign(), "SearchOrdersList", "Where (1=1)  And (O.Order_statusid <> 25)", {}, "",
         OrderAccess::EveryUser},
    };
    ASSERT_EQ(OrderListDesigns().size(), cases.size());
    for (const DesignCase &item : cases) {
        SCOPED_TRACE(item.design.screenKey.toStdString());
        EXPECT_EQ(item.design.formName, item.formName);
        const QString sql = OrderListSql(item.design, {}, false, User);
        EXPECT_EQ(WherePart(sql), item.where);
        for (const QString &column : item.extraSelect)
            EXPECT_TRUE(sql.contains(QStringLiteral("  ") + column + QLatin1Char(','))) << column.toStdString();
        EXPECT_EQ(sql.contains(QStringLiteral("HoldedType_id,")), !item.extraSelect.isEmpty());
        EXPECT_EQ(item.design.opens, item.opens);
        EXPECT_EQ(item.design.access, item.access);
    }
}

TEST(OrderListRules, ListsTakeTheDatesTheyShow)
{
    const QString received = OrderListSql(ModelOrdersListDesign(), {}, false, User);
    EXPECT_TRUE(received.contains(QStringLiteral("B.Trans_date As Receiveddate")));
    EXPECT_TRUE(received.contains(QStringLiteral("E.Trans_date As ReceivedLabdate")));
    const QString registered = OrderListSql(ReturnOrdersListDesign(), {}, false, User);
    EXPECT_TRUE(registered.contains(QStringLiteral("A.Trans_date As Orderdate")));
    EXPECT_FALSE(registered.contains(QStringLiteral("Receiveddate")));
    // One row per order even when a step was written twice (a returned order received again).
    for (const QString &sql : {received, registered})
        EXPECT_TRUE(sql.contains(QStringLiteral("Max(Trans_date)")) && sql.contains(QStringLiteral("Group By Order_id")));
}

struct FilterCase
{
    const char *name;
    OrderListDesign design;
    OrderListFilters filters;
    bool arabic;
    QString conditions; // what follows the filter start
};

TEST(OrderListRules, FiltersAddTheirConditionsSafely)
{
    const OrderListDesign model = ModelOrdersListDesign();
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
        EXPECT_EQ(OrderListFilterRefusal(item.filters), 0);
        const QString where = WherePart(OrderListSql(item.design, item.filters, item.arabic, User));
        const QString start = WherePart(OrderListSql(item.design, {}, item.arabic, User));
        ASSERT_TRUE(where.startsWith(start));
        EXPECT_EQ(where.mid(start.size()), item.conditions);
    }
}

// The search's criteria, each alone and together, with its status condition: the chosen status,
// else the orders not yet delivered unless an order number or a patient name is typed.
TEST(OrderListRules, SearchCriteriaAndItsStatusCondition)
{
    const QString notDelivered = QStringLiteral(" And (O.Order_statusid <> 25)");
    const OrderListDesign search = SearchOrdersListDesign();
    const QList<FilterCase> cases = {
        {"nothing typed: the orders not yet delivered", search, {}, false, notDelivered},
        {"the received and delivery dates", search, {.date = 20250105, .deliveryDate = 20250110}, false,
         " And (B.Trans_date=20250105) And (O.Delivery_date=20250110)" + notDelivered},
        {"an Arabic centre pattern", search, {.centerName = "مركز*النور"}, true,
         " And (C.Name_a Like '%مركز%النور%')" + notDelivered},
        {"a doctor with a quote", search, {.doctorName = "O'Brien"}, false,
         " And (D.Name_e Like '%O''Brien%')" + notDelivered},
        {"the received (barcode) number as text", search, {.receiveId = "R-7' OR '1'='1"}, false,
         " And (O.Received_id ='R-7'' OR ''1''=''1')" + notDelivered},
        {"an order number finds delivered orders too", search, {.orderId = "15"}, false, " And (O.Order_id =15)"},
        {"so does an Arabic patient name with a quote", search, {.patientName = "عبد الله' --"}, true,
         " And (O.Patient_Name_a Like '%عبد الله'' --%')"},
        {"a blank order number adds nothing but finds delivered orders", search, {.orderId = " "}, false, ""},
        {"a chosen status replaces the condition", search, {.status = 25}, false, " And (O.Order_statusid=25)"},
        {"the incomplete status can be chosen", search, {.patientName = "Sam", .status = -1}, false,
         " And (O.Patient_Name_e Like '%Sam%') And (O.Order_statusid=-1)"},
        {"a status with an order number", search, {.orderId = "3", .status = 22}, false,
         " And (O.Order_id =3) And (O.Order_statusid=22)"},
        {"other lists have no status condition", ModelOrdersListDesign(), {.status = 25}, false, ""},
    };
    for (const FilterCase &item : cases) {
        SCOPED_TRACE(item.name);
        const QString where = WherePart(OrderListSql(item.design, item.filters, item.arabic, User));
        const QString start = item.design.filterStart;
        ASSERT_TRUE(where.startsWith(start)) << where.toStdString();
        EXPECT_EQ(where.mid(start.size()), item.conditions);
    }
    const QString sql = OrderListSql(search, {}, true, User);
    for (const char *column : {"OS.name_a As OrderStatusA", "B.Trans_date As Receiveddate", "O.Order_statusid,"})
        EXPECT_TRUE(sql.contains(QLatin1String(column))) << column;
}

TEST(OrderListRules, TheSearchOpensAnOrderInTheScreenOfItsStatus)
{
    const OrderListDesign search = SearchOrdersListDesign();
    const QString approval = QStringLiteral("ApprovalWork_Order");
    const QString labWork = QStringLiteral("LabWork_Order");
    for (int status = -1; status <= 28; ++status) {
        QString expected;
        if (status >= 22 && status <= 25)
            expected = QStringLiteral("Delivery_Order");
        else if (QList<int>{5, 7, 9, 11, 13, 15, 17, 19, 21, 27}.contains(status))
            expected = approval;
        else if (QList<int>{6, 8, 10, 12, 14, 16, 18, 20, 26}.contains(status))
            expected = labWork;
        else if (status >= 2 && status <= 4)
            expected = QStringLiteral("New_Order");
        EXPECT_EQ(OrderListOpens(search, status), expected) << status;
    }
    EXPECT_EQ(OrderListOpens(ModelOrdersListDesign(), 22), labWork) << "the other lists open one screen";
    EXPECT_EQ(OrderListOpens(ReturnOrdersListDesign(), 24), "");
}

TEST(OrderListRules, AnOrderNumberThatIsNoWholeNumberIsRefused)
{
    for (const char *typed : {"12a", "abc", "1.5", "1e3", "5 OR 1=1", "0x10", "99999999999999999999"}) {
        OrderListFilters filters;
        filters.orderId = QString::fromLatin1(typed);
        EXPECT_EQ(OrderListFilterRefusal(filters), OrderNumberMessage) << typed;
    }
    for (const char *typed : {"", "  ", " 42 ", "-3"}) {
        OrderListFilters filters;
        filters.orderId = QString::fromLatin1(typed);
        EXPECT_EQ(OrderListFilterRefusal(filters), 0) << typed;
    }
}

TEST(OrderListRules, CalculatedTexts)
{
    EXPECT_EQ(ReceivedDateText(20250301, 20250228), "01-03-2025") << "from the driver first";
    EXPECT_EQ(ReceivedDateText(0, 20250228), "28-02-2025") << "else at the laboratory";
    EXPECT_EQ(ReceivedDateText(0, 0), "");
    FakeScreenLookups lookups;
    lookups.answerLookup("Orders_Status", "Name_a", "Order_StatusId =22", QStringLiteral("التسليم"));
    lookups.answerLookup("Orders_Status", "Name_e", "Order_StatusId =22", QStringLiteral("Delivery"));
    lookups.answerLookup("Orders_Status", "Name_a", "Order_StatusId =0", QStringLiteral("0"));
    lookups.answerLookup("Orders_Status", "Name_e", "Order_StatusId =0", QStringLiteral("0"));
    EXPECT_EQ(StatusNames(lookups, 22), std::make_pair(QStringLiteral("التسليم"), QStringLiteral("Delivery")));
    EXPECT_EQ(StatusNames(lookups, 0), std::make_pair(QString(), QString())) << "no next status: an empty To status";
}

TEST(OrderListRules, DueDateRowsKeepTheirTextReadable)
{
    constexpr WinColor::Value Black = 0, White = 0xFFFFFF;
    int colour = 0;
    for (WinColor::Value dark : {0x0000FFu, 0x008000u, 0xFF0000u}) // red, green, blue
        EXPECT_EQ(ReadableFontColor(dark, Black), White) << colour++;
    for (WinColor::Value light : {0x6CB5FDu, 0x00FFFFu, 0xFFFFFFu, 0x80000005u}) // orange, yellow, white, a system colour
        EXPECT_EQ(ReadableFontColor(light, Black), Black) << colour++;
}

TEST(OrderListRules, StageListsOpenAnOrderOnlyForItsAssignee)
{
    const QString assignee = QStringLiteral("DLookup(Orders, ToUser_id, Order_id=%1)");
    FakeScreenLookups lookups;
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=41", User);
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=42", User + 1);
    lookups.answerLookup("Orders", "ToUser_id", "Order_id=43", 0);
    const OrderListDesign stage = MetalOrdersListDesign();
    EXPECT_EQ(OpenOrderRefusal(stage, 41, User, lookups), 0);
    EXPECT_EQ(OpenOrderRefusal(stage, 42, User, lookups), NoOrderRightMessage);
    EXPECT_EQ(OpenOrderRefusal(stage, 43, User, lookups), NoOrderRightMessage) << "an unassigned order opens for nobody";
    EXPECT_EQ(OpenOrderRefusal(stage, 43, 0, lookups), NoOrderRightMessage);
    EXPECT_EQ(lookups.asked(), QStringList({assignee.arg(41), assignee.arg(42), assignee.arg(43), assignee.arg(43)}));

    FakeScreenLookups none;
    for (const OrderListDesign &design : {HoldedOrdersListDesign(), ApprovalOrdersListDesign(), DeliveryOrdersListDesign()})
        EXPECT_EQ(OpenOrderRefusal(design, 42, User, none), 0) << design.screenKey.toStdString();
    EXPECT_TRUE(none.asked().isEmpty()) << "no lookup where every user may open";
}

TEST(OrderListRules, ReturnedOrderButtonsFollowTheRowsStatus)
{
    EXPECT_FALSE(ReturnedOrderButtonsFor(24).newOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(24).openOrder);
    EXPECT_FALSE(ReturnedOrderButtonsFor(25).openOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(25).newOrder);
    EXPECT_TRUE(ReturnedOrderButtonsFor(22).openOrder && ReturnedOrderButtonsFor(22).newOrder);
}

} // namespace
