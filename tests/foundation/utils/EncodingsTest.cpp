/*
 * Tests the code-page encoders: letter pairs, which write each character code below 256 as two
 * letters A..P; URL percent encoding over code-page bytes; the two chained together; and Base64.
 * Encoders raise AppError for characters they cannot carry instead of substituting them. The
 * decoder cases pin down how leniently malformed input is read.
 */
#include "foundation/utils/Encodings.h"

#include "foundation/utils/AnsiCodec.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Every character that the ANSI code page can carry, once each.
QString allAnsiCharacters()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return AnsiCodec::toUnicode(bytes);
}

QString ansi(const QByteArray &bytes)
{
    return AnsiCodec::toUnicode(bytes);
}

const QString Arabic = QString::fromUtf16(u"\u0645\u062e\u062a\u0628\u0631"); // bytes E3 CE CA C8 D1
const QString Chinese = QString::fromUtf16(u"a\u4e2d");

// Each code is split into its low nibble, then its high nibble, and each is added to 'A'. For
// example, 'a' is 0x61, giving 'B' (1) then 'G' (6).
TEST(LetterPairs, EncodeLowBitsFirstAndDecodeBack)
{
    const struct {
        QString text, pairs;
    } cases[] = {
        {"", ""},
        {"abc", "BGCGDG"},
        {QString(QChar(0)), "AA"},
        {QString(QChar(255)), "PP"},
        {"Select * From T", "DFFGMGFGDGEHACKCACGECHPGNGACEF"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeLetterPairs(c.text), c.pairs) << c.text.toStdString();
        EXPECT_EQ(DecodeLetterPairs(c.pairs), c.text) << c.pairs.toStdString();
    }
}

TEST(LetterPairs, EveryCodeBelow256RoundTrips)
{
    QString text;
    for (int code = 0; code < 256; ++code)
        text += QChar(char16_t(code));
    const QString pairs = EncodeLetterPairs(text);
    // Two letters per character: 256 characters give 512 letters, all within A..P because a nibble
    // is 0..15.
    ASSERT_EQ(pairs.size(), 512);
    for (const QChar c : pairs)
        EXPECT_TRUE(c >= u'A' && c <= u'P') << int(c.unicode());
    EXPECT_EQ(DecodeLetterPairs(pairs), text);
}

TEST(LetterPairs, CharacterAbove255IsRefusedNotMangled)
{
    // Arabic letters are above 255 as QChars even though the code page has bytes for them, because
    // letter pairs work on character codes, not on code-page bytes.
    EXPECT_THROW(EncodeLetterPairs(Arabic), AppError);
    EXPECT_THROW(EncodeLetterPairs(QStringLiteral("ab") + QChar(256)), AppError);
}

