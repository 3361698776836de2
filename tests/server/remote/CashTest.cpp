/*
 * Checks the cash rules of the server's admin methods against a fresh database from
 * CentreDatabase. It covers per-user and whole-box cash sums, the check that refuses a voucher
 * change leaving cash below zero on its day or a later day, and voucher deletion with its ledger
 * reversals. The fixtures write voucher rows straight into Vouchers, and saveVoucher also posts to
 * the centre and cash ledgers as a client would, so sums and deletions see both. Dates are
 * yyyymmdd integers from Day, so a later day always compares greater.
 */
#include "platform/core/BothLanguages.h"
#include "server/remote/TMethodAdmin.h"

#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "tests/server/remote/CentreDatabase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A day of January 2024.
int Day(int day)
{
    // Adding the day to a base whose day part is 00 keeps the integers in calendar order, so
    // Day(10) > Day(9) and the server's date comparisons work on plain numbers.
    return 20240100 + day;
}

using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Draw;
using VoucherType::Leveling;
using VoucherType::Outlay;

// These are the English lines that check expects: the first when the shortfall is reported on the
// voucher's own day, the second when it is reported as falling on a later day.
const QString AtDayRefusal = QStringLiteral("This procedure can not be completed. cash ledger will be less than zero");
const QString LaterRefusal =
    QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on one of the future days");

class CashTest : public CentreDatabase
{
protected:
    // One voucher row as the tests write it. The defaults make a live cash voucher with no centre,
    // so most cases give only type, id, date, user and amount.
    struct Voucher {
        int type, id, date, user;
        // Decimal text, turned into Money by M at each use.
        const char *amount;
        int payMethod = PayMethod::Cash;
        int centre = 0;
        bool deleted = false;
    };

    // Collect vouchers and deposits carry their amount in Credits, the others in Debits.
    void addVoucher(const Voucher &v)
    {
        // The direction picks the column, so a collect of 100 writes Debits 0 and Credits 100, and
        // an outlay of 100 writes Debits 100 and Credits 0. Order_id is always 0 here.
        const bool in = BringsCashIn(v.type);
        dm.Conn.connection()->execute(
            QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, Debits, "
                           "Credits, Pay_method, User_id, Deleted) VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7, ?8, ?9)"),
            {v.type, v.id, v.date, v.centre, in ? 0.0 : M(v.amount).toDouble(), in ? M(v.amount).toDouble() : 0.0,
             v.payMethod, v.user, v.deleted ? 1 : 0});
    }

    // Saves the voucher as the client does: the row and its postings.
    void saveVoucher(const Voucher &v)
    {
        // The row goes in first. A failing ASSERT below returns from this helper only, not from
        // the test, and it skips the postings that follow.
        addVoucher(v);
        const Money amount = M(v.amount);
        const bool in = BringsCashIn(v.type);
        const Money debits = in ? Money() : amount;
        const Money credits = in ? amount : Money();
        // Only a voucher with a centre posts to the centre ledger, debits first. A collect of 100
        // for centre 7 then reads as -100 through centreBalance.
        if (v.centre > 0) {
            ASSERT_TRUE(admin.UpdateCustLedger(v.centre, v.date, debits, credits));
        }
        if (MovesCash(v.type) && v.payMethod == PayMethod::Cash) {
            // The cash ledger takes the pair reversed, credits first. A collect of 100 posts (100,
            // 0) here against (0, 100) to the centre. A cheque voucher, or a type MovesCash
            // rejects, posts nothing here.
            ASSERT_TRUE(admin.UpdateCashLedger(v.date, credits, debits));
        }
    }

    // Vouchers that never count as user 3's cash: another user's, deleted, paid by cheque, a leveling.
    void addVouchersOutsideUser3Cash()
    {
        // User 4's 1000 on day 5 still counts whenever the whole box is asked for. That is where
        // the 1000 in the sums and checks below comes from.
        addVoucher({Collect, 50, Day(5), 4, "1000"});
        addVoucher({Collect, 51, Day(5), 3, "500", PayMethod::Cash, 0, true});
        addVoucher({Collect, 52, Day(5), 3, "500", PayMethod::Cheque});
        addVoucher({Leveling, 53, Day(5), 3, "500"});
    }

    // Reads the voucher's Deleted flag. A missing row records a failure through EXPECT_TRUE
    // without stopping the test.
    bool deleted(int type, int id)
    {
        db::Statement row(*dm.Conn.connection(),
                          QStringLiteral("SELECT Deleted FROM Vouchers WHERE Voucher_type = ?1 AND Voucher_id = ?2"));
        row.bind({type, id});
        EXPECT_TRUE(row.next());
        return row.toInt64(0) != 0;
    }

    // Centre 7 is the one centre CentreDatabase creates, so every centre posting in these tests
    // lands here.
    Money centreBalance() { return admin.CustBalance(7, 0, 0); }

};

