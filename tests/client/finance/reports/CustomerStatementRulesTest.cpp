/*
 * Tests the customer statement rules: checking the centre and dates a user gives, building a
 * statement from movements, turning it into printable lines, and the SQL that gathers a centre's
 * movements and orders. The statement carries an opening balance from everything before the
 * period's start, then runs the balance in date order, with a day's deliveries before its
 * collects. Helpers build movements and render statements as short texts, so each expectation is a
 * plain string list that can be checked by hand. The query fixture builds its own schema and rows
 * in SetUp for every test, and the last test feeds queried rows back through a dataset into the
 * statement builder.
 */
#include "client/finance/reports/CustomerStatementRules.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Parses decimal text into Money, so expected figures can be written exactly as the hand sums give
// them, with or without trailing zeros.
Money Amount(const char *text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// A refusal of 0 means the filters are accepted. A missing date is allowed, and equal dates form a
// one-day period. A missing centre gives InvalidCenter. A date that does not exist (31 February)
// or lacks a day ("3/2024") gives InvalidDate. A start after the end gives PeriodReversed,
// including across a year boundary.
TEST(CustomerStatementRules, ACentreAndRealDaysInOrderAreNeeded)
{
    const struct {
        StatementFilters filters;
        int refusal;
    } cases[] = {
        {{.centre = 3, .fromDate = "1 / 3 / 2024", .toDate = "31 / 3 / 2024"}, 0},
        {{.centre = 3}, 0},
        {{.centre = 3, .fromDate = "1 / 3 / 2024"}, 0},
        {{.centre = 3, .fromDate = "5 / 3 / 2024", .toDate = "5 / 3 / 2024"}, 0},
        {{.fromDate = "1 / 3 / 2024", .toDate = "31 / 3 / 2024"}, StatementMessage::InvalidCenter},
        {{.centre = 3, .fromDate = "31 / 2 / 2024"}, StatementMessage::InvalidDate},
        {{.centre = 3, .toDate = "3/2024"}, StatementMessage::InvalidDate},
        {{.centre = 3, .fromDate = "6 / 3 / 2024", .toDate = "5 / 3 / 2024"}, StatementMessage::PeriodReversed},
        {{.centre = 3, .fromDate = "1 / 1 / 2025", .toDate = "31 / 12 / 2024"}, StatementMessage::PeriodReversed},
    };
    // Streams both dates into the failure message, since the cases have no names of their own.
    for (const auto &c : cases)
        EXPECT_EQ(StatementRefusal(c.filters), c.refusal)
            << c.filters.fromDate.toStdString() << " - " << c.filters.toDate.toStdString();
    // Dates become yyyymmdd integers, and the parser tolerates a leading space and no spaces
    // around the slashes: " 5/3/2024" gives 20240305. An empty date gives 0, the open end of a
    // period.
    const StatementPeriod period = StatementPeriodOf({.centre = 3, .fromDate = " 5/3/2024", .toDate = ""});
    EXPECT_EQ(period.from, 20240305);
    EXPECT_EQ(period.to, 0);
}

// A delivery uses its order number as the document number as well, and its cost is a debit with no
// credit.
StatementMovement Delivery(int date, int order, const char *cost)
{
    return {date, MovementKind::Delivery, order, order, Amount(cost), {}};
}
// A collect lowers what the centre owes, so its amount goes in the credit and the debit stays
// empty.
StatementMovement Collect(int date, int voucher, int order, const char *amount)
{
    return {date, MovementKind::Collect, voucher, order, {}, Amount(amount)};
}
// An outlay raises what the centre owes, like a delivery, so its amount is a debit.
StatementMovement Outlay(int date, int voucher, int order, const char *amount)
{
    return {date, MovementKind::Outlay, voucher, order, Amount(amount), {}};
}

// "D103 570.75": the kind's letter, the number and the balance after the line, without
// trailing zeros.
QStringList Lines(const CustomerStatement &statement)
{
    // Each line shows only the letter, the number and the running balance, which is all the
    // balance tests compare.
    QStringList lines;
    for (const StatementLine &line : statement.lines) {
        QString balance = line.balance.toString();
        // Strips trailing zeros and a bare dot, so 320.50 prints as 320.5 and 500.00 as 500, while
        // 250.5001 keeps every digit.
        balance.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        // The kind's integer value indexes "?DCO": 1 gives D, 2 gives C and 3 gives O, and 0 would
        // show '?'.
        lines << QStringLiteral("%1%2 %3")
                     .arg(QLatin1Char("?DCO"[int(line.movement.kind)]))
                     .arg(line.movement.number)
                     .arg(balance);
    }
    return lines;
}

// A centre's deliveries and vouchers from January to April, given out of order. Balances by
// hand, what the centre owes after each:
//   10 Jan D101 +500 = 500;  20 Jan C1 -300 = 200;  5 Feb O1 +20.50 = 220.50;
//   28 Feb D102 +250.25 = 470.75;  1 Mar D103 +100 = 570.75, C2 -250.25 = 320.50;
//   15 Mar C3 -150 = 170.50;  2 Apr D104 +80.0001 = 250.5001.
const QList<StatementMovement> Movements = {
    Collect(20240301, 2, 102, "250.25"), Delivery(20240402, 104, "80.0001"), Delivery(20240110, 101, "500"),
    Outlay(20240205, 1, 101, "20.50"),   Collect(20240315, 3, 103, "150"),   Delivery(20240228, 102, "250.25"),
    Delivery(20240301, 103, "100"),      Collect(20240120, 1, 101, "300"),
};

// Every case builds from the same unordered Movements. A period end of 0 means no end and a start
// of 0 means from the beginning. Outlays add to the debits: February's 270.75 is 20.50 plus
// 250.25. The opening is the balance of everything before the start; March opens at 500 - 300 +
// 20.50 + 250.25 = 470.75.
TEST(CustomerStatementRules, TheOpeningIsCarriedFromTheMonthsBeforeAndTheBalanceRunsInDateOrder)
{
    const struct {
        const char *what;
        StatementPeriod period;
        const char *opening;
        QStringList lines;
        const char *debits;
        const char *credits;
        const char *closing;
    } cases[] = {
        {"March: a delivery comes before the collect of its day",
         {20240301, 20240331},
         "470.75",
         {"D103 570.75", "C2 320.5", "C3 170.5"},
         "100",
         "400.25",
         "170.50"},
        {"February", {20240201, 20240229}, "200", {"O1 220.5", "D102 470.75"}, "270.75", "0", "470.75"},
        {"up to January", {0, 20240131}, "0", {"D101 500", "C1 200"}, "500", "300", "200"},
        {"from April on, to the last ten-thousandth",
         {20240401, 0},
         "170.50",
         {"D104 250.5001"},
         "80.0001",
         "0",
         "250.5001"},
        {"a period without movements", {20240121, 20240204}, "200", {}, "0", "0", "200"},
        {"one day, both ends counted",
         {20240301, 20240301},
         "470.75",
         {"D103 570.75", "C2 320.5"},
         "100",
         "250.25",
         "320.50"},
        {"everything",
         {0, 0},
         "0",
         {"D101 500", "C1 200", "O1 220.5", "D102 470.75", "D103 570.75", "C2 320.5", "C3 170.5", "D104 250.5001"},
         "950.7501",
         "700.25",
         "250.5001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The movements are given out of date order, so matching lines show that the builder sorts
        // them itself.
        const CustomerStatement statement = BuildCustomerStatement(Movements, c.period);
        EXPECT_EQ(statement.opening, Amount(c.opening));
        // Places D103 ahead of C2 on 1 March, although C2 comes first in Movements. This shows the
        // same-day rule that puts a delivery before a collect.
        EXPECT_EQ(Lines(statement), c.lines);
        EXPECT_EQ(statement.debits, Amount(c.debits));
        EXPECT_EQ(statement.credits, Amount(c.credits));
        EXPECT_EQ(statement.closing, Amount(c.closing));
    }
}

// A delivery dated 0 sorts before every real date, so a January period opens at 40. A collect of
// 65.5 then takes the balance to 40 - 65.5 = -25.5.
TEST(CustomerStatementRules, AnUndatedDeliveryCountsBeforeEveryPeriodAndOverpaymentTurnsTheBalance)
{
    const QList<StatementMovement> movements = {Delivery(0, 9, "40"), Collect(20240105, 4, 9, "65.5")};
    const CustomerStatement statement = BuildCustomerStatement(movements, {20240101, 20240131});
    EXPECT_EQ(statement.opening, Amount("40"));
    EXPECT_EQ(Lines(statement), QStringList{"C4 -25.5"});
    EXPECT_EQ(statement.closing, Amount("-25.5")) << "the laboratory owes the centre";
}

// The printed lines, one text each: kind|date|English description|number|order|debit|credit|balance,
// "-" for a null field.
QStringList Printed(DataSet &lines)
{
    // Walks the dataset from first to eof, joining the eight fields with '|'. A null field prints
    // as "-", so blank cells and zeros can be told apart.
    QStringList rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        QStringList row;
        for (const char *field :
             {"Line_kind", "Line_date", "DescriptionE", "Doc_no", "Order_id", "Debits", "Credits", "Balance"}) {
            const Field &value = lines.fieldByName(QLatin1String(field));
            row << (value.isNull() ? QStringLiteral("-") : value.asString());
        }
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// Kind 0 is the opening row and 4 and 5 are the totals and closing rows. All three have date 0 and
// no number or order. Opening and closing fill only Balance, while the totals fill Debits and
// Credits and leave Balance null. The totals cover only the period's rows: 20.5 + 250.25 + 100 =
// 370.75 in debits.
TEST(CustomerStatementRules, ThePrintedLinesOpenWithTheCarriedBalanceAndCloseWithTheTotalsAndTheClosingBalance)
{
    DataSet lines;
    // The line fields must exist on the dataset before FillStatementLines writes rows into it.
    CreateStatementLineFields(lines);
    FillStatementLines(lines, BuildCustomerStatement(Movements, {20240201, 20240301}));
    EXPECT_EQ(Printed(lines), QStringList({
                                  "0|0|Opening balance|-|-|-|-|200",
                                  "3|20240205|Outlay voucher|1|101|20.5|-|220.5",
                                  "1|20240228|Order delivered|102|102|250.25|-|470.75",
                                  "1|20240301|Order delivered|103|103|100|-|570.75",
                                  "2|20240301|Collect voucher|2|102|-|250.25|320.5",
                                  "4|0|Period totals|-|-|370.75|250.25|-",
                                  "5|0|Closing balance|-|-|-|-|320.5",
                              }));
    lines.first();
    // The opening row also carries an Arabic description beside the English one.
    EXPECT_EQ(lines.fieldByName(QStringLiteral("DescriptionA")).asString(), QStringLiteral("رصيد أول المدة"));

    // An empty movement list with a default period still yields the three framing rows, all at
    // zero.
    FillStatementLines(lines, BuildCustomerStatement({}, {}));
    EXPECT_EQ(Printed(lines), QStringList({"0|0|Opening balance|-|-|-|-|0", "4|0|Period totals|-|-|0|0|-",
                                           "5|0|Closing balance|-|-|-|-|0"}))
        << "filling again replaces the lines";
}

// Centre 1's orders and vouchers (centre 2 and a deposit beside them) in a database of their own:
//   201 delivered on 10 Jan (called 8 Jan, driver 7), registered twice (a returned order), 500;
//   202 ready, called on 28 Feb, 250.25;  203 ready, never called, promised for 1 Mar, 100;
//   204 delivered without a cost;  205 still in the laboratory with a cost;  206 of centre 2.
//   Vouchers: collect 1 (20 Jan, 300), outlay 1 (5 Feb, 20.5), collect 2 (1 Mar, 250.25), collect 5
//   by cheque (2 Mar, 10); collect 3 deleted, collect 4 of centre 2, deposit 1.
class CustomerStatementQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets this schema and data afresh. The rows include an order that is delivered
        // with no cost, one still in the laboratory, another centre's order, a deleted voucher and
        // a deposit. Each of these must stay out of centre 1's results.
        db.executeScript(QStringLiteral(
            "CREATE TABLE Orders (Order_id INTEGER PRIMARY KEY, Center_id INTEGER, Doctor_id INTEGER,"
            " Order_StatusId INTEGER,"
            " Received_id TEXT, Patient_name_a TEXT, Patient_name_e TEXT, Patient_Phone TEXT, Patient_Age INTEGER,"
            " Applicable_date INTEGER, ColorTest_date INTEGER, Delivery_date INTEGER, Gender_id INTEGER,"
            " Dental_StatusId INTEGER, Total_Cost REAL, Credits REAL);"
            "CREATE TABLE Centers (Center_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE Doctors (Doctor_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT, Dr_Phone TEXT,"
            " Nurse_Phone TEXT);"
            "CREATE TABLE Drivers (Driver_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE Genders (Gender_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE Dental_Status (Dental_StatusId INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE Orders_Status (Order_StatusId INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE Order_Details (TransType INTEGER, TransID INTEGER, Order_id INTEGER, Trans_time INTEGER,"
            " Trans_date INTEGER, Driver_id INTEGER, Driver2_id INTEGER);"
            "CREATE TABLE Vouchers (Voucher_type INTEGER, Voucher_id INTEGER, Voucher_date INTEGER, Center_id"
            " INTEGER,"
            " Order_id INTEGER, Debits REAL, Credits REAL, Pay_method INTEGER, Deleted INTEGER);"
            "INSERT INTO Centers VALUES (1, 'مركز النور', 'Al Noor Centre'), (2, 'مركز الأمل', 'Hope Centre');"
            "INSERT INTO Drivers VALUES (7, 'سعيد', 'Saeed'), (8, 'ماهر', 'Maher');"
            "INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Patient_name_e, Delivery_date, Total_Cost,"
            " Credits)"
            " VALUES (201, 1, 25, 'Huda', 20240109, 500, 300), (202, 1, 22, 'Ali', 20240227, 250.25, 250.25),"
            " (203, 1, 22, 'Sara', 20240301, 100, 0), (204, 1, 25, 'Mona', 20240110, 0, 0),"
            " (205, 1, 14, 'Khaled', 20240110, 90, 0), (206, 2, 25, 'Omar', 20240110, 70, 0);"
            "INSERT INTO Order_Details VALUES (1, 1, 201, 900, 20231220, 0, 0), (1, 9, 201, 900, 20240105, 0, 0),"
            " (22, 10, 201, 1000, 20240108, 0, 7), (25, 11, 201, 1100, 20240110, 0, 7), (22, 12, 202, 1000,"
            " 20240228, 0, 8),"
            " (25, 13, 204, 1100, 20240110, 0, 8), (25, 14, 206, 1100, 20240115, 0, 8);"
            "INSERT INTO Vouchers VALUES (0, 1, 20240120, 1, 201, 0, 300, 0, 0), (1, 1, 20240205, 1, 201, 20.5,"
            " 0, 0, 0),"
            " (0, 2, 20240301, 1, 202, 0, 250.25, 0, 0), (0, 5, 20240302, 1, 203, 0, 10, 1, 0),"
            " (0, 3, 20240115, 1, 201, 0, 999, 0, 1), (0, 4, 20240115, 2, 206, 0, 50, 0, 0),"
            " (3, 1, 20240115, 0, 0, 0, 1000, 0, 0);"));
    }

    // One text per row: the columns given, joined by '|'.
    QStringList rows(const QString &sql, const QString &columns)
    {
        // Wraps the given SQL as a subquery and concatenates the column expression of each row
        // with commas. coalesce turns an empty result into an empty string. Column texts must
        // therefore hold no comma, or one row would split into two.
        const QString all = db.scalar(QStringLiteral("SELECT coalesce(group_concat(r, ','), '') FROM"
                                                     " (SELECT %1 AS r FROM (%2))")
                                          .arg(columns, sql))
                                .toString();
        // Splitting an empty string would give one empty item, so no rows map to an empty list
        // instead.
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char(','));
    }

    // An in-memory database per fixture keeps one test's rows away from the next.
    db::Connection db{QStringLiteral(":memory:")};
};

