#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "platform/core/BothLanguages.h"
#include "tests/server/support/AdminServerTest.h"
#include "tests/server/support/WireValues.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QUrl>

#include <atomic>
#include <functional>
#include <thread>

// The steps of the approval, laboratory-stage and delivery work orders through the real server:
// each starts from the status its window loaded, takes only what its screen allows from the
// order's state, computes the status it reaches, and writes the order, its rows and its history
// row together or not at all.
namespace {

constexpr int AdminId = 2; // the administrator of a new database, a technician of the sections below
constexpr int WaxSection = 3;
constexpr int Driver = 5;
constexpr int OtherDriver = 6;
const QString Hostile = QStringLiteral("it's'; Drop Table Orders; -- 50% : ;");

int Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toInt();
}

// Orders of centre 7; the administrator is the technician of the wax and delivery sections; a
// P.F.M tooth (material 3: model, wax, metal, ceramist 1, ceramist 2) of work type 1 costs 120.5.
class OrderSteps : public AdminServerTest
{
protected:
    void SetUp() override
    {
        AdminServerTest::SetUp();
        write(QStringLiteral("INSERT INTO LabUsers (Lab_id, User_id) VALUES (3, 2), (10, 2);"
                             "INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (5, 'd', 'd'), (6, 'e', 'e');"
                             "INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'c', 'c');"
                             "INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (3, 1, 120.5);"));
    }

    // An order with the status, previous status and hold, its teeth of material 3 and its history.
    void addOrder(int order, int status, int previous = 0, int holdType = 0, const QList<int> &history = {},
                  const QList<int> &teeth = {11})
    {
        write(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Order_StatusId, PrevOrder_StatusId, Is_Holded, "
                             "HoldedType_id, Is_Denied, Remarks, Total_Cost) VALUES (%1, 7, %2, %3, %4, %5, %6, "
                             "'kept', 77)")
                  .arg(order)
                  .arg(status)
                  .arg(previous)
                  .arg(holdType != HoldedType::None ? 1 : 0)
                  .arg(holdType)
                  .arg(status == OrderStatus::Denied ? 1 : 0));
        for (const int tooth : teeth)
            write(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) "
                                 "VALUES (%1, %2, 3, 1)")
                      .arg(order)
                      .arg(tooth));
        for (int row = 0; row < history.size(); ++row)
            write(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id, Remarks, User_id) "
                                 "VALUES (%1, %2, %3, '', 2)")
                      .arg(row + 1)
                      .arg(order)
                      .arg(history.at(row)));
    }

    // The order, the state that a window loaded it in (as stored, but at the status given) and the
    // step's values, as the screens send a step.
    QList<RemoteValue> at(int order, int status, const QList<RemoteValue> &values = {})
    {
        const QStringList state =
            text(QStringLiteral("SELECT ifnull(PrevOrder_StatusId, 0) || '|' || ifnull(Is_Holded, 0) || '|' || "
                                "ifnull(HoldedType_id, 0) || '|' || ifnull(Is_Denied, 0) FROM Orders "
                                "WHERE Order_id = %1"),
                 order)
                .split(u'|');
        return OrderStepArguments(order,
                                  {status, state.value(0).toInt(), state.value(1).toInt() != 0, state.value(2).toInt(),
                                   state.value(3).toInt() != 0},
                                  values);
    }

    // The approval's arguments, from the loaded state to the technician, with its entries.
    QList<RemoteValue> approval(int order, int from, int next, int technician, const char *gold = "12.2500",
                                const QString &message = QStringLiteral("go on"))
    {
        return at(order, from,
                  {Int(next), Int(technician), Amount("0.0000"), Amount("3.0000"), Amount(gold), Text(Hostile),
                   Text({}), Text(message), Int(AdminId)});
    }

    bool step(const char *method, const QList<RemoteValue> &arguments)
    {
        return admin->call(QLatin1String(method), arguments).toBool();
    }

    QString text(const QString &sql, int order) { return stored(sql.arg(order)).toString(); }
    // status|previous|technician|held|hold type|denied
    QString order(int id)
    {
        return text(QStringLiteral("SELECT Order_StatusId || '|' || PrevOrder_StatusId || '|' || ifnull(ToUser_id, 0) "
                                   "|| '|' || Is_Holded || '|' || HoldedType_id || '|' || Is_Denied FROM Orders "
                                   "WHERE Order_id = %1"),
                    id);
    }
    // The history rows after those the order was given: status:remarks:user.
    QString history(int id, int after = 0)
    {
        return stored(QStringLiteral("SELECT group_concat(Status_id || ':' || ifnull(Remarks, '') || ':' || User_id, "
                                     "',') FROM (SELECT * FROM Order_History WHERE Order_id = %1 AND TransID > %2 "
                                     "ORDER BY TransID)")
                          .arg(id)
                          .arg(after))
            .toString();
    }
    // Every row that a step may write, of every order, every column quoted.
    QString everything()
    {
        QString rows;
        for (const char *table : {"Orders", "Order_History", "Order_Details", "TechHistory", "Work_Order"}) {
            const QString columns =
                stored(QStringLiteral("SELECT group_concat('quote(' || name || ')', ' || '','' || ') "
                                      "FROM pragma_table_info('%1')")
                           .arg(QLatin1String(table)))
                    .toString();
            rows += stored(QStringLiteral("SELECT group_concat(%1, ';') FROM %2").arg(columns, QLatin1String(table)))
                        .toString()
                    + QLatin1Char('|');
        }
        return rows;
    }
};

