/*
 * Checks the dues rules without a screen: which typed order numbers the filter refuses, the SQL
 * condition the filters add, and how an order's dues and the voucher to pay them follow from its
 * cost and the cash paid.
 */
#include "client/finance/dues/DuesRules.h"

#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

namespace {

TEST(DuesRules, TheOrderNumberMustBeAWholeNumber)
{
    // Blank, padded and negative numbers pass with refusal 0. Letters, inner spaces, decimals and
    // text carrying SQL are refused with DuesMessage::OrderNumber.
    const struct {
        const char *typed;
        int refusal;
    } cases[] = {
        {"", 0},           {"   ", 0}, {"602", 0}, {" 602 ", 0}, {"-3", 0},           {"60a", DuesMessage::OrderNumber},
        {"6 02", DuesMessage::OrderNumber}, {"1;drop table Orders", DuesMessage::OrderNumber},
        {"1 or 1=1", DuesMessage::OrderNumber},  {"2.5", DuesMessage::OrderNumber},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DuesFilterRefusal({QStringLiteral("Noor"), QString::fromUtf8(c.typed)}), c.refusal) << c.typed;
}

TEST(DuesRules, TheFiltersEnterTheQueryQuotedAndAsNumbers)
{
    // Every query must contain this start, and only what follows it is compared.
    const QString start = QStringLiteral("Where (Order_StatusID in (%1,%2)) And (O.Total_Cost<>O.Credits) ")
                              .arg(OrderStatus::Delivery)
                              .arg(OrderStatus::Closed);
    // A name filter turns * into %, doubles single quotes and uses Name_a in an Arabic window. The
    // order number is trimmed and written as a number, so " 0602 " becomes 602. Blank filters add
    // nothing.
    const struct {
        DuesFilters filters;
        bool arabic;
        const char *condition; // what follows the start; empty: nothing
    } cases[] = {
        {{}, false, ""},
        {{QStringLiteral("  "), QStringLiteral(" ")}, true, ""},
        {{QStringLiteral("Noor"), {}}, false, " And (C.Name_e Like '%Noor%')"},
        {{QStringLiteral("النور"), {}}, true, " And (C.Name_a Like '%النور%')"},
        {{QStringLiteral("al*cen"), {}}, false, " And (C.Name_e Like '%al%cen%')"},
        {{QStringLiteral("O'Brien"), {}}, false, " And (C.Name_e Like '%O''Brien%')"},
        {{QStringLiteral("x' OR '1'='1"), {}}, false, " And (C.Name_e Like '%x'' OR ''1''=''1%')"},
        {{{}, QStringLiteral(" 0602 ")}, false, " And (O.Order_id =602)"},
        {{QStringLiteral("Shifa"), QStringLiteral("7")}, false, " And (C.Name_e Like '%Shifa%') And (O.Order_id =7)"},
    };
    for (const auto &c : cases) {
        const QString sql = DeliveredOrdersDuesSql(c.filters, c.arabic);
        const qsizetype at = sql.indexOf(start);
        ASSERT_GE(at, 0) << sql.toStdString();
        EXPECT_EQ(sql.mid(at + start.size()), QString::fromUtf8(c.condition))
            << sql.toStdString();
    }
}

TEST(DuesRules, TheDuesAreTheCostLessTheCashPaidAndChooseTheVoucher)
{
    DataSet list;
    list.createField<FloatField>(QStringLiteral("Total_Cost"));
    list.createField<LargeIntField>(QStringLiteral("Paid_units"));
    list.open();
    // Paid_units count ten thousand to one unit of money, so 1000000 is 100 and 300 less 100
    // leaves 200. Positive dues call for a collect, negative dues for an outlay and zero for none,
    // and 250.75 against 2507499 leaves 0.0001, which is still a collect.
    const struct {
        double cost;
        qint64 paidUnits;
        const char *dues;
        DuesVoucher voucher;
    } cases[] = {
        {500, 0, "500", DuesVoucher::Collect},
        {300, 1000000, "200", DuesVoucher::Collect},
        {100.1, 1001000, "0", DuesVoucher::None},
        {0.3, 3000, "0", DuesVoucher::None},
        {80, 1000000, "-20", DuesVoucher::Outlay},
        {250.75, 2507499, "0.0001", DuesVoucher::Collect},
    };
    for (const auto &c : cases) {
        // Rows are appended to the one dataset, and OrderDues reads the row just posted.
        list.append();
        list.fieldByName(QStringLiteral("Total_Cost")).setAsFloat(c.cost);
        list.fieldByName(QStringLiteral("Paid_units")).setAsInteger(c.paidUnits);
        list.post();
        const Money dues = OrderDues(list);
        EXPECT_EQ(dues, Money::fromString(QString::fromLatin1(c.dues))) << c.cost << " " << c.paidUnits;
        EXPECT_EQ(DuesVoucherFor(dues), c.voucher) << c.cost << " " << c.paidUnits;
    }
}

} // namespace
