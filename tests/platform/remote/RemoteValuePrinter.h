#pragma once

#include "platform/remote/RemoteValue.h"
#include "platform/remote/WireJson.h"

#include <ostream>

// Failures show a value in its wire form.
inline void PrintTo(const RemoteValue &value, std::ostream *os)
{
    WireJson::Writer writer;
    value.writeJson(writer);
    *os << writer.take().toStdString();
}
