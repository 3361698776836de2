#include "platform/core/CallerText.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A caller's text is carried whole up to its bound, otherwise cut there with its length noted;
// a character of two code units is never split.
TEST(CallerText, LongTextsAreCutWithTheirLengthNoted)
{
    const QString bound(CallerTextLength, QLatin1Char('n'));
    const QString pair = QString::fromUtf16(u"\U0001F600");
    const struct {
        const char *what;
        QString text;
        QString logged;
    } cases[] = {
        {"short", QStringLiteral("Admin"), QStringLiteral("Admin")},
        {"at the bound", bound, bound},
        {"one past it", bound + u'x', bound + QStringLiteral("... (201 characters)")},
        {"long", QString(30000, QLatin1Char('n')), bound + QStringLiteral("... (30000 characters)")},
        {"a pair across the bound", bound.left(CallerTextLength - 1) + pair + u'x',
         bound.left(CallerTextLength - 1) + QStringLiteral("... (202 characters)")},
    };
    for (const auto &each : cases)
        EXPECT_EQ(CallerText(each.text), each.logged) << each.what;
}

} // namespace
