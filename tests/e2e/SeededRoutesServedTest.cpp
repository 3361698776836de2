#include "client/core/ClientSession.h"
#include "client/core/OrderStatusNames.h"
#include "client/core/RemoteData.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/workorders/OrderMoves.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rows of the delivery section's technicians for the order.
const QString DeliveryTechnicians =
    QStringLiteral("SELECT count(*) FROM TechHistory WHERE Order_id = ?1 AND Lab_id = %1").arg(LabSection::Delivery);

// An order of the seeded materials, one tooth each, and the stages its approvals hand it to.
struct Route {
    const char *what;
    std::vector<int> materials;
    std::vector<int> stages;
};

// Orders of the seeded materials worked from the approval of their job orders to delivery over
// the real server, each step as its screen takes it: the approval loads the order and asks the
// server for its next stage, checks it and approves the order on through its call, which
// computes the stage again; the stage's technician requests the approval through its own. Every
// seeded route ends with a hop into ceramist 2, whose stage no list shows: the last approval hands
// the order to delivery instead.
class SeededRoutesServed : public CurrentSessionTest
{
protected:
    // A technician of every section, so that each approval may hand the order to him.
    static constexpr int Technician = ServedData::ClerkId;

    // The order at its job order's approval, with a tooth per material.
    void addOrder(int orderId, const std::vector<int> &materials)
    {
        arrange(QStringLiteral("INSERT OR IGNORE INTO LabUsers (Lab_id, User_id) SELECT Proc_id, %1 FROM LabProcs")
                    .arg(Technician));
        arrange(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId, Patient_name_e) VALUES (%1, 5, 'P%1')")
                    .arg(orderId));
        int tooth = 11;
        for (const int material : materials)
            arrange(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) "
                                   "VALUES (%1, %2, %3, 4)")
                        .arg(orderId)
                        .arg(tooth++)
                        .arg(material));
    }

    // The approval work order's Approval; answers what the window loaded.
    ApprovalOrderState approve(int orderId)
    {
        std::unique_ptr<DataSet> order;
        OpenRemoteDataSet(session.data(), order, QStringLiteral("ApprovalWork_Order"), ApprovalOrderSql(orderId));
        const ApprovalOrderState state =
            ApprovalOrderStateOf(*order, session.methodAdmin().GetNextOrderStatus(orderId));
        EXPECT_EQ(ApprovalRefusal(state, Technician, {}), 0) << "at " << state.order.status;
        move(OrderMoves::Approve(state, Technician, {}, QStringLiteral("approved")));
        return state;
    }

    // The lab work order's Request Approval of the stage the order is at, from the state it loads.
    void requestApproval(int orderId, int stage)
    {
        std::unique_ptr<DataSet> order;
        OpenRemoteDataSet(session.data(), order, QStringLiteral("LabWork_Order"), LabOrderSql(orderId));
        const OrderSteps::OrderState loaded = OrderStateOf(*order);
        EXPECT_EQ(loaded.status, stage);
        move(OrderMoves::LabApprovalRequest(orderId, loaded, {}, QStringLiteral("done")));
    }

    void move(const OrderMoveStep &step)
    {
        EXPECT_EQ(RemoteOrderStep(session.data(), step.loaded.status, step.send), OrderMove::Done)
            << "from " << step.loaded.status;
    }

    QString stored(const QString &sql, int orderId)
    {
        return served.connection().connection()->scalar(sql, {orderId}).toString();
    }

    // A box would wait for an answer: a refused move fails the test instead.
    ModalAnswer unexpected{[](QWidget *box) {
        ADD_FAILURE() << "box: " << BoxMessage(box).toStdString();
        ClickButton(box, "OK");
    }};
};

