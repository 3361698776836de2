/*
 * Tests the stock rules and the SQL that the stock screens and reports run. StockLineRefusal is
 * checked on a line's material, unit, quantity and the stock on hand. StockReportDate is checked
 * on day / month / year text in either calendar, and StockReportRefusal on the report filters. The
 * queries run against an in-memory SQLite database, and the StockQueries fixture fills it with
 * sample in and out documents. The rows helper nests a query inside a group_concat so that a whole
 * result compares as one space-separated string. TableSums answers StockAvailable's DSum calls
 * from the same tables.
 */
#include "client/finance/stock/StockRules.h"

#include "client/core/ScreenLookups.h"
#include "foundation/utils/IntDates.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

namespace {

TEST(StockRules, ALineIsCheckedForMaterialUnitQuantityAndTheStockOnHand)
{
    const Money ten = Money::fromInteger(10);
    // Each case gives a line and the refusal code it should get, with 0 meaning accepted. An in is
    // accepted even when the available stock is negative. An out of exactly the 6 on hand passes,
    // but 6.0001 is short by 0.0001 and is refused. A quantity of 1000000000 is accepted, while
    // one ten-thousandth more is refused for either kind. That last out has 2000000000 available,
    // so the size limit refuses it, not the stock.
    const struct {
        const char *what;
        StockKind kind;
        int material, unit;
        Money quantity, available;
        int refusal;
    } cases[] = {
        {"an in of 0", StockKind::In, 5, 1, Money(), Money(), 0},
        {"an in without stock", StockKind::In, 5, 1, ten, Money::fromInteger(-3), 0},
        {"a negative in", StockKind::In, 5, 1, Money::fromInteger(-1), ten, StockInQtyMessage},
        {"no material (a cancelled pick)", StockKind::In, -1, 1, ten, ten, IncorrectMaterialMessage},
        {"no unit", StockKind::Out, 5, 0, ten, ten, IncorrectUnitMessage},
        {"an out of all there is", StockKind::Out, 5, 1, Money::fromString("6"), Money::fromString("6"), 0},
        {"an out beyond it", StockKind::Out, 5, 1, Money::fromString("6.0001"), Money::fromString("6"),
         StockShortMessage},
        {"a negative out", StockKind::Out, 5, 1, Money::fromString("-0.0001"), ten, StockOutQtyMessage},
        {"the largest in", StockKind::In, 5, 1, Money::fromInteger(1000000000), Money(), 0},
        {"an in past the largest", StockKind::In, 5, 1, Money::fromString("1000000000.0001"), Money(),
         StockInQtyMessage},
        {"an out past the largest", StockKind::Out, 5, 1, Money::fromString("1000000000.0001"),
         Money::fromInteger(2000000000), StockOutQtyMessage},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StockLineRefusal(c.kind, c.material, c.unit, c.quantity, c.available), c.refusal) << c.what;
}

TEST(StockRules, ReportDatesAreDayMonthYearAndHijriYearsBecomeGregorian)
{
    // 20240311 is converted to the Hijri calendar, split, and typed back as day / month / year
    // text, and StockReportDate must bring it back to the same Gregorian 20240311.
    const int hijri = ConvertIntDateCalendar(20240311);
    ASSERT_TRUE(IsHijriIntDate(hijri));
    int year = 0, month = 0, day = 0;
    SplitIntDate(hijri, year, month, day);
    EXPECT_EQ(StockReportDate(QStringLiteral("%1 / %2 / %3").arg(day).arg(month).arg(year)), 20240311);
    EXPECT_EQ(StockReportDate(QStringLiteral("11 / 3 / 2024")), 20240311);
    // Blank text gives 0 (no date), while each text in the list below gives nullopt (an invalid
    // date).
    EXPECT_EQ(StockReportDate(QStringLiteral(" ")), 0);
    for (const char *text : {"30 / 13 / 1445", "0 / 1 / 1445", "30 / 2 / 1445", "31 / 2 / 2024", "3 / 11 / 24",
                             "1 / 1 / 1299", "1 / 1 / 1500", "1 / 1 / 2100", "x"})
        EXPECT_EQ(StockReportDate(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(StockRules, ThePeriodReportsRefuseNoDatesAndTheOutReportAPeriodWithoutBounds)
{
    // An in report may have no dates at all. An out report needs at least one bound, and here a
    // to-date alone is enough. A date that does not exist is refused for either kind.
    EXPECT_EQ(StockReportRefusal(StockKind::In, {}), 0);
    EXPECT_EQ(StockReportRefusal(StockKind::Out, {}), StockReportDateMessage);
    EXPECT_EQ(StockReportRefusal(StockKind::Out, {QString(), QStringLiteral("1 / 1 / 2024")}), 0);
    EXPECT_EQ(StockReportRefusal(StockKind::In, {QStringLiteral("31 / 2 / 2024")}), StockReportDateMessage);
}

// Materials 5 (grams) and 6 (grams, pieces); documents in 1 on 1 March (5: 10, 6: 2 g), in 2
// on 10 March (5: 0.5, 6: 4 pieces), in 3 deleted before the lines went with it (5: 7), out 1
// on 5 March (5: 3.25), out 2 on 20 March (6: 1 g). Material 7 has no lines.
class StockQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Document 3 has lines in Stock_b but no header in Stock_a. Qty_in and Qty_out default to
        // 0, so in lines leave Qty_out at 0.
        db.executeScript(QStringLiteral(
            "CREATE TABLE Units (Unit_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT);"
            "CREATE TABLE PrimaryMaterials (PMaterial_id INTEGER PRIMARY KEY, Name_a TEXT, Name_e TEXT, Unit_id "
            "INTEGER);"
            "CREATE TABLE Stock_a (Trans_type INTEGER, Trans_ID INTEGER, Trans_date INTEGER, Remarks TEXT, User_id "
            "INTEGER);"
            "CREATE TABLE Stock_b (Trans_type INTEGER, Trans_ID INTEGER, Row_id INTEGER, PMaterial_id INTEGER,"
            " Unit_id INTEGER, Qty_in REAL DEFAULT 0, Qty_out REAL DEFAULT 0, User_id INTEGER);"
            "INSERT INTO Units VALUES (1, 'غرام', 'Gram'), (2, 'قطعة', 'Piece');"
            "INSERT INTO PrimaryMaterials VALUES (5, 'زركون', 'Zircon', 1), (6, 'شمع', 'Wax', 1),"
            " (7, 'جبس', 'O''Plaster', 1);"
            "INSERT INTO Stock_a VALUES (1, 1, 20240301, '', 2), (1, 2, 20240310, '', 2), (2, 1, 20240305, '', 2),"
            " (2, 2, 20240320, '', 2);"
            "INSERT INTO Stock_b (Trans_type, Trans_ID, Row_id, PMaterial_id, Unit_id, Qty_in, Qty_out) VALUES"
            " (1, 1, 1, 5, 1, 10, 0), (1, 1, 2, 6, 1, 2, 0), (1, 2, 1, 5, 1, 0.5, 0), (1, 2, 2, 6, 2, 4, 0),"
            " (1, 3, 1, 5, 1, 7, 0), (2, 1, 1, 5, 1, 0, 3.25), (2, 2, 1, 6, 1, 0, 1);"));
    }

    // The columns of the query's rows, the statement's closing ";" left out to nest it.
    QString rows(QString sql, const QString &columns)
    {
        // The closing semicolon is chopped so the statement can sit inside the outer SELECT as a
        // subquery.
        if (sql.endsWith(u';'))
            sql.chop(1);
        // group_concat over no rows gives NULL, so coalesce turns an empty result into an empty
        // string.
        return db.scalar(QStringLiteral("SELECT coalesce(group_concat(%1, ' '), '') FROM (%2)").arg(columns, sql))
            .toString();
    }

    QString period(StockKind kind, const StockReportFilters &filters)
    {
        // This check records a failure but does not stop the query from running.
        EXPECT_EQ(StockReportRefusal(kind, filters), 0);
        const QString quantity = kind == StockKind::In ? QStringLiteral("Qty_in") : QStringLiteral("Qty_out");
        return rows(StockReportSql(kind, filters),
                    QStringLiteral("PMaterial_id || '/' || Trans_id || '/' || coalesce(Trans_date, '-') || '/' || ")
                        + quantity);
    }

    // A new fixture object is made for each test, so each test gets a fresh in-memory database.
    db::Connection db{QStringLiteral(":memory:")};
};

TEST_F(StockQueries, TheCurrentStockHasOneRowPerMaterialAndUnitWithLines)
{
    // Material 5 in grams takes in 10 + 0.5 + 7 = 17.5, including the headerless document, and
    // gives out 3.25. Material 6 is split by unit: 2 in and 1 out in grams, 4 in and 0 out in
    // pieces. Material 7 has no lines and so no row. REAL sums print as 2.0.
    EXPECT_EQ(rows(CurrentStockSql(), QStringLiteral("PMaterial_id || '/' || UnitNameE || '/' || TotalQty_In || '/' || "
                                                     "TotalQty_Out")),
              "5/Gram/17.5/3.25 6/Gram/2.0/1.0 6/Piece/4.0/0.0");
}

TEST_F(StockQueries, ThePeriodReportsListTheLinesOfTheirKindWithinTheFilters)
{
    const QString march1 = QStringLiteral("1 / 3 / 2024");
    const QString march10 = QStringLiteral("10 / 3 / 2024");
    // The filters are given in order as from-date, to-date, material and unit. Any filter on a
    // date drops the undated document 3, and the dated cases show that both bounds are inclusive.
    const struct {
        const char *what;
        StockKind kind;
        StockReportFilters filters;
        const char *listed;
    } cases[] = {
        {"every in",
         StockKind::In,
         {},
         "5/3/-/7.0 5/1/20240301/10.0 5/2/20240310/0.5 6/1/20240301/2.0 6/2/20240310/4.0"},
        {"both dates included",
         StockKind::In,
         {march1, march10},
         "5/1/20240301/10.0 5/2/20240310/0.5 6/1/20240301/2.0 6/2/20240310/4.0"},
        {"from a date on", StockKind::In, {march10}, "5/2/20240310/0.5 6/2/20240310/4.0"},
        {"up to a date",
         StockKind::In,
         {QString(), QStringLiteral("9 / 3 / 2024")},
         "5/1/20240301/10.0 6/1/20240301/2.0"},
        {"a material and a unit", StockKind::In, {QString(), QString(), 6, 2}, "6/2/20240310/4.0"},
        {"the outs of a period",
         StockKind::Out,
         {march1, QStringLiteral("31 / 3 / 2024")},
         "5/1/20240305/3.25 6/2/20240320/1.0"},
        {"the outs of a material", StockKind::Out, {march1, march10, 5}, "5/1/20240305/3.25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(period(c.kind, c.filters), c.listed) << c.what;
}

} // namespace

// The sums the stock check asks, answered from the fixture's own tables.
class TableSums : public ScreenLookups
{
public:
    explicit TableSums(db::Connection &db) : m_db(db) {}

    // Only DSum reads the tables; the other lookups return fixed answers.
    int DCount(const QString &, const QString &) override { return 0; }
    QVariant DLookup(const QString &, const QString &, const QString &) override { return QStringLiteral("0"); }
    QVariant GetNextID(const QString &, const QString &, const QString &) override { return 1; }
    Money DSum(const QString &table, const QString &field, const QString &criteria) override
    {
        // printf with '%.4f' gives the sum as text with four decimals, so Money::fromString reads
        // an exact value. coalesce makes a sum over no rows 0. The field, table and criteria are
        // put into the SQL text as given.
        return Money::fromString(
            m_db.scalar(QStringLiteral("SELECT printf('%.4f', coalesce(sum(%1), 0)) FROM %2 WHERE %3")
                            .arg(field, table, criteria))
                .toString());
    }

private:
    db::Connection &m_db;
};

TEST_F(StockQueries, TheStockAvailableGivesBackTheEditedOutDocumentsOwnLines)
{
    TableSums sums(db);
    // Document id 0 stands for a new document. For material 5, ins of 17.5 minus outs of 3.25 give
    // 14.25. Editing out 1 adds its own 3.25 back, giving 17.5. Material 6 counts across both
    // units: 2 + 4 − 1 = 5, and editing out 2 adds its 1 back, giving 6.
    const struct {
        const char *what;
        int material, documentId;
        const char *available;
    } cases[] = {
        {"a new document", 5, 0, "14.25"},
        {"out 1 edited gives its 3.25 back", 5, 1, "17.5"},
        {"out 2 has no line of material 5", 5, 2, "14.25"},
        {"every unit of material 6", 6, 0, "5"},
        {"out 2 edited gives its 1 back", 6, 2, "6"},
        {"no lines at all", 7, 0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StockAvailable(sums, c.material, c.documentId), Money::fromString(QLatin1String(c.available)))
            << c.what;
}

TEST_F(StockQueries, TheDocumentScreensQueriesReadTheirKindAndOrder)
{
    // The out documents come back in id order. In document 1's lines come back in row order. Every
    // material is listed, including 7, which has no lines, each with its unit's name.
    EXPECT_EQ(rows(StockDocumentsSql(StockKind::Out), QStringLiteral("Trans_ID")), "1 2");
    EXPECT_EQ(rows(StockLinesSql(StockKind::In, 1), QStringLiteral("PMaterial_id || '/' || Qty_in")), "5/10.0 6/2.0");
    EXPECT_EQ(rows(StockMaterialsSql(), QStringLiteral("PMaterial_id || '/' || coalesce(UnitNameE, '-')")),
              "5/Gram 6/Gram 7/Gram");
}
