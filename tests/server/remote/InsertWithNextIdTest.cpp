#include "tests/server/support/AdminServerTest.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// TMethodAdmin.InsertWithNextID through the real server: the next key and the insert that
// uses it are one step, so clients inserting at once never take the same key.
namespace {

const QString OrderInsert = QStringLiteral(
    "Insert into Orders (Order_id, Center_id, Received_id, Order_StatusId) Values (?1, %1, '%2', 1)");

using InsertWithNextId = AdminServerTest;

TEST_F(InsertWithNextId, TakesTheLargestKeyPlusOneOverTheRowsOfTheCriteria)
{
    write("Insert into Units (Unit_id, Name_a, Name_e) Values (5, 'u5', 'u5'), (200, 'u200', 'u200')");
    const QString unitInsert = QStringLiteral("Insert into Units (Unit_id, Name_a, Name_e) Values (?1, '%1', '%1')");
    EXPECT_EQ(admin->insertWithNextId("Units", "Unit_id", "", unitInsert.arg("R-1")), 201);
    EXPECT_EQ(admin->insertWithNextId("Units", "Unit_id", "Unit_id < 100", unitInsert.arg("R-2")), 6);
    EXPECT_EQ(stored("SELECT group_concat(Unit_id || ':' || Name_e, ' ') FROM"
                     " (SELECT * FROM Units WHERE Name_e LIKE 'R-%' ORDER BY Unit_id)")
                  .toString(),
              "6:R-2 201:R-1");
}

// A number given to an order stands on its receipt and label: once the order is deleted no new
// order takes it again, whatever a client sends to lower the mark and whatever criteria it asks
// the number under; keys without a mark (a centre's) still take the largest stored plus one.
TEST_F(InsertWithNextId, AnOrderNumberOnceGivenIsNeverGivenAgain)
{
    constexpr int AdminId = 2;
    ASSERT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("R-1")), 1);
    ASSERT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("R-2")), 2);
    write("Insert into Orders (Order_id, Center_id) Values (9, 1)");
    for (const int order : {9, 2})
        ASSERT_TRUE(admin->deleteOrder(order, AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(admin->nextId("Orders", "Order_id"), 10);
    EXPECT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("R-3")), 10);
    EXPECT_EQ(admin->nextId("Orders", "Order_id", "Order_id < 5"), 11) << "the mark holds whatever the criteria";

    for (const char *lowering : {"Update KeyMarks Set Last_key = 1", "Delete From KeyMarks",
                                 "Insert or Replace Into KeyMarks Values ('Orders', 'Order_id', 1)"})
        EXPECT_FALSE(admin->exec(QString::fromLatin1(lowering))) << lowering;
    ASSERT_TRUE(admin->deleteOrder(10, AdminId));
    EXPECT_EQ(admin->nextId("Orders", "Order_id"), 11);

    ASSERT_TRUE(admin->exec("Insert into Centers (Center_id, Name_a, Name_e) Values (1, 'a', 'a'), (2, 'b', 'b')"));
    ASSERT_TRUE(admin->exec("Delete From Centers Where Center_id = 2"));
    EXPECT_EQ(admin->nextId("Centers", "Center_id"), 2);
}

// Criteria that leave out the deleted order's number do not give it again.
TEST_F(InsertWithNextId, CriteriaDoNotGiveADeletedOrdersNumberAgain)
{
    constexpr int AdminId = 2;
    ASSERT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("R-1")), 1);
    ASSERT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("R-2")), 2);
    ASSERT_TRUE(admin->deleteOrder(2, AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(admin->insertWithNextId("Orders", "Order_id", "Order_id < 2", OrderInsert.arg(1).arg("R-3")), 3);
    EXPECT_EQ(stored("SELECT group_concat(Order_id || ':' || Received_id, ' ') FROM (SELECT * FROM Orders ORDER BY "
                     "Order_id)")
                  .toString(),
              "1:R-1 3:R-3");
}

TEST_F(InsertWithNextId, TwoClientsInsertingAtOnceGetDistinctKeys)
{
    constexpr int Each = 40;
    AdminClient other(server, RemoteTransport::Http);
    std::mutex keysMutex;
    QList<int> keys;
    const auto insertMany = [&](AdminClient &client, const QString &name) {
        for (int row = 0; row < Each; ++row) {
            const int key = client.insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(row).arg(name));
            const std::lock_guard lock(keysMutex);
            keys.append(key);
        }
    };
    std::thread first([&] { insertMany(*admin, "tcp"); });
    std::thread second([&] { insertMany(other, "http"); });
    first.join();
    second.join();

    EXPECT_FALSE(keys.contains(0)) << "no insert failed";
    EXPECT_EQ(QSet<int>(keys.begin(), keys.end()).size(), 2 * Each);
    EXPECT_EQ(stored("SELECT count(*) FROM Orders").toInt(), 2 * Each);
    EXPECT_EQ(stored("SELECT max(Order_id) FROM Orders").toInt(), 2 * Each);
    EXPECT_EQ(stored("SELECT count(*) FROM Orders WHERE Received_id = 'http'").toInt(), Each);
}

// Each refusal answers 0 with its reason and writes nothing; the next good insert takes the
// key that the refused ones would have taken.
TEST_F(InsertWithNextId, ARefusedInsertWritesNothing)
{
    write("Insert into Orders (Order_id, Received_id) Values (50, 'kept')");
    struct Case {
        const char *what;
        QString table;
        QString criteria;
        QString sql;
        const char *reason;
    };
    const Case cases[] = {
        {"too long a received number", "Orders", "", OrderInsert.arg(1).arg("1234567890123456"), "CHECK"},
        {"no key parameter", "Orders", "", "Insert into Orders (Order_id) Values (77)", "?1"},
        {"a second parameter", "Orders", "", "Insert into Orders (Order_id, Center_id) Values (?1, ?2)", "?1"},
        {"a second statement", "Orders", "", OrderInsert.arg(1).arg("x") + "; Delete From Orders", "one statement"},
        {"no insert", "Orders", "", "Update Orders Set Center_id = ?1", "INSERT"},
        {"a missing table", "Nowhere", "", OrderInsert.arg(1).arg("x"), "Nowhere"},
        {"criteria with a second statement", "Orders", "1 = 1); Delete From Orders Where (1 = 1",
         OrderInsert.arg(1).arg("x"), "one statement"},
        {"criteria calling a refused function", "Orders", "load_extension('evil') = 0", OrderInsert.arg(1).arg("x"),
         "not authorized"},
        {"a write of the passwords", "secUsers", "",
         "Insert into secUsers (User_id, User_name, User_pass, Parent_id) Values (?1, 'intruder', 'x', 1)",
         "not authorized"},
    };
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_EQ(admin->insertWithNextId(refused.table, refused.table == "secUsers" ? "User_id" : "Order_id",
                                          refused.criteria, refused.sql),
                  0);
        EXPECT_TRUE(admin->errorMessage().contains(QLatin1String(refused.reason))) << admin->errorMessage().toStdString();
    }
    EXPECT_EQ(stored("SELECT group_concat(Order_id || ':' || Received_id) FROM Orders").toString(), "50:kept");
    EXPECT_EQ(stored("SELECT count(*) FROM secUsers WHERE User_name = 'intruder'").toInt(), 0);
    EXPECT_EQ(admin->insertWithNextId("Orders", "Order_id", "", OrderInsert.arg(1).arg("ok")), 51);
}

} // namespace
