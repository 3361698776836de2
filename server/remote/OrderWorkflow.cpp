#include "server/remote/OrderService.h"

#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/Log.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/NextNumber.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/OrderInputChecks.h"
#include "server/remote/OrderMoveRules.h"
#include "server/remote/OrderRefusals.h"
#include "server/remote/RemoteError.h"
#include "server/remote/StatementValues.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// The status that a laboratory section of a route stands for in the walk; other ids stand for
// themselves. Ceramist 2 is walked as delivery: the client opens no list of its stage, so an
// order sent there would be lost to every list but the search. Its hop thus ends the route at delivery, and the
// route's other hops still count, so the answer stays the smallest next stage over the teeth.
int RouteStatus(int section)
{
    if (section == LabSection::Ceramist2)
        return OrderStatus::Delivery;
    const int stage = StageOfLabSection(section);
    return stage != 0 ? stage : section;
}

int CurrentStatus(db::Connection &connection, int orderId)
{
    const QVariant status =
        connection.scalar(QStringLiteral("SELECT Order_StatusId FROM Orders WHERE Order_id = ?1"), {orderId});
    return status.isNull() ? 0 : status.toInt();
}

struct Hop {
    int from;
    int to;
};

// A material's route as its stages in the route's own order: from the section that no hop leads
// into along each section's one hop (the key allows one per section), since stage numbers need
// not rise along it (Press on Ni runs Empress 2, then ceramist 1). Hops that form no single chain
// (two starts, a circle) keep their section order, and the route has no chain of stages.
struct Route {
    std::vector<Hop> hops;
    std::vector<int> stages; // the chain's stages in order; empty for a route that is no chain
};

Route RouteOf(db::Connection &connection, int materialId)
{
    db::Statement rows(connection, QStringLiteral("SELECT FromProc_id, ToProc_id FROM MaterialProcs "
                                                  "WHERE Material_id = ?1 ORDER BY FromProc_id"));
    rows.bind(1, materialId);
    std::vector<Hop> sections;
    while (rows.next())
        sections.push_back({RequiredInt(rows, 0), RequiredInt(rows, 1)});
    const auto hopFrom = [&sections](int section) {
        return std::find_if(sections.begin(), sections.end(), [section](const Hop &hop) { return hop.from == section; });
    };
    const auto ledInto = [&sections](int section) {
        return std::any_of(sections.begin(), sections.end(), [section](const Hop &hop) { return hop.to == section; });
    };
    std::vector<Hop> chain;
    const auto start = std::find_if(sections.begin(), sections.end(), [&](const Hop &hop) { return !ledInto(hop.from); });
    for (auto hop = start; hop != sections.end() && chain.size() < sections.size(); hop = hopFrom(hop->to))
        chain.push_back(*hop);
    Route route;
    const bool isChain = !sections.empty() && chain.size() == sections.size() && hopFrom(chain.back().to) == sections.end();
    for (const Hop &hop : isChain ? chain : sections)
        route.hops.push_back({RouteStatus(hop.from), RouteStatus(hop.to)});
    if (isChain) {
        route.stages.push_back(route.hops.front().from);
        for (const Hop &hop : route.hops)
            route.stages.push_back(hop.to);
    }
    return route;
}

// The stages that the order's history shows it at or at their approval.
std::set<int> VisitedStages(db::Connection &connection, int orderId)
{
    db::Statement history(connection, QStringLiteral("SELECT DISTINCT Status_id FROM Order_History WHERE Order_id = ?1"));
    history.bind(1, orderId);
    std::set<int> stages;
    while (history.next()) {
        const int status = RequiredInt(history, 0);
        const int approved = OrderSteps::StageOfApproval(status);
        stages.insert(approved != 0 ? approved : status);
    }
    return stages;
}

// Where a tooth goes next: a stage, or none when its route has none left for it.
struct ToothNext {
    int stage = 0;
    bool passed = false; // the tooth has gone through its whole route
};

