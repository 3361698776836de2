/*
 * Builds the designs of the order lists and the SQL each list reads. A design starts from
 * NamedList; the laboratory stage lists add a status filter through StageList, and the others
 * replace the filter, columns, colours and buttons they need. OrderListSql joins OrderSelectText's
 * columns and joins, the design's filterStart, the current-user condition and the typed filters
 * into one query. The remaining functions decide which screen opens an order, whether the user may
 * open it, the readable font colour of a cell, and which buttons a returned order allows.
 */
#include "client/orders/lists/OrderListRules.h"

#include "client/core/ListSql.h"
#include "client/core/OrderStatusNames.h"
#include "client/core/ScreenLookups.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/SqlText.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// An order may have several steps of one type (a returned order is registered and received
// again); each list takes the latest date of a type, so that every order is one row.
QString LatestStepDate(int transType, const QString &alias)
{
    // A left join, so an order with no step of this type still has its row, with a null date. The
    // alias lets two of these joins sit in one query, as B and E do. arg fills %1 with the type
    // first and then %2 with the alias.
    return QStringLiteral("Left join ( Select Order_id, Max(Trans_date) As Trans_date From Order_details"
                          " Where TransType=%1 Group By Order_id) %2 ON (O.order_id=%2.Order_id) ")
        .arg(transType)
        .arg(alias);
}

QString StatusList(std::initializer_list<int> codes)
{
    // Hands the codes to SqlCodeList as a span; its text goes inside the IN (...) of the filters
    // below.
    return SqlCodeList(std::span(codes.begin(), codes.size()));
}

// The four texts are the Arabic and English field names, then the Arabic and English titles; the
// widths are set later by Sized. The s-prefixed received and delivery names are not among the
// columns OrderSelectText selects.
const OrderListColumn OrderIdColumn{QStringLiteral("Order_id"), QStringLiteral("Order_id"), QStringLiteral("رقم الطلب"),
                                    QStringLiteral("Order ID")};
const OrderListColumn CenterColumn{QStringLiteral("CenterNameA"), QStringLiteral("CenterNameE"),
                                   QStringLiteral("اسم المركز"), QStringLiteral("Center name")};
const OrderListColumn PatientColumn{QStringLiteral("PatientNameA"), QStringLiteral("PatientNameE"),
                                    QStringLiteral("اسم المريض"), QStringLiteral("Patient name")};
const OrderListColumn DoctorColumn{QStringLiteral("DoctorNameA"), QStringLiteral("DoctorNameE"),
                                   QStringLiteral("اسم الطبيب"), QStringLiteral("Doctor name")};
const OrderListColumn ReceivedColumn{QStringLiteral("sReceivedDate"), QStringLiteral("sReceivedDate"),
                                     QStringLiteral("تاريخ الإستلام"), QStringLiteral("Received date")};
const OrderListColumn DeliveryColumn{QStringLiteral("sDeliveryDate"), QStringLiteral("sDeliveryDate"),
                                     QStringLiteral("تاريخ التسليم"), QStringLiteral("Delivery date")};
const OrderListColumn StatusColumn{QStringLiteral("OrderStatusA"), QStringLiteral("OrderStatusE"), QStringLiteral("الحالة"),
                                   QStringLiteral("Status")};

// The columns with these widths, in order.
QList<OrderListColumn> Sized(QList<OrderListColumn> columns, std::initializer_list<int> widths)
{
    // Widths go to the columns in order, so there may be no more widths than columns; any column
    // without a width keeps its default. For example, Sized({StatusColumn}, {150}) gives the
    // status column a width of 150.
    int index = 0;
    for (int width : widths)
        columns[index++].width = width;
    return columns;
}

QList<OrderListColumn> OrderColumns(std::initializer_list<int> widths)
{
    return Sized({OrderIdColumn, CenterColumn, PatientColumn, DoctorColumn, ReceivedColumn, DeliveryColumn}, widths);
}

