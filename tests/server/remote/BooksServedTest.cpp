/*
 * Drives the server through an administrator connection with every right and checks that each
 * write that would push a sum, quantity, date or number past what its column or calendar holds is
 * refused with a set message, while the nearest legitimate write is still stored. The fixture adds
 * two centres and order 31; most tests take a snapshot with books(), try the refused calls,
 * compare the English message and the snapshot, then post a valid voucher or document to show that
 * nothing was left half written. admin->exec goes through the server's permission checks, while
 * write() stores rows that admin->exec may not. Those rows still meet the database's triggers, as
 * the Orders tests show.
 */
#include "foundation/utils/DateChecks.h"
#include "foundation/vocabulary/StockTypes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Money.h"
#include "tests/server/support/AdminServerTest.h"
#include "tests/support/ErrorText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// What a user with every right sends to the real server to break the books, one attack at a
// time, and the same action where it is legitimate: amounts that the columns hold exactly, a
// voucher on the centre of an order that exists, numbers that never wrap, log lines that data
// cannot forge.
namespace {

constexpr int AdminId = 2; // the administrator of a new database
using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Draw;
// A date as the integer yyyymmdd, 5 March 2024. Vouchers posted on it land in the cash ledger row
// of year 2024, month 3, which one test seeds by hand.
constexpr int Day = 20240305;
// The largest amount of the money type: each later sum with it overflowed.
const QString Overflowing = QStringLiteral("922337203685477.0000");

// Each test starts from a new database holding the administrator, centres 7 and 8, and order 31.
class BooksServed : public AdminServerTest
{
protected:
    void SetUp() override
    {
        AdminServerTest::SetUp();
        // Centre 7 owns order 31; centre 8 exists only so that a voucher can name a real centre
        // that is not the order's.
        ASSERT_TRUE(admin->exec("Insert into Centers (Center_id, Name_a, Name_e) Values (7, 'a', 'b'); "
                                "Insert into Centers (Center_id, Name_a, Name_e) Values (8, 'c', 'd')"))
            << admin->errorMessage().toStdString();
        // An order at the delivery step: only the work order screens' moves bring one there.
        write(QStringLiteral("Insert into Orders (Order_id, Center_id, Order_StatusId, Total_Cost) "
                             "Values (31, 7, 22, 100)"));
    }

    // Every row that a voucher writes: the vouchers, both ledgers, the centres' balances and the
    // orders' paid totals.
    QString books()
    {
        // Joins the five tables' rows into one string with '|' between tables, so two equal
        // snapshots mean that no row a voucher writes was added, removed or changed.
        return stored(
                   QStringLiteral(
                       "SELECT (SELECT group_concat(Voucher_type || ':' || Voucher_id || ':' || Center_id || ':' || "
                       "Order_id || ':' || Debits || ':' || Credits || ':' || Deleted, ' ') FROM Vouchers) || '|' || "
                       "(SELECT group_concat(Year_id || Month_id || ':' || Trans_debits || ':' || Trans_credits || "
                       "':' || End_debits || ':' || End_credits, ' ') FROM Cash_ledger) || '|' || "
                       "(SELECT group_concat(Center_id || ':' || Trans_debits || ':' || Trans_credits, ' ') "
                       "FROM Cust_ledger) || '|' || "
                       "(SELECT group_concat(Center_id || ':' || Debits || ':' || Credits, ' ') FROM Centers) || '|' "
                       "|| "
                       "(SELECT group_concat(Order_id || ':' || Credits, ' ') FROM Orders)"))
            .toString();
    }
};

// The per-voucher bound is 1,000,000,000.0000; this checks both sides of it and that a refusal
// leaves no trace that blocks later postings.
TEST_F(BooksServed, AnAmountPastTheBoundIsRefusedAndLaterVouchersStillPost)
{
    const QString before = books();
    // The largest money value and the bound plus 0.0001: one far past the bound, one just past it.
    for (const QString &amount : {Overflowing, QStringLiteral("1000000000.0001")}) {
        SCOPED_TRACE(amount.toStdString());
        // saveVoucher returns 0 when it refuses, and otherwise the voucher's number, 1 for the
        // first of a type here.
        EXPECT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), amount, AdminId), 0);
        EXPECT_EQ(EnglishLineOf(admin->errorMessage()),
                  QStringLiteral("Incorrect amount of money. A voucher takes at most 1,000,000,000.00; pay a larger "
                                 "amount in more than one voucher."));
    }
    // Neither refusal stored a voucher or moved a ledger or balance.
    EXPECT_EQ(books(), before);

    // An amount exactly at the bound is taken.
    EXPECT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1000000000.0000"),
                                 AdminId),
              1)
        << admin->errorMessage().toStdString();
    // A draw of the smallest unit, 0.0001, posts after a deposit at the bound.
    EXPECT_EQ(admin->saveVoucher(Draw, 0, Day, 0, 0, QStringLiteral("0.0001"), QStringLiteral("0.0000"), AdminId), 1)
        << admin->errorMessage().toStdString();
    // Traces 1,000,000,000.0000 − 0.0001 = 999,999,999.9999 in the month's row, so both vouchers
    // reached the same ledger row with all four decimals. printf fixes the text form, so the check
    // does not depend on how SQLite prints a real.
    EXPECT_EQ(stored(QStringLiteral("SELECT printf('%.4f', End_debits) FROM Cash_ledger")).toString(),
              QStringLiteral("999999999.9999"));
}

