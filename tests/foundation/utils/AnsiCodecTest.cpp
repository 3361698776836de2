/*
 * Tests AnsiCodec, which converts between QString and single-byte code-page bytes. A parameterised
 * suite checks known texts in both directions. Characters the code page lacks must become '?'.
 * Each of the 256 byte values must decode to exactly one character and encode back to the same
 * byte.
 */
#include "foundation/utils/AnsiCodec.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One round-trip case: name labels the generated test, text is the expected Unicode and bytes is
// the expected encoding.
struct CodecCase {
    const char *name;
    const char16_t *text;
    QByteArray bytes;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const CodecCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnsiCodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(AnsiCodecRoundTrip, EncodesAndDecodesByteForByte)
{
    const CodecCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(AnsiCodec::fromUnicode(text), c.bytes);
    EXPECT_EQ(AnsiCodec::toUnicode(c.bytes), text);
}

// Each case's name becomes its generated test name, so names must stay unique and use only
// identifier characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiCodecRoundTrip,
    ::testing::Values(
        CodecCase{"Empty", u"", QByteArray()},
        CodecCase{"Ascii", u"Lab 12", QByteArray("Lab 12")},
        // "laboratory" in Arabic.
        CodecCase{"ArabicWord", u"\u0645\u062e\u062a\u0628\u0631", QByteArray("\xe3\xce\xca\xc8\xd1")},
        CodecCase{"ArabicMarksOfTime", u"\u0635 \u0645", QByteArray("\xd5 \xe3")},
        CodecCase{"ArabicComma", u"\u060c", QByteArray("\xa1")},
        CodecCase{"EuroSign", u"\u20ac", QByteArray("\x80")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AnsiCodec, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(AnsiCodec::fromUnicode(QString::fromUtf16(u"a\u4e2db")), QByteArray("a?b"));
    // A character outside the basic plane (a surrogate pair) is one "?", not two.
    EXPECT_EQ(AnsiCodec::fromUnicode(QString::fromUtf16(u"x\U0001F600y")), QByteArray("x?y"));
}

TEST(AnsiCodec, EveryByteDecodesAndEncodesBack)
{
    // Walking all 256 values requires the codec to map every single byte to one character and
    // back, with no gaps.
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString text = AnsiCodec::toUnicode(byte);
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        EXPECT_EQ(AnsiCodec::fromUnicode(text), byte) << "byte " << b;
    }
}

} // namespace
