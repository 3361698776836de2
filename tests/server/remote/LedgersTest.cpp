/*
 * Tests the ledger postings of TMethodAdmin on a centre database. UpdateCustLedger posts a debit
 * and credit to one month of a centre's Cust_ledger, carries the change into every later month and
 * copies the result into the centre's Debits and Credits. UpdateCashLedger does the same for
 * Cash_ledger. CustBalance, CustBalanceStr and CashAmount read the results back. Each test posts
 * through the fixture's admin, then reads the stored rows directly over dm's connection with
 * expectRows and centreBalance.
 */
#include "server/remote/TMethodAdmin.h"

#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "tests/server/remote/CentreDatabase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class LedgersTest : public CentreDatabase
{
protected:
    // One expected month row. Its amounts are decimal text turned into Money by M, so fractions
    // such as 0.1234 compare exactly.
    struct Row {
        int year, month;
        const char *startDebits, *startCredits, *transDebits, *transCredits, *endDebits, *endCredits;
    };

    // The centre's rows, or the cash box's rows when no centre is given, in month order.
    void expectRows(const std::vector<Row> &expected, std::optional<int> centre = 7)
    {
        // With no centre the rows come from Cash_ledger. Otherwise only that centre's Cust_ledger
        // rows are read, so other centres never mix in. Rows sort by year and then month, so the
        // year 2013 comes before 2014.
        const QString sql = QStringLiteral("SELECT Year_id, Month_id, Start_debits, Start_credits, Trans_debits, "
                                           "Trans_credits, End_debits, End_credits FROM ") +
                            (centre ? QStringLiteral("Cust_ledger WHERE Center_id = %1").arg(*centre)
                                    : QStringLiteral("Cash_ledger")) +
                            QStringLiteral(" ORDER BY Year_id, Month_id");
        db::Statement rows(*dm.Conn.connection(), sql);
        for (const Row &row : expected) {
            ASSERT_TRUE(rows.next()) << row.year << "/" << row.month;
            EXPECT_EQ(rows.toInt64(0), row.year);
            EXPECT_EQ(rows.toInt64(1), row.month);
            const char *amounts[] = {row.startDebits, row.startCredits, row.transDebits,
                                     row.transCredits, row.endDebits, row.endCredits};
            // The six amounts sit in result columns 2 to 7, in the order of Row's fields. Each
            // stored double becomes Money before it is compared.
            for (int column = 0; column < 6; ++column)
                EXPECT_EQ(Money::fromDouble(rows.value(column + 2).toDouble()), M(amounts[column]))
                    << row.year << "/" << row.month << " column " << column + 2;
        }
        // There must be no row past the expected ones, so a posting may not add extra months.
        EXPECT_FALSE(rows.next());
    }

    // The centre's totals as last copied by a posting: Debits and Credits of centre 7.
    std::pair<Money, Money> centreBalance()
    {
        db::Statement centre(*dm.Conn.connection(), QStringLiteral("SELECT Debits, Credits FROM Centers WHERE Center_id = 7"));
        EXPECT_TRUE(centre.next());
        return {Money::fromDouble(centre.value(0).toDouble()), Money::fromDouble(centre.value(1).toDouble())};
    }
};

TEST_F(LedgersTest, PostingsCarryForwardAndCopyTheCentreBalance)
{
    struct Step {
        int date;
        const char *debits, *credits;
        std::vector<Row> rows;
        const char *centreDebits, *centreCredits;
    };
    // Worked trace of step 2: 150 credits in November start from October's end of 100 debits, and
    // 100 - 150 ends November at 50 credits. Step 3 then adds 30 debits to October, which ends at
    // 130; November starts at 130 and ends at 20 credits.
    const Step steps[] = {
        {20131021, "100", "0", {{2013, 10, "0", "0", "100", "0", "100", "0"}}, "100", "0"},
        {20131105, "0", "150",
         {{2013, 10, "0", "0", "100", "0", "100", "0"}, {2013, 11, "100", "0", "0", "150", "0", "50"}}, "0", "50"},
        {20131030, "30", "0",
         {{2013, 10, "0", "0", "130", "0", "130", "0"}, {2013, 11, "130", "0", "0", "150", "0", "20"}}, "0", "20"},
        // A fraction stays exact through the carry-forward.
        {20131001, "0.1234", "0",
         {{2013, 10, "0", "0", "130.1234", "0", "130.1234", "0"},
          {2013, 11, "130.1234", "0", "0", "150", "0", "19.8766"}}, "0", "19.8766"},
        // The reversals restore every balance; the rows stay.
        {20131001, "-0.1234", "0",
         {{2013, 10, "0", "0", "130", "0", "130", "0"}, {2013, 11, "130", "0", "0", "150", "0", "20"}}, "0", "20"},
        {20131030, "-30", "0",
         {{2013, 10, "0", "0", "100", "0", "100", "0"}, {2013, 11, "100", "0", "0", "150", "0", "50"}}, "0", "50"},
        {20131105, "0", "-150",
         {{2013, 10, "0", "0", "100", "0", "100", "0"}, {2013, 11, "100", "0", "0", "0", "100", "0"}}, "100", "0"},
        {20131021, "-100", "0",
         {{2013, 10, "0", "0", "0", "0", "0", "0"}, {2013, 11, "0", "0", "0", "0", "0", "0"}}, "0", "0"},
    };
    // After every posting the whole row set and the centre's copy are checked. ASSERT stops at the
    // first refused posting.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.date);
        ASSERT_TRUE(admin.UpdateCustLedger(7, step.date, M(step.debits), M(step.credits)));
        expectRows(step.rows);
        EXPECT_EQ(centreBalance(), std::make_pair(M(step.centreDebits), M(step.centreCredits)));
    }
}

