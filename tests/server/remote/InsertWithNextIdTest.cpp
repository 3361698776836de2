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

const QString UnitInsert = QStringLiteral("Insert into Units (Unit_id, Name_a, Name_e) Values (?1, '%1', '%2')");

class InsertWithNextId : public AdminServerTest
{
protected:
    // The reception's registration of a new order (P order, P return order, P centre, P doctor,
    // P received number, P return type, P driver, P steps, acting user): its number, 0 if refused.
    int registerOrder(const QString &received)
    {
        return admin
            ->call(QStringLiteral("SaveReception"),
                   {RemoteValue::integer(0), RemoteValue::boolean(false), RemoteValue::integer(1),
                    RemoteValue::integer(0), RemoteValue::text(received), RemoteValue::integer(0),
                    RemoteValue::integer(0), RemoteValue::text(QStringLiteral("1:930:20260102")),
                    RemoteValue::integer(AdminId)})
            .toInt();
    }

    static constexpr int AdminId = 2;
};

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
    write("Insert into Centers (Center_id, Name_a, Name_e) Values (1, 'a', 'a')");
    ASSERT_EQ(registerOrder("R-1"), 1) << admin->errorMessage().toStdString();
    ASSERT_EQ(registerOrder("R-2"), 2);
    write("Insert into Orders (Order_id, Center_id) Values (9, 1)");
    for (const int order : {9, 2})
        ASSERT_TRUE(admin->deleteOrder(order, AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(admin->nextId("Orders", "Order_id"), 10);
    EXPECT_EQ(registerOrder("R-3"), 10);
    EXPECT_EQ(admin->nextId("Orders", "Order_id", "Order_id < 5"), 11) << "the mark holds whatever the criteria";

    for (const char *lowering : {"Update KeyMarks Set Last_key = 1", "Delete From KeyMarks",
                                 "Insert or Replace Into KeyMarks Values ('Orders', 'Order_id', 1)"})
        EXPECT_FALSE(admin->exec(QString::fromLatin1(lowering))) << lowering;
    ASSERT_TRUE(admin->deleteOrder(10, AdminId));
    EXPECT_EQ(admin->nextId("Orders", "Order_id"), 11);

    ASSERT_TRUE(admin->exec("Insert into Centers (Center_id, Name_a, Name_e) Values (2, 'b', 'b')"));
    ASSERT_TRUE(admin->exec("Delete From Centers Where Center_id = 2"));
    EXPECT_EQ(admin->nextId("Centers", "Center_id"), 2);
}

// No insert of a client takes an order's number, whatever criteria it names: a deleted order's
// number is not given again, and the reception's next order takes the one after it.
TEST_F(InsertWithNextId, CriteriaDoNotGiveADeletedOrdersNumberAgain)
{
    write("Insert into Centers (Center_id, Name_a, Name_e) Values (1, 'a', 'a')");
    ASSERT_EQ(registerOrder("R-1"), 1) << admin->errorMessage().toStdString();
    ASSERT_EQ(registerOrder("R-2"), 2);
    ASSERT_TRUE(admin->deleteOrder(2, AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(admin->insertWithNextId(
                  "Orders", "Order_id", "Order_id < 2",
                  "Insert into Orders (Order_id, Center_id, Received_id, Order_StatusId) Values (?1, 1, 'R-x', 1)"),
              0);
    EXPECT_TRUE(admin->errorMessage().startsWith("No permission to add rows to Orders"))
        << admin->errorMessage().toStdString();
    EXPECT_EQ(registerOrder("R-3"), 3);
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
            const int key = client.insertWithNextId("Units", "Unit_id", "", UnitInsert.arg(row).arg(name));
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
    EXPECT_EQ(stored("SELECT count(*) FROM Units").toInt(), 2 * Each);
    EXPECT_EQ(stored("SELECT max(Unit_id) FROM Units").toInt(), 2 * Each);
    EXPECT_EQ(stored("SELECT count(*) FROM Units WHERE Name_e = 'http'").toInt(), Each);
}

// Each refusal answers 0 with its reason and writes nothing; the next good insert takes the
// key that the refused ones would have taken.
TEST_F(InsertWithNextId, ARefusedInsertWritesNothing)
{
    write("Insert into Units (Unit_id, Name_a, Name_e) Values (50, 'kept', 'kept')");
    struct Case {
        const char *what;
        QString table;
        QString criteria;
        QString sql;
        const char *reason;
    };
    const Case cases[] = {
        {"too long a name", "Units", "", UnitInsert.arg("x").arg(QString(51, u'n')), "CHECK"},
        {"no key parameter", "Units", "", "Insert into Units (Unit_id, Name_a, Name_e) Values (77, 'x', 'x')", "?1"},
        {"a second parameter", "Units", "", "Insert into Units (Unit_id, Name_a, Name_e) Values (?1, ?2, 'x')", "?1"},
        {"a second statement", "Units", "", UnitInsert.arg("x").arg("x") + "; Delete From Units", "one statement"},
        {"no insert", "Units", "", "Update Units Set Name_e = ?1", "INSERT"},
        {"a missing table", "Nowhere", "", UnitInsert.arg("x").arg("x"), "Nowhere"},
        {"criteria with a second statement", "Units", "1 = 1); Delete From Units Where (1 = 1",
         UnitInsert.arg("x").arg("x"), "one statement"},
        {"criteria calling a refused function", "Units", "load_extension('evil') = 0", UnitInsert.arg("x").arg("x"),
         "not authorized"},
        {"a write of the passwords", "secUsers", "",
         "Insert into secUsers (User_id, User_name, User_pass, Parent_id) Values (?1, 'intruder', 'x', 1)",
         "not authorized"},
    };
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_EQ(admin->insertWithNextId(refused.table, refused.table == "secUsers" ? "User_id" : "Unit_id",
                                          refused.criteria, refused.sql),
                  0);
        EXPECT_TRUE(admin->errorMessage().contains(QLatin1String(refused.reason))) << admin->errorMessage().toStdString();
    }
    EXPECT_EQ(stored("SELECT group_concat(Unit_id || ':' || Name_e) FROM Units").toString(), "50:kept");
    EXPECT_EQ(stored("SELECT count(*) FROM secUsers WHERE User_name = 'intruder'").toInt(), 0);
    EXPECT_EQ(admin->insertWithNextId("Units", "Unit_id", "", UnitInsert.arg("ok").arg("ok")), 51);
}

} // namespace