// A list whose form is named by its screen key without the underscore.
OrderListDesign NamedList(const QString &screenKey, const QString &captionA, const QString &captionE)
{
    OrderListDesign design;
    design.screenKey = screenKey;
    // The copy lets remove work without touching the const key; a key such as A_B gives the form
    // name AB.
    design.formName = QString(screenKey).remove(QLatin1Char('_'));
    design.captionA = captionA;
    design.captionE = captionE;
    return design;
}

// A list of the orders at one laboratory stage that are not held; they open for their assignee.
OrderListDesign StageList(const QString &screenKey, const QString &captionA, const QString &captionE, int stage)
{
    OrderListDesign design = NamedList(screenKey, captionA, captionE);
    // filterStart opens the Where clause, and every later condition is appended to it. The stage
    // lists leave out held orders.
    design.filterStart = QStringLiteral("Where ((O.Is_Holded =0) AND (O.Order_statusid = %1)) ").arg(stage);
    // One width for each of the six columns OrderColumns takes.
    design.columns = OrderColumns({60, 143, 146, 153, 117, 117});
    design.opens = ScreenKeys::LabWork_Order;
    design.access = OrderAccess::AssignedUser;
    return design;
}

// The form, the grid and the odd column titles cream (clCream), the even titles a deeper cream.
void MakeCream(OrderListDesign &design)
{
    constexpr WinColor::Value Cream = 15793151;
    design.formColor = Cream;
    design.gridColor = Cream;
    design.titleColors[0] = Cream;
    design.titleColors[1] = 12709631;
}

OrderListDesign ListOpeningForEveryone(const QString &screenKey, const QString &captionA, const QString &captionE,
                                       const QString &filterStart, const QString &opens)
{
    // Stage 0 only borrows StageList's naming and columns; the filter, the opened screen and the
    // access rule are all replaced just after.
    OrderListDesign design = StageList(screenKey, captionA, captionE, 0);
    design.filterStart = filterStart;
    design.opens = opens;
    design.access = OrderAccess::EveryUser;
    return design;
}

} // namespace

QString OrderSelectText(OrderListQuery query, const QStringList &extraColumns)
{
    // These columns are selected by every list. Each extra column is inserted with its own
    // trailing comma. The text ends on a comma, so the date columns that depend on the query
    // complete the list. For example, extraSelect {"O.HoldedType_id"} adds "  O.HoldedType_id,".
    QString columns = QStringLiteral(
        " Select  O.Order_id,  O.Patient_name_a As PatientNameA,  O.Patient_name_e As PatientNameE,  O.Received_id,"
        "  O.Is_Holded,  O.Order_statusid,  O.ToUser_id,");
    for (const QString &column : extraColumns)
        columns += QStringLiteral("  ") + column + QLatin1Char(',');
    columns += QStringLiteral(
        "  C.name_a as CenterNameA,  C.name_e As CenterNameE,  D.name_a As DoctorNameA,  D.name_e AS DoctorNameE,"
        "  OS.name_a As OrderStatusA,  OS.name_e AS OrderStatusE,  O.Delivery_date As Deliverydate,");
    const QString names = QStringLiteral(
        " From Orders O Left join Centers C ON (O.Center_id=C.Center_id)"
        " Left join Doctors D ON (O.Doctor_id=D.Doctor_id)"
        " Left join Orders_status OS ON (O.Order_statusid=OS.Order_statusid) ");
    // The Registered query reads the latest registration date as Orderdate through alias A. The
    // other query reads the driver's and the laboratory's receipt dates through B and E.
    // OrderListSql's date filter names A or B to match.
    if (query == OrderListQuery::Registered)
        return columns + QStringLiteral("  A.Trans_date As Orderdate ") + names
               + LatestStepDate(TransType::Registered, QStringLiteral("A"));
    return columns + QStringLiteral("  B.Trans_date As Receiveddate,  E.Trans_date As ReceivedLabdate ") + names
           + LatestStepDate(TransType::ReceivedInLab, QStringLiteral("E"))
           + LatestStepDate(TransType::ReceivedFromDriver, QStringLiteral("B"));
}

