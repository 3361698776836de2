/*
 * The steps that the approval, laboratory-stage and delivery work orders take on an order, each as
 * one transaction through saveWhole. Every step first re-reads the order with StoredOrderAt
 * against the state its window loaded, then passes its rule from OrderMoveRules to RequireStep
 * before writing anything, so a refusal throws with no row changed. A step that sets a status
 * writes its history row with appendOrderHistory in the same transaction, stamped from m_clock.
 * The delivery steps and the voucher's attachment end in saveDeliveryTotals, which recomputes the
 * total where the order gets an invoice and rewrites its credits.
 */
#include "server/remote/OrderService.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/db/Connection.h"
#include "server/remote/BooksService.h"
#include "server/remote/OrderInputChecks.h"
#include "server/remote/OrderMoveRules.h"
#include "server/remote/OrderRefusals.h"
#include "server/remote/RemoteError.h"

namespace {

using namespace OrderSteps;

// A text that the screen refuses to send blank, with the screen's message.
void RequireText(const QString &text, const SharedRefusal &refusal)
{
    // Trimmed, so a text of spaces alone is refused like an empty one; this runs before saveWhole,
    // so no transaction is opened for it.
    if (text.trimmed().isEmpty())
        throw AppError(refusal.inBothLanguages());
}

// Remarks of teeth that the order has; a blank text or tooth 0 writes nothing.
void WriteTeethRemarks(db::Connection &connection, int orderId, const TeethRemarks &remarks)
{
    // The pairs are written in list order, so a tooth listed twice keeps the last non-blank text.
    for (const auto &[tooth, text] : remarks) {
        // A blank text skips its tooth and leaves its stored remarks, so remarks are never cleared
        // here. A tooth that the order has no Work_Order row for matches no row and writes
        // nothing, without an error.
        if (tooth > 0 && !text.trimmed().isEmpty())
            connection.execute(QStringLiteral(
                                   "UPDATE Work_Order SET Remarks = ?1 WHERE Order_id = ?2 AND Tooth_id = ?3"),
                               {text, orderId, tooth});
    }
}

// Each price of an order may be as large as the books take, so their sum may pass it; told in
// the delivery screen's words, with the amounts as it shows them.
void RequireStorableTotal(int orderId, Money total)
{
    // The total passes the same bound as an entered amount; past it the transaction is rolled back
    // by the throw.
    if (IsEnteredAmount(total, true))
        return;
    // Both texts take the same three arguments: the order's number, then the total and
    // LargestAmount as MoneyDisplayText shows them.
    throw AppError(InBothLanguages(QStringLiteral("The Total cost of order %1 is %2, more than %3, the largest amount "
                                                  "that the books take; nothing was stored. Check the prices of its "
                                                  "work and lab tests."),
                                   QStringLiteral("إجمالي التكلفة للطلب %1 هو %2، وهو أكثر من %3، أكبر مبلغ تقبله "
                                                  "الحسابات؛ لم يُحفظ شيء. راجع أسعار أعماله وتجاربه."))
                       .arg(orderId)
                       .arg(MoneyDisplayText(total), MoneyDisplayText(LargestAmount)));
}

void SetHold(db::Connection &connection, int orderId, int holdType)
{
    // Only the hold flag and its type change: the status stays and no history row is written, so
    // holding never adds to the order's history.
    connection.execute(QStringLiteral("UPDATE Orders SET Is_Holded = 1, HoldedType_id = ?1 WHERE Order_id = ?2"),
                       {holdType, orderId});
}

} // namespace

void OrderService::SaveApprovalEntries(const ApprovalEntry &Entry, const OrderSteps::OrderState &Loaded,
                                       const ToothEntry &Tooth, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        // Its answer is unused: called only to refuse an order that moved since its window loaded.
        StoredOrderAt(connection, Entry.Order_id, Loaded);
        requireBeforeDelivery(connection, Entry.Order_id, QStringLiteral("the approval work order"),
                              QStringLiteral("أمر عمل الموافقة"));
        // A tooth not written yet takes its row alone, as the screen saves it.
        const bool entries = Tooth.Tooth_id == 0 || writeTooth(connection, Entry.Order_id, Tooth, PUserID);
        // writeTooth answers whether the order had the tooth before. Tooth 0 writes the entries
        // alone; a first save of tooth 11 writes its row alone; a second save of tooth 11 rewrites
        // the row and then the entries.
        if (entries)
            writeOrderEntries(connection, Entry.Order_id, Entry.Entries);
    });
}

