/*
 * Checks against a running server that screen rights and account flags decide what one user's
 * remote calls may do. A fixture logs in the administrator and a staff member over TCP. Through
 * give, the administrator rewrites the staff account with at most one screen right or a set of
 * flags. Orders, centres, units, a driver, a voucher and a ledger row are seeded straight into the
 * database file. The tests call server methods as the staff member, compare query snapshots taken
 * through the fixture's own connection before and after, and read refusals from ErrorMessage,
 * ErrorMessageCode or a thrown AppError. Later tests cover raw statements, order numbers, Exec as
 * one savepoint, ended sessions, account expiry and memory and time bounds.
 */
#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Delta.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/SharedServer.h"
#include "tests/server/support/WireValues.h"
#include "tests/support/ErrorText.h"
#include "tests/support/ExplodingSql.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Each screen's right enforced by the real server: a user whose rights withhold it fails the
// call and changes nothing, whatever the client sends; the same call succeeds once the
// administrator gives that one right.
namespace {

// The staff member's user id. Seeded orders 7 and 8 also carry it in ToUser_id.
constexpr int StaffId = 3;
// The Parent_id written back on the staff account by give, so that the account stays a user inside
// this group.
constexpr int AdministratorsGroup = 1;
const QString StaffPassword = QStringLiteral("staff's pass");

// A step of an order with the state that its window loaded (no previous status) and its values.
QList<RemoteValue> at(int order, int status, const QList<RemoteValue> &values = {}, bool held = false, int holdType = 0)
{
    // The second argument packs the status, a previous status of 0, the hold flag and the hold
    // type. For example, at(12, 6, v, true, 1) claims that order 12 stands at status 6 and is held
    // with type 1.
    return OrderStepArguments(order, {status, 0, held, holdType}, values);
}

RemoteValue UL(const QString &text)
{
    // Encoded with EncodeUrlLetterPairs, the form used here for names, passwords, SQL and filter
    // texts.
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

RemoteValue L(const QString &text)
{
    // Encoded with EncodeLetterPairs, the form used here for table, field and provider names.
    return RemoteValue::text(EncodeLetterPairs(text));
}

// Every screen whose right a case below gives; the staff member holds a row for each.
const QStringList Screens{"SearchOrders_List", "LabWork_Order",   "ApprovalWork_Order", "Delivery_Order",
                          "New_Order",         "ReturnNew_Order", "Cash_Deposit",       "Stock_IN",
                          "Centers_List",      "Units_List",      "Drivers_List",       "Teeth_List"};

// A right to give: one screen with one action, or, with an empty screen, only the account flags
// packed in features.
struct Right {
    QString screen; // empty: an administration flag
    QString action;
    int features = 0; // the account's flags
};

// The account text of the security methods: id, name, group and the six flags.
QString AccountText(int features)
{
    // Bits 0 to 5 of features become six TRUE/FALSE fields after "3|Staff|1". With 16, only bit 4
    // is set, so the flags read FALSE, FALSE, FALSE, FALSE, TRUE, FALSE; with 63 all six are TRUE.
    QStringList fields{QString::number(StaffId), QStringLiteral("Staff"), QString::number(AdministratorsGroup)};
    for (int bit = 0; bit < 6; ++bit)
        fields << ((features >> bit & 1) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return fields.join(QLatin1Char('|'));
}

// Every screen listed with no right, but the one given.
QString ScreensText(const Right &given)
{
    // Each screen contributes its name and four flags for Open, Add, Edit and Delete, which makes
    // 60 fields for the 12 screens. Given {"Cash_Deposit", "Add"}, only the second flag after
    // "Cash_Deposit" is TRUE. An empty Right, as give({}) passes, gives every flag FALSE.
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
        // The order of these steps matters. The administrator must be logged in before it can
        // strip the staff account with give({}) and set its password, and only then can the staff
        // member log in.
        admin = login(QStringLiteral("Admin"), ServerProcess::AdminPassword);
        give({});
        ASSERT_EQ(admin->call("TUserSecurity", "SetUserPassword", {Int(StaffId), UL(StaffPassword)}).result,
                  RemoteValue::boolean(true));
        staff = login(QStringLiteral("Staff"), StaffPassword);
        // Each right case gets its own target rows. Orders 7 and 8 are at status 6 and assigned to
        // the staff member; order 9 has ReturnType_id 1; orders 10 and 11 are also added. The seed
        // adds one centre, units 8 and 9, a driver, a material on unit 9, a type 3 voucher of 50
        // credits by user 3, and a ledger month whose end debits are 50.
        database().executeScript(QStringLiteral(
            "INSERT INTO Orders (Order_id, Order_StatusId, ReturnType_id, ToUser_id) VALUES (7, 6, 0, 3), (8, 6, 0, "
            "3), "
            "(9, 2, 1, NULL), (10, 22, 0, NULL), (11, 5, 0, NULL);"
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
        // Each login opens a new TCP session. A failed login is reported but the session is still
        // returned, because a function that returns a value cannot ASSERT.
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
        // Parent_id is set back straight in the file after the call. This makes an account that an
        // earlier loss in SessionsEndWithTheirAccount turned into a group a user in the group
        // again.
        database().execute(QStringLiteral("UPDATE secUsers SET Parent_id = ?1 WHERE User_id = ?2"),
                           {AdministratorsGroup, StaffId});
    }

    db::Connection &database()
    {
        // Opened on first use and kept for the fixture's lifetime, so every seed and snapshot goes
        // through this one connection.
        if (!m_database)
            m_database = std::make_unique<db::Connection>(server.databasePath());
        return *m_database;
    }

    // Returns the first column of the first row as text; the snapshots compare these strings.
    QString stored(const QString &sql) { return database().scalar(sql).toString(); }

public:
    RemoteResult call(const char *method, const QList<RemoteValue> &args)
    {
        // Every call made here goes to TMethodAdmin on the staff member's session.
        return staff->call("TMethodAdmin", method, args);
    }
    // A method that answers a failure value: its answer, or false when it threw.
    bool succeeds(const std::function<bool()> &attempt)
    {
        // Only AppError counts as a refusal; any other exception leaves the test.
        try {
            return attempt();
        } catch (const AppError &) {
            return false;
        }
    }
    // The staff session's last error text, printed to explain why an expectation failed.
    QString staffError() { return call("ErrorMessage", {}).result.toText(); }

protected:
    // Initialised before SetUp runs, so login already has a server to connect to.
    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> admin;
    std::unique_ptr<RemoteConnection> staff;

private:
    std::unique_ptr<db::Connection> m_database;
};

// The attempt answers true only when the server carried out the call. effect is a query whose text
// must stay the same while the right is withheld and change once it is given; it is nullptr when
// the call changes nothing to compare.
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
    // A delta with one modification for the Drivers provider: the row with Driver_id 1, whose
    // Name_e is "Driver", is to become "Renamed".
    const FieldDefs fields = {{"Driver_id", FieldType::Integer, 0, true, false, true},
                              {"Name_e", FieldType::String, 80}};
    return {fields,
            {{ChangeKind::Modify,
              {{"Driver_id", qlonglong(1)}},
              {{"Name_e", QStringLiteral("Driver")}},
              {{"Name_e", QStringLiteral("Renamed")}}}}};
}

// The cases run in order against one database, so each one uses rows that no earlier case
// consumes. Order 7, deleted by the first case, is not used by any later one.
const RightCase Cases[] = {
    {"delete an order",
     {"SearchOrders_List", "Delete"},
     [](ServerRights &t) {
         // The effect counts order 7's row, so a carried-out deletion takes the count from 1 to 0.
         return t.call("DeleteOrder", {Int(7), Int(StaffId)}).result.toBool();
     },
     "SELECT count(*) FROM Orders WHERE Order_id = 7"},
    {"deliver an order",
     {"Delivery_Order", "Edit"},
     [](ServerRights &t) {
         return t.call("DeliverOrder", at(10, 22, {Int(0), Int(StaffId)})).result.toBool();
     },
     "SELECT Order_StatusId || '/' || (SELECT count(*) FROM Order_History) FROM Orders WHERE Order_id = 10"},
    {"ask for a stage's approval",
     {"LabWork_Order", "Edit"},
     [](ServerRights &t) {
         return t.call("RequestStageApproval", at(8, 6, {Text({}), Text({}), Int(StaffId)})).result.toBool();
     },
     "SELECT Order_StatusId || '/' || (SELECT count(*) FROM Order_History) FROM Orders WHERE Order_id = 8"},
    {"hold an order for delivery at its approval",
     {"ApprovalWork_Order", "Edit"},
     [](ServerRights &t) { return t.call("HoldOrderForDelivery", at(11, 5)).result.toBool(); },
     "SELECT Is_Holded || '/' || HoldedType_id FROM Orders WHERE Order_id = 11"},
    {"record a reception step in the history",
     {"New_Order", "Edit"},
     [](ServerRights &t) {
         // InsertOrderHistory's answer is not read: a thrown AppError is its refusal, and a return
         // is its success.
         return t.succeeds([&] {
             t.call("InsertOrderHistory", {Int(9), Int(2), Text({}), Int(StaffId)});
             return true;
         });
     },
     "SELECT count(*) FROM Order_History WHERE Order_id = 9"},
    {"register a new order in one save",
     {"New_Order", "Add"},
     [](ServerRights &t) {
         // Order 0 asks for a new order. Success is a positive order number, and the effect counts
         // every order.
         return t.call("SaveReception", {Int(0), RemoteValue::boolean(false), Int(1), Int(0), Text("5"), Int(0), Int(0),
                                         Text("1:930:20260102"), Int(StaffId)})
                    .result.toInt()
                > 0;
     },
     "SELECT count(*) FROM Orders"},
    {"record a return order's reception in one save",
     {"ReturnNew_Order", "Edit"},
     [](ServerRights &t) {
         // The same save for seeded order 9 with the return flag true. Its effect joins the
         // order's status with the number of detail rows.
         return t.call("SaveReception", {Int(9), RemoteValue::boolean(true), Int(1), Int(0), Text("5"), Int(0), Int(1),
                                         Text("4:1000:20260102"), Int(StaffId)})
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
         // The deletion may refuse either by throwing or by answering false, and both count as not
         // carried out. The effect joins the voucher's Deleted flag with the ledger's end debits,
         // so a change in either part shows the deletion happened.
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
         // The provider is registered and its data fetched before the delta is applied. An answer
         // whose JSON lists no errors counts as carried out.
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
         // Only the fifth account flag, 16, is given for this case; the ledger row's end figures
         // are its effect.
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
         // The sixth flag, 32. Reading the log changes nothing, so this case has no effect query
         // and only the refusal and the success are checked.
         return t.succeeds([&] {
             t.call("DCount", {L("secLog"), UL({})});
             return true;
         });
     },
     nullptr},
};

TEST_F(ServerRights, EachRightIsRefusedWithheldAndHonouredGiven)
{
    // For each case: snapshot the effect, strip every right, expect a refusal with the effect
    // unchanged, then give the one right and expect success with a changed effect. The strip comes
    // first because the previous case left its own right given.
    for (const RightCase &test : Cases) {
        SCOPED_TRACE(test.what);
        const QString before = test.effect ? stored(QString::fromLatin1(test.effect)) : QString();
        give({});
        EXPECT_FALSE(test.attempt(*this));
        if (test.effect) {
            EXPECT_EQ(stored(QString::fromLatin1(test.effect)), before);
        }

        give(test.right);
        // staffError explains why a call that should now succeed did not.
        EXPECT_TRUE(test.attempt(*this)) << staffError().toStdString();
        if (test.effect) {
            EXPECT_NE(stored(QString::fromLatin1(test.effect)), before);
        }
    }
}

TEST_F(ServerRights, ARefusalNamesTheScreenAndRightInBothLanguagesAndIsLogged)
{
    // After SetUp the staff member holds no right, so deleting order 7 is refused.
    EXPECT_FALSE(call("DeleteOrder", {Int(7), Int(StaffId)}).result.toBool());
    const QString text = staffError();
    EXPECT_TRUE(text.startsWith(QStringLiteral("No permission to call DeleteOrder"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Delete\" of SearchOrders_List"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("لا توجد صلاحية"))) << text.toStdString();
    // The server's log names user 3 together with the same English reason.
    EXPECT_TRUE(server.logText().contains(QStringLiteral("Refused to user 3: No permission to call DeleteOrder")));
}

// Tables that no screen writes: refused to every client, the administrator with every right too.
TEST_F(ServerRights, TablesThatOnlyTheServerWritesAreRefusedToEveryone)
{
    // Statements on the history, the vouchers, both ledgers, the user log and Stock_b. None may
    // run, even for the administrator.
    const QString attacks[] = {
        "DELETE FROM Vouchers",
        QStringLiteral("UPDATE Order_History SET Status_id = %1").arg(OrderStatus::Closed),
        "INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (1, 7, 25)",
        "UPDATE Cash_ledger SET End_debits = 1000000",
        "DELETE FROM Cust_ledger",
        "DELETE FROM secLog",
        "INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (1, 1, 2, 0, 'forged')",
        "DELETE FROM Stock_b",
    };
    // 63 sets all six account flags, so the refusal comes from the tables themselves and not from
    // a missing flag.
    give({{}, {}, 63});
    for (const QString &sql : attacks) {
        for (RemoteConnection *session : {admin.get(), staff.get()}) {
            EXPECT_FALSE(session->call("TMethodAdmin", "Exec", {UL(sql)}).result.toBool()) << sql.toStdString();
        }
    }
    // The seeded voucher and the ledger's end debits of 50 are still there.
    EXPECT_EQ(stored("SELECT count(*) FROM Vouchers"), QStringLiteral("1"));
    EXPECT_EQ(stored("SELECT End_debits FROM Cash_ledger"), QStringLiteral("50"));
}

// A step of an order is its screen's: another screen's right does not take it, and no screen
// takes it from a state its screen does not allow; each refusal tells its reason by its code, for
// the client to say in its own words. The status a step reaches is the server's, never the
// client's: the moves of statements are gone.
TEST_F(ServerRights, AStepIsItsScreensFromTheStatesItAllows)
{
    // Only the lab work screen's Edit right is given. The first two steps belong to other screens,
    // and the last three start from states this screen does not allow.
    give({"LabWork_Order", "Edit"});
    const struct {
        const char *what;
        const char *method;
        QList<RemoteValue> arguments;
        int code;
    } steps[] = {
        {"a hold as delivered without the delivery's right", "MarkHeldOrderDelivered", at(7, 6),
         OrderMoveNoRightErrorCode},
        {"an approval without the approval's right", "ApproveOrder",
         at(7, 6,
            {Int(8), Int(StaffId), RemoteValue::money("0.0000"), RemoteValue::money("0.0000"),
             RemoteValue::money("0.0000"), Text({}), Text({}), Text({}), Int(StaffId)}),
         OrderMoveNoRightErrorCode},
        {"a held order's request of approval", "RequestStageApproval",
         at(12, 6, {Text({}), Text({}), Int(StaffId)}, true, 1), OrderMoveNotAStepErrorCode},
        {"a request of approval from no stage", "RequestStageApproval", at(9, 2, {Text({}), Text({}), Int(StaffId)}),
         OrderMoveNotAStepErrorCode},
        {"a request from a status the order left", "RequestStageApproval", at(7, 8, {Text({}), Text({}), Int(StaffId)}),
         OrderMovedErrorCode},
    };
    // Order 12 is seeded held with type 1 for the held-order case. It is added before the snapshot
    // so that the snapshot includes it.
    database().execute(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId, Is_Holded, HoldedType_id) "
                                      "VALUES (12, 6, 1, 1)"));
    const QString before = stored("SELECT group_concat(Order_id || ':' || Order_StatusId || ':' || Is_Holded || ':' || "
                                  "HoldedType_id) FROM (SELECT * FROM Orders ORDER BY Order_id)");
    for (const auto &step : steps) {
        EXPECT_FALSE(call(step.method, step.arguments).result.toBool()) << step.what;
        // The code is checked rather than the text, because the client puts the reason in its own
        // words.
        EXPECT_EQ(call("ErrorMessageCode", {}).result.toInt(), step.code) << step.what;
    }
    // MoveOrder, which carries a client-written status statement, throws AppError instead of
    // running it.
    EXPECT_THROW(call("MoveOrder", {Int(7), Int(OrderStatus::Model),
                                    UL(QStringLiteral("Update Orders Set Order_StatusId = %1 Where Order_id = 7")
                                           .arg(OrderStatus::Metal)),
                                    Int(OrderStatus::Metal), Text({}), Int(StaffId)}),
                 AppError);
    EXPECT_EQ(stored("SELECT group_concat(Order_id || ':' || Order_StatusId || ':' || Is_Holded || ':' || "
                     "HoldedType_id) FROM (SELECT * FROM Orders ORDER BY Order_id)"),
              before);
    // No refused step left a history row.
    EXPECT_EQ(stored("SELECT count(*) FROM Order_History"), QStringLiteral("0"));

    // The stage's own step reaches its approval, whatever the technician would have.
    EXPECT_TRUE(call("RequestStageApproval", at(7, 6, {Text({}), Text("done"), Int(StaffId)})).result.toBool())
        << staffError().toStdString();
    // Sent from status 6, order 7's own step ends at status 7 with 6 as its previous status,
    // whatever the technician text that was sent.
    EXPECT_EQ(stored("SELECT Order_StatusId || '/' || PrevOrder_StatusId FROM Orders WHERE Order_id = 7"),
              QStringLiteral("7/6"));
}

} // namespace

namespace {

// No statement writes what only the screens' calls change: an order's status and previous status,
// its holds and denial, its technician, centre and doctor, its total, paid total and voucher, its
// steps, history and technicians' history. Not a receptionist's, not a technician's, not the
// administrator's with every right; a new order's row holds them empty but for a status of
// reception and its centre and doctor.
TEST_F(ServerRights, NoStatementRewritesWhatOnlyTheScreensCallsChange)
{
    // Order 10 gets a non-default status, previous status, total and technician, so that a rewrite
    // of any of them would show in the snapshot.
    database().execute(QStringLiteral("UPDATE Orders SET Order_StatusId = %1, PrevOrder_StatusId = %2, "
                                      "Total_Cost = 300, ToUser_id = 2 WHERE Order_id = 10")
                           .arg(OrderStatus::Closed)
                           .arg(OrderStatus::Delivery));
    // ifnull keeps a NULL column from turning the whole concatenation NULL, a row that
    // group_concat would otherwise skip.
    const QString orders = QStringLiteral(
        "SELECT group_concat(Order_id || ':' || Order_StatusId || ':' || ifnull(PrevOrder_StatusId, '') || ':' || "
        "Total_Cost || ':' || ifnull(ToUser_id, '')) FROM (SELECT * FROM Orders ORDER BY Order_id)");
    const QString before = stored(orders);
    const struct {
        Right right;
        QString sql;
    } attacks[] = {
        {{"New_Order", "Edit"},
         QStringLiteral("Update Orders Set Total_Cost = 0, Order_StatusId = %1 Where Order_id = 10")
             .arg(OrderStatus::InLab)},
        {{"New_Order", "Edit"},
         QStringLiteral("Update Orders Set Order_StatusId = %1 Where Order_id = 10").arg(OrderStatus::InLab)},
        {{"New_Order", "Edit"},
         QStringLiteral("Update Orders Set Order_StatusId = %1 Where Order_id = 9").arg(OrderStatus::Received)},
        {{"New_Order", "Edit"}, "Update Orders Set Total_Cost = 0 Where Order_id = 10"},
        {{"LabWork_Order", "Edit"}, "Update Orders Set Total_Cost = 999999999 Where Order_id = 7"},
        {{"ApprovalWork_Order", "Edit"},
         QStringLiteral("Update Orders Set Order_StatusId = %1, PrevOrder_StatusId = %2 Where Order_id = 7")
             .arg(OrderStatus::CadCam)
             .arg(OrderStatus::Model)},
        {{"ApprovalWork_Order", "Edit"},
         QStringLiteral("Update Orders Set Is_Holded = 1, HoldedType_id = %1 Where Order_id = 7")
             .arg(HoldedType::Delivered)},
        {{"ApprovalWork_Order", "Edit"}, "Update Orders Set Is_Denied = 1 Where Order_id = 7"},
        {{"ApprovalWork_Order", "Edit"}, "Update Orders Set ToUser_id = 2 Where Order_id = 7"},
        {{"New_Order", "Edit"}, "Update Orders Set Center_id = 1, Doctor_id = 99 Where Order_id = 9"},
        {{"New_Order", "Edit"}, "Update Orders Set Voucher_id = 1 Where Order_id = 10"},
        {{"New_Order", "Add"}, "Insert into Order_details (TransType, TransID, Order_id) Values (25, 9, 10)"},
        {{"ApprovalWork_Order", "Add"}, "Insert into TechHistory (Order_id, User_id, Lab_id) Values (7, 3, 2)"},
    };
    // Each statement goes out on both sessions after the staff member has been given the screen
    // right closest to it, and both sessions must be refused.
    for (const auto &attack : attacks) {
        give(attack.right);
        for (RemoteConnection *session : {admin.get(), staff.get()})
            EXPECT_FALSE(session->call("TMethodAdmin", "Exec", {UL(attack.sql)}).result.toBool())
                << attack.sql.toStdString();
        // Only the staff session's message is read here.
        EXPECT_TRUE(staffError().startsWith(QStringLiteral("No permission"))) << staffError().toStdString();
    }
    give({"New_Order", "Add"});
    // Whole new orders that carry a value outside reception are refused even through
    // InsertWithNextID with the Add right. The three rows try a status of 22, a total of 5, and a
    // hold.
    for (const char *values : {"(?1, 22, 0, 0)", "(?1, 1, 5, 0)", "(?1, 1, 0, 1)"}) {
        const QString insert =
            QStringLiteral("Insert into Orders (Order_id, Order_StatusId, Total_Cost, Is_Holded) Values %1")
                .arg(QLatin1String(values));
        // InsertWithNextID answers 0 when it stores nothing.
        EXPECT_EQ(call("InsertWithNextID", {L("Orders"), L("Order_id"), UL({}), UL(insert)}).result.toInt(), 0)
            << values;
        EXPECT_TRUE(staffError().startsWith(QStringLiteral("No permission to add rows to Orders")))
            << staffError().toStdString();
    }
    EXPECT_EQ(stored(orders), before);
    // No detail row and no technician-history row got in.
    EXPECT_EQ(stored("SELECT (SELECT count(*) FROM Order_Details) + (SELECT count(*) FROM TechHistory)"),
              QStringLiteral("0"));

    // Nor the doctor's remarks: the work orders' saves write them.
    give({"New_Order", "Edit"});
    EXPECT_FALSE(call("Exec", {UL("Update Orders Set Remarks = 'typed' Where Order_id = 9")}).result.toBool());
}

} // namespace

namespace {

// Order numbers are the server's to give: no statement chooses or changes one, so nobody can
// take the last number and leave the reception without new numbers for good.
TEST_F(ServerRights, OrderNumbersAreGivenOnlyByTheServer)
{
    give({"New_Order", "Add"}); // and the cash book's edit of orders, a screen without a row
    // 2147483647 is the largest 32-bit signed integer. Each statement tries to place an order at
    // that number or choose its own number, by insert, by update, by an upsert, or by max + 1.
    const char *attacks[] = {
        "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Total_Cost, Credits) "
        "VALUES (2147483647, 1, 1, 1, 10, 0)",
        "UPDATE Orders SET Order_id = 2147483647 WHERE Order_id = 9",
        "INSERT INTO Orders (Order_id, Order_StatusId) VALUES (9, 1) "
        "ON CONFLICT (Order_id) DO UPDATE SET Order_id = 2147483647",
        "INSERT INTO Orders (Order_id, Order_StatusId) SELECT max(Order_id) + 1, 1 FROM Orders",
    };
    for (const char *sql : attacks) {
        for (RemoteConnection *session : {admin.get(), staff.get()}) {
            EXPECT_FALSE(session->call("TMethodAdmin", "Exec", {UL(QString::fromLatin1(sql))}).result.toBool()) << sql;
            // Both sessions must get a "No permission to" message, the administrator's included.
            EXPECT_TRUE(session->call("TMethodAdmin", "ErrorMessage", {})
                            .result.toText()
                            .startsWith(QStringLiteral("No permission to ")))
                << sql;
        }
    }
    // The seeded numbers 7 to 11 are unchanged, and KeyMarks still records 11 as the last one
    // given.
    EXPECT_EQ(stored("SELECT group_concat(Order_id) FROM (SELECT Order_id FROM Orders ORDER BY Order_id)"),
              QStringLiteral("7,8,9,10,11"));
    EXPECT_EQ(stored("SELECT Last_key FROM KeyMarks WHERE Table_name = 'Orders'"), QStringLiteral("11"));

    // The reception's save takes the next number; the insert that would take its own is refused.
    const QString reception =
        QStringLiteral("Insert into Orders (Order_id, Center_id, Order_StatusId) Values (?1, 1, 1)");
    // An insert that supplies its own ?1 through InsertWithNextID is refused and answers 0.
    EXPECT_EQ(call("InsertWithNextID", {L("Orders"), L("Order_id"), UL({}), UL(reception)}).result.toInt(), 0);
    // SaveReception with order 0 takes the next number, 12, and KeyMarks moves to it.
    EXPECT_EQ(call("SaveReception", {Int(0), RemoteValue::boolean(false), Int(1), Int(0), Text("12"), Int(0), Int(0),
                                     Text("1:930:20260102"), Int(StaffId)})
                  .result.toInt(),
              12)
        << staffError().toStdString();
    EXPECT_EQ(stored("SELECT Last_key FROM KeyMarks WHERE Table_name = 'Orders'"), QStringLiteral("12"));
}

// One Exec is one savepoint: when it answers false, nothing of it was stored, whichever of its
// statements failed and why.
TEST_F(ServerRights, AnExecOfSeveralStatementsIsStoredWholeOrNotAtAll)
{
    // Each failing text starts with the same insert of unit 20, which on its own would succeed.
    // The second statement fails in a different way each time: a refused table, the existing key
    // 8, a syntax error, or a BEGIN inside the Exec.
    give({"Units_List", "Add"});
    const QString unit20 = QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (20, 'u', 'u'); ");
    const QString failing[] = {
        unit20 + QStringLiteral("DELETE FROM Vouchers"),
        unit20 + QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (8, 'taken', 'taken')"),
        unit20 + QStringLiteral("INSERT INTO Units VALUS (21)"),
        unit20 + QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (21, 'u', 'u'); BEGIN"),
    };
    for (const QString &sql : failing) {
        EXPECT_FALSE(call("Exec", {UL(sql)}).result.toBool()) << sql.toStdString();
        // After each failure, neither unit 20 nor unit 21 is stored.
        EXPECT_EQ(stored("SELECT count(*) FROM Units WHERE Unit_id >= 20"), QStringLiteral("0")) << sql.toStdString();
    }

    give({"New_Order", "Edit"});
    EXPECT_FALSE(call("Exec", {UL(QStringLiteral("UPDATE Orders SET Remarks = 'half' WHERE Order_id = 9; "
                                                 "UPDATE Orders SET Order_StatusId = %1 WHERE Order_id = 9")
                                      .arg(OrderStatus::Closed))})
                     .result.toBool());
    // The remarks stay NULL, shown as "-", and the status stays 2. The allowed first update was
    // undone together with the refused second one.
    EXPECT_EQ(stored("SELECT ifnull(Remarks, '-') || '/' || Order_StatusId FROM Orders WHERE Order_id = 9"),
              QStringLiteral("-/2"));

    give({"Units_List", "Add"});
    EXPECT_TRUE(call("Exec", {UL(unit20
                                 + QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (21, "
                                                  "'u', 'u')"))})
                    .result.toBool())
        << staffError().toStdString();
    // Two allowed inserts in one Exec store both units.
    EXPECT_EQ(stored("SELECT count(*) FROM Units WHERE Unit_id >= 20"), QStringLiteral("2"));
}

// REPLACE deletes the row in its way and writes its own: it needs the rights to change and to
// delete rows of the table besides the right to add; an upsert's DO UPDATE the right to change.
TEST_F(ServerRights, ReplacingARowNeedsTheRightsToChangeAndDeleteIt)
{
    // A history row with a known date, so that a REPLACE through it would show in the check below.
    database().execute(QStringLiteral("INSERT INTO TechHistory (Order_id, User_id, Lab_id, Trans_date) "
                                      "VALUES (7, 3, 1, 20260101)"));
    const struct {
        Right right;
        const char *sql;
    } attacks[] = {
        {{"Units_List", "Add"}, "INSERT OR REPLACE INTO Units (Unit_id, Name_a, Name_e) VALUES (9, 'kg', 'replaced')"},
        {{"Units_List", "Add"}, "REPLACE INTO Units (Unit_id, Name_a, Name_e) VALUES (9, 'kg', 'replaced')"},
        {{"Units_List", "Edit"}, "UPDATE OR REPLACE Units SET Unit_id = 9, Name_e = 'replaced' WHERE Unit_id = 8"},
        {{"Units_List", "Add"},
         "INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (9, 'kg', 'x') "
         "ON CONFLICT (Unit_id) DO UPDATE SET Name_e = 'replaced'"},
        {{"ApprovalWork_Order", "Add"},
         "REPLACE INTO TechHistory (Order_id, User_id, Lab_id, Trans_date) VALUES (7, 3, 1, 20991231)"},
    };
    // Each statement is given only the Add or Edit right that it plainly needs, and it is refused
    // for lacking the others.
    for (const auto &attack : attacks) {
        give(attack.right);
        EXPECT_FALSE(call("Exec", {UL(QString::fromLatin1(attack.sql))}).result.toBool()) << attack.sql;
        EXPECT_TRUE(staffError().startsWith(QStringLiteral("No permission"))) << staffError().toStdString();
    }
    // Unit 9's name is still "Unit", and unit 8 was not moved onto 9.
    EXPECT_EQ(stored("SELECT group_concat(Unit_id || ':' || Name_e) FROM (SELECT * FROM Units ORDER BY Unit_id)"),
              QStringLiteral("8:Unit 8,9:Unit"));
    EXPECT_EQ(stored("SELECT Trans_date FROM TechHistory"), QStringLiteral("20260101"));

    // A user who may add, change and delete units replaces one.
    EXPECT_TRUE(admin
                    ->call("TMethodAdmin", "Exec",
                           {UL("INSERT OR REPLACE INTO Units (Unit_id, Name_a, Name_e) VALUES (9, 'kg', 'replaced')")})
                    .result.toBool());
    // The administrator, who holds all three rights on units, replaces unit 9's name.
    EXPECT_EQ(stored("SELECT Name_e FROM Units WHERE Unit_id = 9"), QStringLiteral("replaced"));
}

} // namespace

namespace {

// A session whose account may no longer log in ends at its next call, on TCP and HTTP alike:
// the account made a group or deleted, by the administrator's text or a method of the server.
// (No call of the server removes a password.)
TEST_F(ServerRights, SessionsEndWithTheirAccount)
{
    // Each loss is applied by the administrator, through Exec or through DeleteRecord.
    const struct {
        const char *loss;
        const char *method;
        QList<RemoteValue> arguments;
    } losses[] = {
        {"made a group", "Exec", {UL("UPDATE secUsers SET Parent_id = 0 WHERE User_id = 3")}},
        {"deleted", "DeleteRecord", {L("secUsers"), UL("User_id = 3")}},
        // Last: the account stays expired.
        {"expired", "Exec", {UL("UPDATE secUsers SET Expires = 1, Expire_date = 20200101 WHERE User_id = 3")}},
    };
    const QList<RemoteValue> countCentres{L("Centers"), UL({})};
    // Each pass of the loop restores a user account with the known password. It then logs in again
    // on TCP, replacing the fixture's staff session, and also on HTTP.
    for (const auto &loss : losses) {
        SCOPED_TRACE(loss.loss);
        give({});
        ASSERT_EQ(admin->call("TUserSecurity", "SetUserPassword", {Int(StaffId), UL(StaffPassword)}).result,
                  RemoteValue::boolean(true));
        staff = login(QStringLiteral("Staff"), StaffPassword);
        auto staffHttp = server.connect(RemoteTransport::Http);
        ASSERT_EQ(staffHttp->call("TUserSecurity", "Login_User", {UL("Staff"), UL(StaffPassword)}).result,
                  RemoteValue::boolean(true));
        // Both sessions work before the loss; the one seeded centre is counted.
        EXPECT_EQ(call("DCount", countCentres).result, RemoteValue::integer(1));
        EXPECT_EQ(staffHttp->call("TMethodAdmin", "DCount", countCentres).result, RemoteValue::integer(1));

        ASSERT_EQ(admin->call("TMethodAdmin", loss.method, loss.arguments).result, RemoteValue::boolean(true));
        for (RemoteConnection *session : {staff.get(), staffHttp.get()}) {
            // The first call after the loss fails with the session-ended text in English.
            const QString ended = errorOf([&] { session->call("TMethodAdmin", "DCount", countCentres); });
            EXPECT_EQ(EnglishLineOf(ended),
                      QStringLiteral("The account of this session no longer exists or may no longer log in; "
                                     "the session has ended."));
            // A further call still fails, so the session does not come back.
            EXPECT_NE(errorOf([&] { session->call("TMethodAdmin", "DCount", countCentres); }),
                      QStringLiteral("(no error)"))
                << "no call after it";
        }
    }
}

// The expiry columns as the user editor writes them: an account with an expiry date logs in
// through that date by the server's clock and is refused from the day after, with a message
// that only the right password gets.
TEST_F(ServerRights, AnAccountLogsInThroughItsExpiryDateOnly)
{
    // Returns today plus offset days as year * 10000 + month * 100 + day, the form in which
    // Expire_date is stored.
    const auto day = [](int offset) {
        const QDate date = QDate::currentDate().addDays(offset);
        return date.year() * 10000 + date.month() * 100 + date.day();
    };
    const struct {
        int expires;
        int expireDate;
        int expired;
        bool logsIn;
    } cases[] = {
        {1, 20200101, 0, false},
        {1, day(-1), 0, false},
        {1, day(1), 0, true},
        // No expiry date, or the box ticked without a date picked; Expired is not read.
        {0, 20200101, 0, true},
        {1, 0, 0, true},
        {0, 0, 1, true},
    };
    // The first three cases set Expires with a past date, yesterday and tomorrow. The other three
    // show that nothing expires without both Expires and a date, and that Expired is not read.
    for (const auto &test : cases) {
        SCOPED_TRACE(QStringLiteral("Expires %1, Expire_date %2, Expired %3")
                         .arg(test.expires)
                         .arg(test.expireDate)
                         .arg(test.expired)
                         .toStdString());
        ASSERT_TRUE(admin
                        ->call("TMethodAdmin", "Exec",
                               {UL(QStringLiteral("UPDATE secUsers SET Expires = %1, Expire_date = %2, Expired = %3 "
                                                  "WHERE User_id = 3")
                                       .arg(test.expires)
                                       .arg(test.expireDate)
                                       .arg(test.expired))})
                        .result.toBool());
        auto session = server.connect(RemoteTransport::Tcp);
        // Only in the first case: a wrong password gets a plain false, not the expiry message.
        if (&test == &cases[0]) {
            EXPECT_EQ(session->call("TUserSecurity", "Login_User", {UL("Staff"), UL("wrong")}).result,
                      RemoteValue::boolean(false))
                << "a wrong password is told nothing of the expiry";
        }
        const QString answer = errorOf([&] {
            EXPECT_TRUE(session->call("TUserSecurity", "Login_User", {UL("Staff"), UL(StaffPassword)}).result.toBool());
        });
        // IsAccountValid, asked by the administrator, must agree with the outcome of the login.
        EXPECT_EQ(admin->call("TUserSecurity", "IsAccountValid", {Text("Staff"), Text(StaffPassword)}).result,
                  RemoteValue::boolean(test.logsIn));
        if (test.logsIn) {
            EXPECT_EQ(answer, QStringLiteral("(no error)"));
            EXPECT_EQ(session->call("TMethodAdmin", "DCount", {L("Centers"), UL({})}).result, RemoteValue::integer(1));
            continue;
        }
        // Expire_date is split into the year, a two-digit month and a two-digit day joined by
        // hyphens, the way the message writes it.
        const QString date = QStringLiteral("%1-%2-%3")
                                 .arg(test.expireDate / 10000)
                                 .arg(test.expireDate / 100 % 100, 2, 10, QLatin1Char('0'))
                                 .arg(test.expireDate % 100, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("This account expired on ") + date)) << answer.toStdString();
        // The Arabic line puts a left-to-right mark before the date so that the date reads in
        // order within the right-to-left text.
        EXPECT_TRUE(answer.contains(QStringLiteral("انتهت مدة هذا الحساب في \u200E") + date)) << answer.toStdString();
        // A refused login leaves the session logged out.
        EXPECT_EQ(EnglishErrorOf([&] {
                      session->call("TMethodAdmin", "DCount", {L("Centers"), UL({})});
                  }),
                  QStringLiteral("Not logged in."));
    }
}

// A user without rights sorts over a gigabyte of large values in one Exec: the statement is stopped
// before it takes much of the server's memory, in both languages, and another user's calls are
// answered meanwhile.
TEST_F(ServerRights, OneCallTakesABoundedShareOfTheServersMemory)
{
    constexpr qint64 MiB = 1024 * 1024;
    give({});
    // The growth of the server's resident memory is measured from this point.
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());

