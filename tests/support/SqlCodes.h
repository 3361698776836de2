#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

// Codes of the vocabulary written into a test's SQL as a list: "0, 1, 3, 4", or with another
// separator ("22,23,24").
inline QString SqlCodes(std::span<const int> codes, const QString &separator = QStringLiteral(", "))
{
    QStringList numbers;
    for (const int code : codes)
        numbers << QString::number(code);
    return numbers.join(separator);
}

inline QString SqlCodes(std::initializer_list<int> codes, const QString &separator = QStringLiteral(", "))
{
    return SqlCodes(std::span<const int>(codes.begin(), codes.size()), separator);
}