void OrderService::ApproveOrder(const ApprovalStep &Step, int PUserID)
{
    const int orderId = Step.Entries.Order_id;
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, orderId, Step.Loaded);
        RequireStep(MayApprove(order), orderId, order.status, QStringLiteral("approve"),
                    QStringLiteral("بالموافقة على"));
        // Computed from the order as stored and compared below with the stage the window showed,
        // because the technician was picked from that stage's section.
        const int next = GetNextOrderStatus(orderId);
        // The technicians offered were those of the next stage shown.
        if (next != Step.NextStatus)
            RefuseMovedOrder(orderId);
        RequireStep(IsNextStage(next), orderId, order.status, QStringLiteral("approve to a next stage"),
                    QStringLiteral("بالموافقة إلى مرحلة تالية على"));
        // The technician is checked against the section of the status reached, not of the current
        // one.
        const int section = LabSectionOf(next);
        if (connection
                .scalar(QStringLiteral("SELECT count(*) FROM LabUsers WHERE Lab_id = ?1 AND User_id = ?2"),
                        {section, Step.ToUser_id})
                .toInt()
            == 0)
            throw AppError(InBothLanguages(QStringLiteral("The user %1 is no technician of the laboratory section %2."),
                                           QStringLiteral("المستخدم %1 ليس من فنيي قسم المعمل %2."))
                               .arg(Step.ToUser_id)
                               .arg(section));
        writeOrderEntries(connection, orderId, Step.Entries.Entries);
        // In an UPDATE the right side reads the row before the change, so PrevOrder_StatusId takes
        // the status the order is leaving. The hold and denial are cleared, so an approval also
        // releases a held or denied order that MayApprove lets through.
        connection.execute(QStringLiteral("UPDATE Orders SET ToUser_id = ?1, PrevOrder_StatusId = Order_StatusId, "
                                          "Order_StatusId = ?2, Is_Holded = 0, Is_Denied = 0, HoldedType_id = ?3 "
                                          "WHERE Order_id = ?4"),
                           {Step.ToUser_id, next, HoldedType::None, orderId});
        int date = 0;
        int time = 0;
        // One read gives both the date and the time, so the stamp cannot straddle midnight.
        ReadServerClock(m_clock, date, time);
        // One row per order, technician and section: the first assignment's stamp stays.
        connection.execute(QStringLiteral("INSERT INTO TechHistory (Order_id, User_id, Lab_id, Trans_time, Trans_date) "
                                          "SELECT ?1, ?2, ?3, ?4, ?5 WHERE NOT EXISTS (SELECT 1 FROM TechHistory "
                                          "WHERE Order_id = ?1 AND User_id = ?2 AND Lab_id = ?3)"),
                           {orderId, Step.ToUser_id, section, time, date});
        // The history row takes the status reached, with the approval's message as its remarks.
        appendOrderHistory(connection, orderId, next, Step.Message, PUserID);
    });
}

void OrderService::HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        // The hold's rule also depends on the next stage, read from the stored order inside the
        // transaction.
        RequireStep(MayHoldAtApproval(order, GetNextOrderStatus(OrderID)), OrderID, order.status,
                    QStringLiteral("hold"), QStringLiteral("بتعليق"));
        SetHold(connection, OrderID, HoldedType::ForDelivery);
    });
}

void OrderService::DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID)
{
    RequireText(Reason, DeniedReasonMissingRefusal());
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayDeny(order, GetNextOrderStatus(OrderID)), OrderID, order.status, QStringLiteral("deny"),
                    QStringLiteral("برفض"));
        // The status becomes Denied and the hold is cleared; the reason is stored on the order and
        // repeated as the history row's remarks.
        connection.execute(QStringLiteral("UPDATE Orders SET Order_StatusId = ?1, Is_Denied = 1, Is_Holded = 0, "
                                          "HoldedType_id = ?2, DeniedReason = ?3 WHERE Order_id = ?4"),
                           {OrderStatus::Denied, HoldedType::None, Reason, OrderID});
        appendOrderHistory(connection, OrderID, OrderStatus::Denied, Reason, PUserID);
    });
}

