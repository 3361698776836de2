#pragma once

#include "platform/remote/RemoteValue.h"

#include <QString>

// Short names for the arguments that the served tests send in their calls.
inline RemoteValue Int(int value)
{
    return RemoteValue::integer(value);
}

inline RemoteValue Text(const QString &text)
{
    return RemoteValue::text(text);
}

// An amount as its decimal text, e.g. "12.5000".
inline RemoteValue Amount(const char *text)
{
    return RemoteValue::money(QString::fromLatin1(text));
}
