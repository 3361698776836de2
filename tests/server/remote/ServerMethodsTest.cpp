#include "server/remote/ServerMethods.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "server/remote/SessionGate.h"
#include "server/remote/SessionWriteRules.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/UserSecurity.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace {

// A new database, open as the server opens its own.
class ServerMethods : public ::testing::Test
{
protected:
    ServerMethods()
    {
        createDatabase(folder.filePath("Lab.db"));
        dm.Conn.Open(folder.filePath("Lab.db"));
    }

    TempFolder folder;
    TDM dm;
};

// A call that writes alone and leaves its transaction open (a fault of its own code) has it
// rolled back, so the write lock is free for the next call.
TEST_F(ServerMethods, NoCallLeavesATransactionOpen)
{
    ServerMethodTable table(dm.Conn);
    // The probe needs no login: its user has no password, which ends a logged-in session.
    static constexpr RemoteMethod<WireForm::Boolean> Probe{"TMethodAdmin", "GetVersion"};
    table.addMethod(Probe, MethodNeed::noLogin(), [this](RemoteCallContext &call) {
        ASSERT_TRUE(dm.Conn.Exec("BEGIN; INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a')"));
        if (call.boolArg(0))
            throw AppError("failed inside the transaction");
    });
    const RemoteDispatcher dispatcher = table.takeDispatcher();
    // A user of every screen's rights: the probe's insert is a screen's write.
    ASSERT_TRUE(dm.Conn.Exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (2, 1, 'Admin', 0)"));
    RemoteSession session("probe");
    session.setLoggedInUser(2);

    for (const bool fails : {false, true}) {
        const RemoteReply reply =
            dispatcher.dispatch(session, {1, "TMethodAdmin", "GetVersion", {RemoteValue::boolean(fails)}}, {});
        EXPECT_EQ(reply.failure.has_value(), fails);
        EXPECT_FALSE(dm.Conn.connection()->inTransaction()) << "fails: " << fails;
        EXPECT_EQ(dm.Conn.DCount("Centers", ""), 0) << "fails: " << fails;
    }
}

// A batched call answers once its writes are committed; one that fails leaves none of them.
TEST_F(ServerMethods, ABatchedCallAnswersWhenItsWritesAreStored)
{
    ServerMethodTable table(dm.Conn);
    static constexpr RemoteMethod<WireForm::Integer, WireForm::Boolean> Probe{"TMethodAdmin", "Exec"};
    table.addBatched(Probe, MethodNeed::login(), [this](RemoteCallContext &call) {
        ASSERT_TRUE(dm.Conn.connection()->inTransaction()) << "inside the batch";
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (%1, 'a', 'a')")
                                     .arg(call.intArg(0))));
        if (call.boolArg(1))
            throw AppError("failed after writing");
    });
    const RemoteDispatcher dispatcher = table.takeDispatcher();
    ASSERT_TRUE(dm.Conn.Exec(
        "INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) VALUES (2, 1, 'Admin', 'hash', 0)"));
    RemoteSession session("probe");
    session.setLoggedInUser(2);

    for (const bool fails : {true, false}) {
        const RemoteReply reply = dispatcher.dispatch(
            session, {1, "TMethodAdmin", "Exec", {RemoteValue::integer(fails ? 1 : 2), RemoteValue::boolean(fails)}},
            {});
        EXPECT_EQ(reply.failure.has_value(), fails);
    }
    db::Connection reader(folder.filePath("Lab.db"));
    EXPECT_EQ(reader.scalar("SELECT group_concat(Center_id) FROM Centers").toString(), QStringLiteral("2"))
        << "the failed call's write is gone and the other's is committed";
}

// The calls that write in batches are the screens' everyday writes that docs/write-path.md
// names; every other served call writes alone.
TEST_F(ServerMethods, TheServedBatchedCallsAreTheScreensEverydayWrites)
{
    ServerMethodTable table(dm.Conn);
    AddMethodAdminMethods(table);
    registerUserSecurity(table, dm.Conn);

    QSet<QString> expected;
    for (const char *method :
         {"Exec", "InsertWithNextID", "DeleteRecord", "ApplyProviderUpdates", "InsertOrderHistory",
          "SaveApprovalEntries", "ApproveOrder", "HoldOrderForDelivery", "DenyOrder", "SendOrderBack",
          "SaveTeethRemarks", "RequestStageApproval", "HandHeldOrderToApproval", "SaveDelivery", "CallDeliveryDriver",
          "DeliverOrder", "MarkHeldOrderDelivered", "SendDeliveryBack", "AttachOrderVoucher",
          "SaveReception", "SavePatientWorkOrder", "SavePreparation", "SavePatientPhoto", "DeleteOrder",
          "InsertOrderDetail",
          "InsertOrderDetail2", "InsertLabTestDetail", "UpdateCustLedger", "UpdateCashLedger", "DeleteVoucher",
          "SaveVoucher", "SaveStockDocument", "DeleteStockDocument"})
        expected.insert(QStringLiteral("TMethodAdmin.") + QLatin1String(method));
    EXPECT_EQ(table.batchedCalls(), expected);
}