void OrderService::SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID)
{
    RequireText(Message, BackMessageMissingRefusal());
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MaySendBackFromApproval(order), OrderID, order.status, QStringLiteral("send back"),
                    QStringLiteral("بإعادة"));
        moveBack(connection, OrderID, order.status, Message, PUserID);
    });
}

void OrderService::moveBack(db::Connection &connection, int OrderID, int FromStatus, const QString &Message,
                            int PUserID)
{
    // The way back goes to an earlier status that the order's history holds.
    const int previous = GetPrevOrderStatus(OrderID);
    // Refused when the history holds no earlier status (0) or when it is not below the status the
    // order is leaving.
    RequireStep(previous > 0 && previous < FromStatus, OrderID, FromStatus,
                QStringLiteral("send back to a previous status"), QStringLiteral("بإعادة إلى حالة سابقة"));
    // Both columns take the status reached: from 8 back to 6, Order_StatusId and
    // PrevOrder_StatusId both become 6, unlike a forward step that keeps the status left.
    connection.execute(QStringLiteral(
                           "UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?1 WHERE Order_id = ?2"),
                       {previous, OrderID});
    appendOrderHistory(connection, OrderID, previous, Message, PUserID);
}

void OrderService::SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        // The same rule as the stage's approval request, so the remarks alone may be saved exactly
        // where that request may be made.
        RequireStep(MayRequestStageApproval(order), OrderID, order.status,
                    QStringLiteral("write the technician's remarks of"), QStringLiteral("بكتابة ملاحظات الفني على"));
        // Checked after the step's rule, so an order in the wrong state is refused as such before
        // the assignee is checked.
        RequireAssignee(connection, OrderID);
        WriteTeethRemarks(connection, OrderID, Remarks);
    });
}

void OrderService::RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks,
                                        const QString &Message, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayRequestStageApproval(order), OrderID, order.status,
                    QStringLiteral("ask for the stage's approval of"), QStringLiteral("بطلب موافقة المرحلة على"));
        RequireAssignee(connection, OrderID);
        WriteTeethRemarks(connection, OrderID, Remarks);
        // The approval status is derived from the stage the order is at, and that stage is kept as
        // the previous status for the way back.
        const int approval = ApprovalOfStage(order.status);
        connection.execute(QStringLiteral(
                               "UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?2 WHERE Order_id = ?3"),
                           {approval, order.status, OrderID});
        appendOrderHistory(connection, OrderID, approval, Message, PUserID);
    });
}

void OrderService::HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayHandHeldToApproval(order), OrderID, order.status, QStringLiteral("hand over to approval"),
                    QStringLiteral("بتحويل للموافقة"));
        SetHold(connection, OrderID, HoldedType::ForApproval);
    });
}

void OrderService::saveDeliveryTotals(db::Connection &connection, int OrderID, const OrderState &order)
{
    // A held or denied order has no invoice computed on its screen, and a delivered one has its
    // invoice: their stored total stays (a reprint prints what the customer was given).
    if (GetsInvoice(order) && !DeliveryDone(order)) {
        // Each cost is read by its own method; their sum may pass LargestAmount although each part
        // fits.
        const Money total = CalcMaterialsCosts(OrderID) + CalcEarlyDeliveryCost(OrderID) + CalcLabTestCosts(OrderID);
        RequireStorableTotal(OrderID, total);
        // The amount is stored as a double, after the bound check above.
        connection.execute(QStringLiteral("UPDATE Orders SET Total_Cost = ?1 WHERE Order_id = ?2"),
                           {total.toDouble(), OrderID});
    }
    // Runs in every case, so the paid total is rewritten even when the stored total stays.
    RewriteOrderCredits(connection, OrderID);
}

void OrderService::SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MaySaveDelivery(order), OrderID, order.status, QStringLiteral("save the delivery of"),
                    QStringLiteral("بحفظ تسليم"));
        saveDeliveryTotals(connection, OrderID, order);
    });
}

