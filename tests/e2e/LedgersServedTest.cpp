/*
 * End-to-end tests of the ledger methods of TMethodAdmin: postings through UpdateCustLedger and
 * UpdateCashLedger, and the balances read back by CustBalance, CustBalanceStr and CashAmount. Each
 * test takes a fresh server from SharedServer, adds Centers row 7 straight into its database, then
 * logs in as the administrator through AdminSession. The second test runs over HTTP and breaks the
 * database under the running server, first with a trigger and then by dropping the ledger tables,
 * to check how failures reach the caller.
 */
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/server/support/WireValues.h"

#include <gtest/gtest.h>

namespace {

// Connects on the given transport and logs in with the name and password encoded by
// EncodeUrlLetterPairs; any answer but true throws AppError, so a test never goes on with an
// anonymous session.
std::unique_ptr<RemoteConnection> AdminSession(const ServerProcess &server, RemoteTransport transport)
{
    auto client = server.connect(transport);
    const RemoteValue loggedIn = client
                                     ->call("TUserSecurity", "Login_User",
                                            {RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                                             RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))})
                                     .result;
    if (loggedIn != RemoteValue::boolean(true))
        throw AppError(QStringLiteral("The administrator could not log in."));
    return client;
}

TEST(LedgersServedTest, PostingsCarryForwardAndTheBalancesAreRead)
{
    ServerProcess &server = SharedServer::Fresh();
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'b')"));
    const auto client = AdminSession(server, RemoteTransport::Tcp);
    const auto call = [&client](const char *method, const QList<RemoteValue> &args) {
        return client->call("TMethodAdmin", method, args).result;
    };

    EXPECT_EQ(call("CashAmount", {}), Amount("0.0000"));
    // The dates are posted out of order, and each posting goes to both the customer ledger and the
    // cash ledger.
    for (const auto &[date, debits, credits] :
         {std::tuple{20131021, "100.0000", "0.0000"}, std::tuple{20131105, "0.0000", "150.0000"},
          std::tuple{20131030, "30.0000", "0.0000"}}) {
        EXPECT_EQ(call("UpdateCustLedger", {Int(7), Int(date), Amount(debits), Amount(credits)}),
                  RemoteValue::boolean(true));
        EXPECT_EQ(call("UpdateCashLedger", {Int(date), Amount(debits), Amount(credits)}), RemoteValue::boolean(true));
    }
    // Through October the debits of 21 and 30 October give 100 + 30 = 130; by December the 150
    // credit of 5 November gives 130 - 150 = -20.
    EXPECT_EQ(call("CustBalance", {Int(7), Int(2013), Int(10)}), Amount("130.0000"));
    EXPECT_EQ(call("CustBalance", {Int(7), Int(2013), Int(12)}), Amount("-20.0000"));
    // The balance of -20 comes back as the text "20 Creditor".
    EXPECT_EQ(call("CustBalanceStr", {Int(7), Int(0), Int(0)}), RemoteValue::text(QStringLiteral("20 Creditor")));
    EXPECT_EQ(call("CashAmount", {}), Amount("-20.0000"));
}

// A posting that the database refuses answers false and keeps the database's text; a read that
// fails is the call's error, never a balance of 0.
TEST(LedgersServedTest, AFailedPostingOrReadReachesTheCallerWithItsText)
{
    ServerProcess &server = SharedServer::Fresh();
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'b')"));
    const auto client = AdminSession(server, RemoteTransport::Http);
    const auto call = [&client](const char *method, const QList<RemoteValue> &args) {
        return client->call("TMethodAdmin", method, args).result;
    };
    // Answers "answered" when the call returns and the AppError's text when it throws, so the loop
    // below can tell a returned balance from an error.
    const auto failure = [&call](const char *method, const QList<RemoteValue> &args) {
        try {
            call(method, args);
            return QStringLiteral("answered");
        } catch (const AppError &error) {
            return error.message();
        }
    };

    // The trigger aborts every insert into Cust_ledger with this text, while Cash_ledger stays
    // writable.
    database.execute(QStringLiteral("CREATE TRIGGER audit_lock BEFORE INSERT ON Cust_ledger "
                                    "BEGIN SELECT RAISE(ABORT, 'the ledgers are locked for the audit'); END"));
    EXPECT_EQ(call("UpdateCustLedger", {Int(7), Int(20131021), Amount("100.0000"), Amount("0.0000")}),
              RemoteValue::boolean(false));
    EXPECT_TRUE(call("ErrorMessage", {}).toText().contains(QStringLiteral("the ledgers are locked for the audit")));
    EXPECT_EQ(call("UpdateCashLedger", {Int(20131021), Amount("100.0000"), Amount("0.0000")}),
              RemoteValue::boolean(true));
    // The cash posting after the refused one shows that a posting that succeeds leaves
    // ErrorMessage empty.
    EXPECT_EQ(call("ErrorMessage", {}), RemoteValue::text(QString())) << "a posting that went through keeps no failure";

    // With both tables gone, each read below must fail with a text that names its missing table.
    database.execute(QStringLiteral("DROP TABLE Cust_ledger"));
    database.execute(QStringLiteral("DROP TABLE Cash_ledger"));
    const struct {
        const char *method;
        QList<RemoteValue> args;
        const char *table;
    } reads[] = {
        {"CustBalance", {Int(7), Int(2013), Int(10)}, "Cust_ledger"},
        {"CustBalanceStr", {Int(7), Int(2013), Int(10)}, "Cust_ledger"},
        {"CashAmount", {}, "Cash_ledger"},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.method);
        const QString text = failure(read.method, read.args);
        EXPECT_TRUE(text.contains(QLatin1String(read.table)) && !text.startsWith(QLatin1String("answered")))
            << text.toStdString();
    }
}

} // namespace
