/*
 * Checks the OrderMoves builders, each of which returns an OrderMoveStep holding the order id, the
 * status its window loaded, the status a history row records (0 when none is written), remark text
 * and a script of statements. EveryMove builds one case per builder together with the values its
 * step must carry. The plain tests compare those fields and the refusals of LabToothRemarks. The
 * fixture runs every step's script in turn against one in-memory database holding two orders, and
 * compares a quoted dump of each order's rows before and after.
 */
#include "client/orders/workorders/OrderMoves.h"
#include "client/orders/delivery/DeliveryMoves.h"

#include "client/core/OrderStatus.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

namespace {

// Every move names OrderId; OtherOrder shares the tables, so a statement reaching past its own
// order shows up in the run test.
constexpr int OrderId = 520;
constexpr int OtherOrder = 521;
constexpr ServerStamp ApprovalStamp{20241203, 1545};
constexpr ServerStamp Stamp{20241203, 1600};

// One expected case: a label for the trace, the built step, and the loaded status, history status
// and remarks the step must carry; a history status of 0 and an empty remarks text stand for none.
struct MoveCase {
    const char *what;
    OrderMoveStep step;
    int loadedStatus;
    int historyStatus;
    QString remarks;
};

std::vector<MoveCase> EveryMove()
{
    // Its second and third values reappear as the approval case's expected loaded status 11 and
    // history status 12.
    const ApprovalOrderState approval{OrderId, 11, 12, false, false};
    // The apostrophes here and in the remarks below make the run test execute scripts whose text
    // values hold single quotes.
    const ApprovalEntries entries{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("E'max"), QStringLiteral("doctor's")};
    const Money paid = Money::fromString(QStringLiteral("12.5"));
    const std::optional<Money> total = Money::fromString(QStringLiteral("80"));
    // LabToothRemarks answers an optional, dereferenced here because tooth 21 with typed text
    // gives a step, as the tooth remarks test checks.
    return {
        {"lab tooth remarks", *OrderMoves::LabToothRemarks(OrderId, 10, {{21, QStringLiteral("tech's")}}), 10, 0, {}},
        {"lab approval request",
         OrderMoves::LabApprovalRequest(OrderId, 10, {{21, QStringLiteral("tech's")}}, QStringLiteral("ready")), 10,
         ApprovalStatusOf(10), QStringLiteral("ready")},
        {"lab cancel hold", OrderMoves::LabCancelHold(OrderId, 11), 11, 0, {}},
        {"approval", OrderMoves::Approve(approval, 7, entries, ApprovalStamp, QStringLiteral("go on")), 11, 12,
         QStringLiteral("go on")},
        {"hold for delivery", OrderMoves::HoldForDelivery(OrderId, 11), 11, 0, {}},
        {"denial", OrderMoves::Deny(OrderId, 11, QStringLiteral("shade's wrong")), 11, OrderStatus::Denied,
         QStringLiteral("shade's wrong")},
        {"approval's way back", OrderMoves::SendBack(OrderId, 11, 9, QStringLiteral("redo")), 11, 9,
         QStringLiteral("redo")},
        {"delivery save", OrderMoves::SaveDelivery(OrderId, 22, total, paid), 22, 0, {}},
        {"delivery", OrderMoves::Deliver(OrderId, 22, Stamp, 6, 2, total, paid), 22, OrderStatus::Closed, {}},
        {"driver called", OrderMoves::CallDriver(OrderId, 22, Stamp, 6, 2, total, paid), 22, 0, {}},
        {"held delivered", OrderMoves::MarkHeldDelivered(OrderId, 22), 22, 0, {}},
        {"delivery's way back", OrderMoves::DeliveryBack(OrderId, 22, 21), 22, 0, {}},
        {"voucher attached", OrderMoves::AttachVoucher(OrderId, 22, 31, total, paid), 22, 0, {}},
    };
}

// Every column the moves write, for two orders with their rows, so that each move is run and
// what it left of the other order is read.
class OrderMovesRun : public ::testing::Test
{
protected:
    // The schema is fresh for each test, since gtest builds a new fixture and so a new in-memory
    // connection for each. Both orders start with the same status columns, and only order 521 has
    // a detail row and remarks of 'kept', so a row a move wrongly touched would differ from its
    // snapshot.
    void SetUp() override
    {
        db.executeScript(QStringLiteral(
            "CREATE TABLE Orders (Order_id INTEGER PRIMARY KEY, Order_StatusId INTEGER, PrevOrder_StatusId INTEGER, "
            "Is_Holded INTEGER, Is_Denied INTEGER, HoldedType_id INTEGER, DeniedReason TEXT, ToUser_id INTEGER, "
            "GumCount INTEGER, ShoulderCount INTEGER, GoldWeight INTEGER, EmaxType TEXT, Remarks TEXT, "
            "Total_Cost REAL, Credits REAL, Voucher_ID INTEGER);"
            "CREATE TABLE Order_details (TransType INTEGER, TransID INTEGER, Order_id INTEGER, Trans_time INTEGER, "
            "Trans_date INTEGER, Driver_id INTEGER DEFAULT 0, Driver2_id INTEGER DEFAULT 0, User_id INTEGER, "
            "PRIMARY KEY (TransID, Order_id));"
            "CREATE TABLE Work_Order (Order_id INTEGER, Tooth_id INTEGER, Remarks TEXT);"
            "CREATE TABLE TechHistory (Order_id INTEGER, User_id INTEGER, Lab_id INTEGER, Trans_time INTEGER, "
            "Trans_date INTEGER);"
            "INSERT INTO Orders VALUES (520, 10, 9, 0, 0, 0, '', 0, 0, 0, 0, '', '', 5, 0, 0);"
            "INSERT INTO Orders VALUES (521, 10, 9, 0, 0, 0, '', 0, 0, 0, 0, '', 'kept', 5, 0, 0);"
            "INSERT INTO Order_details VALUES (22, 1, 521, 900, 20241201, 0, 5, 1);"
            "INSERT INTO Work_Order VALUES (520, 21, ''), (521, 21, 'kept');"));
    }
    // Every row of the order in every table the moves write, every column quoted.
    QString rowsOf(int orderId)
    {
        // Builds one text per order: for each table a quoted, comma-joined row per record, records
        // joined by ';' and each table ended by '|'. For Work_Order the first query yields
        // quote(Order_id) || ',' || quote(Tooth_id) || ',' || quote(Remarks), and order 521 then
        // reads 521,21,'kept'|. A table with no rows adds just '|'.
        QString rows;
        for (const char *table : {"Orders", "Order_details", "Work_Order", "TechHistory"}) {
            const QString columns =
                db.scalar(QStringLiteral("SELECT group_concat('quote(' || name || ')', ' || '','' || ') "
                                         "FROM pragma_table_info(?1)"),
                          {QLatin1String(table)})
                    .toString();
            // Table and column expressions go in with arg because a bound parameter can stand only
            // for a value; the order id is bound.
            rows += db.scalar(QStringLiteral("SELECT group_concat(%1, ';') FROM %2 WHERE Order_id = ?1")
                                  .arg(columns, QLatin1String(table)),
                              {orderId})
                        .toString()
                    + QLatin1Char('|');
        }
        return rows;
    }

