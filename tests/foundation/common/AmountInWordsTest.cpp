/*
 * Checks AmountInWordsEn and AmountInWordsAr against tables of amounts, each parsed by
 * Money::fromString and paired with the exact words expected. The Arabic cases get their currency
 * names in one of two ways: passed in from a default TAppSetupDataRec, or, when the argument is
 * left out, read from the record last given to PublishSetupData. The feminine-currency test
 * publishes its own record and then publishes a default one again, so later tests see the default
 * names. Two further tests check spacing across both languages and that amounts out of range throw
 * AppError.
 */
#include "foundation/common/AmountInWords.h"

#include "foundation/common/SetupData.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The amount is kept as the text Money::fromString parses, so cases such as "0.005" and "0.995"
// reach the conversion with all their digits.
struct WordsCase {
    const char *amount;
    QString words;
};

TEST(AmountInWordsEn, SpellsEveryGroupAndKeepsTheFraction)
{
    // The cases show how sub-cent digits are handled: "0.005" gives "01/100" and "0.995" gives
    // "One", so the amount is rounded to whole cents first and a rounded-up fraction carries into
    // the whole part. "0" gives an empty string.
    const WordsCase cases[] = {
        {"0", ""},
        {"1", "One"},
        {"7", "Seven"},
        {"13", "Thirteen"},
        {"20", "Twenty"},
        {"45", "Fourty Five"},
        {"100", "One Hundred"},
        {"115", "One Hundred And Fifteen"},
        {"250", "Two Hundreds And Fifty"},
        {"1000", "One Thousand"},
        {"2000", "Two Thousands"},
        {"12345", "Twelve Thousands And Three Hundreds And Fourty Five"},
        {"2500000", "Two Millions And Five Hundreds Thousands"},
        {"1000000000", "One Billion"},
        {"1234.50", "One Thousand And Two Hundreds And Thirty Four And 50/100"},
        {"1000000.25", "One Million And 25/100"},
        {"0.99", "99/100"},
        {"0.005", "01/100"},
        {"0.995", "One"},
        {"999999999999.99", "Nine Hundreds And Ninety Nine Billions And Nine Hundreds And Ninety Nine Millions And "
                            "Nine Hundreds And Ninety Nine Thousands And Nine Hundreds And Ninety Nine And 99/100"},
    };
    // EXPECT_EQ keeps checking the remaining cases after a mismatch, and the amount text labels
    // each failure.
    for (const WordsCase &c : cases)
        EXPECT_EQ(AmountInWordsEn(Money::fromString(c.amount)), c.words) << c.amount;
}

TEST(AmountInWordsAr, DeclinesTheCurrencyByCountAndKeepsTheFraction)
{
    // "0.004" rounds to zero cents and so yields nothing, while "0.5" shows the cents padded to
    // two digits as "50/100".
    const WordsCase cases[] = {
        {"0", ""},
        {"1", "ريال واحد"},
        {"2", "ريالان"},
        {"3", "ثلاثة ريالات"},
        {"10", "عشرة ريالات"},
        {"11", "أحد عشر ريالاً"},
        {"12", "إثنا عشر ريالاً"},
        {"15", "خمسة عشر ريالاً"},
        {"20", "عشرون ريالاً"},
        {"21", "واحد وعشرون ريالاً"},
        {"100", "مائة ريال"},
        {"101", "مائة وريال واحد"},
        {"250", "مائتان وخمسون ريالاً"},
        {"1000", "ألف ريال"},
        {"2000", "ألفان ريال"},
        {"5000", "خمسة آلاف ريال"},
        {"11000", "أحد عشر ألف ريالاً"},
        {"20000", "عشرون ألف ريالاً"},
        {"21005", "واحد وعشرون ألفاً وخمسة ريالات"},
        {"1000001", "مليون وريال واحد"},
        {"3000000", "ثلاثة ملايين ريال"},
        {"2500000", "مليونان وخمسمائة ألف ريال"},
        {"1000000000", "مليار ريال"},
        {"1234.50", "ألف ومائتان وأربعة وثلاثون ريالاً و 50/100"},
        {"0.99", "99/100"},
        {"0.5", "50/100"},
        {"0.004", ""},
    };
    // The four currency forms are passed explicitly, so these cases do not depend on whatever
    // setup record is currently published.
    const std::array<QString, 4> riyal = TAppSetupDataRec().CurrNames;
    for (const WordsCase &c : cases)
        EXPECT_EQ(AmountInWordsAr(Money::fromString(c.amount), riyal), c.words) << c.amount;
}

TEST(AmountInWordsAr, AFeminineCurrencyFromTheSettingsReadsOneInTheFeminine)
{
    TAppSetupDataRec record;
    record.CurrNames = {"ليرة", "ليرتان", "ليرات", "ليرةً"};
    // AmountInWordsAr called with only an amount takes its currency names from this published
    // record.
    PublishSetupData(record);
    EXPECT_EQ(AmountInWordsAr(Money::fromInteger(1)), "ليرة واحدة");
    EXPECT_EQ(AmountInWordsAr(Money::fromInteger(2)), "ليرتان");
    EXPECT_EQ(AmountInWordsAr(Money::fromInteger(101)), "مائة وليرة واحدة");
    // This runs even when an expectation above fails, because EXPECT_EQ does not abort the test.
    PublishSetupData(TAppSetupDataRec());
}

// Every word is joined to the next by one blank, whatever groups are empty: round tens, round
// hundreds, teens and empty groups between scales.
TEST(AmountInWords, WordsAreSeparatedBySingleBlanksWithNoneAtTheEnds)
{
    const std::array<QString, 4> riyal = TAppSetupDataRec().CurrNames;
    for (const char *amount : {"1", "10", "11", "20", "40.05", "100", "111", "200", "310", "1000", "11000", "19019", "20020",
                               "100100", "700000", "1000000", "1000011", "12000000", "15015015", "20000000000",
                               "100000000000.5", "999999999999.99", "0.25"}) {
        for (const QString &words : {AmountInWordsEn(Money::fromString(amount)), AmountInWordsAr(Money::fromString(amount), riyal)}) {
            EXPECT_FALSE(words.contains("  ")) << amount << ": " << words.toStdString();
            EXPECT_EQ(words, words.trimmed()) << amount;
        }
    }
}

TEST(AmountInWords, AmountsOutsideTheirRangeAreRefused)
{
    // "999999999999.995" rounds up to a trillion, one past the largest accepted amount, so it is
    // refused just like negatives. The one-argument Arabic call uses the published names.
    for (const char *amount : {"-0.01", "-5", "1000000000000", "999999999999.995"}) {
        EXPECT_THROW(AmountInWordsEn(Money::fromString(amount)), AppError) << amount;
        EXPECT_THROW(AmountInWordsAr(Money::fromString(amount)), AppError) << amount;
    }
}

} // namespace