TEST_F(OrderSteps, TheApprovalWritesTheNextStageItsEntriesTheTechnicianAndTheHistoryTogether)
{
    // Handed over to approval by the lab (held, type 3): the approval clears the hold.
    addOrder(40, 9, 8, 3);
    ASSERT_TRUE(step("ApproveOrder", approval(40, 9, 10, AdminId, "12.2500", QStringLiteral("it's fine; 'really'"))))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(order(40), "10|9|2|0|0|0");
    EXPECT_EQ(text(QStringLiteral("SELECT GumCount || '|' || ShoulderCount || '|' || GoldWeight || '|' || EmaxType || "
                                  "'|' || Remarks FROM Orders WHERE Order_id = %1"),
                   40),
              QStringLiteral("0.0|3.0|12.25|%1|kept").arg(Hostile))
        << "texts as typed; blank remarks keep the stored ones";
    EXPECT_EQ(history(40), "10:it's fine; 'really':2");
    const QString technician = QStringLiteral("SELECT group_concat(User_id || ':' || Lab_id || ':' || Trans_date) "
                                              "FROM TechHistory WHERE Order_id = %1");
    EXPECT_EQ(text(technician, 40), QStringLiteral("2:%1:%2").arg(WaxSection).arg(Today()));

    // The same technician in the same section again: his first row stands.
    write(QStringLiteral("UPDATE Orders SET Order_StatusId = %1 WHERE Order_id = 40;"
                         "UPDATE TechHistory SET Trans_date = 20240101")
              .arg(OrderStatus::CadCamApproved));
    ASSERT_TRUE(step("ApproveOrder", approval(40, 9, 10, AdminId))) << admin->errorMessage().toStdString();
    EXPECT_EQ(text(technician, 40), QStringLiteral("2:%1:20240101").arg(WaxSection));
}