TEST_F(BooksServed, ALedgerKeepsNoSumThatItsColumnsCannotHoldExactly)
{
    // Seeds the March 2024 cash row 1 below the ledger bound of 100,000,000,000.
    write(QStringLiteral("INSERT INTO Cash_ledger (Year_id, Month_id, Trans_debits, End_debits) "
                         "VALUES (2024, 3, 99999999999, 99999999999)"));
    const QString before = books();
    // 99,999,999,999 + 2 = 100,000,000,001 is past the bound, so the whole voucher is refused and
    // not only its ledger posting.
    EXPECT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), QStringLiteral("2.0000"), AdminId),
              0);
    EXPECT_EQ(EnglishLineOf(admin->errorMessage()),
              QStringLiteral("The voucher could not be posted to the ledgers: The cash ledger of 3/2024 would hold "
                             "100,000,000,001.00, more than 100,000,000,000.00, the largest total that a ledger "
                             "keeps; nothing was stored."));
    EXPECT_EQ(books(), before);

    // 99,999,999,999 + 1 lands exactly on the bound, which the ledger keeps.
    EXPECT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"), AdminId), 1)
        << admin->errorMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT printf('%.4f', End_debits) FROM Cash_ledger")).toString(),
              QStringLiteral("100000000000.0000"));
}

TEST_F(BooksServed, AHugeStockInIsRefusedAndLaterStockInsOfItsMaterialStillSave)
{
    // A stock line needs a material, and the material needs a unit.
    ASSERT_TRUE(
        admin->exec("Insert into Units (Unit_id, Name_a, Name_e) Values (1, 'u', 'u'); "
                    "Insert into PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) Values (5, 'm', 'm', 1)"));
    // The lines are "material:quantity" pairs; the largest money value as a quantity is refused.
    EXPECT_EQ(admin->saveStockDocument(StockType::In, 0, Day, QStringLiteral("5:") + Overflowing, AdminId), 0);
    EXPECT_EQ(EnglishLineOf(admin->errorMessage()), QStringLiteral("Invalid Qty."));
    // The refused document left no row in Stock_a.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Stock_a")).toInt(), 0);

    // A quantity of 1,000,000,000 is taken, and the document is numbered 1.
    EXPECT_EQ(admin->saveStockDocument(StockType::In, 0, Day, QStringLiteral("5:1000000000"), AdminId), 1)
        << admin->errorMessage().toStdString();
    // Two lines for the same material, one with quantity 0, are saved as document 2. The refusal
    // used up no number.
    EXPECT_EQ(admin->saveStockDocument(StockType::In, 0, Day, QStringLiteral("5:0.5;5:0"), AdminId), 2)
        << admin->errorMessage().toStdString();
    // Traces 1,000,000,000 + 0.5 + 0 = 1,000,000,000.5 across both saved documents.
    EXPECT_EQ(stored(QStringLiteral("SELECT printf('%.4f', sum(Qty_in)) FROM Stock_b")).toString(),
              QStringLiteral("1000000000.5000"));
}

