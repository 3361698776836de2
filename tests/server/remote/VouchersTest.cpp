/*
 * Drives vouchers through admin and reads the effects straight from the connection. The fixture
 * adds two unpaid orders of centre 7 to the CentreDatabase fixture. collect and cashOnly build
 * vouchers, save sends them as a given user, and the ledger helpers render each table as one text.
 * everything joins those texts into one snapshot, so a refused save can be shown to leave every
 * table unchanged.
 */
#include "platform/core/BothLanguages.h"
#include "server/remote/TMethodAdmin.h"

#include "foundation/common/CashRefusals.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "tests/server/remote/CentreDatabase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// Saving and deleting vouchers: the row, both ledgers and the order's paid total change together.
namespace {

// These are the acting users. The edit test saves as OtherCashier to show that an edited voucher
// keeps its first user.
constexpr int Cashier = 3;
constexpr int OtherCashier = 4;

// This is the full refusal text for a change that leaves the cash of a later day below zero. It is
// matched with contains.
const QString LaterRefusal =
    QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on one of the future days");

class VouchersTest : public CentreDatabase
{
protected:
    void SetUp() override
    {
        CentreDatabase::SetUp();
        // An order's Credits is its paid total, which the tests read through orderCredits.
        sql("INSERT INTO Orders (Order_id, Center_id, Total_Cost, Credits) VALUES (31, 7, 300, 0)");
        sql("INSERT INTO Orders (Order_id, Center_id, Total_Cost, Credits) VALUES (32, 7, 500, 0)");
    }

    // Both helpers work on the underlying connection directly, not through admin.
    void sql(const char *statement) { dm.Conn.connection()->execute(QString::fromLatin1(statement)); }

    QString text(const char *query) { return dm.Conn.connection()->scalar(QString::fromLatin1(query)).toString(); }

    // Builds a collect of centre 7 on the given order, with the amount on Credits. The cheque
    // fields are filled only for a cheque.
    static VoucherEntry collect(int order, const char *amount, int date = 20240310, int payMethod = PayMethod::Cash)
    {
        VoucherEntry voucher;
        voucher.Voucher_type = VoucherType::Collect;
        voucher.Voucher_date = date;
        voucher.Voucher_time = 930;
        voucher.Center_id = 7;
        voucher.Order_id = order;
        voucher.Credits = M(amount);
        voucher.Pay_method = payMethod;
        if (payMethod == PayMethod::Cheque) {
            voucher.Check_id = QStringLiteral("CH-1");
            voucher.Check_date = 20240401;
            voucher.Check_bank = QStringLiteral("Bank");
        }
        return voucher;
    }

    static VoucherEntry cashOnly(int type, const char *amount, int date)
    {
        VoucherEntry voucher;
        voucher.Voucher_type = type;
        voucher.Voucher_date = date;
        (type == VoucherType::Deposit ? voucher.Credits : voucher.Debits) = M(amount);
        return voucher;
    }

    // Answers the voucher's number, or 0 after a refusal, which also fails the test with the error
    // text.
    int save(const VoucherEntry &voucher, int user = Cashier)
    {
        const int id = admin.SaveVoucher(voucher, user);
        EXPECT_GT(id, 0) << admin.ErrorMessage().toStdString();
        return id;
    }

    // Every month row of both ledgers as "year/month debits:credits" with the movements only.
    QString centreMonths()
    {
        // group_concat over no rows gives NULL, read as "", which the card test expects for an
        // untouched cash ledger.
        return text("SELECT group_concat(Year_id || '/' || Month_id || ' ' || Trans_debits || ':' || Trans_credits, "
                    "'; ') FROM (SELECT * FROM Cust_ledger ORDER BY Year_id, Month_id)");
    }
    QString cashMonths()
    {
        return text("SELECT group_concat(Year_id || '/' || Month_id || ' ' || Trans_debits || ':' || Trans_credits, "
                    "'; ') FROM (SELECT * FROM Cash_ledger ORDER BY Year_id, Month_id)");
    }
    QString orderCredits()
    {
        return text("SELECT group_concat(Credits, ' ') FROM (SELECT * FROM Orders ORDER BY Order_id)");
    }

