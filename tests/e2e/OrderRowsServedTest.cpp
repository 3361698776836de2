#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"
#include "tests/server/support/WireValues.h"
#include "tests/support/ErrorText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

bool Bilingual(const QString &message)
{
    return message.contains(QLatin1Char('\n'))
           && std::any_of(message.cbegin(), message.cend(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// The real server with, beside the set-up's data, a delivered and paid order (31: status 25, one
// priced tooth, total 100), an order at the job order's approval (40, received from a centre),
// one waiting for its delivery (41) and a return order's flag kept at 0 on 40.
class OrderRowsServedTest : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        database().executeScript(QStringLiteral(
            "INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'مركز', 'Centre'), (3, 'آخر', 'Other');"
            "INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Received_id, User_id, Patient_name_e, "
            "ReturnType_id, Is_labTest, Delivery_date, Total_Cost, Credits, GumCount) VALUES "
            "(31, 1, 25, 'R-31', 1, 'Patient', 0, 0, 20260310, 100, 0, 2), "
            "(40, 1, 5, 'R-40', 1, 'Patient', 0, 0, 20260310, 0, 0, 2), "
            "(41, 1, 22, 'R-41', 1, 'Patient', 0, 0, 20260310, 0, 0, 0);"
            "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (31, 11, 3, 1), (41, 11, 3, 1);"));
        admin = std::make_unique<AdminClient>(server, GetParam());
        adminId = database().scalar(QStringLiteral("SELECT User_id FROM secUsers WHERE User_name = 'Admin'")).toInt();
    }

    db::Connection &database()
    {
        if (!m_database)
            m_database = std::make_unique<db::Connection>(server.databasePath());
        return *m_database;
    }

    QVariant stored(const QString &sql) { return database().scalar(sql); }

    // Every row of an order's six tables, as text.
    QString orderRows()
    {
        QStringList rows;
        for (const char *table : {"Orders", "Work_Order", "LabTest_Details", "Order_Details", "Order_History",
                                  "TechHistory"}) {
            db::Statement statement = database().prepare(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            while (statement.next()) {
                QStringList values;
                for (int column = 0; column < statement.columnCount(); ++column)
                    values << statement.toText(column);
                rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }

    // A call of a window that shows the order as it is stored: the order, its stored state, then
    // the values.
    QList<RemoteValue> asStored(int order, const QList<RemoteValue> &values)
    {
        db::Statement state = database().prepare(
            QStringLiteral("SELECT ifnull(Order_StatusId, 0), ifnull(PrevOrder_StatusId, 0), ifnull(Is_Holded, 0), "
                           "ifnull(HoldedType_id, 0), ifnull(Is_Denied, 0) FROM Orders WHERE Order_id = %1")
                .arg(order));
        EXPECT_TRUE(state.next()) << "order " << order;
        const OrderSteps::OrderState loaded{int(state.toInt64(0)), int(state.toInt64(1)), state.toInt64(2) != 0,
                                            int(state.toInt64(3)), state.toInt64(4) != 0};
        return OrderStepArguments(order, loaded, values);
    }

    // (P order, P loaded state, P tooth, P tooth values, P tooth remarks, P dental status,
    // P gum count, P shoulder count, P gold weight, P Emax type, P remarks, acting user)
    RemoteValue savePreparation(int order, int tooth, const RemoteValue &gumCount)
    {
        return admin->call(QStringLiteral("SavePreparation"),
                           asStored(order, {Int(tooth), Text(tooth ? QStringLiteral("Material_id:3;Work_Type:1") : QString()),
                                            Text(QString()), Int(0), gumCount, Amount("0.0000"), Amount("0.0000"),
                                            Text(QString()), Text(QString()), Int(adminId)}));
    }

    // (P order, P loaded state, P gum count, P shoulder count, P gold weight, P Emax type,
    // P remarks, P tooth, P tooth values, P tooth remarks, acting user)
    RemoteValue saveApproval(int order, const RemoteValue &gumCount, int tooth, const QString &values)
    {
        return admin->call(QStringLiteral("SaveApprovalEntries"),
                           asStored(order, {gumCount, Amount("1.0000"), Amount("0.5000"), Text(QStringLiteral("E")),
                                            Text(QString()), Int(tooth), Text(values), Text(QStringLiteral("shade")),
                                            Int(adminId)}));
    }

    // The refusal of a save: its error reply, or its answer false with the reason kept.
    QString refusal(const std::function<RemoteValue()> &save)
    {
        try {
            if (save().toBool())
                return QStringLiteral("(saved)");
        } catch (const AppError &error) {
            return error.message();
        }
        return admin->errorMessage();
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<AdminClient> admin;
    int adminId = 0;

private:
    std::unique_ptr<db::Connection> m_database;
};

// No client statement writes an order's rows, the administrator's neither: the invoice behind
// a delivered, paid order, the return flag that opens the return reception, and the columns
// that the screens keep (received number, registering user, a delivered order's patient) stay.
TEST_P(OrderRowsServedTest, NoStatementWritesAnOrdersRows)
{
    const char *const statements[] = {
        "UPDATE Work_Order SET Work_Type = 9 WHERE Order_id = 31",
        "UPDATE Orders SET Is_labTest = 1 WHERE Order_id = 31",
        "UPDATE Orders SET Delivery_date = 20260301 WHERE Order_id = 31",
        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (31, 12, 3, 1)",
        "INSERT INTO Work_Order (Order_id, Tooth_id) VALUES (41, -32768)",
        "DELETE FROM Work_Order WHERE Order_id = 31",
        "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (1, 31)",
        "UPDATE Orders SET ReturnType_id = 1 WHERE Order_id = 40",
        "UPDATE Orders SET Received_id = 'X' WHERE Order_id = 31",
        "UPDATE Orders SET User_id = 99 WHERE Order_id = 40",
        "UPDATE Orders SET Patient_name_e = 'Renamed' WHERE Order_id = 31",
        "INSERT INTO Order_Details (TransType, TransID, Order_id) VALUES (1, 900, 31)",
        "INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (900, 31, 5)",
        "INSERT INTO TechHistory (Order_id, User_id, Lab_id) VALUES (31, 1, 4)",
    };
    const QString before = orderRows();
    for (const char *statement : statements) {
        SCOPED_TRACE(statement);
        EXPECT_FALSE(admin->exec(QString::fromLatin1(statement)));
        EXPECT_TRUE(Bilingual(admin->errorMessage())) << admin->errorMessage().toStdString();
    }
    EXPECT_EQ(admin->insertWithNextId(QStringLiteral("Orders"), QStringLiteral("Order_id"), {},
                                      QStringLiteral("Insert into Orders (Order_id, Center_id) Values (?1, 1)")),
              0);
    const FieldDefs fields = {{"Order_id", FieldType::Integer, 0, true, false, true},
                              {"Patient_name_e", FieldType::String, 50}};
    const Delta rename{fields,
                       {{ChangeKind::Modify,
                         {{"Order_id", 31}},
                         {{"Patient_name_e", QStringLiteral("Patient")}},
                         {{"Patient_name_e", QStringLiteral("Renamed")}}}}};
    EXPECT_EQ(admin->applyUpdates(QStringLiteral("OrderRows"),
                                  QStringLiteral("Select Order_id, Patient_name_e From Orders"), rename)
                  .size(),
              1);
    EXPECT_EQ(orderRows(), before);
}

// A delivered order keeps its invoice: the delivery's reprint saves what is stored, and an order
// waiting for its delivery still has its total computed.
TEST_P(OrderRowsServedTest, ADeliveredOrdersTotalStaysAsDelivered)
{
    const double price =
        stored(QStringLiteral("SELECT Cost FROM WorkPrices WHERE Material_id = 3 AND WorkType_id = 1")).toDouble();
    ASSERT_NE(price, 100.0);
    ASSERT_TRUE(admin->call(QStringLiteral("SaveDelivery"), asStored(31, {})).toBool()) << admin->errorMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT Total_Cost FROM Orders WHERE Order_id = 31")).toDouble(), 100.0);
    ASSERT_TRUE(admin->call(QStringLiteral("SaveDelivery"), asStored(41, {})).toBool());
    EXPECT_EQ(stored(QStringLiteral("SELECT Total_Cost FROM Orders WHERE Order_id = 41")).toDouble(), price);
}

// A tooth is one of the chart's 32, once per order, whatever the Teeth list holds; the approval's
// save of a tooth is one call with the order's entries.
TEST_P(OrderRowsServedTest, AToothIsOneOfTheChartsOncePerOrder)
{
    ASSERT_TRUE(admin->exec(QStringLiteral("INSERT INTO Teeth (Tooth_id, Image_Path) VALUES (99, '99.jpg')")))
        << admin->errorMessage().toStdString();
    for (const int tooth : {99, 19, 10, 50, -32768}) {
        SCOPED_TRACE(tooth);
        EXPECT_FALSE(savePreparation(40, tooth, Amount("2.0000")).toBool());
        EXPECT_TRUE(Bilingual(admin->errorMessage())) << admin->errorMessage().toStdString();
        EXPECT_FALSE(saveApproval(40, Amount("2.0000"), tooth, QStringLiteral("Material_id:3")).toBool());
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Work_Order WHERE Order_id = 40")).toInt(), 0);

    // A new tooth takes its row alone; the same tooth again is its one row, now with the entries.
    ASSERT_TRUE(saveApproval(40, Amount("7.0000"), 21, QStringLiteral("Material_id:3;Work_Type:1")).toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT GumCount FROM Orders WHERE Order_id = 40")).toDouble(), 2.0);
    ASSERT_TRUE(saveApproval(40, Amount("7.0000"), 21, QStringLiteral("Material_id:3;Work_Type:2")).toBool());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) || ':' || Work_Type || ':' || Remarks || ':' || User_id "
                                    "FROM Work_Order WHERE Order_id = 40"))
                  .toString(),
              QStringLiteral("1:2:shade:%1").arg(adminId));
    EXPECT_EQ(stored(QStringLiteral("SELECT GumCount || ':' || EmaxType FROM Orders WHERE Order_id = 40")).toString(),
              QStringLiteral("7.0:E"));
    EXPECT_FALSE(saveApproval(31, Amount("7.0000"), 12, QStringLiteral("Material_id:3")).toBool())
        << "a delivered order's teeth stay";
    EXPECT_TRUE(Bilingual(admin->errorMessage()));
}

// The rows behind a delivered order's total stay: the administrator's writers of an order's lab
// tests and dated steps refuse a delivered order in both languages and store nothing, and an
// order still to be delivered takes only a stamp of the clock and the calendar.
TEST_P(OrderRowsServedTest, ADeliveredOrdersLabTestsAndStepsStay)
{
    const auto write = [&](const char *method, const QList<RemoteValue> &args) {
        return errorOf([&] { admin->call(QLatin1String(method), args); });
    };
    const QString before = orderRows();
    const struct {
        const char *method;
        QList<RemoteValue> args;
    } delivered[] = {
        {"InsertLabTestDetail", {Int(1), Int(31), Int(900), Int(20260310), Int(adminId)}},
        {"InsertLabTestDetail", {Int(2), Int(31), Int(900), Int(20260310), Int(adminId)}},
        {"InsertOrderDetail", {Int(3), Int(31), Int(900), Int(20260310), Int(0), Int(adminId)}},
        {"InsertOrderDetail2", {Int(4), Int(31), Int(900), Int(20260310), Int(0), Int(adminId)}},
    };
    for (const auto &call : delivered) {
        SCOPED_TRACE(call.method);
        const QString refusal = write(call.method, call.args);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Order 31 is delivered"))) << refusal.toStdString();
        EXPECT_TRUE(Bilingual(refusal)) << refusal.toStdString();
    }
    EXPECT_EQ(orderRows(), before);

    const struct {
        const char *what;
        int time;
        int date;
    } stamps[] = {{"no date", 900, 0}, {"30 February", 900, 20250230}, {"no time of day", 2400, 20260310}};
    for (const auto &stamp : stamps) {
        SCOPED_TRACE(stamp.what);
        for (const QString &refusal :
             {write("InsertOrderDetail", {Int(3), Int(41), Int(stamp.time), Int(stamp.date), Int(0), Int(adminId)}),
              write("InsertLabTestDetail", {Int(1), Int(41), Int(stamp.time), Int(stamp.date), Int(adminId)})})
            EXPECT_TRUE(Bilingual(refusal)) << refusal.toStdString();
    }
    // Each type is one row of the order, so the order's step numbers are bounded by the types.
    for (const int type : {0, 5, 21, 26, 1000, 32767}) {
        SCOPED_TRACE(type);
        const QString refusal =
            write("InsertOrderDetail", {Int(type), Int(41), Int(900), Int(20260310), Int(0), Int(adminId)});
        EXPECT_TRUE(refusal.contains(QStringLiteral("step %1 is not one of them").arg(type))) << refusal.toStdString();
        EXPECT_TRUE(Bilingual(refusal)) << refusal.toStdString();
    }
    EXPECT_EQ(orderRows(), before);
    EXPECT_EQ(write("InsertOrderDetail", {Int(3), Int(41), Int(900), Int(20260310), Int(0), Int(adminId)}),
              QStringLiteral("(no error)"));
    EXPECT_EQ(write("InsertLabTestDetail", {Int(1), Int(41), Int(900), Int(20260310), Int(adminId)}),
              QStringLiteral("(no error)"));
    EXPECT_EQ(stored(QStringLiteral("SELECT (SELECT Trans_date FROM Order_Details WHERE Order_id = 41) || ' ' || "
                                    "(SELECT Test_date FROM LabTest_Details WHERE Order_id = 41)"))
                  .toString(),
              QStringLiteral("20260310 20260310"));
}

// An order with the chart's 32 teeth is delivered within the write turn; the figures are printed
// beside the bound, not held to it.
TEST_P(OrderRowsServedTest, AFullChartIsDeliveredWithinTheTurn)
{
    database().executeScript(QStringLiteral(
        "WITH RECURSIVE q(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM q WHERE n < 4), "
        "p(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < 8) "
        "INSERT OR IGNORE INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) "
        "SELECT 41, q.n * 10 + p.n, 3, 1 FROM q, p"));
    ASSERT_EQ(stored(QStringLiteral("SELECT count(*) FROM Work_Order WHERE Order_id = 41")).toInt(), 32);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(admin->call(QStringLiteral("SaveDelivery"), asStored(41, {})).toBool());
    const qint64 save = timer.restart();
    ASSERT_TRUE(admin->call(QStringLiteral("DeliverOrder"), asStored(41, {Int(0), Int(adminId)})).toBool())
        << admin->errorMessage().toStdString();
    const qint64 deliver = timer.elapsed();
    std::cout << "32 teeth: SaveDelivery " << save << " ms, DeliverOrder " << deliver
              << " ms (the write turn's bound: 200 ms)" << std::endl;
    EXPECT_EQ(stored(QStringLiteral("SELECT Order_StatusId FROM Orders WHERE Order_id = 41")).toInt(), 25);
}

// The order's counts are amounts within their bound in both work orders' saves, refused by the
// server's own check in both languages, never stored as NULL.
TEST_P(OrderRowsServedTest, CountsAreAmountsWithinTheirBound)
{
    const RemoteValue refused[] = {Text(QStringLiteral("nan")), Text(QStringLiteral("inf")),
                                   Text(QStringLiteral("1e300")), Text(QStringLiteral("-5")), Amount("-5.0000"),
                                   Amount("1000000000.0001"), RemoteValue::real(1e300)};
    for (const RemoteValue &count : refused) {
        SCOPED_TRACE(count.kind() == RemoteValue::Kind::Money ? count.toMoneyText().toStdString()
                     : count.kind() == RemoteValue::Kind::Text ? count.toText().toStdString()
                                                               : std::string("a double"));
        for (const QString &message : {refusal([&] { return savePreparation(40, 0, count); }),
                                       refusal([&] { return saveApproval(40, count, 0, QString()); })}) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("Orders.GumCount takes amounts from 0 to 1000000000")))
                << message.toStdString();
            EXPECT_TRUE(Bilingual(message)) << message.toStdString();
        }
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT GumCount FROM Orders WHERE Order_id = 40")).toDouble(), 2.0);
    ASSERT_TRUE(savePreparation(40, 0, Amount("1000000000.0000")).toBool()) << admin->errorMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT GumCount FROM Orders WHERE Order_id = 40")).toDouble(), 1e9);
}

INSTANTIATE_TEST_SUITE_P(Transports, OrderRowsServedTest,
                         ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const ::testing::TestParamInfo<RemoteTransport> &info) {
                             return info.param == RemoteTransport::Tcp ? std::string("Tcp") : std::string("Http");
                         });

} // namespace
