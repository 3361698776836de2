#pragma once

#include "foundation/utils/Encodings.h"
#include "tests/support/ErrorText.h"

#include <QString>

// Helpers of the tests that call the real program through the client's proxies.

// The L (letter pairs) and UL (URL, then letter pairs) wire forms of a text argument, for the
// calls that go past the proxies, which encode their texts themselves.
inline QString L(const QString &text)
{
    return EncodeLetterPairs(text);
}

inline QString UL(const QString &text)
{
    return EncodeUrlLetterPairs(text);
}
