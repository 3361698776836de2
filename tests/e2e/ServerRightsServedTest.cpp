#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Delta.h"
#include "platform/db/Connection.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

// Each screen's right enforced by the real server: a user whose rights withhold it fails the
// call and changes nothing, whatever the client sends; the same call succeeds once the
// administrator gives that one right.
namespace {

constexpr int StaffId = 3;
constexpr int AdministratorsGroup = 1;
const QString StaffPassword = QStringLiteral("staff's pass");

RemoteValue Int(int value)
{
    return RemoteValue::integer(value);
}

RemoteValue Text(const QString &text)
{
    return RemoteValue::text(text);
}

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

RemoteValue L(const QString &text)
{
    return RemoteValue::text(EncodeLetterPairs(text));
}

// Every screen whose right a case below gives; the staff member holds a row for each.
const QStringList Screens{"SearchOrders_List", "LabWork_Order",   "ApprovalWork_Order", "Delivery_Order",
                          "New_Order",         "ReturnNew_Order", "Cash_Deposit",       "Stock_IN",
                          "Centers_List",      "Units_List",      "Drivers_List",       "Teeth_List"};

struct Right {
    QString screen; // empty: an administration flag
    QString action;
    int features = 0; // the account's flags
};

// The account text of the security methods: id, name, group and the six flags.
QString AccountText(int features)
{
    QStringList fields{QString::number(StaffId), QStringLiteral("Staff"), QString::number(AdministratorsGroup)};
    for (int bit = 0; bit < 6; ++bit)
        fields << ((features >> bit & 1) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return fields.join(QLatin1Char('|'));
}

// Every screen listed with no right, but the one given.
QString ScreensText(const Right &given)
{
    QStringList fields;
    for (const QString &screen : Screens) {
        fields << screen;
        for (const char *action : {"Open", "Add", "Edit", "Delete"})
            fields << (screen == given.screen && given.action == QLatin1String(action) ? QStringLiteral("TRUE")
                                                                                       : QStringLiteral("FALSE"));
    }
    return fields.join(QLatin1Char('|'));
}

class ServerRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        admin = login(QStringLiteral("Admin"), ServerProcess::AdminPassword);
        give({});
        ASSERT_EQ(admin->call("TUserSecurity", "SetUserPassword", {Int(StaffId), UL(StaffPassword)}).result,
                  RemoteValue::boolean(true));
        staff = login(QStringLiteral("Staff"), StaffPassword);
        database().executeScript(QStringLiteral(
            "INSERT INTO Orders (Order_id, Order_StatusId) VALUES (7, 6), (8, 6), (9, 2), (10, 6);"
            "INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'مركز', 'Centre');"
            "INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (8, 'وحدة 8', 'Unit 8'), (9, 'وحدة', 'Unit');"
            "INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (1, 'سائق', 'Driver');"
            "INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) VALUES (1, 'مادة', 'Material', 9);"
            "INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Order_id, Credits, Debits, Pay_method, "
            "user_id, "
            "Deleted) VALUES (3, 1, 20260101, 0, 50, 0, 0, 3, 0);"
            "INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits, Start_credits, Trans_debits, Trans_credits, "
            "End_debits, End_credits) VALUES (2026, 1, 0, 0, 50, 0, 50, 0);"));
    }

    std::unique_ptr<RemoteConnection> login(const QString &name, const QString &password)
    {
        auto session = server.connect(RemoteTransport::Tcp);
        const RemoteResult answer = session->call("TUserSecurity", "Login_User", {UL(name), UL(password)});
        EXPECT_EQ(answer.result, RemoteValue::boolean(true)) << name.toStdString();
        return session;
    }

    // The administrator rewrites the staff member's account with this one right.
    void give(const Right &right)
    {
        ASSERT_EQ(admin
                      ->call("TUserSecurity", "UpdateAccountInfo",
                             {Int(StaffId), UL(AccountText(right.features)), UL(ScreensText(right))})
                      .result,
                  RemoteValue::boolean(true));
        database().execute(QStringLiteral("UPDATE secUsers SET Parent_id = ?1 WHERE User_id = ?2"),
                           {AdministratorsGroup, StaffId});
    }

