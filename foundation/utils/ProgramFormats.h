#pragma once

#include "foundation/utils/DateTime.h"

#include <QString>
#include <optional>

// Numbers and dates as the programs write and read them in text boxes. The formats are fixed
// at start and do not follow the system locale: "." is the decimal point, and dates are
// day/month/year with "/" ("21/10/2013"), times as the process's time format gives them.

// Optional blanks, a sign, decimal digits with at most one ".", an optional exponent, optional
// blanks. No value for anything else, and for a number too large for a double.
std::optional<double> TextToFloat(const QString &text);

// "21/10/2013"; the time of day is ignored. Both writers throw AppError for a value that is
// no date-time.
QString DateToText(DateTime value);
// The date, and after a blank the time of day unless it is midnight: "21/10/2013 9:5 م".
QString DateTimeToText(DateTime value);

// Day, month and year separated by "/"; a year of one or two digits lies within the 50 years
// around the present one. No value unless the text is a real day.
std::optional<DateTime> TextToDay(const QString &text);
// A date as TextToDay reads it, optionally followed by a blank and hours:minutes[:seconds]
// with an optional morning or afternoon mark (the process's marks, or AM and PM).
std::optional<DateTime> TextToDateTime(const QString &text);