// Each step where its screen sends the order, the status computed by the server; a step that
// changes the status records it in the history, the others write none.
TEST_F(OrderSteps, EachStepTakesTheOrderWhereItsScreenSendsIt)
{
    addOrder(41, 5);
    addOrder(42, 7, 6, 0, {6, 7});
    addOrder(43, 9, 8, 0, {5, 6, 7, 8, 9});
    addOrder(44, 7, 6, 1);
    addOrder(45, 22, 21, 0, {20, 21, 22});
    addOrder(46, 7, 6, 1);
    const struct {
        const char *what;
        const char *method;
        QList<RemoteValue> arguments;
        int order;
        const char *stored;
        QString history;
    } steps[] = {
        {"held for delivery", "HoldOrderForDelivery", at(41, 5), 41, "5|0|0|1|1|0", {}},
        {"denied at the model's approval", "DenyOrder", at(42, 7, {Text(Hostile), Int(AdminId)}), 42, "23|6|0|0|0|1",
         QStringLiteral("23:%1:2").arg(Hostile)},
        {"sent back from an approval", "SendOrderBack", at(43, 9, {Text("redo"), Int(AdminId)}), 43, "8|8|0|0|0|0",
         "8:redo:2"},
        {"a held order handed over to approval", "HandHeldOrderToApproval", at(44, 7), 44, "7|6|0|1|3|0", {}},
        {"sent back from delivery", "SendDeliveryBack", at(45, 22, {Int(AdminId)}), 45, "21|21|0|0|0|0", "21::2"},
        {"a held order marked as delivered", "MarkHeldOrderDelivered", at(46, 7), 46, "7|6|0|1|2|0", {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        const int given =
            stored(QStringLiteral("SELECT count(*) FROM Order_History WHERE Order_id = %1").arg(s.order)).toInt();
        ASSERT_TRUE(step(s.method, s.arguments)) << admin->errorMessage().toStdString();
        EXPECT_EQ(order(s.order), QLatin1String(s.stored));
        EXPECT_EQ(history(s.order, given), s.history);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT DeniedReason FROM Orders WHERE Order_id = %1"), 42), Hostile);
}

// The lab's request of approval writes the teeth's remarks with it, whole whatever they hold;
// without the request (the question answered no) the remarks alone.
TEST_F(OrderSteps, TheLabAsksForItsStagesApprovalWithTheTeethsRemarks)
{
    addOrder(47, 10, 9, 0, {}, {11, 21});
    write(QStringLiteral("UPDATE Orders SET ToUser_id = %1 WHERE Order_id = 47").arg(AdminId));
    const QString remarks = QStringLiteral("11:%1;21:%2;31:x")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(Hostile)),
                                     QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("لون A2"))));
    const QString teeth = QStringLiteral("SELECT group_concat(Tooth_id || '=' || Remarks, '|') FROM (SELECT * FROM "
                                         "Work_Order WHERE Order_id = %1 ORDER BY Tooth_id)");
    ASSERT_TRUE(step("SaveTeethRemarks", at(47, 10, {Text(QStringLiteral("21:margin"))})))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(text(teeth, 47), "21=margin");
    EXPECT_EQ(order(47), "10|9|2|0|0|0");

    ASSERT_TRUE(step("RequestStageApproval", at(47, 10, {Text(remarks), Text("ready"), Int(AdminId)})))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(order(47), "11|10|2|0|0|0");
    EXPECT_EQ(history(47), "11:ready:2");
    EXPECT_EQ(text(teeth, 47), QStringLiteral("11=%1|21=لون A2").arg(Hostile)) << "a tooth the order lacks: nothing";
}