TEST_F(SeededRoutesServed, EveryRouteEndsAtDelivery)
{
    const Route routes[] = {
        {"Acrylic: model, wax", {2}, {6, 10, 22}},
        {"Wax", {1}, {6, 10, 22}},
        {"P.F.M /Ni: model, wax, metal, ceramist 1", {3}, {6, 10, 12, 16, 22}},
        {"Press on Ni: from Empress 2 back to ceramist 1", {5}, {6, 10, 12, 18, 20, 16, 22}},
        {"Press on G: the same route", {6}, {6, 10, 12, 18, 20, 16, 22}},
        {"E.max", {7}, {6, 10, 14, 16, 22}},
        {"C-Wax", {9}, {6, 8, 22}},
        {"Casted Zir starts at CAD/CAM", {18}, {6, 8, 16, 22}},
        // The wax tooth is done after the wax stage; the metal-ceramic tooth keeps the order.
        {"a wax and a P.F.M tooth", {1, 3}, {6, 10, 12, 16, 22}},
        // Ceramist 1 works the P.F.M tooth after the metal stage, the Press on Ni tooth after
        // Empress 2.
        {"a Press on Ni and a P.F.M tooth", {5, 3}, {6, 10, 12, 16, 18, 20, 16, 22}},
    };
    int orderId = 600;
    for (const Route &route : routes) {
        SCOPED_TRACE(route.what);
        addOrder(++orderId, route.materials);
        std::vector<int> stages;
        ApprovalOrderState approval = approve(orderId);
        stages.push_back(approval.nextStatus);
        while (approval.nextStatus != OrderStatus::Delivery && stages.size() < route.stages.size()) {
            requestApproval(orderId, approval.nextStatus);
            approval = approve(orderId);
            stages.push_back(approval.nextStatus);
        }
        EXPECT_EQ(stages, route.stages);
        // The last approval offers the delivery's technicians and names delivery as its next step.
        EXPECT_EQ(LabSectionOf(approval.nextStatus), LabSection::Delivery);
        EXPECT_EQ(StoredStatusName(session.lookups(), approval.nextStatus, false), QStringLiteral("Delivery"));
        EXPECT_EQ(stored("SELECT Order_StatusId FROM Orders WHERE Order_id = ?1", orderId), QStringLiteral("22"));
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Order_History WHERE Order_id = ?1 AND Status_id IN "
                                        "(%1, %2)")
                             .arg(OrderStatus::Ceramist2)
                             .arg(OrderStatus::Ceramist2Approved),
                         orderId),
                  QStringLiteral("0"));
        EXPECT_EQ(stored(DeliveryTechnicians, orderId), QStringLiteral("1"));
    }
}

// An order that an earlier server sent to ceramist 2, found at its stage or at its approval, is
// approved on to delivery: the server, which computes the next stage, never answers ceramist 2.
TEST_F(SeededRoutesServed, AnOrderAtCeramist2GoesOnToDelivery)
{
    int orderId = 700;
    for (const int found : {OrderStatus::Ceramist2, OrderStatus::Ceramist2Approved}) {
        SCOPED_TRACE(found);
        addOrder(++orderId, {3});
        arrange(QStringLiteral("UPDATE Orders SET Order_StatusId = %1, ToUser_id = %2 WHERE Order_id = %3")
                    .arg(found)
                    .arg(Technician)
                    .arg(orderId));
        if (found == OrderStatus::Ceramist2)
            requestApproval(orderId, OrderStatus::Ceramist2);
        EXPECT_EQ(approve(orderId).nextStatus, OrderStatus::Delivery);
        EXPECT_EQ(stored("SELECT Order_StatusId || ' ' || PrevOrder_StatusId FROM Orders WHERE Order_id = ?1", orderId),
                  QStringLiteral("22 27"));
        EXPECT_EQ(stored("SELECT group_concat(Status_id, ' ') FROM (SELECT Status_id FROM Order_History WHERE Order_id "
                         "= ?1 "
                         "ORDER BY TransID)",
                         orderId),
                  found == OrderStatus::Ceramist2 ? QStringLiteral("27 22") : QStringLiteral("22"));
        EXPECT_EQ(stored(DeliveryTechnicians, orderId), QStringLiteral("1"));
    }
}

} // namespace
