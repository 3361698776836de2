#pragma once

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"

#include <QString>

#include <functional>

// Helpers of the tests that call the real program through the client's proxies.

// The L (letter pairs) and UL (URL, then letter pairs) wire forms of a text argument.
inline QString L(const QString &text)
{
    return EncodeLetterPairs(text);
}

inline QString UL(const QString &text)
{
    return EncodeUrlLetterPairs(text);
}

// The message of the AppError that the call threw, or "(no error)".
inline QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}
