/*
 * Tests text helpers. One picks between an English and an Arabic text by the application's layout
 * direction. VariantToText writes values in a fixed style, token extraction and counting use
 * single-byte delimiter sets, and there are checks for trimming, integer reading with '$' or "0x"
 * hex, zero padding, replacing with flags and lightening a colour. Some tests change the
 * application-wide layout direction or palette.
 */
#include "foundation/utils/TextUtils.h"

#include "foundation/utils/AnsiCodec.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPoint>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString Arabic = QString::fromUtf16(u"\u0645\u062e\u062a\u0628\u0631");

TEST(BiDiText, FollowsTheApplicationsLayoutDirection)
{
    // InterfaceIsArabic follows the layout direction, and BiDiText returns its second text when
    // the layout is right to left.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(InterfaceIsArabic());
    EXPECT_EQ(BiDiText("Lab", Arabic), Arabic);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_FALSE(InterfaceIsArabic());
    EXPECT_EQ(BiDiText("Lab", Arabic), "Lab");
}

TEST(VariantToText, WritesBooleansNumbersAndTexts)
{
    // Doubles keep 15 significant digits, so 1/3 gives "0.333333333333333" and 2/3 rounds its last
    // digit up. At 1e15 the writing switches to an "E" exponent with no plus sign. A qint64 above
    // 2^53 is written exactly. A byte array is read in the ANSI code page, and a character outside
    // it becomes '?'.
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {true, "TRUE"},
        {false, "FALSE"},
        {12, "12"},
        {-5, "-5"},
        {qint64(9007199254740993), "9007199254740993"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1.5e-7, "1.5E-7"},
        {-1.25e-300, "-1.25E-300"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {0.5f, "0.5"},
        {Arabic, Arabic},
        {QString::fromUtf16(u"a\u4e2db"), "a?b"},
        {QByteArray("\xe3\xce\xca\xc8\xd1"), Arabic},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VariantToText(c.value), c.text) << c.text.toStdString();
}

TEST(VariantToText, NullAndTextlessVariantsRaise)
{
    // A null variant, a typed but null int and a QPoint all raise. An empty QString is a text and
    // gives "".
    EXPECT_THROW(VariantToText(QVariant()), AppError);
    EXPECT_THROW(VariantToText(QVariant(QMetaType::fromType<int>())), AppError);
    EXPECT_THROW(VariantToText(QPoint(1, 2)), AppError);
    EXPECT_EQ(VariantToText(QString()), "");
}

TEST(TextIsTrue, OnlyTheWordTrueInAnyCase)
{
    // Only the exact word matches, in any case, with no trimming.
    for (const char *text : {"TRUE", "true", "True", "tRUE"})
        EXPECT_TRUE(TextIsTrue(text)) << text;
    for (const char *text : {"", "T", "1", "yes", " TRUE", "TRUE ", "FALSE", "TRUEx"})
        EXPECT_FALSE(TextIsTrue(text)) << text;
}

TEST(ExtractToken, TakesTokensOffTheFrontOneDelimiterAtATime)
{
    const struct {
        const char *text;
        CharSet delimiters;
        QStringList tokens;
    } cases[] = {
        {"21-10-2013", {'-', '/'}, {"21", "10", "2013"}},
        {"21/10-2013", {'-', '/'}, {"21", "10", "2013"}},
        {"5--10", {'-'}, {"5", "", "10"}},
        {"|a|", {'|'}, {"a", ""}},
        {"abc", {'|'}, {"abc"}},
    };
    // Each call drops one leading delimiter, if there is one, then takes the text up to the next
    // delimiter and leaves that delimiter in place. So "5--10" gives "5", then "", then "10".
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text);
        QStringList tokens;
        while (!text.isEmpty())
            tokens << ExtractToken(text, c.delimiters);
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
    QString empty;
    // An empty text yields an empty token.
    EXPECT_EQ(ExtractToken(empty, {'-'}), "");
}

