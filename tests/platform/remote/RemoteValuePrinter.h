#pragma once

#include "platform/remote/RemoteValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <ostream>

// Failures show a value in its wire form.
inline void PrintTo(const RemoteValue &value, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray{value.toJson()}).toJson(QJsonDocument::Compact).toStdString();
}