// An Exec whose statements all only read writes nothing, so it runs as a read: a writer that holds
// the write turn meanwhile keeps it waiting no more than any other reader. An Exec that writes
// takes its turn once the writer is done.
TEST_F(ServerMethods, AnExecThatOnlyReadsHoldsNoWriteTurn)
{
    ServerMethodTable table(dm.Conn);
    AddMethodAdminMethods(table);
    const RemoteDispatcher dispatcher = table.takeDispatcher();
    ASSERT_TRUE(dm.Conn.Exec(
        "INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) VALUES (2, 1, 'Admin', 'hash', 0)"));
    RemoteSession session("probe");
    session.setLoggedInUser(2);
    const auto exec = [&](const QString &sql) {
        const RemoteReply reply =
            dispatcher.dispatch(session, {1, "TMethodAdmin", "Exec", {RemoteValue::text(EncodeUrlLetterPairs(sql))}},
                                {});
        return reply.failure ? reply.failure->message : reply.result.toBool() ? QStringLiteral("stored") : QString();
    };

    std::latch holding(1);
    std::latch done(1);
    std::thread writer([&] {
        const auto connection = dm.Conn.factory().connection();
        db::Transaction transaction(*connection);
        connection->execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a')"));
        holding.count_down();
        done.wait();
        transaction.commit();
    });
    holding.wait();
    for (const QString &sql : {QStringLiteral("SELECT count(*) FROM Centers"),
                               QStringLiteral("SELECT 1; SELECT Name_e FROM Centers WHERE Center_id = 1")})
        EXPECT_EQ(exec(sql), QStringLiteral("stored")) << sql.toStdString();
    done.count_down();
    writer.join();
    EXPECT_EQ(exec(QStringLiteral("SELECT 1; INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (2, 'b', 'b')")),
              QStringLiteral("stored"));
    EXPECT_EQ(dm.Conn.DCount("Centers", ""), 2);
}

// A transaction whose first read is the rights check of its first write: another
// session's write in between must not make that write fail on a stale snapshot.
TEST_F(ServerMethods, RightsReadInsideATransactionLeaveItsSnapshotAlone)
{
    db::Connection otherSession(folder.filePath("Lab.db"));

    ServerMethodTable table(dm.Conn);
    bool inserted = false;
    table.addMethod(MethodAdminCalls::GetVersion, MethodNeed::noLogin(), [&](RemoteCallContext &) {
        ASSERT_TRUE(dm.Conn.Exec("BEGIN"));
        const auto connection = dm.Conn.connection();
        EXPECT_TRUE(SessionWriteRules::current()->rights(*connection).exists);
        otherSession.execute("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (2, 'b', 'b')");
        inserted = dm.Conn.Exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a'); COMMIT");
        EXPECT_TRUE(inserted) << dm.Conn.ErrorMessage().toStdString();
    });
    const RemoteDispatcher dispatcher = table.takeDispatcher();
    ASSERT_TRUE(
        dm.Conn.Exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (2, 1, 'Clerk', 0)"));
    RemoteSession session("probe");
    session.setLoggedInUser(2);

    const RemoteReply reply = dispatcher.dispatch(session, {1, "TMethodAdmin", "GetVersion", {}}, {});
    EXPECT_FALSE(reply.failure.has_value()) << reply.failure->message.toStdString();
    EXPECT_TRUE(inserted);
    EXPECT_EQ(dm.Conn.DCount("Centers", ""), 2);
}

// An expiry date passes without any write to the accounts: a session whose account the day's
// check let through is checked again on the next day, and ends then.
TEST_F(ServerMethods, ASessionEndsOnTheDayAfterItsAccountsExpiryDate)
{
    ASSERT_TRUE(dm.Conn.Exec("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features, Expires, "
                             "Expire_date) VALUES (2, 1, 'Clerk', 'hash', 0, 1, 20260310)"));
    RemoteSession session("probe");
    session.setLoggedInUser(2);

    EXPECT_NO_THROW(EndSessionOfLostAccount(session, dm.Conn, 20260310));
    EXPECT_NO_THROW(EndSessionOfLostAccount(session, dm.Conn, 20260310));
    EXPECT_EQ(session.loggedInUser(), 2);
    EXPECT_THROW(EndSessionOfLostAccount(session, dm.Conn, 20260311), AppError);
    EXPECT_FALSE(session.loggedInUser());
}

} // namespace