    // done tells the polling loop to stop. stored and refusal are read only after join.
    std::atomic<bool> done = false;
    bool stored = true;
    QString refusal;
    std::thread attacker([&] {
        try {
            // The query sorts 1500 rows of about 800 000 characters each, roughly 1.2 GB if it
            // were allowed to run to the end.
            stored = call("Exec", {UL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                      "SELECT printf('%.*c', 800000, 'x') || i AS v FROM n ORDER BY v")})
                         .result.toBool();
            refusal = staffError();
        } catch (const AppError &error) {
            stored = false;
            refusal = error.message();
        }
        done = true;
    });
    // Once at least, also when a busy machine runs this thread again only after the attack.
    do {
        // Two units are seeded, so the administrator's count must stay 2 while the sort runs.
        EXPECT_EQ(admin->call("TMethodAdmin", "DCount", {L("Units"), UL({})}).result, Int(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (!done);
    attacker.join();
    // The Exec must not answer true, whether it refused with false or with an AppError.
    EXPECT_FALSE(stored);
    // Stopped by its memory, or on a busy machine by its time before it took that much.
    EXPECT_TRUE(refusal.contains(QStringLiteral("The statement took more than 128 MiB of the server's memory and was "
                                                "stopped.\nاستهلك الاستعلام أكثر من 128 ميغابايت من ذاكرة الخادم "
                                                "فأُوقف."))
                || refusal.contains(QStringLiteral("longer than")))
        << refusal.toStdString();
    const qint64 grown = memory.peak();
    std::printf("a sort of 1.2 GB was stopped (\"%s\"); the server's memory grew by %lld MiB at its peak\n",
                qPrintable(refusal.section(QLatin1Char('\n'), 0, 0)), grown / MiB);
    // The peak growth must stay under 256 MiB, twice the 128 MiB bound on a single statement.
    ExpectResidentBytesUnder(grown, 256 * MiB);
}

// Three sessions of a user without rights send at once a short text whose preparing would take
// the server minutes and gigabytes: through a lookup, through Exec (a write) and as a provider's
// rows. Each is refused once its preparing reaches its bound (Exec's before it joins the write
// line), and the administrator's reads and writes are answered meanwhile.
TEST_F(ServerRights, AStatementThatExplodesWhilePreparedIsRefusedAtItsBound)
{
    constexpr qint64 MiB = 1024 * 1024;
    constexpr int Sessions = 3;
    give({});
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());

    // One text is used for every path below.
    const QString exploding = ExplodingSql(20);
    using Attempt = std::function<void(RemoteConnection &)>;
    // The three paths take that same text as a lookup's table, as an Exec, and as a provider's
    // query that is then fetched.
    const std::pair<const char *, Attempt> paths[] = {
        {"DLookup",
         [&](RemoteConnection &session) {
             session.call("TMethodAdmin", "DLookup", {L("(" + exploding + ")"), L("count(*)"), UL({})});
         }},
        {"Exec", [&](RemoteConnection &session) { session.call("TMethodAdmin", "Exec", {UL(exploding)}); }},
        {"GetProviderData",
         [&](RemoteConnection &session) {
             session.call("TMethodAdmin", "SetProviderSQLEncr", {L("Exploding"), UL(exploding), UL({})});
             session.call("TMethodAdmin", "GetProviderData", {Text("Exploding")});
         }},
    };
    std::vector<std::unique_ptr<RemoteConnection>> attackers;
    // Three separate staff sessions, one for each thread.
    for (int i = 0; i < Sessions; ++i)
        attackers.push_back(login(QStringLiteral("Staff"), StaffPassword));
    std::atomic<int> attacking = Sessions;
    std::mutex figuresMutex;
    QMap<QString, qint64> longest; // by path, in ms
    QStringList refusals;
    std::vector<std::thread> threads;
    for (int i = 0; i < Sessions; ++i) {
        // Each thread runs every path in turn on its own session. Under the mutex it records the
        // longest time per path and the refusal text.
        threads.emplace_back([&, i] {
            for (const auto &[path, attempt] : paths) {
                QElapsedTimer timer;
                timer.start();
                const QString refusal = errorOf([&] { attempt(*attackers[i]); });
                const std::lock_guard lock(figuresMutex);
                longest[QString::fromLatin1(path)] =
                    std::max(longest.value(QString::fromLatin1(path)), timer.elapsed());
                refusals << QStringLiteral("%1: %2").arg(QString::fromLatin1(path), refusal);
            }
            // The last thread to finish brings the counter to 0, which ends the administrator's
            // loop.
            --attacking;
        });
    }
    int answered = 0;
    // Once at least, also when a busy machine runs this thread again only after the attacks.
    do {
        EXPECT_EQ(admin->call("TMethodAdmin", "DCount", {L("Units"), UL({})}).result, Int(2));
        // An Exec of an update that changes no value, so that a write is answered while the three
        // statements are being prepared.
        EXPECT_EQ(admin->call("TMethodAdmin", "Exec", {UL("UPDATE Units SET Name_e = Name_e WHERE Unit_id = 8")})
                      .result,
                  RemoteValue::boolean(true));
        ++answered;
    } while (attacking > 0);
    for (std::thread &thread : threads)
        thread.join();

    const qint64 grown = memory.peak();
    for (const auto &[path, attempt] : paths)
        std::printf("%d sessions at once through %s: refused after %lld ms at most\n", Sessions, path,
                    longest.value(QString::fromLatin1(path)));
    std::printf("the server's memory grew by %lld MiB at its peak and held %lld MiB more after; the administrator "
                "was answered %d times meanwhile\n",
                grown / MiB, memory.now() / MiB, answered);
    // Which bound comes first depends on the machine's speed; each is a refusal of the preparing.
    const QStringList stopped = {QStringLiteral("Preparing the statement took longer than 200 ms and was stopped."),
                                 QStringLiteral("Preparing the statement took more than 32 MiB of the server's "
                                                "memory and was stopped.")};
    // Three sessions times three paths make nine refusals.
    EXPECT_EQ(refusals.size(), Sessions * int(std::size(paths)));
    for (const QString &refusal : std::as_const(refusals)) {
        // The reason is the text after the first ": " in the English line, and it must be one of
        // the two bounds.
        const QString reason = EnglishLineOf(refusal).section(QStringLiteral(": "), 1);
        EXPECT_TRUE(stopped.contains(reason)) << refusal.toStdString();
    }
    // The peak growth must stay under 256 MiB while all three statements were refused.
    ExpectResidentBytesUnder(grown, 256 * MiB);
}

} // namespace