// A stored date is a day of its calendar, never 30 February: a voucher's and a stock document's,
// which their date pickers give in the Gregorian calendar or, under the Hijri setting, in the
// Hijri one, whose months have 30 and 29 days in turn and a twelfth of 30 in a leap year.
TEST_F(BooksServed, AStoredDateIsADayOfItsCalendar)
{
    ASSERT_TRUE(
        admin->exec("Insert into Units (Unit_id, Name_a, Name_e) Values (1, 'u', 'u'); "
                    "Insert into PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) Values (5, 'm', 'm', 1)"));
    // Each case pairs a yyyymmdd date with whether it is a real day. 20240229 is real in a
    // Gregorian leap year, and 20230229 is not. 14450229 is real in Hijri month 2 of 29 days, and
    // 14450230 is not. Month 12 has a 30th day in Hijri 1445 but not in 1446. Year 1300 is taken,
    // while 1500 and 2100 are refused, as are -1 and 99999999.
    const struct {
        int date;
        bool day;
    } cases[] = {{20250231, false}, {20250230, false}, {20240229, true},  {20230229, false}, {14450229, true},
                 {14450230, false}, {14451230, true},  {14461230, false}, {13000101, true},  {15000101, false},
                 {21000101, false}, {-1, false},       {99999999, false}};
    QStringList kept;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        // Each date is tried on both a voucher and a stock document. Each message is read right
        // after its own call, before the next call can change it.
        const int voucher =
            admin->saveVoucher(Deposit, 0, c.date, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"), AdminId);
        const QString voucherRefusal = admin->errorMessage();
        const int document = admin->saveStockDocument(StockType::In, 0, c.date, QStringLiteral("5:1"), AdminId);
        const QString documentRefusal = admin->errorMessage();
        if (c.day) {
            EXPECT_GT(voucher, 0) << voucherRefusal.toStdString();
            EXPECT_GT(document, 0) << documentRefusal.toStdString();
            // Accepted dates are kept in case order, which is also the order of the numbers that
            // the vouchers and documents receive.
            kept << QString::number(c.date);
            continue;
        }
        // A date that is not a day saves neither a voucher nor a document.
        EXPECT_EQ(voucher, 0);
        EXPECT_EQ(document, 0);
        // The text that a voucher's screen shows for a typed date of that day (DateChecks.h).
        EXPECT_EQ(voucherRefusal, errorOf([&] {
                      RequireDate(VoucherDateName(), c.date, DateNeed::Required, DateCalendars::GregorianOrHijri);
                  }));
        // Both refusals name the typed date and take more than one line.
        for (const QString &refusal : {voucherRefusal, documentRefusal})
            EXPECT_TRUE(refusal.contains(QStringLiteral("%1 is not one").arg(c.date)) && refusal.contains(u'\n'))
                << refusal.toStdString();
    }
    // group_concat joins with ',' by default, matching kept.join. The check shows that only the
    // real days were stored, in order, in both tables.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(Voucher_date) FROM (SELECT Voucher_date FROM Vouchers "
                                    "ORDER BY Voucher_id)"))
                  .toString(),
              kept.join(u','));
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(Trans_date) FROM (SELECT Trans_date FROM Stock_a "
                                    "ORDER BY Trans_ID)"))
                  .toString(),
              kept.join(u','));
}

