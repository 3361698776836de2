#pragma once

#include "foundation/utils/DateTime.h"

#include <QString>

// Process-wide settings for turning times into text, in the programs' pattern syntax (not
// QTime::toString's): h hh hours, n nn minutes (m mm too when right after an hour), s ss
// seconds, z zzz milliseconds, ampm the marks below, am/pm and a/p as written in the pattern
// (any of them switches the hours to a twelve-hour clock), t and tt the short and long time
// formats, d dd m mm yy yyyy the date in figures, ":" and "/" the separators, and text in
// single or double quotes as it stands. Any other character is copied.
// Both programs run with the values below from the start: 9:05 in the morning is "9:5 ص".
struct TimeFormatSettings
{
    QString amMark = QStringLiteral("ص");
    QString pmMark = QStringLiteral("م");
    QString shortTimeFormat = QStringLiteral("h:m ampm");
    QString longTimeFormat = QStringLiteral("h:m ampm");
    QString timeSeparator = QStringLiteral(":");
    QString dateSeparator = QStringLiteral("/");
};

TimeFormatSettings ProcessTimeFormat();
void SetProcessTimeFormat(const TimeFormatSettings &settings);

// Throws AppError for a value that is no date-time and for the names of days and months,
// which this formatter does not write.
QString FormatDateTime(const QString &pattern, DateTime value);
QString FormatDateTime(const QString &pattern, DateTime value, const TimeFormatSettings &settings);

// The time of day in the process's long time format, the default text of a time.
QString FormatTime(DateTime value);