TEST_F(LedgersTest, BalanceAtAMonthAndItsText)
{
    ASSERT_TRUE(admin.UpdateCustLedger(7, 20131021, M("100"), Money()));
    ASSERT_TRUE(admin.UpdateCustLedger(7, 20131105, Money(), M("150")));
    ASSERT_TRUE(admin.UpdateCustLedger(7, 20131030, M("30"), Money()));
    // Another centre's rows never mix in.
    ASSERT_TRUE(admin.UpdateCustLedger(8, 20131201, M("999"), Money()));

    struct Case {
        int year, month;
        const char *balance;
        QString text;
    };
    // A positive balance is a debit and a negative one a credit. 0/0 gives the latest month's end:
    // November's 20 credits give -20. December has no row yet still shows -20. September precedes
    // every row and gives 0 with empty text, as do the cases with only the year or only the month
    // zero.
    const Case cases[] = {
        {0, 0, "-20", QStringLiteral("20 Creditor")},     {2013, 10, "130", QStringLiteral("130 Debitor")},
        {2013, 11, "-20", QStringLiteral("20 Creditor")}, {2013, 12, "-20", QStringLiteral("20 Creditor")},
        {2013, 9, "0", QString()},                        {2013, 0, "0", QString()},
        {0, 11, "0", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.year).arg(c.month).toStdString());
        EXPECT_EQ(admin.CustBalance(7, c.year, c.month), M(c.balance));
        EXPECT_EQ(admin.CustBalanceStr(7, c.year, c.month), c.text);
    }
}

TEST_F(LedgersTest, BalanceLabelWritesOnlyTheNeededDecimals)
{
    // Trailing zero decimals are dropped, and a negative amount prints as its absolute value with
    // Creditor.
    EXPECT_EQ(BalanceLabel(M("12.5")), QStringLiteral("12.5 Debitor"));
    EXPECT_EQ(BalanceLabel(M("-0.0001")), QStringLiteral("0.0001 Creditor"));
    EXPECT_EQ(BalanceLabel(M("1234567")), QStringLiteral("1234567 Debitor"));
}

TEST_F(LedgersTest, CashBoxLedger)
{
    EXPECT_EQ(admin.CashAmount(), Money());
    ASSERT_TRUE(admin.UpdateCashLedger(20131210, M("500"), Money()));
    ASSERT_TRUE(admin.UpdateCashLedger(20140115, Money(), M("200.25")));
    // A month of the previous year sorts before both.
    ASSERT_TRUE(admin.UpdateCashLedger(20131110, Money(), M("50")));
    // November's 50 credits carry into December, where 500 debits end at 450 debits. January's
    // 200.25 credits then leave 249.75 debits, which CashAmount returns.
    expectRows({{2013, 11, "0", "0", "0", "50", "0", "50"},
                {2013, 12, "0", "50", "500", "0", "450", "0"},
                {2014, 1, "450", "0", "0", "200.25", "249.75", "0"}},
               std::nullopt);
    EXPECT_EQ(admin.CashAmount(), M("249.75"));
}

TEST_F(LedgersTest, FailedPostingChangesNothing)
{
    ASSERT_TRUE(admin.UpdateCustLedger(7, 20131021, M("100"), Money()));
    // A trigger refuses the carry-forward into November after its month row was written.
    ASSERT_TRUE(admin.UpdateCustLedger(7, 20131105, Money(), M("150")));
    // The trigger is added after both rows exist. The October posting writes its own row first,
    // then aborts on November's carry-forward, so unchanged rows prove the October write was taken
    // back too.
    dm.Conn.connection()->execute(QStringLiteral(
        "CREATE TRIGGER refuse_carry BEFORE UPDATE OF Start_debits ON Cust_ledger WHEN NEW.Month_id = 11 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(admin.UpdateCustLedger(7, 20131030, M("30"), Money()));
    EXPECT_TRUE(admin.ErrorMessage().contains(QStringLiteral("refused"))) << admin.ErrorMessage().toStdString();
    expectRows({{2013, 10, "0", "0", "100", "0", "100", "0"}, {2013, 11, "100", "0", "0", "150", "0", "50"}});
    EXPECT_EQ(centreBalance(), std::make_pair(Money(), M("50")));
}

// A posting made inside an open transaction stays part of it and is undone by the caller's
// rollback.
TEST_F(LedgersTest, PostingInsideAnOpenTransactionFollowsIt)
{
    auto connection = dm.Conn.connection();
    // The caller's transaction is opened first. The posting must neither commit it nor end it,
    // which the check after the posting confirms.
    connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    ASSERT_TRUE(admin.UpdateCashLedger(20131210, M("500"), Money()));
    EXPECT_TRUE(connection->inTransaction());
    connection->execute(QStringLiteral("ROLLBACK"));
    // The rollback undid the posting, so the cash box is back to zero.
    EXPECT_EQ(admin.CashAmount(), Money());
}

} // namespace