// The route followed in its order from the stage the order is at (or awaits the approval of).
// A stage that the route reaches only after stages numbered above the order's, which the
// history never shows, is not the tooth's yet: the first of those is its next (a Press on Ni
// tooth of an order at ceramist 1 for another tooth still has Wax 2 and Empress 2 before it).
// A stage off the route, or a route that is no chain, takes the first hop whose range holds the
// status; along stages that rise in number both give the same answer.
ToothNext NextOnRoute(const Route &route, int status, const std::function<const std::set<int> &()> &visited)
{
    const int approved = OrderSteps::StageOfApproval(status);
    const int stage = approved != 0 ? approved : status;
    const auto at = std::find(route.stages.begin(), route.stages.end(), stage);
    if (at != route.stages.end()) {
        for (auto earlier = route.stages.begin(); earlier != at; ++earlier) {
            if (*earlier > stage && !visited().contains(*earlier))
                return {*earlier, false};
        }
        return std::next(at) != route.stages.end() ? ToothNext{*std::next(at), false} : ToothNext{0, true};
    }
    // A route that starts after the status (Casted Zir starts at CAD/CAM, while every order
    // passes the model stage first) is entered at its first stage, so the order does not stall.
    if (status < route.hops.front().from)
        return {route.hops.front().from, false};
    for (const Hop &hop : route.hops) {
        if (hop.from <= status && status < hop.to)
            return {hop.to, false};
    }
    return {0, status >= route.hops.back().to};
}

} // namespace

OrderService::OrderService(Tx11AdoConnection &connection, ServerClock clock)
    : m_connection(connection), m_clock(std::move(clock))
{
}

int OrderService::GetNextOrderStatus(int OrderID)
{
    const auto connection = m_connection.connection();
    const int status = CurrentStatus(*connection, OrderID);
    if (status < OrderStatus::Model)
        return OrderStatus::Model;
    // Delivery's codes stay there; an order that reached ceramist 2 before its hop was walked as
    // delivery goes on to delivery.
    if (status >= OrderStatus::Delivery && status <= OrderStatus::Ceramist2Approved)
        return OrderStatus::Delivery;

    db::Statement teeth(*connection,
                        QStringLiteral("SELECT Material_id FROM Work_Order WHERE Order_id = ?1 ORDER BY Tooth_id"));
    teeth.bind(1, OrderID);
    std::map<int, Route> routes;
    std::optional<std::set<int>> visited;
    const auto visitedStages = [&]() -> const std::set<int> & {
        if (!visited)
            visited = VisitedStages(*connection, OrderID);
        return *visited;
    };
    int next = 0;
    bool anyRouted = false;
    bool allPassed = true;
    while (teeth.next()) {
        const int material = RequiredInt(teeth, 0);
        auto route = routes.find(material);
        if (route == routes.end())
            route = routes.emplace(material, RouteOf(*connection, material)).first;
        if (route->second.hops.empty())
            continue;
        anyRouted = true;
        const ToothNext tooth = NextOnRoute(route->second, status, visitedStages);
        if (tooth.stage > 0 && (next == 0 || tooth.stage <= next))
            next = tooth.stage;
        allPassed = allPassed && tooth.passed;
    }
    // Teeth that have all passed their routes' last hops go to delivery, never to status 0.
    if (next == 0 && anyRouted && allPassed)
        return OrderStatus::Delivery;
    return next;
}

int OrderService::GetPrevOrderStatus(int OrderID)
{
    const auto connection = m_connection.connection();
    const int current = CurrentStatus(*connection, OrderID);
    if (current < OrderStatus::Model)
        return OrderStatus::Model;
    db::Statement history(*connection,
                          QStringLiteral("SELECT Status_id FROM Order_History WHERE Order_id = ?1 ORDER BY TransID"));
    history.bind(1, OrderID);
    int kept = 0;
    int previous = 0;
    while (history.next()) {
        const int status = RequiredInt(history, 0);
        if (status < current)
            kept = status;
        else
            previous = kept;
    }
    return previous;
}