TEST(ExtractToken, CharacterAbove255IsNeverADelimiter)
{
    // The Arabic comma is byte A1 in the ANSI code page, as the Latin-1 sign U+00A1 is in
    // code points; only the latter may match a one-byte delimiter.
    QString text = QString::fromUtf16(u"a\u060cb\u00a1c");
    EXPECT_EQ(ExtractToken(text, {'\xa1'}), QString::fromUtf16(u"a\u060cb"));
    // The remainder keeps the delimiter that stopped the token.
    EXPECT_EQ(text, QString::fromUtf16(u"\u00a1c"));
    // U+060C does not match 0xA1, so "a،b" is one token.
    EXPECT_EQ(CountTokens(QString::fromUtf16(u"a\u060cb"), {'\xa1'}), 1);
}

TEST(ExtractToken, IntAndBoolTokensReadAPermissionText)
{
    QString account = "5|Admin|x|TRUE|false|$1F";
    EXPECT_EQ(ExtractIntToken(account, {'|'}), 5);
    EXPECT_EQ(ExtractToken(account, {'|'}), "Admin");
    // "x" is not an integer, so it gives 0, and the token is still consumed.
    EXPECT_EQ(ExtractIntToken(account, {'|'}), 0);
    EXPECT_TRUE(ExtractBoolToken(account, {'|'}));
    EXPECT_FALSE(ExtractBoolToken(account, {'|'}));
    // "$1F" is read as hex: 31.
    EXPECT_EQ(ExtractIntToken(account, {'|'}), 31);
    EXPECT_EQ(account, "");
    EXPECT_FALSE(ExtractBoolToken(account, {'|'}));
}

TEST(CountTokens, CountsOnlyNonEmptyRuns)
{
    const struct {
        const char *text;
        int count;
    } cases[] = {
        {",,a,,b", 2}, {"", 0}, {",,,", 0}, {"a", 1}, {"a,b,", 2}, {"ab,cd,ef", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountTokens(c.text, {','}), c.count) << c.text;
    // Empty runs do not count, so "5--10" holds 2 tokens where ExtractToken yields 3.
    EXPECT_EQ(CountTokens("5--10", {'-'}), 2);
}

TEST(IsBlank, TrimsCode32AndBelowButNotTheNoBreakSpace)
{
    // Every character with code 32 or below is trimmed, NUL included. U+00A0 is above that and
    // stays.
    const struct {
        QString text;
        bool blank;
        QString trimmed;
    } cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"\t\r\n", true, ""},
        {QString(QChar(1)), true, ""},
        {QString(QChar(0)) + " ", true, ""},
        {" a b ", false, "a b"},
        {QString(QChar(1)) + "x\t", false, "x"},
        {QString(QChar(0xA0)), false, QString(QChar(0xA0))},
        {" " + Arabic + " ", false, Arabic},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsBlank(c.text), c.blank) << c.text.toStdString();
        EXPECT_EQ(TrimText(c.text), c.trimmed) << c.text.toStdString();
    }
}

TEST(StrToIntZero, ReadsDecimalAndHexWithinThe32BitRangeElseZero)
{
    const struct {
        QString text;
        // Leading spaces are allowed but a tab is not, and trailing text is not. "010" is decimal,
        // not octal. Eight hex digits wrap into the sign, so "$FFFFFFFF" gives -1, while nine
        // digits give 0. Non-ASCII digits give 0.
        int value;
    } cases[] = {
        {"12", 12},
        {"  12", 12},
        {"+7", 7},
        {"-12", -12},
        {"010", 10},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"0", 0},
        // Everything below is no valid integer.
        {"12a", 0},
        {"12 ", 0},
        {"", 0},
        {"-", 0},
        {"$", 0},
        {"0x", 0},
        {"1e3", 0},
        {"1.0", 0},
        {"\t12", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"$100000000", 0},
        {"99999999999999999999", 0},
        {QString::fromUtf16(u"\u0663"), 0},
        {QString::fromUtf16(u"\uff11\uff12"), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToIntZero(c.text), c.value) << c.text.toStdString();
}

