#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// A log's text without the date and time that start each of its lines ("2024-03-05 14:07:09 "),
// for the tests that compare what was logged. A line without its stamp stays as it is and shows.
inline QString Unstamped(const QString &log)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "),
                                          QRegularExpression::MultilineOption);
    return QString(log).remove(stamp);
}

inline QByteArray Unstamped(const QByteArray &log)
{
    return Unstamped(QString::fromLatin1(log)).toLatin1();
}