void OrderService::InsertOrderHistory(int OrderID, int StatusID, const QString &Remarks, int PUserID)
{
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    const int status = StoredStatus(*connection, OrderID);
    if (status != StatusID)
        RefuseOrderInput(QStringLiteral(
                             "Order %1 is at status %2: its history records the status that it is at, not %3.")
                             .arg(OrderID)
                             .arg(status)
                             .arg(StatusID),
                         QStringLiteral("الطلب %1 في الحالة %2: يسجل تاريخه الحالة التي هو فيها، وليس %3.")
                             .arg(OrderID)
                             .arg(status)
                             .arg(StatusID));
    // The steps write a row for every status they set; one more row of the status that the order
    // entered would only grow its history, without bound when called again and again.
    const QVariant last = connection->scalar(QStringLiteral("SELECT Status_id FROM Order_History WHERE Order_id = ?1 "
                                                            "ORDER BY TransID DESC LIMIT 1"),
                                             {OrderID});
    if (last.isValid() && !last.isNull() && last.toInt() == StatusID)
        RefuseOrderInput(QStringLiteral("The history of order %1 records its status %2 already: a status has one row "
                                        "each time the order enters it.")
                             .arg(OrderID)
                             .arg(StatusID),
                         QStringLiteral("تاريخ الطلب %1 يسجل حالته %2 بالفعل: للحالة سجل واحد في كل مرة يدخلها الطلب.")
                             .arg(OrderID)
                             .arg(StatusID));
    appendOrderHistory(*connection, OrderID, StatusID, Remarks, PUserID);
    transaction.commit();
}

void OrderService::appendOrderHistory(db::Connection &connection, int OrderID, int StatusID, const QString &Remarks,
                                      int PUserID)
{
    int date = 0;
    int time = 0;
    ReadServerClock(m_clock, date, time);
    const qint64 transId = NextNumber(connection, QStringLiteral("Order_History"), QStringLiteral("TransID"),
                                      QStringLiteral("Order_id = ?1"), {OrderID});
    connection.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id, Trans_time, Trans_date, "
                                      "Remarks, User_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                       {transId, OrderID, StatusID, time, date, Remarks, PUserID});
}

void OrderService::DeleteOrder(int OrderID, int PUserID)
{
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    const auto count = [&connection, OrderID](const QString &sql) {
        return connection->scalar(sql, {OrderID}).toInt();
    };
    if (count(QStringLiteral("SELECT count(*) FROM Orders WHERE Order_id = ?1")) == 0)
        RefuseMissingOrder(OrderID);
    if (count(QStringLiteral("SELECT count(*) FROM Vouchers WHERE Order_id = ?1 AND COALESCE(Deleted, 0) = 0")) > 0)
        throw RemoteError(OrderHasVouchersErrorCode, OrderHasVouchersRefusal().inBothLanguages());
    // Every table keyed by the order, the order itself last.
    for (const char *table :
         {"Work_Order", "Order_Details", "Order_History", "LabTest_Details", "TechHistory", "Orders"})
        connection->execute(QStringLiteral("DELETE FROM %1 WHERE Order_id = ?1").arg(QLatin1String(table)), {OrderID});
    transaction.commit();
    WriteLogLine(QStringLiteral("Order %1 deleted by user %2.").arg(OrderID).arg(PUserID));
}

void OrderService::writeOrderDetail(const QString &driverColumn, int TransType, int Order_id, int Trans_time,
                                    int Trans_date, int Driver_id, int PUserID)
{
    if (!TransType::IsStep(TransType))
        RefuseOrderInput(
            QStringLiteral("An order's dated steps are 1 to 4, 22 and 25; step %1 is not one of them.").arg(TransType),
            QStringLiteral("الخطوات المؤرخة للطلب هي من 1 إلى 4 و22 و25؛ الخطوة %1 ليست منها.").arg(TransType));
    RequireStepStamp(TransType, Trans_time, Trans_date);
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    if (StoredStatus(*connection, Order_id) == OrderStatus::Closed)
        RefuseDeliveredOrder(Order_id, QStringLiteral("its dated steps"), QStringLiteral("خطواته المؤرخة"));
    RequireDriver(*connection, Driver_id, RowNeed::Optional);
    saveOrderDetail(*connection, driverColumn, TransType, Order_id, Trans_time, Trans_date, Driver_id, PUserID);
    transaction.commit();
}