void AddOrderFilters(QString &filter, const OrderListFilters &filters, bool arabic)
{
    // Each condition goes through AddCriteria onto the filter that filterStart opened.
    const auto add = [&filter](const QString &condition) { AddCriteria(condition, filter, true); };
    // The id is compared as a number. Text that is not a number converts to 0;
    // OrderListFilterRefusal reports such text.
    if (!filters.orderId.trimmed().isEmpty())
        add(QStringLiteral("O.Order_id =") + QString::number(filters.orderId.trimmed().toLongLong()));
    // The receive id is compared as quoted text, not as a number.
    if (!filters.receiveId.trimmed().isEmpty())
        add(QStringLiteral("O.Received_id =") + QuotedSqlText(filters.receiveId.trimmed()));
    // A name is searched only in the column of the interface language, and only when something
    // other than spaces was typed.
    const auto addName = [&](const QString &typed, const QString &columnA, const QString &columnE) {
        if (!typed.trimmed().isEmpty())
            add(NameCondition(arabic ? columnA : columnE, typed));
    };
    addName(filters.centerName, QStringLiteral("C.Name_a"), QStringLiteral("C.Name_e"));
    addName(filters.doctorName, QStringLiteral("D.Name_a"), QStringLiteral("D.Name_e"));
    addName(filters.patientName, QStringLiteral("O.Patient_Name_a"), QStringLiteral("O.Patient_Name_e"));
}

OrderListDesign ModelOrdersListDesign()
{
    return StageList(ScreenKeys::ModelOrders_List, QStringLiteral("معمل الجبس"), QStringLiteral("Model Orders List"),
                     OrderStatus::Model);
}

OrderListDesign CADCAMOrdersListDesign()
{
    return StageList(ScreenKeys::CADCAMOrders_List, QStringLiteral("معمل الكاد/كام"),
                     QStringLiteral("CAD/CAM Orders List"), OrderStatus::CadCam);
}

OrderListDesign WaxOrdersListDesign()
{
    OrderListDesign design = StageList(ScreenKeys::WaxOrders_List, QStringLiteral("معمل الشمع"),
                                       QStringLiteral("Wax Orders List"), OrderStatus::Wax);
    // Differs from the other stage lists only in its title colour.
    design.titleColor = 14475740;
    return design;
}

OrderListDesign MetalOrdersListDesign()
{
    return StageList(ScreenKeys::MetalOrders_List, QStringLiteral("معمل المعدن"), QStringLiteral("Metal Orders List"),
                     OrderStatus::Metal);
}

OrderListDesign ExpressOrdersListDesign()
{
    return StageList(ScreenKeys::ExpressOrders_List, QStringLiteral("معمل الامبريس"),
                     QStringLiteral("Empress Orders List"), OrderStatus::Empress);
}

OrderListDesign Ceramic1OrdersListDesign()
{
    return StageList(ScreenKeys::Ceramic1Orders_List, QStringLiteral("معمل الخزف 1"),
                     QStringLiteral("Ceramic1 Orders List"), OrderStatus::Ceramist1);
}

OrderListDesign Wax2OrdersListDesign()
{
    return StageList(ScreenKeys::Wax2Orders_List, QStringLiteral("معمل الشمع 2"), QStringLiteral("Wax 2 Orders List"),
                     OrderStatus::Wax2);
}

OrderListDesign Empress2OrdersListDesign()
{
    OrderListDesign design = StageList(ScreenKeys::Empress2Orders_List, QStringLiteral("معمل الإكريليك"),
                                       QStringLiteral("Empress 2 Orders List"), OrderStatus::Empress2);
    // The same columns as the other stage lists, with wider name columns.
    design.columns = OrderColumns({63, 182, 153, 166, 117, 117});
    return design;
}

OrderListDesign Ceramic2OrdersListDesign()
{
    return StageList(ScreenKeys::Ceramic2Orders_List, QStringLiteral("معمل الخزف 2"),
                     QStringLiteral("Ceramic 2 Orders List"), OrderStatus::Ceramist2);
}

