/*
 * GoogleTest calls these PrintTo overloads to print Qt strings, byte arrays and variants in
 * failure messages.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ostream>

// Readable GoogleTest output for Qt values.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Spaces stay as they are; other bytes outside letters, digits and -._~ print as %XX.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "bytes \"" << bytes.toPercentEncoding(" ").toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}