    db::Connection db{QStringLiteral(":memory:")};
};

} // namespace

// Each move starts from the status its window loaded and writes a history row exactly where the
// order goes on to a status the history records.
TEST(OrderMoves, EveryMoveCarriesItsLoadedStatusAndHistory)
{
    for (const MoveCase &move : EveryMove()) {
        SCOPED_TRACE(move.what);
        EXPECT_EQ(move.step.orderId, OrderId);
        EXPECT_EQ(move.step.loadedStatus, move.loadedStatus);
        EXPECT_EQ(move.step.historyStatus, move.historyStatus);
        EXPECT_EQ(move.step.remarks, move.remarks);
        EXPECT_FALSE(move.step.statements.isEmpty());
    }
}

TEST(OrderMoves, ToothRemarksAloneAreNoMoveWithoutATooth)
{
    EXPECT_FALSE(OrderMoves::LabToothRemarks(OrderId, 10, {{0, QStringLiteral("typed")}}));
    EXPECT_FALSE(OrderMoves::LabToothRemarks(OrderId, 10, {{21, QStringLiteral("  ")}}));
    EXPECT_EQ(OrderMoves::LabToothRemarks(OrderId, 10, {{21, QStringLiteral("typed")}})->historyStatus, 0);
}

// What the server lets a move do: change the order it names and its own rows, nothing else.
TEST_F(OrderMovesRun, EveryMoveRunsAndLeavesEveryOtherOrderAsItWas)
{
    // The database carries over from one move to the next, so each snapshot is taken just before
    // its move runs, and each move is checked against the state the earlier moves left.
    for (const MoveCase &move : EveryMove()) {
        SCOPED_TRACE(move.what);
        const QString other = rowsOf(OtherOrder);
        const QString own = rowsOf(OrderId);
        db.executeScript(move.step.statements);
        EXPECT_EQ(rowsOf(OtherOrder), other);
        // The dump of order 520 must differ from the snapshot taken just before this move, so each
        // move has to change at least one value of its own order.
        EXPECT_NE(rowsOf(OrderId), own) << "the move changes its own order";
    }
}