OrderListDesign HoldedOrdersListDesign()
{
    // Shows orders held for delivery or already delivered, plus orders at the Holded status,
    // whatever their hold flag is. Any user may open them on the LabWork screen.
    OrderListDesign design = ListOpeningForEveryone(
        ScreenKeys::HoldedOrders_List, QStringLiteral("الطلبات المعلقة"), QStringLiteral("Holded Orders List"),
        QStringLiteral("Where (((O.Is_Holded=1) AND ((O.HoldedType_id=%1) OR ((O.HoldedType_id=%2)))) OR "
                       "(O.Order_statusid = %3)) ")
            .arg(HoldedType::ForDelivery)
            .arg(HoldedType::Delivered)
            .arg(OrderStatus::Holded),
        ScreenKeys::LabWork_Order);
    // A user without the right is shown the refusal rather than nothing.
    design.showsRefusal = true;
    return design;
}

OrderListDesign ApprovalOrdersListDesign()
{
    // Orders that are not held, or held for approval, and that are at one of the approval
    // statuses.
    const QString filter =
        QStringLiteral("Where (((O.Is_Holded =0) OR ((O.Is_Holded =1) AND (O.HoldedType_id=%1))) AND "
                       "(O.Order_statusid IN (%2))) ")
            .arg(HoldedType::ForApproval)
            .arg(SqlCodeList(OrderSteps::ApprovalListCodes));
    OrderListDesign design =
        ListOpeningForEveryone(ScreenKeys::ApprovalOrders_List, QStringLiteral("طلبات موافقة الطبيب"),
                               QStringLiteral("Approval Orders List"), filter, ScreenKeys::ApprovalWork_Order);
    design.extraSelect = {QStringLiteral("O.HoldedType_id"), QStringLiteral("O.Is_ApplicableTest"),
                          QStringLiteral("O.Is_ColorTest")};
    // The two dates as wide as their titles.
    design.columns = OrderColumns({61, 140, 134, 128, 100, 100});
    // The ToOrderStatus fields are not selected by OrderSelectText; nextStatus marks this list as
    // the one that needs the next stages' names.
    design.columns << OrderListColumn{QStringLiteral("OrderStatusA"), QStringLiteral("OrderStatusE"),
                                      QStringLiteral("موافقة من"), QStringLiteral("From status"), 140}
                   << OrderListColumn{QStringLiteral("ToOrderStatusA"), QStringLiteral("ToOrderStatusE"),
                                      QStringLiteral("تسليم الى"), QStringLiteral("To status"), 140};
    design.nextStatus = true;
    return design;
}

OrderListDesign DeliveryOrdersListDesign()
{
    // Orders held for delivery, or at the Delivery, Denied or Holded status; they open on the
    // Delivery screen.
    OrderListDesign design = ListOpeningForEveryone(
        ScreenKeys::DeliveryOrders_List, QStringLiteral("تسليم الطلبات"), QStringLiteral("Delivery Orders List"),
        QStringLiteral("Where (((O.Is_Holded =1) AND (O.HoldedType_id=%1)) OR (O.Order_statusid IN (%2))) ")
            .arg(HoldedType::ForDelivery)
            .arg(StatusList({OrderStatus::Delivery, OrderStatus::Denied, OrderStatus::Holded})),
        ScreenKeys::Delivery_Order);
    design.extraSelect = {QStringLiteral("O.HoldedType_id")};
    // Narrow enough for the 1024-pixel screen.
    design.columns = OrderColumns({60, 170, 160, 150, 100, 100});
    design.columns << Sized({StatusColumn}, {150});
    MakeCream(design);
    return design;
}