TEST(IntToStrZeroPad, PadsToTheLowFourBitsOfTheWidth)
{
    const struct {
        int width;
        qint64 value;
        // Only the width's low four bits count: 18 pads to 2 and 16 to none. A negative width pads
        // nothing. The sign is part of the width, so -7 at width 3 gives "-07".
        const char *text;
    } cases[] = {
        {2, 7, "07"},
        {2, 123, "123"},
        {18, 7, "07"},
        {16, 5, "5"},
        {15, 1, "000000000000001"},
        {0, 7, "7"},
        {-1, 7, "7"},
        {5, 0, "00000"},
        {3, -7, "-07"},
        {4, 1234567890123, "1234567890123"},
        {2, std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntToStrZeroPad(c.width, c.value), c.text) << c.width << " " << c.value;
}

TEST(StrReplace, FirstOrEveryOccurrenceWithOrWithoutCase)
{
    const struct {
        const char *text, *oldPattern, *newPattern;
        ReplaceFlags flags;
        // No flags means the first match only, case-sensitive. Inserted text is not scanned again,
        // so "a" to "aa" on "aa" gives "aaaa". An empty pattern changes nothing.
        const char *result;
    } cases[] = {
        {"abcabc", "b", "X", {}, "aXcabc"},
        {"abcabc", "b", "X", ReplaceFlag::All, "aXcaXc"},
        {"aBcabc", "b", "X", ReplaceFlag::All, "aBcaXc"},
        {"aBcabc", "b", "X", ReplaceFlag::IgnoreCase, "aXcabc"},
        {"aBcabc", "b", "X", ReplaceFlag::All | ReplaceFlag::IgnoreCase, "aXcaXc"},
        {"aa", "a", "aa", ReplaceFlag::All, "aaaa"},
        {"abc", "", "X", ReplaceFlag::All, "abc"},
        {"abc", "z", "X", ReplaceFlag::All, "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrReplace(c.text, c.oldPattern, c.newPattern, c.flags), c.result)
            << c.text << " " << c.oldPattern << " " << int(c.flags);
}

TEST(LightenColor, AddsTheAmountToEachPartWithinRange)
{
    const struct {
        WinColor::Value color;
        int amount;
        // Each channel gets the amount added and is clamped to 0..255, even when the amount is the
        // largest or smallest int.
        WinColor::Value result;
    } cases[] = {
        {WinColor::fromRgb(255, 255, 255), -16, WinColor::fromRgb(239, 239, 239)},
        {WinColor::fromRgb(0, 0, 0), -16, WinColor::fromRgb(0, 0, 0)},
        {WinColor::fromRgb(10, 20, 250), 10, WinColor::fromRgb(20, 30, 255)},
        {WinColor::fromRgb(10, 20, 250), std::numeric_limits<int>::max(), WinColor::fromRgb(255, 255, 255)},
        {WinColor::fromRgb(10, 20, 250), std::numeric_limits<int>::min(), WinColor::fromRgb(0, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LightenColor(c.color, c.amount), c.result) << std::hex << c.color << " " << std::dec << c.amount;
}

TEST(LightenColor, ResolvesASystemColourFirst)
{
    // The palette is application-wide, so the saved one is put back at the end.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(200, 100, 50));
    QGuiApplication::setPalette(palette);
    // This value is resolved through the palette's Button colour before the amount is added. So
    // 200, 100, 50 plus 60 gives 255 (clamped), 160, 110.
    constexpr WinColor::Value ButtonFace = 0xFF00000F;
    EXPECT_EQ(LightenColor(ButtonFace, 0), WinColor::fromRgb(200, 100, 50));
    EXPECT_EQ(LightenColor(ButtonFace, 60), WinColor::fromRgb(255, 160, 110));
    QGuiApplication::setPalette(saved);
}

} // namespace