    db::Connection &database()
    {
        if (!m_database)
            m_database = std::make_unique<db::Connection>(server.databasePath());
        return *m_database;
    }

    QString stored(const QString &sql) { return database().scalar(sql).toString(); }

public:
    RemoteResult call(const char *method, const QList<RemoteValue> &args)
    {
        return staff->call("TMethodAdmin", method, args);
    }
    // A method that answers a failure value: its answer, or false when it threw.
    bool succeeds(const std::function<bool()> &attempt)
    {
        try {
            return attempt();
        } catch (const AppError &) {
            return false;
        }
    }
    QString staffError() { return call("ErrorMessage", {}).result.toText(); }

protected:
    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> admin;
    std::unique_ptr<RemoteConnection> staff;

private:
    std::unique_ptr<db::Connection> m_database;
};

struct RightCase {
    const char *what;
    Right right;
    // The attack, true when the server carried it out.
    std::function<bool(ServerRights &)> attempt;
    // What it changes in the database.
    const char *effect;
};

Delta DriverRename()
{
    const FieldDefs fields = {{"Driver_id", FieldType::Integer, 0, true, false, true},
                              {"Name_e", FieldType::String, 80}};
    return {fields,
            {{ChangeKind::Modify,
              {{"Driver_id", qlonglong(1)}},
              {{"Name_e", QStringLiteral("Driver")}},
              {{"Name_e", QStringLiteral("Renamed")}}}}};
}