// The server writes the order's total (the delivery's steps), the price lists their costs: an
// amount is what the column holds exactly or nothing is written. A statement does not write an
// order's row at all, the administrator's neither; the database's trigger holds the server's
// own writes of the total to the bound.
TEST_F(BooksServed, AmountsWrittenByStatementsAndDeltasKeepToTheBounds)
{
    // Out of bound: too large, five decimals, negative, text, a division by zero and NULL. In
    // bound: the limit, four decimals and zero.
    const struct {
        const char *total;
        bool inBounds;
    } totals[] = {
        {"922337203685477", false}, {"1000000000.0001", false}, {"12.34567", false}, {"-1", false},
        {"'much'", false},          {"0.0/0", false},           {"NULL", false},     {"1000000000", true},
        {"12.3456", true},          {"0", true},
    };
    // quote() gives the SQL literal, so a change to NULL or to text would show in the comparison.
    const QString before = stored(QStringLiteral("SELECT quote(Total_Cost) FROM Orders")).toString();
    for (const auto &total : totals) {
        SCOPED_TRACE(total.total);
        const QString update =
            QStringLiteral("Update Orders Set Total_Cost = %1 Where Order_id = 31").arg(QLatin1String(total.total));
        // The permission check refuses every value before its bound is looked at, in bound or not.
        EXPECT_FALSE(admin->exec(update));
        EXPECT_TRUE(admin->errorMessage().startsWith(QStringLiteral("No permission to change rows of Orders")))
            << admin->errorMessage().toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT quote(Total_Cost) FROM Orders")).toString(), before);
        // Only out-of-bound values go through write(). An in-bound value would be stored and
        // change the row that the next case compares with before.
        if (!total.inBounds) {
            EXPECT_EQ(EnglishErrorOf([&] { write(update); }),
                      QStringLiteral(
                          "Orders.Total_Cost takes amounts from 0 to 1000000000 with at most four decimals."));
        }
    }

    const FieldDefs fields = {{"AbutmentType_id", FieldType::SmallInt, 0, true, false, true},
                              {"Name_a", FieldType::String, 20},
                              {"Name_e", FieldType::String, 20},
                              {"Cost", FieldType::Float}};
    // Builds a Delta with one inserted AbutmentTypes row of the given id and cost.
    const auto abutment = [&](int id, double cost) {
        return Delta{fields,
                     {{ChangeKind::Insert,
                       {},
                       {},
                       {{"AbutmentType_id", id},
                        {"Name_a", QStringLiteral("a")},
                        {"Name_e", QStringLiteral("e")},
                        {"Cost", cost}}}}};
    };
    const QString sql = QStringLiteral("Select * From AbutmentTypes");
    // applyUpdates returns the changes it refused, so an empty list means the row was stored.
    const QList<UpdateError> refused = admin->applyUpdates(QStringLiteral("Prices"), sql, abutment(1, 1e12));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(EnglishLineOf(refused[0].message),
              QStringLiteral("AbutmentTypes.Cost takes amounts from 0 to 1000000000 with at most four decimals."));
    // A cost of 0.00001 has five decimals and is refused like 1e12.
    EXPECT_EQ(admin->applyUpdates(QStringLiteral("Prices"), sql, abutment(2, 0.00001)).size(), 1);
    // 2500.25 is within the bound and has two decimals, so it is stored.
    EXPECT_TRUE(admin->applyUpdates(QStringLiteral("Prices"), sql, abutment(3, 2500.25)).isEmpty());
    // Only row 3 was stored; rows 1 and 2 left nothing behind.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(AbutmentType_id || ':' || printf('%.2f', Cost)) FROM "
                                    "AbutmentTypes"))
                  .toString(),
              QStringLiteral("3:2500.25"));
}