TEST_F(CashTest, CashSumsCountOnlyCashVouchersOfTheUser)
{
    addVouchersOutsideUser3Cash();
    addVoucher({Collect, 1, Day(10), 3, "100.1"});
    addVoucher({Deposit, 1, Day(10), 3, "0.2"});
    addVoucher({Outlay, 1, Day(11), 3, "30.05"});
    addVoucher({Draw, 1, Day(12), 3, "20"});
    addVoucher({Outlay, 2, Day(10), 4, "400"});

    // Each sum is computed while the array is built, after every voucher above is in, and then
    // checked under its name.
    struct Case {
        const char *name;
        Money actual;
        const char *expected;
    };
    // User 3 holds 100.1 + 0.2 = 100.3 by day 10, 70.25 after the 30.05 outlay, and 50.25 after
    // the draw. The whole box adds user 4's 1000 and takes its 400, giving 650.25 by day 31 or
    // 700.3 by day 10. Previous sums stop before the given day. For user 3, the others-on-the-day
    // sum is user 4's -400.
    const Case cases[] = {
        {"before any voucher", admin.UserCashAmount(3, Day(9)), "0"},
        {"up to the day, inclusive", admin.UserCashAmount(3, Day(10)), "100.3"},
        {"outlay taken out", admin.UserCashAmount(3, Day(11)), "70.25"},
        {"draw taken out", admin.UserCashAmount(3, Day(31)), "50.25"},
        {"whole box", admin.UserCashAmount(0, Day(31)), "650.25"},
        {"negative user is the whole box", admin.UserCashAmount(-1, Day(10)), "700.3"},
        {"previous excludes the day", admin.PreviousCashAmount(Day(11), 3), "100.3"},
        {"previous of the whole box", admin.PreviousCashAmount(Day(10), 0), "1000"},
        {"other users on the day", admin.DayCashAmountForOthers(3, Day(10)), "-400"},
        {"others of user 4 on the day", admin.DayCashAmountForOthers(4, Day(10)), "100.3"},
        {"others without a user", admin.DayCashAmountForOthers(0, Day(10)), "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, M(c.expected)) << c.name;
}

// NotCash: false without an error, even when one is asked for.
enum class Outcome { Passes, NotCash, RefusedAtDay, RefusedLater };

// One call to ValidateCashLedger. It takes the user whose cash is checked (0 for the whole box),
// then the new date and value, with a zero new date for a deletion. Next come the old date and
// value, zeros for a new voucher, then the voucher type and the outcome expected.
struct CheckCase {
    const char *name;
    int user, newDate;
    const char *newValue;
    int oldDate;
    const char *oldValue;
    int type;
    Outcome outcome;
};

class CashCheckTest : public CashTest
{
protected:
    // Runs each case quietly, then, for a refusal, asking for the error.
    void check(const std::vector<CheckCase> &cases)
    {
        // All cases of a test share one database and each case calls ValidateCashLedger up to
        // three times. The expectations rely on every call leaving the vouchers as they were.
        for (const CheckCase &c : cases) {
            SCOPED_TRACE(c.name);
            // Without an error asked for, every outcome except Passes must come back as a plain
            // false, including both refusals.
            EXPECT_EQ(admin.ValidateCashLedger(c.user, c.newDate, M(c.newValue), c.oldDate, M(c.oldValue), c.type, false),
                      c.outcome == Outcome::Passes);
            // When an error is asked for, Passes still gives true and NotCash still gives false,
            // neither of them throwing.
            if (c.outcome == Outcome::Passes || c.outcome == Outcome::NotCash) {
                EXPECT_EQ(admin.ValidateCashLedger(c.user, c.newDate, M(c.newValue), c.oldDate, M(c.oldValue), c.type,
                                                   true),
                          c.outcome == Outcome::Passes);
                continue;
            }
            // A refusal asked to report must throw AppError. Only its English line is compared,
            // chosen by the outcome.
            try {
                admin.ValidateCashLedger(c.user, c.newDate, M(c.newValue), c.oldDate, M(c.oldValue), c.type, true);
                ADD_FAILURE() << "no error";
            } catch (const AppError &error) {
                EXPECT_EQ(EnglishLineOf(error.message()),
                          c.outcome == Outcome::RefusedAtDay ? AtDayRefusal : LaterRefusal);
            }
        }
    }
};

TEST_F(CashCheckTest, OneCollectVoucher)
{
    addVouchersOutsideUser3Cash();
    // User 3 holds 100 from day 10, so 80 leaves 20, a draw of 100 leaves exactly 0 and passes,
    // and 120 leaves -20. On day 9 user 3 holds nothing, so 80 is refused, while the whole box
    // still has user 4's 1000.
    addVoucher({Collect, 1, Day(10), 3, "100"});
    check({
        {"outlay within the cash", 3, Day(10), "80", 0, "0", Outlay, Outcome::Passes},
        {"outlay of all the cash", 3, Day(10), "100", 0, "0", Draw, Outcome::Passes},
        {"outlay beyond the cash", 3, Day(10), "120", 0, "0", Outlay, Outcome::RefusedAtDay},
        {"outlay before the cash came", 3, Day(9), "80", 0, "0", Outlay, Outcome::RefusedAtDay},
        {"the whole box holds another user's cash", 0, Day(9), "80", 0, "0", Outlay, Outcome::Passes},
        {"leveling is never cash", 3, Day(10), "1", 0, "0", Leveling, Outcome::NotCash},
        {"an unknown type", 3, Day(10), "1", 0, "0", 5, Outcome::NotCash},
        {"neither date", 3, 0, "80", 0, "80", Outlay, Outcome::Passes},
        {"unchanged voucher", 3, Day(10), "100", Day(10), "100", Collect, Outcome::Passes},
    });
}

TEST_F(CashCheckTest, LaterDaysAreWalked)
{
    // The balances run 100 on day 10, 50 on day 12 and 0 on day 14. Any cash taken away before day
    // 14 drives a later day negative: reducing the collect to 40 leaves -10 on day 12, and a new
    // outlay of 1 on day 11 leaves -1 on day 14.
    addVoucher({Collect, 1, Day(10), 3, "100"});
    addVoucher({Outlay, 1, Day(12), 3, "50"});
    addVoucher({Outlay, 2, Day(14), 3, "50"});
    // Moving the collect to day 13 is refused even though day 13 itself holds 50, because day 12
    // drops to -50 without it. Moving it to day 8 only adds cash earlier.
    check({
        {"deleting the collect voucher", 3, 0, "0", Day(10), "100", Collect, Outcome::RefusedLater},
        {"reducing it on its day", 3, Day(10), "40", Day(10), "100", Collect, Outcome::RefusedLater},
        {"moving it past the outlay", 3, Day(13), "100", Day(10), "100", Collect, Outcome::RefusedLater},
        {"moving it earlier", 3, Day(8), "100", Day(10), "100", Collect, Outcome::Passes},
        {"a new collect voucher is checked on its day only", 3, Day(11), "1", 0, "0", Collect, Outcome::Passes},
        {"a new outlay that empties a later day", 3, Day(11), "1", 0, "0", Outlay, Outcome::RefusedLater},
        {"raising an outlay on its day", 3, Day(12), "51", Day(12), "50", Outlay, Outcome::RefusedLater},
        {"deleting an outlay", 3, 0, "0", Day(12), "50", Outlay, Outcome::Passes},
        {"moving an outlay earlier", 3, Day(11), "50", Day(12), "50", Outlay, Outcome::Passes},
    });
}

TEST_F(CashCheckTest, MoneyMovedPastTheLastVoucherDayIsChecked)
{
    // The outlay moved to day 20 is checked on a day with no stored voucher. An outlay of 100
    // leaves exactly 0 there and passes, while 101 leaves -1 and is expected to give the
    // later-days refusal.
    addVoucher({Collect, 1, Day(10), 3, "100"});
    addVoucher({Outlay, 1, Day(12), 3, "50"});
    check({
        {"moved later within the cash", 3, Day(20), "100", Day(12), "50", Outlay, Outcome::Passes},
        {"moved later beyond the cash", 3, Day(20), "101", Day(12), "50", Outlay, Outcome::RefusedLater},
    });
}

TEST_F(CashTest, DeletingReversesBothLedgersOnce)
{
    // Centre 7 gets the collect's 100 as credit. The deposit of 30 is user 4's and has no centre,
    // so the box holds 130 and only 100 of it belongs to the centre.
    saveVoucher({Collect, 1, Day(10), 3, "100", 0, 7});
    saveVoucher({Deposit, 1, Day(11), 4, "30"});
    ASSERT_EQ(admin.CashAmount(), M("130"));
    ASSERT_EQ(centreBalance(), M("-100"));

    // The second delete of the same voucher must fail, so the reversal happens once. Cash drops by
    // 100 to 30, and the centre returns to zero rather than to +100.
    EXPECT_TRUE(admin.DeleteVoucher(Collect, 1, true));
    EXPECT_FALSE(admin.DeleteVoucher(Collect, 1, true));
    EXPECT_TRUE(deleted(Collect, 1));
    EXPECT_EQ(admin.CashAmount(), M("30"));
    EXPECT_EQ(centreBalance(), Money());
    // User 3's sum falls to zero, so deleted rows stop counting in the user sums as well.
    EXPECT_EQ(admin.UserCashAmount(3, Day(31)), Money());
}

TEST_F(CashTest, DeletingALevelingTouchesOnlyTheCentre)
{
    saveVoucher({Leveling, 1, Day(10), 3, "40", 0, 7});
    saveVoucher({Collect, 1, Day(10), 3, "100"});

    // Deleting the leveling must bring centre 7 back to zero, while the box keeps the collect's
    // 100.
    EXPECT_TRUE(admin.DeleteVoucher(Leveling, 1, false));
    EXPECT_TRUE(deleted(Leveling, 1));
    EXPECT_EQ(centreBalance(), Money());
    EXPECT_EQ(admin.CashAmount(), M("100"));
}

TEST_F(CashTest, RefusedDeletionChangesNothing)
{
    saveVoucher({Collect, 1, Day(10), 3, "100", 0, 7});
    saveVoucher({Outlay, 1, Day(12), 3, "50"});

    // Deleting the collect would leave day 12 at -50 after the outlay. The deletion is refused
    // with the later-day message and its code, and the row, the centre's -100 and the box's 50
    // stay as they were.
    EXPECT_FALSE(admin.DeleteVoucher(Collect, 1, true));
    EXPECT_EQ(EnglishLineOf(admin.ErrorMessage()), LaterRefusal);
    EXPECT_EQ(admin.ErrorMessageCode(), CashBelowZeroLaterCode);
    EXPECT_FALSE(deleted(Collect, 1));
    EXPECT_EQ(centreBalance(), M("-100"));
    EXPECT_EQ(admin.CashAmount(), M("50"));
}

TEST_F(CashTest, FailedCashPostingRollsBackTheCentreReversal)
{
    saveVoucher({Collect, 1, Day(10), 3, "100", 0, 7});
    // The trigger aborts every update of Cash_ledger. The checks below need whatever part of the
    // deletion ran before that point undone, and no transaction left open.
    dm.Conn.connection()->execute(QStringLiteral(
        "CREATE TRIGGER refuse_cash BEFORE UPDATE ON Cash_ledger BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_FALSE(admin.DeleteVoucher(Collect, 1, true));
    EXPECT_TRUE(admin.ErrorMessage().contains(QStringLiteral("refused"))) << admin.ErrorMessage().toStdString();
    EXPECT_FALSE(deleted(Collect, 1));
    EXPECT_EQ(centreBalance(), M("-100"));
    EXPECT_FALSE(dm.Conn.connection()->inTransaction());

    // The retry after the cause is gone reverses each ledger once.
    dm.Conn.connection()->execute(QStringLiteral("DROP TRIGGER refuse_cash"));
    // The retry makes exactly one reversal: the centre goes from -100 to 0 and the box from 100 to
    // 0.
    EXPECT_TRUE(admin.DeleteVoucher(Collect, 1, true));
    EXPECT_EQ(centreBalance(), Money());
    EXPECT_EQ(admin.CashAmount(), Money());
}

TEST_F(CashTest, DeletingAMissingOrInvalidVoucher)
{
    // A non-positive id or an unknown type fails with no English error line. A valid but absent id
    // reports the not-found text, and none of them leaves a transaction open.
    for (const auto &[type, id] : {std::pair{int(Collect), 0}, std::pair{int(Collect), -1}, std::pair{5, 1},
                                   std::pair{-1, 1}}) {
        EXPECT_FALSE(admin.DeleteVoucher(type, id, true)) << type << "/" << id;
        EXPECT_EQ(EnglishLineOf(admin.ErrorMessage()), QString());
    }
    EXPECT_FALSE(admin.DeleteVoucher(Outlay, 99, true));
    EXPECT_EQ(EnglishLineOf(admin.ErrorMessage()), QStringLiteral("Voucher number (99) not found."));
    EXPECT_FALSE(dm.Conn.connection()->inTransaction());
}

} // namespace
