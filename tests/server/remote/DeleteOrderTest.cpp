/*
 * Drives DeleteOrder through a shared fresh server over TCP, with orders 7 and 8 seeded in every
 * order table. Each helper opens its own connection to the server's database file, so seeding and
 * counting go around the server. rows() turns an order's per-table counts into one string compared
 * with all or none. Triggers planted by the tests make a chosen delete abort.
 */
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <memory>

// TMethodAdmin.DeleteOrder through the real server: an order goes with every row that belongs
// to it, or nothing goes.
namespace {

constexpr int AdminId = 2; // the administrator of a new database

// The tables keyed by an order, the order's own table first.
const QStringList OrderTables = {"Orders",        "Work_Order",      "Order_Details",
                                 "Order_History", "LabTest_Details", "TechHistory"};

class DeleteOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp);
        // Two identical orders let every test check that deleting one leaves the other's rows in
        // place.
        for (int order : {7, 8}) {
            write(
                QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (%1, 12);"
                               "INSERT INTO Work_Order (Order_id, Tooth_id) VALUES (%1, 11), (%1, 12);"
                               "INSERT INTO Order_Details (TransID, Order_id, TransType) VALUES (1, %1, 1), (2, %1, 4);"
                               "INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (1, %1, 6);"
                               "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (1, %1);"
                               "INSERT INTO TechHistory (Order_id, User_id, Lab_id) VALUES (%1, 2, 4);")
                    .arg(order));
        }
    }

    void write(const QString &sql)
    {
        // A connection lives only for this call, so each script is in the file before the server
        // is asked anything.
        db::Connection database(server.databasePath());
        database.executeScript(sql);
    }
    // The order's row count in each of its tables.
    QString rows(int order)
    {
        db::Connection database(server.databasePath());
        QStringList counts;
        for (const QString &table : OrderTables)
            counts << database
                          .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Order_id = %2").arg(table).arg(order))
                          .toString();
        return counts.join(u' ');
    }
    // deleted goes into the Deleted column as given, 1 for a voucher taken back. Each voucher
    // credits 10.
    void addVoucher(int type, int id, int order, int deleted)
    {
        write(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Order_id, Credits, Deleted) "
                             "VALUES (%1, %2, %3, 10, %4)")
                  .arg(type)
                  .arg(id)
                  .arg(order)
                  .arg(deleted));
    }

    // Matches SetUp's inserts per order, in OrderTables order: one Orders row, two Work_Order
    // rows, two Order_Details rows, and one row each in Order_History, LabTest_Details and
    // TechHistory.
    const QString all = QStringLiteral("1 2 2 1 1 1");
    const QString none = QStringLiteral("0 0 0 0 0 0");
    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<AdminClient> admin;
};

TEST_F(DeleteOrder, RemovesTheOrderWithEveryRowOfItsOwn)
{
    // A type 0 voucher already taken back does not block the deletion.
    addVoucher(0, 1, 7, 1);
    ASSERT_TRUE(admin->deleteOrder(7, AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(rows(7), none);
    EXPECT_EQ(rows(8), all) << "another order's rows stay";
    db::Connection database(server.databasePath());
    EXPECT_EQ(database.scalar("SELECT count(*) FROM Vouchers WHERE Order_id = 7").toInt(), 1)
        << "a voucher taken back stays in the cash book";
}

// A failure at any table takes back the deletes before it.
TEST_F(DeleteOrder, AFailureHalfWayLeavesEveryRow)
{
    // The trigger goes first on a table in the middle of the order, then on the order's own table.
    // Each time the whole order must remain, and the trigger is dropped before the next round.
    for (const char *table : {"LabTest_Details", "Orders"}) {
        SCOPED_TRACE(table);
        write(
            QStringLiteral("CREATE TRIGGER Injected BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected failure');"
                           " END;")
                .arg(QLatin1String(table)));
        EXPECT_FALSE(admin->deleteOrder(7, AdminId));
        EXPECT_TRUE(admin->errorMessage().contains("injected failure")) << admin->errorMessage().toStdString();
        EXPECT_EQ(rows(7), all);
        write(QStringLiteral("DROP TRIGGER Injected"));
    }
    EXPECT_TRUE(admin->deleteOrder(7, AdminId)) << "the failed attempts left no transaction open";
    EXPECT_EQ(rows(7), none);
}

TEST_F(DeleteOrder, RefusalsChangeNothing)
{
    addVoucher(0, 1, 7, 1);
    // A type 1 voucher that is not taken back blocks the deletion with OrderHasVouchersErrorCode,
    // and every row of order 7 stays.
    addVoucher(1, 1, 7, 0);
    EXPECT_FALSE(admin->deleteOrder(7, AdminId)) << "an outlay voucher not deleted";
    EXPECT_EQ(admin->errorCode(), OrderHasVouchersErrorCode);
    EXPECT_TRUE(admin->errorMessage().contains("cash book")) << admin->errorMessage().toStdString();
    EXPECT_EQ(rows(7), all);

    EXPECT_FALSE(admin->deleteOrder(9, AdminId));
    EXPECT_EQ(admin->errorCode(), OrderMissingErrorCode);
    // The missing order's message carries an English line and an Arabic line, joined by a newline.
    EXPECT_EQ(admin->errorMessage(), "Order number (9) not found.\nالطلب رقم (9) غير موجود.");

    // A user other than AdminId is refused by a thrown AppError rather than a false result, and
    // order 8 is untouched.
    EXPECT_THROW(admin->deleteOrder(8, AdminId + 1), AppError) << "only as the session's user";
    EXPECT_EQ(rows(8), all);
}

} // namespace