void OrderService::CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayCallDeliveryDriver(order), OrderID, order.status, QStringLiteral("call the delivery driver of"),
                    QStringLiteral("بإبلاغ سائق تسليم"));
        RequireDriver(connection, Driver_id, RowNeed::Required);
        // The call of the driver already called stands with its stamp; another driver is a new call.
        const QVariant called = connection.scalar(QStringLiteral("SELECT Driver2_id FROM Order_Details WHERE Order_id "
                                                                 "= ?1 AND TransType = ?2"),
                                                  {OrderID, TransType::DeliveryDriverCalled});
        // A NULL answer means either no call row yet or a row without a driver: both record a
        // call. The same driver keeps the row and its stamp; another driver rewrites the row with
        // a new stamp and this user.
        if (called.isNull() || called.toInt() != Driver_id) {
            int date = 0;
            int time = 0;
            ReadServerClock(m_clock, date, time);
            saveOrderDetail(connection, QStringLiteral("Driver2_id"), TransType::DeliveryDriverCalled, OrderID, time,
                            date, Driver_id, PUserID);
        }
        // The totals are saved on every call, including one that left the call row unchanged.
        saveDeliveryTotals(connection, OrderID, order);
    });
}

void OrderService::DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayDeliver(order), OrderID, order.status, QStringLiteral("deliver"), QStringLiteral("بتسليم"));
        // Optional, unlike the driver's call, so a delivery may be recorded without a driver.
        RequireDriver(connection, Driver_id, RowNeed::Optional);
        int date = 0;
        int time = 0;
        ReadServerClock(m_clock, date, time);
        saveOrderDetail(connection, QStringLiteral("Driver2_id"), TransType::Delivered, OrderID, time, date, Driver_id,
                        PUserID);
        connection.execute(QStringLiteral("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = ?2"),
                           {OrderStatus::Closed, OrderID});
        // Given the state loaded before the status became Closed, so the delivery itself is judged
        // by the state it started from and the total is the one at delivery.
        saveDeliveryTotals(connection, OrderID, order);
        // The history row of Closed has no remarks.
        appendOrderHistory(connection, OrderID, OrderStatus::Closed, QString(), PUserID);
    });
}

void OrderService::MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayMarkHeldDelivered(order), OrderID, order.status, QStringLiteral("mark as held and delivered"),
                    QStringLiteral("بتعليم كمعلق تم تسليمه"));
        // Like the other holds, the status stays and neither totals nor history are written.
        SetHold(connection, OrderID, HoldedType::Delivered);
    });
}

void OrderService::SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MaySendBackFromDelivery(order), OrderID, order.status, QStringLiteral("send back"),
                    QStringLiteral("بإعادة"));
        moveBack(connection, OrderID, order.status, QString(), PUserID);
    });
}

void OrderService::AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id)
{
    saveWhole([&](db::Connection &connection) {
        const OrderState order = StoredOrderAt(connection, OrderID, Loaded);
        RequireStep(MayPay(order), OrderID, order.status, QStringLiteral("take the payment of"),
                    QStringLiteral("بتسديد"));
        // The voucher must be a collect voucher of this very order and not deleted; coalesce
        // counts a NULL Deleted as not deleted.
        if (connection
                .scalar(QStringLiteral("SELECT count(*) FROM Vouchers WHERE Voucher_type = ?1 AND Voucher_id = ?2 "
                                       "AND Order_id = ?3 AND coalesce(Deleted, 0) = 0"),
                        {VoucherType::Collect, Voucher_id, OrderID})
                .toInt()
            == 0)
            throw AppError(InBothLanguages(QStringLiteral("The order %1 has no collect voucher %2."),
                                           QStringLiteral("لا يوجد للطلب %1 سند قبض رقم %2."))
                               .arg(OrderID)
                               .arg(Voucher_id));
        // The order keeps one voucher number; attaching another replaces it.
        connection.execute(QStringLiteral("UPDATE Orders SET Voucher_id = ?1 WHERE Order_id = ?2"),
                           {Voucher_id, OrderID});
        // Recomputes the totals so the paid total reflects the voucher now attached.
        saveDeliveryTotals(connection, OrderID, order);
    });
}
