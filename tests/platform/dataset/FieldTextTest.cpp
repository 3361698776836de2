/*
 * Tests number formatting and the text form of fields. FormatFloat applies a display pattern to a
 * double, a Money or a 64-bit integer, while FloatToText and MoneyToText give plain text. A
 * Field's displayText, text and setText convert between value and text through the field's display
 * and edit formats, and onGetText can replace the result. The last tests check how typed text and
 * setAs calls reach the value, and which characters each field type accepts.
 */
#include "platform/dataset/NumberFormat.h"

#include "platform/dataset/DataSet.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormat, FormatsPatternsWithDecimalRounding)
{
    // Zero under '#,#' prints nothing. Rounding is decimal, so 1.005 gives 1.01 although the
    // nearest double lies just below 1.005. ';' splits the positive, negative and zero sections,
    // and 0.2 rounds to 0 under '0' and so takes the zero section. Quoted text is copied as is.
    const struct {
        const char *pattern;
        double value;
        const char *text;
    } cases[] = {
        {"#,#", 1234567.891, "1,234,568"},
        {"#,#", 0, ""},
        {"#,#", -1234, "-1,234"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0.005, "0.01"},
        {"0.00", 1.005, "1.01"},
        {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},
        {"000", 7, "007"},
        {"#.00", 0.5, ".50"},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"0;-0;'zero'", 0.2, "zero"},
        {"\"SR \"#,##0.00", 1234, "SR 1,234.00"},
        {"0.0 'kg'", 2.25, "2.3 kg"},
        {"#", 999.5, "1000"},
        // Characters among the whole part's placeholders stand where the pattern puts them.
        {"####-##-##", 20240131, "2024-01-31"},
        {"####-##-##", 240131, "24-01-31"},
        {"##-##", 1234567, "12345-67"},
        {"0000-00", 123, "0001-23"},
        {"##:##.0", 1234.56, "12:34.6"},
    };
    // Digits beyond the whole part's placeholders go into the leftmost group, as 1234567 under
    // '##-##' gives '12345-67'.
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST(NumberFormat, MoneyAndIntegersFormatFromTheirExactDigits)
{
    // Money 0.125 is exact, so it rounds half away from zero to 0.13, and -0.125 to -0.13.
    EXPECT_EQ(FormatFloat("#,##0.00", Money::fromString("0.125")), "0.13");
    EXPECT_EQ(FormatFloat("#,##0.00", Money::fromString("-0.125")), "-0.13");
    EXPECT_EQ(FormatFloat("#,##0.0000", Money::fromString("922337203685477.5807")), "922,337,203,685,477.5807");
    // The lowest qint64 has no positive counterpart, yet it formats with all its digits.
    EXPECT_EQ(FormatFloat("#,#", std::numeric_limits<qint64>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatFloat("0.00", Money::fromString("-0.004")), "0.00") << "no minus for what rounds to zero";
}

TEST(NumberFormat, PlainTextKeepsUpToFifteenSignificantDigits)
{
    // At 15 significant digits the error of 0.1+0.2 beyond that place disappears, giving 0.3.
    // Large and small magnitudes use E with no plus sign or padding.
    const struct {
        double value;
        const char *text;
    } cases[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"}, {1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {123456, "123456"}, {0, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
    // Money plain text drops trailing zeros and the point when nothing follows it.
    EXPECT_EQ(MoneyToText(Money::fromString("12.5")), "12.5");
    EXPECT_EQ(MoneyToText(Money::fromString("-7")), "-7");
}

TEST(FieldText, ShowsAndEditsEachTypeByItsFormats)
{
    DataPacket packet;
    packet.fields = {{"I", FieldType::Integer}, {"F", FieldType::Float}, {"M", FieldType::Money},
                     {"B", FieldType::Boolean}, {"D", FieldType::DateTime}, {"X", FieldType::Blob}};
    packet.rows = {{qlonglong(1234567), 2.5, QVariant::fromValue(Money::fromString("1234.5")), true,
                    QDateTime(QDate(2019, 3, 5), QTime(0, 0), Qt::UTC), QByteArray("x")},
                   QList<QVariant>(6)};
    DataSet set;
    set.setData(packet);
    set.fieldByName("I").setDisplayFormat("#,#");
    set.fieldByName("M").setDisplayFormat("#,##0.00");
    set.fieldByName("M").setEditFormat("0.0000");
    const struct {
        const char *field;
        const char *display;
        const char *edit;
    } cases[] = {
        {"I", "1,234,567", "1234567"},
        {"F", "2.5", "2.5"},
        {"M", "1,234.50", "1234.5000"},
        {"B", "True", "True"},
        {"D", "2019-03-05", "2019-03-05"},
        {"X", "(BLOB)", "(BLOB)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(set.fieldByName(c.field).displayText(), c.display) << c.field;
        EXPECT_EQ(set.fieldByName(c.field).text(), c.edit) << c.field;
    }
    // The second row is all null, and null shows as empty text for every type.
    set.next();
    for (const char *name : {"I", "F", "M", "B", "D"})
        EXPECT_EQ(set.fieldByName(name).displayText(), "") << name << " when null";

    // onGetText gets the computed text and whether it is for display. Here only the display text
    // of a null becomes '-', and the edit text stays empty.
    set.fieldByName("F").events.onGetText = [](const Field &f, QString &text, bool display) {
        if (display && f.isNull())
            text = "-";
    };
    EXPECT_EQ(set.fieldByName("F").displayText(), "-");
    EXPECT_EQ(set.fieldByName("F").text(), "");
}

TEST(FieldText, TypedTextAndConversionsReachTheValue)
{
    DataSet set;
    set.setData(OrdersPacket());
    set.edit();
    Field &qty = set.fieldByName("Qty");
    Field &done = set.fieldByName("Done");
    Field &name = set.fieldByName("Name_e");

    // setText trims surrounding spaces before parsing.
    qty.setText(" 12 ");
    EXPECT_EQ(qty.asInteger(), 12);
    // The float 2.5 is rounded into the integer field half away from zero.
    qty.setAsFloat(2.5);
    EXPECT_EQ(qty.asInteger(), 3) << "halves round away from zero";
    // Empty text stores null, which asInteger reads as 0.
    qty.setText("");
    EXPECT_TRUE(qty.isNull());
    EXPECT_EQ(qty.asInteger(), 0);

    // Boolean text accepts a leading part of True or False in any letter case, such as 't' or
    // 'FAL'.
    done.setText("t");
    EXPECT_TRUE(done.asBoolean());
    done.setText("FAL");
    EXPECT_FALSE(done.asBoolean());

    name.setText("");
    EXPECT_TRUE(name.isNull()) << "an empty text is no text";
    // A number set into a string field is stored as its text, and asInteger parses it back.
    name.setAsVariant(42);
    EXPECT_EQ(name.asString(), "42");
    EXPECT_EQ(name.asInteger(), 42);
    EXPECT_EQ(ErrorOf([&] { done.asMoney(); }), "Cannot access field 'Done' as type Money");

    set.fieldByName("Amount").setAsVariant(QStringLiteral("3.5"));
    EXPECT_EQ(set.fieldByName("Amount").asMoney(), Money::fromString("3.5"));
    // The string "3.5" becomes Money 3.5, and asInteger rounds it half away from zero to 4.
    EXPECT_EQ(set.fieldByName("Amount").asInteger(), 4);
}

TEST(FieldText, ValidCharactersFollowTheType)
{
    DataSet set;
    set.setData(OrdersPacket());
    // accepts is true only when every character passes isValidChar.
    const auto accepts = [&](const char *field, const QString &chars) {
        for (const QChar c : chars) {
            if (!set.fieldByName(field).isValidChar(c))
                return false;
        }
        return true;
    };
    // Integers take digits and a minus sign but no point, Money adds the point but no exponent,
    // and strings accept anything, Arabic letters included.
    EXPECT_TRUE(accepts("Qty", "-0123456789"));
    EXPECT_FALSE(accepts("Qty", "."));
    EXPECT_TRUE(accepts("Amount", "-12.50"));
    EXPECT_FALSE(accepts("Amount", "e"));
    EXPECT_TRUE(accepts("Name_e", "أبc 1."));
}

} // namespace