// Amounts come back as integer units, 10000 to the currency unit: 500 gives 5000000 and 20.5 gives
// 205000. Voucher type 0 becomes kind 2 and type 1 becomes kind 3. Order 202 is ready, so it is
// dated by its driver call on 28 Feb. Order 203 was never called, so it takes its delivery date.
// The cheque collect 5 is included, and rows stay in date order with a delivery ahead of a collect
// on the same day.
TEST_F(CustomerStatementQuery, TheMovementsAreTheCentresCostedDeliveriesAndItsVouchersUpToThePeriodsEnd)
{
    const QString columns = QStringLiteral("Line_kind || ':' || Line_date || ':' || Doc_no || ':' || Order_id || ':'"
                                           " || Debit_units || ':' || Credit_units");
    EXPECT_EQ(rows(CustomerMovementsSql(1, {}), columns),
              QStringList({"1:20240110:201:201:5000000:0", "2:20240120:1:201:0:3000000", "3:20240205:1:201:205000:0",
                           "1:20240228:202:202:2502500:0", "1:20240301:203:203:1000000:0", "2:20240301:2:202:0:2502500",
                           "2:20240302:5:203:0:100000"}));
    // The SQL applies only the period's end, so a start past the end is passed straight through
    // here without being refused.
    EXPECT_EQ(rows(CustomerMovementsSql(1, {20240301, 20240229}), columns),
              QStringList({"1:20240110:201:201:5000000:0", "2:20240120:1:201:0:3000000", "3:20240205:1:201:205000:0",
                           "1:20240228:202:202:2502500:0"}))
        << "the period's start is left to the statement, which carries what lies before it";
    EXPECT_EQ(rows(CustomerMovementsSql(2, {}), columns),
              QStringList({"1:20240115:206:206:700000:0", "2:20240115:4:206:0:500000"}));
}