TEST_F(BooksServed, AVoucherPaysForAnOrderThatExistsOnThatOrdersCentre)
{
    // A valid collect of 40 on order 31 at its own centre 7 is voucher 1. The snapshot below
    // includes it.
    EXPECT_EQ(admin->saveVoucher(Collect, 0, Day, 7, 31, QStringLiteral("0.0000"), QStringLiteral("40.0000"), AdminId),
              1)
        << admin->errorMessage().toStdString();
    const QString before = books();

    const struct {
        const char *what;
        int centre;
        int order;
        int type;
        QString refusal;
    } refused[] = {
        {"another centre's voucher on the order", 8, 31, Collect,
         QStringLiteral("The voucher's centre 8 is not the centre 7 of the order 31.")},
        {"a voucher on a missing order", 7, 99, Collect, QStringLiteral("Order number (99) not found.")},
        {"a deposit on an order", 7, 31, Deposit,
         QStringLiteral("A deposit or a draw belongs to no order and no centre.")},
    };
    // Each case names a real centre or order, or a type that takes none. The refusal text says
    // which rule was broken.
    for (const auto &attack : refused) {
        SCOPED_TRACE(attack.what);
        EXPECT_EQ(admin->saveVoucher(attack.type, 0, Day, attack.centre, attack.order, QStringLiteral("0.0000"),
                                     QStringLiteral("5.0000"), AdminId),
                  0);
        EXPECT_EQ(EnglishLineOf(admin->errorMessage()), attack.refusal);
    }
    // Neither a statement nor the server's own write changes the paid total, nor moves the paid
    // order off the centre that its voucher is booked on.
    EXPECT_FALSE(admin->exec("Update Orders Set Credits = 1000 Where Order_id = 31"));
    EXPECT_EQ(EnglishErrorOf([&] { write(QStringLiteral("Update Orders Set Credits = 1000 Where Order_id = 31")); }),
              QStringLiteral("Orders.Credits is the paid total of the order: what its cash vouchers paid."));
    EXPECT_FALSE(admin->exec("Update Orders Set Center_id = 8 Where Order_id = 31"));
    // Moving order 31 to centre 8 is refused because voucher 1 is booked on centre 7.
    EXPECT_EQ(EnglishErrorOf([&] { write(QStringLiteral("Update Orders Set Center_id = 8 Where Order_id = 31")); }),
              QStringLiteral("An order that has vouchers keeps its centre: its vouchers are booked on it."));
    EXPECT_EQ(books(), before);
    EXPECT_EQ(stored(QStringLiteral("SELECT Center_id FROM Orders WHERE Order_id = 31")).toInt(), 7);
    // The refused vouchers took no number, so this one is 2; the order's paid total becomes 40 + 5
    // = 45.
    EXPECT_EQ(admin->saveVoucher(Collect, 0, Day, 7, 31, QStringLiteral("0.0000"), QStringLiteral("5.0000"), AdminId),
              2)
        << admin->errorMessage().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT printf('%.4f', Credits) FROM Orders WHERE Order_id = 31")).toString(),
              QStringLiteral("45.0000"));
}