OrderListDesign ReturnOrdersListDesign()
{
    OrderListDesign design = NamedList(ScreenKeys::ReturnOrders_List, QStringLiteral("طلبات الإستعادة"),
                                       QStringLiteral("Return Orders List"));
    // Reads the registration date, so both its date filter and its date column use alias A.
    design.query = OrderListQuery::Registered;
    design.filterStart = QStringLiteral("Where (((O.Is_Holded =1) AND (O.HoldedType_id=%1)) OR (O.Order_statusid IN (%2))) ")
                             .arg(HoldedType::Delivered)
                             .arg(StatusList({OrderStatus::Holded, OrderStatus::Closed}));
    // OrderListSql appends the ToUser_id condition directly after filterStart, which ends with a
    // space for it.
    design.currentUserOnly = true;
    const OrderListColumn orderDate{QStringLiteral("sOrderDate"), QStringLiteral("sOrderDate"), QStringLiteral("تاريخ البلاغ"),
                                    QStringLiteral("Order date")};
    design.columns = Sized({OrderIdColumn, CenterColumn, PatientColumn, DoctorColumn, orderDate, DeliveryColumn, StatusColumn},
                           {60, 114, 132, 140, 91, 94, 120});
    design.dueDateColors = false;
    design.toolbarShown = true;
    design.newOrderButtons = true;
    // The returned-orders buttons open this screen, while a double click still opens the screen
    // named by design.opens.
    design.buttonsOpen = ScreenKeys::ReturnNew_Order;
    return design;
}

OrderListDesign SearchOrdersListDesign()
{
    OrderListDesign design = NamedList(ScreenKeys::SearchOrders_List, QStringLiteral("البحث عن طلبات"),
                                       QStringLiteral("Search Orders List"));
    // An always-true Where gives the typed conditions a clause to join when the search has no
    // fixed filter.
    design.filterStart = QStringLiteral("Where (1=1) ");
    design.statusFilter = true;
    // The screen to open follows each order's status through OrderListOpens, not one fixed key.
    design.opensByStatus = true;
    // The centres' long names get the room the list has left at 1024 by 768.
    design.columns =
        Sized({OrderIdColumn, CenterColumn, PatientColumn, DoctorColumn, ReceivedColumn, DeliveryColumn, StatusColumn},
              {69, 190, 132, 142, 117, 104, 130});
    design.dueDateColors = false;
    design.toolbarShown = true;
    MakeCream(design);
    return design;
}

QList<OrderListDesign> OrderListDesigns()
{
    // Fourteen designs: nine stage lists, then the held, approval, delivery, returned and search
    // lists.
    return {ModelOrdersListDesign(),  CADCAMOrdersListDesign(),   WaxOrdersListDesign(),
            MetalOrdersListDesign(),  ExpressOrdersListDesign(),  Ceramic1OrdersListDesign(),
            Wax2OrdersListDesign(),   Empress2OrdersListDesign(), Ceramic2OrdersListDesign(),
            HoldedOrdersListDesign(), ApprovalOrdersListDesign(), DeliveryOrdersListDesign(),
            ReturnOrdersListDesign(), SearchOrdersListDesign()};
}

QString NameCondition(const QString &column, const QString &typed)
{
    // The trimmed text is wrapped in % signs before quoting, and any * the user typed becomes a
    // wildcard too. For example, " ab*c " gives the pattern %ab%c% inside QuotedSqlText's quoting.
    QString pattern = QuotedSqlText(QStringLiteral("%") + typed.trimmed() + QStringLiteral("%"));
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    return column + QStringLiteral(" Like ") + pattern;
}

int OrderListFilterRefusal(const OrderListFilters &filters)
{
    // An empty id is allowed. Text that does not convert to a whole number is refused with
    // OrderNumberMessage: "12" passes, but "12a" is refused.
    const QString orderId = filters.orderId.trimmed();
    bool number = true;
    if (!orderId.isEmpty())
        orderId.toLongLong(&number);
    return number ? 0 : OrderNumberMessage;
}