// Order 201 is registered twice but appears once. Its Orderdate is the later registration,
// 20240105 over 20231220. Orders 202 and 203 have no registration rows, so their Orderdate is
// blank. Cost and paid come from the Orders table's REAL columns, so they print as "500.0". An
// empty period lists every costed delivery in order-number order.
TEST_F(CustomerStatementQuery, TheOrdersAreThePeriodsDeliveriesOnceEachWithTheDeliveryDriver)
{
    const QString columns = QStringLiteral("order_id || ':' || Statementdate || ':' || coalesce(Orderdate, '') || ':'"
                                           " || coalesce(DriverNameE, '') || ':' || Total_Cost || ':' || Credits");
    const struct {
        const char *what;
        StatementPeriod period;
        QStringList orders;
    } cases[] = {
        {"January: the delivery's date, the latest registration, the driver of the call",
         {20240101, 20240131},
         {"201:20240110:20240105:Saeed:500.0:300.0"}},
        {"February: a ready order by the driver's call", {20240201, 20240229}, {"202:20240228::Maher:250.25:250.25"}},
        {"March: a ready order never called, by its promised date", {20240301, 20240331}, {"203:20240301:::100.0:0.0"}},
        {"every delivery with a cost, by order number",
         {},
         {"201:20240110:20240105:Saeed:500.0:300.0", "202:20240228::Maher:250.25:250.25", "203:20240301:::100.0:0.0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(CustomerOrdersSql(1, c.period), columns), c.orders);
    }
}

TEST_F(CustomerStatementQuery, TheQueriedMovementsMakeTheHandComputedStatement)
{
    // Read as the dialog reads them, through a dataset.
    DataSet movements;
    // Fields are created in the same order as the concatenated columns, because each value is
    // written by its index.
    movements.createField<IntegerField>(QStringLiteral("Line_kind"));
    movements.createField<IntegerField>(QStringLiteral("Line_date"));
    movements.createField<IntegerField>(QStringLiteral("Doc_no"));
    movements.createField<IntegerField>(QStringLiteral("Order_id"));
    movements.createField<LargeIntField>(QStringLiteral("Debit_units"));
    movements.createField<LargeIntField>(QStringLiteral("Credit_units"));
    movements.open();
    const StatementPeriod march{20240301, 20240331};
    const QStringList read = rows(CustomerMovementsSql(1, march),
                                  QStringLiteral("Line_kind || ' ' || Line_date || ' ' || Doc_no || ' ' || Order_id"
                                                 " || ' ' || Debit_units || ' ' || Credit_units"));
    for (const QString &row : read) {
        const QStringList values = row.split(QLatin1Char(' '));
        movements.append();
        for (int i = 0; i < values.size(); ++i)
            movements.field(i)->setAsInteger(values.at(i).toLongLong());
        movements.post();
    }
    // All seven movements come back for March, because the query keeps everything up to the end,
    // including what falls before the start.
    ASSERT_EQ(read.size(), 7);
    // Opening: 500 - 300 + 20.50 + 250.25 = 470.75; then D203 570.75, C2 320.50, C5 (cheque) 310.50.
    const CustomerStatement statement = BuildCustomerStatement(StatementMovementsOf(movements), march);
    // The opening equals the hand sum in the comment above. The cheque collect 5 of 10 takes
    // March's balance from 320.5 to 310.5.
    EXPECT_EQ(statement.opening, Amount("470.75"));
    EXPECT_EQ(Lines(statement), QStringList({"D203 570.75", "C2 320.5", "C5 310.5"}));
    EXPECT_EQ(statement.closing, Amount("310.5"));
}

} // namespace