const RightCase Cases[] = {
    {"delete an order",
     {"SearchOrders_List", "Delete"},
     [](ServerRights &t) {
         return t.call("DeleteOrder", {Int(7), Int(StaffId)}).result.toBool();
     },
     "SELECT count(*) FROM Orders WHERE Order_id = 7"},
    {"jump an order from its stage to closed",
     {"Delivery_Order", "Edit"},
     [](ServerRights &t) {
         return t
             .call("MoveOrder", {Int(10), Int(6), UL("Update Orders Set Order_StatusId = 25 Where Order_id = 10"),
                                 Int(25), Text({}), Int(StaffId)})
             .result.toBool();
     },
     "SELECT Order_StatusId || '/' || (SELECT count(*) FROM Order_History) FROM Orders WHERE Order_id = 10"},
    {"ask for a stage's approval",
     {"LabWork_Order", "Edit"},
     [](ServerRights &t) {
         return t
             .call("MoveOrder", {Int(8), Int(6), UL("Update Orders Set Order_StatusId = 7 Where Order_id = 8"), Int(7),
                                 Text({}), Int(StaffId)})
             .result.toBool();
     },
     "SELECT Order_StatusId || '/' || (SELECT count(*) FROM Order_History) FROM Orders WHERE Order_id = 8"},
    {"record a reception step in the history",
     {"New_Order", "Edit"},
     [](ServerRights &t) {
         return t.succeeds([&] {
             t.call("InsertOrderHistory", {Int(9), Int(2), Text({}), Int(StaffId)});
             return true;
         });
     },
     "SELECT count(*) FROM Order_History WHERE Order_id = 9"},
    {"insert an order with the next number",
     {"New_Order", "Add"},
     [](ServerRights &t) {
         return t.call("InsertWithNextID", {L("Orders"), L("Order_id"), UL({}),
                                            UL("Insert into Orders (Order_id, Order_StatusId) Values (?1, 1)")})
                    .result.toInt()
                > 0;
     },
     "SELECT count(*) FROM Orders"},
    {"register a new order in one save",
     {"New_Order", "Add"},
     [](ServerRights &t) {
         return t.call("SaveReception", {Int(0), RemoteValue::boolean(false), Int(1), Int(0), Text("5"), Int(0),
                                         Int(0), Text("1:930:20260102"), Int(StaffId)})
                    .result.toInt()
                > 0;
     },
     "SELECT count(*) FROM Orders"},
    {"record a return order's reception in one save",
     {"ReturnNew_Order", "Edit"},
     [](ServerRights &t) {
         return t.call("SaveReception", {Int(9), RemoteValue::boolean(true), Int(1), Int(0), Text("5"), Int(0),
                                         Int(1), Text("4:1000:20260102"), Int(StaffId)})
                    .result.toInt()
                > 0;
     },
     "SELECT Order_StatusId || '/' || (SELECT count(*) FROM Order_Details) FROM Orders WHERE Order_id = 9"},
    {"save a cash deposit",
     {"Cash_Deposit", "Add"},
     [](ServerRights &t) {
         return t.call("SaveVoucher", {Int(3), Int(0), Int(20260102), Int(900), Int(0), Int(0),
                                       RemoteValue::money("0.0000"), RemoteValue::money("10.0000"), Int(0), Text({}),
                                       Int(0), Text({}), Int(0), Text({}), Int(StaffId)})
                    .result.toInt()
                > 0;
     },
     "SELECT count(*) || '/' || total(Credits) FROM Vouchers"},
    {"delete a cash deposit",
     {"Cash_Deposit", "Delete"},
     [](ServerRights &t) {
         return t.succeeds([&] {
             return t.call("DeleteVoucher", {Int(3), Int(1), RemoteValue::boolean(false)}).result.toBool();
         });
     },
     "SELECT Deleted || '/' || (SELECT End_debits FROM Cash_ledger) FROM Vouchers WHERE Voucher_id = 1"},
    {"save a stock-in document",
     {"Stock_IN", "Add"},
     [](ServerRights &t) {
         return t.call("SaveStockDocument", {Int(1), Int(0), Int(20260102), Text({}), Text("1:5"), Int(StaffId)})
                    .result.toInt()
                > 0;
     },
     "SELECT count(*) FROM Stock_a"},
    {"rename a centre through Exec",
     {"Centers_List", "Edit"},
     [](ServerRights &t) {
         return t.call("Exec", {UL("UPDATE Centers SET Name_e = 'Taken' WHERE Center_id = 1")}).result.toBool();
     },
     "SELECT Name_e FROM Centers"},
    {"delete a unit through DeleteRecord",
     {"Units_List", "Delete"},
     [](ServerRights &t) {
         return t.call("DeleteRecord", {L("Units"), UL("Unit_id = 8")}).result.toBool();
     },
     "SELECT count(*) FROM Units"},
    {"rename a driver through a provider's delta",
     {"Drivers_List", "Edit"},
     [](ServerRights &t) {
         t.call("SetProviderSQLEncr", {L("Drivers_List"), UL("Select * From Drivers"), UL({})});
         t.call("GetProviderData", {Text("Drivers_List")});
         const QString answer = t.call("ApplyProviderUpdates",
                                       {Text("Drivers_List"), Text(QString::fromUtf8(DriverRename().toJson())), Int(0)})
                                    .result.toText();
         return ApplyResult::fromJsonObject(QJsonDocument::fromJson(answer.toUtf8()).object()).errors.isEmpty();
     },
     "SELECT Name_e FROM Drivers"},
    {"post to the cash ledger without a voucher",
     {{}, {}, 16},
     [](ServerRights &t) {
         return t.succeeds([&] {
             return t
                 .call("UpdateCashLedger",
                       {Int(20260101), RemoteValue::money("0.0000"), RemoteValue::money("1000.0000")})
                 .result.toBool();
         });
     },
     "SELECT End_debits || '/' || End_credits FROM Cash_ledger"},
    {"read the user log",
     {{}, {}, 32},
     [](ServerRights &t) {
         return t.succeeds([&] {
             t.call("DCount", {L("secLog"), UL({})});
             return true;
         });
     },
     nullptr},
};

TEST_F(ServerRights, EachRightIsRefusedWithheldAndHonouredGiven)
{
    for (const RightCase &test : Cases) {
        SCOPED_TRACE(test.what);
        const QString before = test.effect ? stored(QString::fromLatin1(test.effect)) : QString();
        give({});
        EXPECT_FALSE(test.attempt(*this));
        if (test.effect)
            EXPECT_EQ(stored(QString::fromLatin1(test.effect)), before);

        give(test.right);
        EXPECT_TRUE(test.attempt(*this)) << staffError().toStdString();
        if (test.effect)
            EXPECT_NE(stored(QString::fromLatin1(test.effect)), before);
    }
}