    // Everything a voucher save may touch.
    QString everything()
    {
        // Shows the voucher rows, both ledgers, the paid totals and centre 7's Debits and Credits
        // on one line, to compare before and after a save.
        return text("SELECT (SELECT group_concat(Voucher_type || '/' || Voucher_id || '/' || Voucher_date || '/' || "
                    "Credits || '/' || Debits || '/' || Pay_method || '/' || Deleted, ' ') FROM Vouchers)")
               + " | " + centreMonths() + " | " + cashMonths() + " | " + orderCredits() + " | "
               + text("SELECT Debits || ':' || Credits FROM Centers WHERE Center_id = 7");
    }
};

TEST_F(VouchersTest, ANewCollectVoucherPostsBothLedgersAndTheOrdersPaidTotalOnce)
{
    EXPECT_EQ(save(collect(31, "120.5")), 1);
    EXPECT_EQ(save(collect(31, "29.5", 20240412)), 2) << "numbered within the type";
    EXPECT_EQ(save(cashOnly(VoucherType::Deposit, "10", 20240310)), 1) << "another type counts from 1";

    // Each collect credits the centre in its own month. March cash takes 120.5 plus the 10
    // deposit, giving 130.5 in debits.
    EXPECT_EQ(centreMonths(), "2024/3 0.0:120.5; 2024/4 0.0:29.5");
    EXPECT_EQ(cashMonths(), "2024/3 130.5:0.0; 2024/4 29.5:0.0") << "a deposit reaches the cash box only";
    EXPECT_EQ(orderCredits(), "150.0 0.0");
    // 120.5 + 29.5 paid against no debits gives -150.
    EXPECT_EQ(admin.CustBalance(7, 0, 0), M("-150"));
    EXPECT_EQ(text("SELECT group_concat(User_id) FROM Vouchers"), "3,3,3") << "the acting user owns new vouchers";
}

TEST_F(VouchersTest, ChequesAndCardsReachTheCentresLedgerButNotTheCashOrThePaidTotal)
{
    save(collect(31, "100", 20240310, PayMethod::Cheque));
    VoucherEntry card = collect(31, "50");
    card.Pay_method = PayMethod::CreditCard;
    card.Card_type = 1;
    card.Check_id = QStringLiteral("4111");
    save(card);

    // 100 by cheque and 50 by card reach the centre, but only cash reaches the cash ledger and the
    // paid total.
    EXPECT_EQ(centreMonths(), "2024/3 0.0:150.0");
    EXPECT_EQ(cashMonths(), "");
    EXPECT_EQ(orderCredits(), "0.0 0.0");
}

TEST_F(VouchersTest, EditingAVoucherMovesItsPostings)
{
    VoucherEntry voucher = collect(31, "100");
    voucher.Voucher_id = save(voucher);

    voucher.Credits = M("80");
    voucher.Voucher_date = 20240402;
    EXPECT_EQ(save(voucher, OtherCashier), voucher.Voucher_id);
    // The March rows stay with zero movements instead of being removed.
    EXPECT_EQ(centreMonths(), "2024/3 0.0:0.0; 2024/4 0.0:80.0");
    EXPECT_EQ(cashMonths(), "2024/3 0.0:0.0; 2024/4 80.0:0.0");
    EXPECT_EQ(orderCredits(), "80.0 0.0");
    EXPECT_EQ(text("SELECT User_id FROM Vouchers"), "3") << "the voucher keeps its user";

    voucher.Pay_method = PayMethod::Cheque;
    voucher.Check_id = QStringLiteral("77");
    voucher.Check_date = 20240501;
    voucher.Check_bank = QStringLiteral("Bank");
    save(voucher);
    EXPECT_EQ(centreMonths(), "2024/3 0.0:0.0; 2024/4 0.0:80.0");
    EXPECT_EQ(cashMonths(), "2024/3 0.0:0.0; 2024/4 0.0:0.0") << "a cheque takes the cash back";
    EXPECT_EQ(orderCredits(), "0.0 0.0");

    voucher.Order_id = 32;
    voucher.Pay_method = PayMethod::Cash;
    save(voucher);
    EXPECT_EQ(orderCredits(), "0.0 80.0") << "both orders' paid totals follow the voucher";
}

TEST_F(VouchersTest, OutlaysAndDrawsTakeMoneyOut)
{
    save(collect(31, "200"));
    VoucherEntry outlay;
    outlay.Voucher_type = VoucherType::Outlay;
    outlay.Voucher_date = 20240311;
    outlay.Center_id = 7;
    outlay.Order_id = 31;
    outlay.Debits = M("50");
    save(outlay);
    save(cashOnly(VoucherType::Draw, "25.25", 20240312));

    // The outlay debits the centre 50 and lowers order 31's paid total from 200 to 150. Cash takes
    // 200 in and 50 + 25.25 out, so the cashier holds 200 - 75.25 = 124.75 at month end.
    EXPECT_EQ(centreMonths(), "2024/3 50.0:200.0");
    EXPECT_EQ(cashMonths(), "2024/3 200.0:75.25");
    EXPECT_EQ(orderCredits(), "150.0 0.0");
    EXPECT_EQ(admin.UserCashAmount(Cashier, 20240331), M("124.75"));
}

// A refused save leaves every table as it was, whatever step refuses.
TEST_F(VouchersTest, ARefusedSaveChangesNothing)
{
    VoucherEntry taken = collect(31, "100");
    taken.Voucher_id = save(taken);
    // After the draw of 20 March the cash holds 10. Lowering the collect to 50, moving it past the
    // draw, or drawing 10.01 would each take it below zero.
    save(cashOnly(VoucherType::Draw, "90", 20240320));
    const QString before = everything();

    VoucherEntry lowered = taken;
    lowered.Credits = M("50");
    VoucherEntry later = taken;
    later.Voucher_date = 20240325;
    VoucherEntry tooLong = taken;
    // 101 characters pass the voucher checks and fail only on the table's CHECK, after the old
    // postings were taken back, so that step must be undone too.
    tooLong.Remarks = QString(101, u'x');
    VoucherEntry wrongSide = collect(31, "10");
    wrongSide.Debits = M("1");
    VoucherEntry cardDeposit = cashOnly(VoucherType::Deposit, "10", 20240310);
    cardDeposit.Pay_method = PayMethod::CreditCard;
    VoucherEntry missing = taken;
    missing.Voucher_id = 99;

    // The cash check's refusals are named by a code too, for the client to show in its language.
    struct Case {
        const char *name;
        VoucherEntry voucher;
        QString reason;
        // Refusals that carry no code leave it at 0.
        int code = 0;
    };
    const Case cases[] = {
        {"the cash of a later day would fall below zero", lowered, LaterRefusal, CashBelowZeroLaterCode},
        {"moving the money after the draw", later, LaterRefusal, CashBelowZeroLaterCode},
        {"a draw beyond the cash", cashOnly(VoucherType::Draw, "10.01", 20240321),
         QStringLiteral("This procedure can not be completed. cash ledger will be less than zero"), CashBelowZeroCode},
        {"a column the table refuses, after the take-back", tooLong, QStringLiteral("CHECK constraint failed")},
        {"an amount on the wrong side", wrongSide, QStringLiteral("Credits only")},
        {"a card for a deposit", cardDeposit, QStringLiteral("pay method")},
        {"a leveling", cashOnly(VoucherType::Leveling, "1", 20240310), QStringLiteral("type 2")},
        {"no real date", collect(31, "10", 20241332), QStringLiteral("is a day of the calendar")},
        {"a collect voucher without an order", collect(0, "10"), OrderNumberMissingRefusal().english},
        {"an unknown voucher", missing, QStringLiteral("Voucher number (99) not found.")},
    };
    for (const Case &c : cases) {
        // Names the case in every failure of this loop iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(admin.SaveVoucher(c.voucher, Cashier), 0);
        EXPECT_TRUE(admin.ErrorMessage().contains(c.reason)) << admin.ErrorMessage().toStdString();
        EXPECT_EQ(admin.ErrorMessageCode(), c.code);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(VouchersTest, DeletionReversesThePostingsOnceAndRefusesLaterSaves)
{
    VoucherEntry voucher = collect(31, "100");
    voucher.Voucher_id = save(voucher);
    save(collect(31, "20", 20240311));

    EXPECT_TRUE(admin.DeleteVoucher(VoucherType::Collect, voucher.Voucher_id, true));
    const QString deleted = everything();
    // Only the voucher of 20 remains in March.
    EXPECT_EQ(centreMonths(), "2024/3 0.0:20.0");
    EXPECT_EQ(cashMonths(), "2024/3 20.0:0.0");
    EXPECT_EQ(orderCredits(), "20.0 0.0") << "the order no longer counts the deleted voucher";

    // A deleted voucher stays refused: a second delete fails, and a re-save answers 0 with the
    // refusal in both languages while every table stays as it was.
    EXPECT_FALSE(admin.DeleteVoucher(VoucherType::Collect, voucher.Voucher_id, true));
    EXPECT_EQ(admin.SaveVoucher(voucher, Cashier), 0);
    EXPECT_EQ(admin.ErrorMessage(), DeletedVoucherRefusal().inBothLanguages());
    EXPECT_EQ(everything(), deleted);
}

} // namespace
