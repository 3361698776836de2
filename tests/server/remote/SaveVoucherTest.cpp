/*
 * Calls SaveVoucher on a live server and checks the vouchers and ledgers it stores. The tests
 * cover concurrent saves from two clients, a save in another user's name, and the pay methods each
 * voucher type accepts. They use AdminServerTest's server, its admin client, and its stored and
 * write helpers, which read and seed the database directly.
 */
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminServerTest.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <mutex>
#include <thread>

// TMethodAdmin.SaveVoucher through the real server: a voucher's number, row and postings are one
// step, so cashiers saving at once never share a number or lose a posting.
namespace {

constexpr int AdminId = 2; // the administrator of a new database
using PayMethod::Cheque;
using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Outlay;
// Shorter name for the card pay method, used in the case table.
constexpr int Card = PayMethod::CreditCard;

using SaveVoucher = AdminServerTest;

TEST_F(SaveVoucher, TwoCashiersSavingAtOnceGetDistinctNumbersAndEveryPosting)
{
    constexpr int Each = 30;
    AdminClient other(server, RemoteTransport::Http);
    // Both threads append to ids, so the mutex guards the list.
    std::mutex idsMutex;
    QList<int> ids;
    const auto saveMany = [&](AdminClient &client) {
        for (int row = 0; row < Each; ++row) {
            // Each deposit credits 1.2500 to the cash, which the ledger check below sums.
            const int id = client.saveVoucher(Deposit, 0, 20240305, 0, 0, "0.0000", "1.2500", AdminId);
            const std::lock_guard lock(idsMutex);
            ids.append(id);
        }
    };
    std::thread first([&] { saveMany(*admin); });
    std::thread second([&] { saveMany(other); });
    first.join();
    second.join();

    // A failed save returns 0.
    EXPECT_FALSE(ids.contains(0)) << "no save failed";
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 2 * Each);
    // Sixty distinct ids, none of them 0, with 60 the largest: the numbers ran from 1 with none
    // skipped or shared.
    EXPECT_EQ(stored("SELECT max(Voucher_id) FROM Vouchers").toInt(), 2 * Each);
    // 2 × 30 × 1.25 = 75.0, so every deposit's posting reached the ledger.
    EXPECT_EQ(stored("SELECT Trans_debits FROM Cash_ledger WHERE Year_id = 2024 AND Month_id = 3").toDouble(), 75.0);
}

TEST_F(SaveVoucher, OnlyTheSessionsOwnUserMaySave)
{
    ASSERT_TRUE(admin->exec("Insert into Centers (Center_id, Name_a, Name_e) Values (7, 'a', 'b')"));
    write("Insert into Orders (Order_id, Center_id, Total_Cost) Values (31, 7, 100)");
    // AdminId + 1 is not the session's user, so the save throws and stores no voucher.
    EXPECT_THROW(admin->saveVoucher(Collect, 0, 20240305, 7, 31, "0.0000", "40.0000", AdminId + 1), AppError);
    EXPECT_EQ(stored("SELECT count(*) FROM Vouchers").toInt(), 0);

    // The first accepted voucher gets number 1, and its 40 in credits reach both the order and
    // centre 7's customer ledger.
    EXPECT_EQ(admin->saveVoucher(Collect, 0, 20240305, 7, 31, "0.0000", "40.0000", AdminId), 1)
        << admin->errorMessage().toStdString();
    EXPECT_EQ(stored("SELECT Credits FROM Orders").toDouble(), 40.0);
    EXPECT_EQ(stored("SELECT Trans_credits FROM Cust_ledger WHERE Center_id = 7").toDouble(), 40.0);
}

// Each voucher is paid only the ways its screen offers: the outlay's list and print know cash and
// cheque, so a card outlay is refused and nothing is stored, while a collect voucher takes a card.
TEST_F(SaveVoucher, EachVoucherIsPaidOnlyTheWaysItsScreenOffers)
{
    ASSERT_TRUE(admin->exec("Insert into Centers (Center_id, Name_a, Name_e) Values (7, 'a', 'b')"));
    write("Insert into Orders (Order_id, Center_id, Total_Cost) Values (31, 7, 100)");
    // The voucher count and the customer ledger's totals as one string, compared before and after
    // a refused save.
    const auto books = [this] {
        return stored("SELECT (SELECT count(*) FROM Vouchers) || '|' || (SELECT ifnull(sum(Trans_debits), 0) || ':' "
                      "|| ifnull(sum(Trans_credits), 0) FROM Cust_ledger)")
            .toString();
    };
    const struct {
        const char *what;
        int type;
        int centre, order;
        const char *debits, *credits;
        int payMethod;
        bool saved;
    } cases[] = {
        {"a collect voucher by card", Collect, 7, 31, "0.0000", "40.0000", Card, true},
        {"an outlay by cheque", Outlay, 7, 31, "5.0000", "0.0000", Cheque, true},
        {"an outlay by card", Outlay, 7, 31, "5.0000", "0.0000", Card, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = books();
        const int id =
            admin->saveVoucher(c.type, 0, 20240305, c.centre, c.order, c.debits, c.credits, AdminId, c.payMethod);
        EXPECT_EQ(id > 0, c.saved) << admin->errorMessage().toStdString();
        // Only a refused case is checked for its message and for books left unchanged.
        if (!c.saved) {
            EXPECT_TRUE(admin->errorMessage().contains(QStringLiteral("pay method")))
                << admin->errorMessage().toStdString();
            EXPECT_EQ(books(), before);
        }
    }
}

} // namespace