TEST_F(BooksServed, NewNumbersNeverPassTheRangeOfTheirColumn)
{
    // Seeds a deposit at 2147483647, the largest 32-bit integer, so no later deposit number fits.
    write(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Order_id, Credits, Pay_method, "
                         "User_id, Deleted) VALUES (%1, 2147483647, 20240301, 0, 0, %2, 2, 0)")
              .arg(Deposit)
              .arg(PayMethod::Cheque));
    const QString before = books();
    EXPECT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), QStringLiteral("10.0000"), AdminId),
              0);
    EXPECT_EQ(EnglishLineOf(admin->errorMessage()),
              QStringLiteral("No new number can be given in Vouchers.Voucher_id: it holds "
                             "2147483647 already, the largest number of its column."));
    EXPECT_EQ(books(), before);
    // A collect still takes number 1 while deposits are full, so vouchers are numbered per type.
    EXPECT_EQ(admin->saveVoucher(Collect, 0, Day, 7, 31, QStringLiteral("0.0000"), QStringLiteral("10.0000"), AdminId),
              1)
        << admin->errorMessage().toStdString();

    // An order's history is numbered in 32 bits: an order past the small integer's 32767 rows
    // still moves.
    write(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Order_StatusId) VALUES (32, 7, 22)"));
    // Order 31's history is full at 2147483647; order 32 sits at 32767, the largest 16-bit value.
    write(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (2147483647, 31, 22), "
                         "(32767, 32, 22)"));
    // Calls the server's DeliverOrder for an order that is expected at status 22 and returns
    // whether the step was taken.
    const auto deliver = [&](int order) {
        return admin
            ->call(QStringLiteral("DeliverOrder"),
                   OrderStepArguments(order, {22}, {RemoteValue::integer(0), RemoteValue::integer(AdminId)}))
            .toBool();
    };
    EXPECT_FALSE(deliver(31));
    EXPECT_EQ(EnglishLineOf(admin->errorMessage()),
              QStringLiteral("No new number can be given in Order_History.TransID: it holds "
                             "2147483647 already, the largest number of its column."));
    // The refused delivery left order 31 at status 22.
    EXPECT_EQ(stored(QStringLiteral("SELECT Order_StatusId FROM Orders WHERE Order_id = 31")).toInt(), 22);
    EXPECT_TRUE(deliver(32)) << admin->errorMessage().toStdString();
    // 32767 + 1 = 32768 is stored, which holds only if the column is wider than 16 bits and order
    // 31's full range does not count.
    EXPECT_EQ(stored(QStringLiteral("SELECT max(TransID) FROM Order_History WHERE Order_id = 32")).toInt(), 32768);

    // An order's steps are numbered within the order: the order that holds the largest number
    // takes no more, another order starts at 1.
    write(QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id) VALUES (1, 32767, 31)"));
    // The driver must exist so that the driver step fails only on the step number.
    write(QStringLiteral("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (5, 'd', 'd')"));
    const QString stepsFull = QStringLiteral("No new number can be given in Order_Details.TransID: it holds 32767 "
                                             "already, the largest number of its column.");
    // nextId throws the same message that the driver step gives back.
    EXPECT_EQ(EnglishErrorOf([&] {
                  admin->nextId(QStringLiteral("Order_Details"), QStringLiteral("TransID"),
                                QStringLiteral("Order_id = 31"));
              }),
              stepsFull);
    EXPECT_FALSE(
        admin
            ->call(QStringLiteral("CallDeliveryDriver"),
                   OrderStepArguments(31, {22}, {RemoteValue::integer(5), RemoteValue::integer(AdminId)}))
            .toBool());
    EXPECT_EQ(EnglishLineOf(admin->errorMessage()), stepsFull);
    // The refused driver step added no row to order 31.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Order_Details WHERE Order_id = 31")).toInt(), 1);
    // Order 31's full step range does not hold back order 32's next number.
    EXPECT_EQ(admin->nextId(QStringLiteral("Order_Details"), QStringLiteral("TransID"),
                            QStringLiteral("Order_id = 32")),
              2);
}

TEST_F(BooksServed, DataCannotWriteALineOfItsOwnIntoTheLog)
{
    // Puts a CR LF and a text shaped like a log entry into the English name of voucher type 3.
    write(QStringLiteral("UPDATE LVType SET Name_e = 'Deposit' || char(13, 10) || 'Order 7 deleted by user 2.' "
                         "WHERE Item_id = 3"));
    ASSERT_EQ(admin->saveVoucher(Deposit, 0, Day, 0, 0, QStringLiteral("0.0000"), QStringLiteral("10.0000"), AdminId),
              1);
    ASSERT_TRUE(admin->deleteVoucher(Deposit, 1));

    // The log separates entries with CR LF, so any break stored in data would otherwise start a
    // line of its own.
    const QStringList lines = server.logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Every line must start with the server's date-and-time stamp; a line carried in by data would
    // begin with the injected text.
    static const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = stamped.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_FALSE(match.captured(1).startsWith(QLatin1String("Order 7 deleted"))) << line.toStdString();
    }
    // The name's CR and LF appear as two question marks inside the single deletion entry.
    EXPECT_TRUE(
        server.logText().contains(QStringLiteral("Attempt to delete voucher (Deposit??Order 7 deleted by user 2. 1).")))
        << server.logText().toStdString();
}

} // namespace