// The delivery's save writes the total that the server computes from the order's teeth (a held
// or denied order keeps its own) and the paid total that its cash vouchers make; the driver's call
// and the delivery stamp their steps with the server's clock, a call of the driver already called
// keeps its stamp.
TEST_F(OrderSteps, TheDeliveryWritesTheTotalsAndStampsThatTheServerTakes)
{
    addOrder(50, 22, 21, 0, {21, 22}, {11, 21});
    const int voucher =
        admin->saveVoucher(0, 0, 20240305, 7, 50, QStringLiteral("0.0000"), QStringLiteral("40.0000"), AdminId);
    ASSERT_GT(voucher, 0) << admin->errorMessage().toStdString();
    const QString totals = QStringLiteral("SELECT printf('%.4f|%.4f|', Total_Cost, Credits) || ifnull(Voucher_id, 0) "
                                          "FROM Orders WHERE Order_id = %1");

    ASSERT_TRUE(step("SaveDelivery", at(50, 22))) << admin->errorMessage().toStdString();
    EXPECT_EQ(text(totals, 50), "241.0000|40.0000|0");

    const QString call = QStringLiteral("SELECT Driver2_id || ':' || Trans_date || ':' || User_id FROM Order_Details "
                                        "WHERE Order_id = %1 AND TransType = ")
                         + QString::number(TransType::DeliveryDriverCalled);
    ASSERT_TRUE(step("CallDeliveryDriver", at(50, 22, {Int(Driver), Int(AdminId)})));
    EXPECT_EQ(text(call, 50), QStringLiteral("5:%1:2").arg(Today()));
    write(QStringLiteral("UPDATE Order_Details SET Trans_date = 20240101"));
    ASSERT_TRUE(step("CallDeliveryDriver", at(50, 22, {Int(Driver), Int(AdminId)})));
    EXPECT_EQ(text(call, 50), "5:20240101:2") << "the driver already called";
    ASSERT_TRUE(step("CallDeliveryDriver", at(50, 22, {Int(OtherDriver), Int(AdminId)})));
    EXPECT_EQ(text(call, 50), QStringLiteral("6:%1:2").arg(Today())) << "another driver is a new call";

    ASSERT_TRUE(step("AttachOrderVoucher", at(50, 22, {Int(voucher)}))) << admin->errorMessage().toStdString();
    EXPECT_EQ(text(totals, 50), QStringLiteral("241.0000|40.0000|%1").arg(voucher));

    ASSERT_TRUE(step("DeliverOrder", at(50, 22, {Int(OtherDriver), Int(AdminId)})))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(order(50), "25|21|0|0|0|0");
    EXPECT_EQ(history(50, 2), "25::2");
    EXPECT_EQ(text(QStringLiteral("SELECT Driver2_id || ':' || Trans_date FROM Order_Details WHERE Order_id = %1 AND "
                                  "TransType = ")
                       + QString::number(TransType::Delivered),
                   50),
              QStringLiteral("6:%1").arg(Today()));

    // A held and a denied order keep their stored totals.
    addOrder(51, 22, 21, 1);
    addOrder(52, 23, 7);
    ASSERT_TRUE(step("SaveDelivery", at(51, 22))) << admin->errorMessage().toStdString();
    ASSERT_TRUE(step("DeliverOrder", at(52, 23, {Int(0), Int(AdminId)}))) << admin->errorMessage().toStdString();
    EXPECT_EQ(text(totals, 51), "77.0000|0.0000|0");
    EXPECT_EQ(text(totals, 52), "77.0000|0.0000|0");
    EXPECT_EQ(order(52), "25|7|0|0|0|1");
}

// Each price of an order may be as large as the books take, so its total may pass that: the
// delivery's steps refuse such a total in the delivery screen's words, naming it and the largest
// amount, in both languages and over either transport, and write nothing (the database's own
// bound would have named its column).
TEST_F(OrderSteps, ADeliveryWhoseTotalPassesTheLargestAmountIsToldInTheScreensWords)
{
    write(QStringLiteral("INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (3, 2, 999999999.99);"
                         "UPDATE LabTestTypes SET Cost = 999999999.99 WHERE LabTestType_id = 1;"));
    addOrder(70, 22, 21, 0, {21, 22}, {});
    write(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (70, 11, 3, 2);"
                         "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (1, 70);"
                         "UPDATE Orders SET Is_labTest = 1 WHERE Order_id = 70;"));
    const QString refusal = InBothLanguages(
        QStringLiteral("The Total cost of order 70 is 1,999,999,999.98, more than 1,000,000,000.00, the largest amount "
                       "that the books take; nothing was stored. Check the prices of its work and lab tests."),
        QStringLiteral("إجمالي التكلفة للطلب 70 هو 1,999,999,999.98، وهو أكثر من 1,000,000,000.00، أكبر مبلغ تقبله "
                       "الحسابات؛ لم يُحفظ شيء. راجع أسعار أعماله وتجاربه."));
    const QString before = everything();
    AdminClient overHttp(server, RemoteTransport::Http);
    for (AdminClient *client : {admin.get(), &overHttp}) {
        const struct {
            const char *method;
            QList<RemoteValue> arguments;
        } steps[] = {{"SaveDelivery", at(70, 22)},
                     {"CallDeliveryDriver", at(70, 22, {Int(Driver), Int(AdminId)})},
                     {"DeliverOrder", at(70, 22, {Int(Driver), Int(AdminId)})}};
        for (const auto &s : steps) {
            SCOPED_TRACE(s.method);
            EXPECT_FALSE(client->call(QLatin1String(s.method), s.arguments).toBool());
            EXPECT_EQ(client->errorMessage(), refusal);
        }
    }
    EXPECT_EQ(everything(), before);
}