QString OrderListSql(const OrderListDesign &design, const OrderListFilters &filters, bool arabic, int currentUserId)
{
    // Order of parts: the design's fixed filter, the current user, the typed filters, the two
    // dates and last the status.
    QString filter = design.filterStart;
    if (design.currentUserOnly)
        filter += QStringLiteral("AND (O.ToUser_id= %1) ").arg(currentUserId);
    AddOrderFilters(filter, filters, arabic);
    const auto add = [&filter](const QString &condition) { AddCriteria(condition, filter, true); };
    // Dates are int dates, and 0 means no date filter. The date is matched against the
    // registration date for the Registered query and the driver's receipt date otherwise.
    if (filters.date > 0) {
        const QString column = design.query == OrderListQuery::Registered ? QStringLiteral("A.Trans_date=")
                                                                          : QStringLiteral("B.Trans_date=");
        add(column + QString::number(filters.date));
    }
    if (filters.deliveryDate > 0)
        add(QStringLiteral("O.Delivery_date=") + QString::number(filters.deliveryDate));
    // With a chosen status only that status shows. Without one, closed orders are hidden unless an
    // order id or a patient name was typed.
    if (design.statusFilter) {
        if (filters.status)
            add(QStringLiteral("O.Order_statusid=") + QString::number(*filters.status));
        else if (filters.orderId.isEmpty() && filters.patientName.isEmpty())
            add(QStringLiteral("O.Order_statusid <> %1").arg(OrderStatus::Closed));
    }
    // Rows come ordered by delivery date, so the orders due soonest come first.
    return OrderSelectText(design.query, design.extraSelect) + filter + QStringLiteral(" ORDER BY O.Delivery_date ");
}

QString OrderListOpens(const OrderListDesign &design, int status)
{
    // With opensByStatus, the first test that matches decides the screen. A status that no test
    // matches yields an empty key.
    if (!design.opensByStatus)
        return design.opens;
    if (OrderStatus::IsAtDelivery(status))
        return ScreenKeys::Delivery_Order;
    if (OrderSteps::IsOnApprovalList(status))
        return ScreenKeys::ApprovalWork_Order;
    if (OrderStatus::IsLabStage(status))
        return ScreenKeys::LabWork_Order;
    // Statuses from Export to Received, both included, open on the new-order screen.
    if (status >= OrderStatus::Export && status <= OrderStatus::Received)
        return ScreenKeys::New_Order;
    return {};
}

QString ReceivedDateText(int receivedDate, int receivedLabDate)
{
    // The driver's receipt date wins; the laboratory's date is used only when that one is 0, and
    // an empty text when both are 0.
    if (receivedDate != 0)
        return IntDateToText(receivedDate);
    if (receivedLabDate != 0)
        return IntDateToText(receivedLabDate);
    return {};
}

WinColor::Value ReadableFontColor(WinColor::Value cellColor, WinColor::Value fontColor)
{
    // A system colour has no fixed components here, so the given font colour is kept.
    if (WinColor::isSystemColor(cellColor))
        return fontColor;
    // Perceived brightness (ITU-R BT.601 weights) out of 255000.
    const int brightness =
        299 * WinColor::red(cellColor) + 587 * WinColor::green(cellColor) + 114 * WinColor::blue(cellColor);
    constexpr WinColor::Value White = 0xFFFFFF;
    // A dark cell gets white text. A pure blue cell (0, 0, 255) scores 114 * 255 = 29070, below
    // 128000, so its text is white. A yellow cell (255, 255, 0) scores 225930, so its font colour
    // is kept.
    return brightness < 128000 ? White : fontColor;
}

std::pair<QString, QString> StatusNames(ScreenLookups &lookups, int code)
{
    // Looks the code up twice, once with each flag value, and returns the two names as a pair.
    return {StoredStatusName(lookups, code, true), StoredStatusName(lookups, code, false)};
}

int OpenOrderRefusal(const OrderListDesign &design, int orderId, int currentUserId, ScreenLookups &lookups)
{
    // Only the assignee lists check the order's assignee; every other list lets any user open its
    // orders.
    if (design.access != OrderAccess::AssignedUser)
        return 0;
    const int assignee =
        lookups.DLookup(QStringLiteral("Orders"), QStringLiteral("ToUser_id"), QStringLiteral("Order_id=%1").arg(orderId))
            .toInt();
    return OrderSteps::IsAssignee(assignee, currentUserId) ? 0 : NoOrderRightMessage;
}

ReturnedOrderButtons ReturnedOrderButtonsFor(int status)
{
    // The first flag is off only for a closed order, the second only for a held one.
    return {status != OrderStatus::Closed, status != OrderStatus::Holded};
}