void OrderService::saveOrderDetail(db::Connection &connection, const QString &driverColumn, int TransType, int Order_id,
                                   int Trans_time, int Trans_date, int Driver_id, int PUserID)
{
    const bool exists =
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM Order_Details WHERE Order_id = ?1 AND TransType = ?2"),
                          {Order_id, TransType})
            .toInt() > 0;
    if (exists) {
        connection.execute(QStringLiteral("UPDATE Order_Details SET Trans_time = ?1, Trans_date = ?2, %1 = ?3, "
                                          "User_id = ?4 WHERE Order_id = ?5 AND TransType = ?6")
                               .arg(driverColumn),
                           {Trans_time, Trans_date, Driver_id, PUserID, Order_id, TransType});
        return;
    }
    // Numbered within the order, as the client numbers them too: numbered over the whole table,
    // the small integer column would run out after some thousands of orders.
    const qint64 transId = NextNumber(connection, QStringLiteral("Order_Details"), QStringLiteral("TransID"),
                                      QStringLiteral("Order_id = ?1"), {Order_id});
    connection.execute(QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, "
                                      "Trans_date, %1, User_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                           .arg(driverColumn),
                       {TransType, transId, Order_id, Trans_time, Trans_date, Driver_id, PUserID});
}

void OrderService::InsertOrderDetail(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id,
                                     int PUserID)
{
    writeOrderDetail(QStringLiteral("Driver_id"), TransType, Order_id, Trans_time, Trans_date, Driver_id, PUserID);
}

void OrderService::InsertOrderDetail2(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id,
                                      int PUserID)
{
    writeOrderDetail(QStringLiteral("Driver2_id"), TransType, Order_id, Trans_time, Trans_date, Driver_id, PUserID);
}

void OrderService::InsertLabTestDetail(int LabTestType, int Order_id, int Test_time, int Test_date, int PUserID)
{
    RequireTimeOfDay({QStringLiteral("the lab test time"), QStringLiteral("وقت التجربة")}, Test_time);
    RequireDate({QStringLiteral("the lab test date"), QStringLiteral("تاريخ التجربة")}, Test_date, DateNeed::Required);
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    // The lab tests count in the order's total: a delivered order keeps those it was delivered with.
    if (StoredStatus(*connection, Order_id) == OrderStatus::Closed)
        RefuseDeliveredOrder(Order_id, QStringLiteral("its lab tests"), QStringLiteral("تجارب المختبر الخاصة به"));
    RequireReferenceRow(*connection, LabTestTypeReference(), LabTestType, RowNeed::Required);
    const bool exists =
        connection->scalar(QStringLiteral("SELECT COUNT(*) FROM LabTest_Details WHERE Order_id = ?1 AND LabTestType_id = ?2"),
                           {Order_id, LabTestType})
            .toInt() > 0;
    if (exists) {
        connection->execute(QStringLiteral("UPDATE LabTest_Details SET Test_time = ?1, Test_date = ?2, User_id = ?3 "
                                           "WHERE Order_id = ?4 AND LabTestType_id = ?5"),
                            {Test_time, Test_date, PUserID, Order_id, LabTestType});
    } else {
        connection->execute(QStringLiteral("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date, "
                                           "User_id) VALUES (?1, ?2, ?3, ?4, ?5)"),
                            {LabTestType, Order_id, Test_time, Test_date, PUserID});
    }
    transaction.commit();
}

void OrderService::GetTransDateTime(int OrderID, int TransType, int &TransTime, int &TransDate)
{
    TransTime = 0;
    TransDate = 0;
    db::Statement transition(*m_connection.connection(),
                             QStringLiteral("SELECT Trans_time, Trans_date FROM Order_Details "
                                            "WHERE Order_id = ?1 AND TransType = ?2"));
    transition.bind({OrderID, TransType});
    if (transition.next()) {
        TransTime = transition.isNull(0) ? 0 : static_cast<int>(transition.toInt64(0));
        TransDate = transition.isNull(1) ? 0 : static_cast<int>(transition.toInt64(1));
    }
}
