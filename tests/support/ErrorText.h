#pragma once

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

#include <QString>
#include <functional>

// The message of the AppError that the action throws, or "(no error)".
inline QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// The English line of that message: the server says each refusal in English and then in Arabic.
inline QString EnglishErrorOf(const std::function<void()> &action)
{
    return EnglishLineOf(errorOf(action));
}