// The decoder computes first + 16 * second - 1105 (17 times 'A') with 16-bit wraparound. For
// example, "bA" gives 98 + 1040 - 1105 = 33, which is '!'.
TEST(LetterPairs, DecodingChecksNothingAndWrapsAt16Bits)
{
    const struct {
        const char *pairs;
        QString text;
    } cases[] = {
        // Odd length: the last letter pairs with code 0, giving its code - 1105 modulo 65536.
        {"BGC", QStringLiteral("a") + QChar(char16_t(67 - 1105 + 65536))},
        {"A", QString(QChar(char16_t(65 - 1105 + 65536)))},
        // Letters outside A..P count by their own code.
        {"bA", "!"},
        {"ag", QString(QChar(char16_t(32 + 16 * 38)))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeLetterPairs(QString::fromLatin1(c.pairs)), c.text) << c.pairs;
}

// Letters, digits and !$'()*-.@_ pass unchanged and a space becomes '+'. Every other character
// becomes %XX: the upper-case hex of its code-page byte.
TEST(UrlEncoding, KeepsOnlyTheSafeSignsAndEscapesEveryOtherByte)
{
    const struct {
        QString text, encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
        {"a b", "a+b"},
        {"%+&=?/#~,;:\"<>", "%25%2B%26%3D%3F%2F%23%7E%2C%3B%3A%22%3C%3E"},
        {"\r\n\t", "%0D%0A%09"},
        {Arabic, "%E3%CE%CA%C8%D1"},
        {"Name='" + Arabic + "'", "Name%3D'%E3%CE%CA%C8%D1'"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.encoded.toStdString();
        EXPECT_EQ(UrlDecode(c.encoded), c.text) << c.encoded.toStdString();
    }
}

TEST(UrlEncoding, EveryAnsiCharacterRoundTrips)
{
    const QString text = allAnsiCharacters();
    EXPECT_EQ(UrlDecode(UrlEncode(text)), text);
}

TEST(UrlEncoding, CharacterOutsideTheCodePageIsRefusedNotReplaced)
{
    EXPECT_THROW(UrlEncode(Chinese), AppError);
    EXPECT_THROW(EncodeUrlLetterPairs(Chinese), AppError);
}

// "%%" reads as a literal '%' and lower-case hex is accepted. Decoding stops at the first code 0,
// so a bad escape after it raises nothing.
TEST(UrlDecoding, ReadsDoublePercentLowerCaseHexAndStopsAtCodeZero)
{
    const struct {
        QString encoded, text;
    } cases[] = {
        {"100%%", "100%"},
        {"%%41", "%41"},
        {"%e3%Ce", ansi("\xe3\xce")},
        {"a%2Bb+c", "a+b c"},
        {QString::fromUtf16(u"ab\0cd", 5), "ab"},
        {QString(QChar(0)) + "%zz", ""},
        // Characters a correct encoder never sends still pass as their bytes.
        {"a b", "a b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UrlDecode(c.encoded), c.text) << c.encoded.toStdString();
}

// Each '%' needs two hex digits immediately after it, and any input character above 255 fails.
TEST(UrlDecoding, BadEscapesAndWideCharactersFail)
{
    const QString bad[] = {
        "%", "%4", "abc%4", "%G1", "%4G", "% 41", QStringLiteral("%4") + QChar(0), QStringLiteral("a") + QChar(0x645),
    };
    for (const QString &encoded : bad)
        EXPECT_THROW(UrlDecode(encoded), AppError) << encoded.toStdString();
}

// Encoding URL-encodes first and then letter-pairs the result. So "a b" becomes "a+b", then BG LC
// CG; decoding undoes the two steps in reverse order.
TEST(UrlLetterPairs, ChainsBothEncodingsBothWays)
{
    EXPECT_EQ(EncodeUrlLetterPairs("a b"), "BGLCCG");
    const QString sql = "Select * From Centers Where Center_name Like '%" + Arabic + "%'";
    const QString wire = EncodeUrlLetterPairs(sql);
    for (const QChar c : wire)
        ASSERT_TRUE(c >= u'A' && c <= u'P') << int(c.unicode());
    EXPECT_EQ(DecodeUrlLetterPairs(wire), sql);
    EXPECT_EQ(DecodeUrlLetterPairs(""), "");
    // A pair that decodes to a character above 255 is a malformed argument.
    EXPECT_THROW(DecodeUrlLetterPairs("BGa"), AppError);
}

// Each character is taken as its code-page byte. One or two bytes left over pad the last group of
// four with "==" or "=" respectively.
TEST(Base64, PadsTheLastGroupAndDecodesBack)
{
    const struct {
        QString text, encoded;
    } cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"Many", "TWFueQ=="},
        {ansi("\xff\xfe\xfd"), "//79"},
        {Arabic, "487KyNE="},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64Encode(c.text), c.encoded) << c.encoded.toStdString();
        EXPECT_EQ(Base64Decode(c.encoded), c.text) << c.encoded.toStdString();
    }
}

TEST(Base64, EveryAnsiCharacterRoundTripsAtEachLength)
{
    const QString text = allAnsiCharacters();
    // Lengths 254, 255 and 256 leave two, zero and one bytes for the last group, covering every
    // padding case.
    for (const qsizetype length : {qsizetype(254), qsizetype(255), qsizetype(256)})
        EXPECT_EQ(Base64Decode(Base64Encode(text.left(length))), text.left(length)) << length;
}

TEST(Base64, CharacterOutsideTheCodePageIsRefused)
{
    EXPECT_THROW(Base64Encode(Chinese), AppError);
}

// Only the length is checked here: any length that is not a multiple of four raises AppError with
// exactly this message.
TEST(Base64, LengthNotAMultipleOfFourIsAFormatError)
{
    for (const QString &text : {QString("T"), QString("TQ"), QString("TQ="), QString("TWFuA")}) {
        try {
            Base64Decode(text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), "Base64: Incorrect string format");
        }
    }
}

// Characters outside the alphabet count as 63, so '*' decodes like '/'. An '=' that is not at the
// end also counts as 63, as "TQ==TWFu" shows. The cases also fix how many bytes a final group
// containing '=' yields.
TEST(Base64, DecodesForeignCharactersAndMisplacedPaddingAs63)
{
    const struct {
        const char *encoded;
        QByteArray bytes;
    } cases[] = {
        {"=AAA", QByteArray("\xfc\0\0", 3)},
        {"====", "\xff"},
        {"TW/u", "Mo\xee"},
        {"TW*u", "Mo\xee"},
        {"TQ=A", "M"},
        {"TQ==TWFu", "M\x0f\xffMan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64Decode(QString::fromLatin1(c.encoded)), ansi(c.bytes)) << c.encoded;
}

} // namespace
