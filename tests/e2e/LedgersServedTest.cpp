#include "foundation/utils/Encodings.h"
#include "platform/db/Connection.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

RemoteValue Int(int value)
{
    return RemoteValue::integer(value);
}

RemoteValue Amount(const char *text)
{
    return RemoteValue::money(QString::fromLatin1(text));
}

TEST(LedgersServedTest, PostingsCarryForwardAndTheBalancesAreRead)
{
    ServerProcess &server = SharedServer::Fresh();
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'b')"));
    const auto client = server.connect(RemoteTransport::Tcp);
    ASSERT_EQ(client
                  ->call("TUserSecurity", "Login_User",
                         {RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                          RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))})
                  .result,
              RemoteValue::boolean(true));
    const auto call = [&client](const char *method, const QList<RemoteValue> &args) {
        return client->call("TMethodAdmin", method, args).result;
    };

    EXPECT_EQ(call("CashAmount", {}), Amount("0.0000"));
    for (const auto &[date, debits, credits] : {std::tuple{20131021, "100.0000", "0.0000"},
                                                std::tuple{20131105, "0.0000", "150.0000"},
                                                std::tuple{20131030, "30.0000", "0.0000"}}) {
        EXPECT_EQ(call("UpdateCustLedger", {Int(7), Int(date), Amount(debits), Amount(credits)}),
                  RemoteValue::boolean(true));
        EXPECT_EQ(call("UpdateCashLedger", {Int(date), Amount(debits), Amount(credits)}), RemoteValue::boolean(true));
    }
    EXPECT_EQ(call("CustBalance", {Int(7), Int(2013), Int(10)}), Amount("130.0000"));
    EXPECT_EQ(call("CustBalance", {Int(7), Int(2013), Int(12)}), Amount("-20.0000"));
    EXPECT_EQ(call("CustBalanceStr", {Int(7), Int(0), Int(0)}), RemoteValue::text(QStringLiteral("20 Creditor")));
    EXPECT_EQ(call("CashAmount", {}), Amount("-20.0000"));
}

} // namespace