TEST_F(ServerRights, ARefusalNamesTheScreenAndRightInBothLanguagesAndIsLogged)
{
    EXPECT_FALSE(call("DeleteOrder", {Int(7), Int(StaffId)}).result.toBool());
    const QString text = staffError();
    EXPECT_TRUE(text.startsWith(QStringLiteral("No permission to delete order 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Delete\" of SearchOrders_List"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("لا توجد صلاحية"))) << text.toStdString();
    EXPECT_TRUE(server.logText().contains(QStringLiteral("Refused to user 3: No permission to delete order 7")));
}

// Tables that no screen writes: refused to every client, the administrator with every right too.
TEST_F(ServerRights, TablesThatOnlyTheServerWritesAreRefusedToEveryone)
{
    const char *attacks[] = {
        "DELETE FROM Vouchers",
        "UPDATE Order_History SET Status_id = 25",
        "INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (1, 7, 25)",
        "UPDATE Cash_ledger SET End_debits = 1000000",
        "DELETE FROM Cust_ledger",
        "DELETE FROM secLog",
        "INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (1, 1, 2, 0, 'forged')",
        "DELETE FROM Stock_b",
    };
    give({{}, {}, 63});
    for (const char *sql : attacks) {
        for (RemoteConnection *session : {admin.get(), staff.get()}) {
            EXPECT_FALSE(session->call("TMethodAdmin", "Exec", {UL(QString::fromLatin1(sql))}).result.toBool()) << sql;
        }
    }
    EXPECT_EQ(stored("SELECT count(*) FROM Vouchers"), QStringLiteral("1"));
    EXPECT_EQ(stored("SELECT End_debits FROM Cash_ledger"), QStringLiteral("50"));
}

// What a move may touch and record, whatever rights its user holds.
TEST_F(ServerRights, AMoveChangesOnlyItsOwnOrderAndRecordsOnlyWhereItWent)
{
    give({"LabWork_Order", "Edit"});
    struct Move {
        const char *what;
        const char *statements;
        int history;
    } moves[] = {
        {"another order moved too", "Update Orders Set Order_StatusId = 7 Where Order_id in (7, 8)", 7},
        {"a row of another order",
         "Update Orders Set Order_StatusId = 7 Where Order_id = 7; "
         "Update Orders Set Remarks = 'x' Where Order_id = 9",
         7},
        {"a history row without a move", "", 7},
        {"a history row of another status", "Update Orders Set Order_StatusId = 7 Where Order_id = 7", 12},
        {"a stage jumping past its approval", "Update Orders Set Order_StatusId = 12 Where Order_id = 7", 12},
    };
    for (const Move &move : moves) {
        EXPECT_FALSE(call("MoveOrder", {Int(7), Int(6), UL(QString::fromLatin1(move.statements)), Int(move.history),
                                        Text({}), Int(StaffId)})
                         .result.toBool())
            << move.what;
    }
    EXPECT_EQ(stored("SELECT group_concat(Order_StatusId || ':' || ifnull(Remarks, '-')) FROM (SELECT * FROM Orders "
                     "ORDER BY Order_id)"),
              QStringLiteral("6:-,6:-,2:-,6:-"));
    EXPECT_EQ(stored("SELECT count(*) FROM Order_History"), QStringLiteral("0"));
}

} // namespace

namespace {

// Statements outside a move change an order's status only within reception and the job order's
// approval, whatever screens' rights the user holds.
TEST_F(ServerRights, StatusesPastTheJobOrderChangeOnlyByMoves)
{
    give({"New_Order", "Edit"});
    const char *jumps[] = {
        "Update Orders Set Order_StatusId = 25 Where Order_id = 9",
        "Update Orders Set Order_StatusId = 7 Where Order_id = 9",
        "Insert into Orders (Order_id, Order_StatusId) Values (20, 22)",
    };
    for (const char *sql : jumps) {
        for (RemoteConnection *session : {admin.get(), staff.get()})
            EXPECT_FALSE(session->call("TMethodAdmin", "Exec", {UL(QString::fromLatin1(sql))}).result.toBool()) << sql;
    }
    EXPECT_EQ(stored("SELECT group_concat(Order_id || ':' || Order_StatusId) FROM (SELECT * FROM Orders ORDER BY "
                     "Order_id)"),
              QStringLiteral("7:6,8:6,9:2,10:6"));

    EXPECT_TRUE(call("Exec", {UL("Update Orders Set Order_StatusId = 4 Where Order_id = 9")}).result.toBool())
        << staffError().toStdString();
}

} // namespace