// A step from a state that its screen does not allow, from a status the order has left, or with
// values its screen would not send, writes nothing; the refusal tells its reason by its code (0
// for the values, which the screens check before they send).
TEST_F(OrderSteps, AStepRefusedWritesNothing)
{
    addOrder(60, 9, 8);            // waits for the CAD/CAM's approval: next the wax stage
    addOrder(61, 10, 9);           // at the wax stage
    addOrder(62, 10, 9, 1);        // at the wax stage, held
    addOrder(63, 22, 21, 0, {22}); // ready for delivery, no earlier status in its history
    addOrder(64, 25, 22);          // delivered
    addOrder(65, 9, 8, 1);         // held for delivery at its approval
    addOrder(66, 3, 0, 1);         // at the reception, held
    write(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, Credits, "
                         "Debits, Pay_method, User_id, Deleted) VALUES (0, 9, 20240305, 7, 61, 1, 0, 0, 2, 0)"));
    const QString before = everything();
    const struct {
        const char *what;
        const char *method;
        QList<RemoteValue> arguments;
        int code;
    } refused[] = {
        {"an approval from a lab stage", "ApproveOrder", approval(61, 10, 12, AdminId), OrderMoveNotAStepErrorCode},
        {"an approval of an order held for delivery", "ApproveOrder", approval(65, 9, 10, AdminId),
         OrderMoveNotAStepErrorCode},
        {"an approval to a stage no longer next", "ApproveOrder", approval(60, 9, 12, AdminId), OrderMovedErrorCode},
        {"an approval from a status the order left", "ApproveOrder", approval(60, 7, 10, AdminId), OrderMovedErrorCode},
        {"an approval to a technician of another section", "ApproveOrder", approval(60, 9, 10, 3), 0},
        {"an approval with a weight the books do not take", "ApproveOrder",
         approval(60, 9, 10, AdminId, "1000000000.0001"), 0},
        {"an approval with a negative weight", "ApproveOrder", approval(60, 9, 10, AdminId, "-1.0000"), 0},
        {"a hold past the model stage", "HoldOrderForDelivery", at(60, 9), OrderMoveNotAStepErrorCode},
        {"a denial past the model stage", "DenyOrder", at(60, 9, {Text("no"), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a denial without its reason", "DenyOrder", at(60, 9, {Text(" "), Int(AdminId)}), 0},
        {"a way back without its message", "SendOrderBack", at(60, 9, {Text({}), Int(AdminId)}), 0},
        {"a way back from a lab stage", "SendOrderBack", at(61, 10, {Text("redo"), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a request of approval from no stage", "RequestStageApproval", at(60, 9, {Text({}), Text({}), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a held order's request of approval", "RequestStageApproval", at(62, 10, {Text({}), Text({}), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a hand-over of an order not held", "HandHeldOrderToApproval", at(61, 10), OrderMoveNotAStepErrorCode},
        {"a delivery from a lab stage", "DeliverOrder", at(61, 10, {Int(0), Int(AdminId)}), OrderMoveNotAStepErrorCode},
        {"a delivery of a delivered order", "DeliverOrder", at(64, 25, {Int(0), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a delivery with a driver that does not exist", "DeliverOrder", at(63, 22, {Int(-70), Int(AdminId)}), 0},
        {"a delivery's save in the lab", "SaveDelivery", at(61, 10), OrderMoveNotAStepErrorCode},
        {"a delivery's save at the reception", "SaveDelivery", at(66, 3), OrderMoveNotAStepErrorCode},
        {"a driver's call without a driver", "CallDeliveryDriver", at(63, 22, {Int(0), Int(AdminId)}), 0},
        {"a driver's call of a delivered order", "CallDeliveryDriver", at(64, 25, {Int(Driver), Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a delivery's way back without an earlier status", "SendDeliveryBack", at(63, 22, {Int(AdminId)}),
         OrderMoveNotAStepErrorCode},
        {"a payment of a delivered order", "AttachOrderVoucher", at(64, 25, {Int(9)}), OrderMoveNotAStepErrorCode},
        {"another order's voucher", "AttachOrderVoucher", at(63, 22, {Int(9)}), 0},
        {"a held mark of an order not held", "MarkHeldOrderDelivered", at(63, 22), OrderMoveNotAStepErrorCode},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(step(r.method, r.arguments));
        EXPECT_EQ(admin->errorCode(), r.code) << admin->errorMessage().toStdString();
        EXPECT_FALSE(admin->errorMessage().isEmpty());
    }
    EXPECT_EQ(everything(), before);
    EXPECT_THROW(step("SendOrderBack", at(60, 9, {Text("redo"), Int(AdminId + 1)})), AppError)
        << "only as the session's user";
}

// Approval moves an order on to a laboratory stage or to delivery. A route whose hop leads to a
// section numbered 23, 24 or 25 (a section id beyond the stage table stands for itself) makes the
// next status denied, held or closed: those are their own steps' to write, with their marks and
// rows, so the approval refuses them, while a hop into the delivery section goes on to 22.
TEST_F(OrderSteps, AnApprovalGoesOnToAStageOrToDeliveryNeverToTheDeliverysOtherCodes)
{
    constexpr int ModelSection = 1;
    constexpr int DeliverySection = 10;
    const struct {
        int material;
        int toSection;
        int next;
        bool approved;
    } cases[] = {
        {70, 23, 23, false},
        {71, 24, 24, false},
        {72, 25, 25, false},
        {73, DeliverySection, 22, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        const int orderId = 100 + c.material;
        addOrder(orderId, 7, 6, 0, {6, 7}, {});
        write(
            QStringLiteral("INSERT INTO MaterialProcs (Material_id, FromProc_id, ToProc_id) VALUES (%1, %2, %3);"
                           "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (%4, 11, %1, 1)")
                .arg(c.material)
                .arg(ModelSection)
                .arg(c.toSection)
                .arg(orderId));
        ASSERT_EQ(admin->call(QStringLiteral("GetNextOrderStatus"), {Int(orderId)}).toInt(), c.next);
        const QString before = everything();
        // The administrator is a technician of the delivery section, which the screen offers for 22 to 25.
        EXPECT_EQ(step("ApproveOrder", approval(orderId, 7, c.next, AdminId)), c.approved)
            << admin->errorMessage().toStdString();
        if (c.approved) {
            EXPECT_EQ(order(orderId), "22|7|2|0|0|0");
            EXPECT_EQ(history(orderId, 2), "22:go on:2");
        } else {
            EXPECT_EQ(admin->errorCode(), OrderMoveNotAStepErrorCode) << admin->errorMessage().toStdString();
            EXPECT_EQ(everything(), before);
        }
    }
}

// Every call on an order that is not there says so alike, in English and, on the next line, in
// Arabic, with the one code that the client tells it by; over either transport.
TEST_F(OrderSteps, ACallOnAMissingOrderSaysSoInBothLanguagesWithOneCode)
{
    const QString missing = QStringLiteral("Order number (999) not found.\nالطلب رقم (999) غير موجود.");
    const struct {
        const char *what;
        std::function<bool(AdminClient &)> call;
    } calls[] = {
        {"the approval's entries",
         [](AdminClient &c) {
             return c
                 .call(QStringLiteral("SaveApprovalEntries"),
                       OrderStepArguments(999, {5}, {Amount("0.0000"), Amount("0.0000"), Amount("0.0000"), Text({}),
                                                     Text({}), Int(0), Text({}), Text({}), Int(AdminId)}))
                 .toBool();
         }},
        {"a collect voucher", [](AdminClient &c) {
             return c.saveVoucher(0, 0, Today(), 7, 999, QStringLiteral("0.0000"), QStringLiteral("5.0000"), AdminId)
                    != 0;
         }},
        {"the order's deletion", [](AdminClient &c) { return c.deleteOrder(999, AdminId); }},
        {"the patient work order",
         [](AdminClient &c) {
             return c
                 .call(QStringLiteral("SavePatientWorkOrder"),
                       {Int(999), Text("p"), Text("p"), Text("0101"), Int(2), Int(41), Int(20261220),
                        RemoteValue::boolean(false), Int(0), RemoteValue::boolean(false), Int(0),
                        RemoteValue::boolean(false), Text({}), Int(930), Int(20261216), Int(AdminId)})
                 .toBool();
         }},
        {"a patient photo",
         [](AdminClient &c) {
             return c.call(QStringLiteral("SavePatientPhoto"), {Int(999), Int(1), Text({}), Int(AdminId)}).toBool();
         }},
    };
    const QString before = everything();
    AdminClient overHttp(server, RemoteTransport::Http);
    for (AdminClient *client : {admin.get(), &overHttp}) {
        for (const auto &c : calls) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(c.call(*client));
            EXPECT_EQ(client->errorMessage(), missing);
            EXPECT_EQ(client->errorCode(), OrderMissingErrorCode);
        }
    }
    EXPECT_EQ(everything(), before);
}

// The lab's remarks and its request of approval are the order's assignee's, as the stage lists
// open an order for him alone; a held order is handed over by whoever opens it from the held
// list. Another technician's try writes nothing and is refused in both languages.
TEST_F(OrderSteps, TheLabsStepsAreTheAssigneesAlone)
{
    addOrder(80, 6, 5, 0, {5, 6});
    addOrder(81, 7, 6, 1);
    write(QStringLiteral("UPDATE Orders SET ToUser_id = 3 WHERE Order_id IN (80, 81)"));
    const QString before = everything();
    const struct {
        const char *what;
        const char *method;
        QList<RemoteValue> arguments;
    } refused[] = {
        {"another's remarks", "SaveTeethRemarks", at(80, 6, {Text(QStringLiteral("11:mine"))})},
        {"another's request", "RequestStageApproval",
         at(80, 6, {Text(QStringLiteral("11:mine")), Text("done"), Int(AdminId)})},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(step(r.method, r.arguments));
        EXPECT_EQ(admin->errorCode(), OrderMoveNoRightErrorCode);
        const QStringList lines = admin->errorMessage().split(u'\n');
        ASSERT_EQ(lines.size(), 2) << admin->errorMessage().toStdString();
        EXPECT_TRUE(lines.at(0).contains(QLatin1String("assigned to another technician")));
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral("لفني آخر")));
    }
    EXPECT_EQ(everything(), before);

    ASSERT_TRUE(step("HandHeldOrderToApproval", at(81, 7))) << admin->errorMessage().toStdString();
    EXPECT_EQ(order(81), "7|6|3|1|3|0");
    write(QStringLiteral("UPDATE Orders SET ToUser_id = %1 WHERE Order_id = 80").arg(AdminId));
    ASSERT_TRUE(step("RequestStageApproval", at(80, 6, {Text({}), Text("done"), Int(AdminId)})))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(order(80), "7|6|2|0|0|0");
}

// A window acts only on the order as it loaded it: a step or save sent with a state that differs
// from the stored one in its status, previous status, hold, hold type or denial writes nothing and
// answers OrderMovedErrorCode, whichever the step; the same step from the stored state is taken.
TEST_F(OrderSteps, AStepOrSaveFromAStaleStateWritesNothing)
{
    addOrder(90, 5, 0, 3);             // held at approval, its hold cancelled by the lab (type 3)
    addOrder(91, 5, 0, 1);             // held for delivery at approval
    addOrder(92, 6, 5, 0, {5, 6});     // approved to the model stage
    addOrder(93, 10, 9);               // at the wax stage
    addOrder(94, 23, 7);               // denied
    addOrder(95, 22, 21, 0, {21, 22}); // ready for delivery
    write(QStringLiteral("UPDATE Orders SET ToUser_id = %1").arg(AdminId));
    const auto stale = OrderStepArguments;
    const QList<RemoteValue> entries{Amount("1.0000"), Amount("2.0000"), Amount("3.0000"), Text("E"), Text("stale"),
                                     Int(0),            Text({}),          Text({}),          Int(AdminId)};
    const QList<RemoteValue> preparation{Int(21),       Text("Material_id:3"),
                                         Text("stale"), Int(0),
                                         Amount("1.0000"), Amount("0.0000"),
                                         Amount("0.0000"), Text({}),
                                         Text({}),      Int(AdminId)};
    const struct {
        const char *what;
        const char *method;
        QList<RemoteValue> arguments;
    } steps[] = {
        {"Delivery holded after the hold was cancelled", "MarkHeldOrderDelivered", stale(90, {5, 0, true, 1}, {})},
        {"a hold loaded before another's hold", "HoldOrderForDelivery", stale(91, {5, 0, false, 0}, {})},
        {"a denial loaded before another's hold", "DenyOrder", stale(91, {5}, {Text("no"), Int(AdminId)})},
        {"an approval loaded before another's hold", "ApproveOrder",
         stale(91, {5},
               {Int(6), Int(AdminId), Amount("0.0000"), Amount("0.0000"), Amount("0.0000"), Text({}), Text({}),
                Text({}), Int(AdminId)})},
        {"an approval's Save on an order moved on", "SaveApprovalEntries", stale(92, {5}, entries)},
        {"the preparation's tooth on an order approved since", "SavePreparation", stale(92, {5}, preparation)},
        {"the lab's remarks loaded before another's hold", "SaveTeethRemarks", stale(93, {10, 9}, {Text("11:stale")})},
        {"the lab's request with another previous status", "RequestStageApproval",
         stale(93, {10, 8}, {Text({}), Text({}), Int(AdminId)})},
        {"the delivery's save of an order loaded before its denial", "SaveDelivery", stale(94, {23, 7}, {})},
        {"a delivery loaded before another's hold", "DeliverOrder", stale(95, {22, 21}, {Int(0), Int(AdminId)})},
    };
    write(QStringLiteral("UPDATE Orders SET Is_Holded = 1, HoldedType_id = %1 WHERE Order_id IN (93, 95)")
              .arg(HoldedType::ForDelivery));
    const QString before = everything();
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_FALSE(step(s.method, s.arguments));
        EXPECT_EQ(admin->errorCode(), OrderMovedErrorCode) << admin->errorMessage().toStdString();
        EXPECT_EQ(admin->errorMessage().split(u'\n').size(), 2) << "in English and in Arabic";
    }
    EXPECT_EQ(everything(), before);

    ASSERT_TRUE(step("SaveApprovalEntries", at(92, 6, entries))) << admin->errorMessage().toStdString();
    ASSERT_TRUE(step("MarkHeldOrderDelivered", at(91, 5))) << admin->errorMessage().toStdString();
    EXPECT_EQ(order(91), "5|0|2|1|2|0");
}

TEST_F(OrderSteps, TwoApproversApprovingTheSameOrderAtOnceMoveItOnce)
{
    addOrder(70, 9, 8);
    AdminClient other(server, RemoteTransport::Http);
    std::atomic<int> moved = 0;
    std::thread first(
        [&] { moved += admin->call(QStringLiteral("ApproveOrder"), approval(70, 9, 10, AdminId)).toBool(); });
    std::thread second(
        [&] { moved += other.call(QStringLiteral("ApproveOrder"), approval(70, 9, 10, AdminId)).toBool(); });
    first.join();
    second.join();
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(order(70), "10|9|2|0|0|0");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Order_History WHERE Order_id = 70")).toInt(), 1);
}

} // namespace
