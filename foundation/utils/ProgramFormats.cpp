/*
 * Converts numbers, dates and date-times between text-box text and values in fixed forms that
 * ignore the locale. Readers match anchored regular expressions that accept only ASCII digits,
 * then let std::from_chars, QDate and QTime refuse impossible values. A short year goes through
 * expandYear, and an hour with a morning or afternoon mark goes through clockHour, which reads the
 * process's time format. Writers use FormatDateTime with a fixed day/month/year pattern.
 */
#include "foundation/utils/ProgramFormats.h"

#include "foundation/utils/TextUtils.h"
#include "foundation/utils/TimeFormat.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <charconv>
#include <cmath>

namespace {

// Years written with one or two digits resolve to within this many years on either side of the
// present year.
constexpr int CenturyWindow = 50;

const QString DatePattern = QStringLiteral("dd/mm/yyyy");

// Only "0" to "9" count as digits: \d would also pass Arabic-Indic digits.
const QRegularExpression &floatSyntax()
{
    static const QRegularExpression syntax(
        QStringLiteral("^ *([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?) *$"));
    return syntax;
}

const QRegularExpression &dateSyntax()
{
    static const QRegularExpression syntax(QStringLiteral("^ *([0-9]{1,2})/([0-9]{1,2})/([0-9]{1,4})"));
    return syntax;
}

const QRegularExpression &timeSyntax()
{
    static const QRegularExpression syntax(QStringLiteral("^ +([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))? *(\\S*) *$"));
    return syntax;
}

// Worked example: in a year ending in 40, "95" first becomes that century's 95, which lies 55
// years ahead and so moves back 100; "90" lies exactly 50 ahead and stays. In a year ending in 90,
// "40" lies exactly 50 behind and moves forward 100. Three or four digits are taken as written, so
// "013" is the year 13.
int expandYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    const int thisYear = QDate::currentDate().year();
    int expanded = thisYear / 100 * 100 + year;
    if (expanded > thisYear + CenturyWindow)
        expanded -= 100;
    else if (expanded <= thisYear - CenturyWindow)
        expanded += 100;
    return expanded;
}

// The hour on a 24-hour clock for an hour and its mark (empty: none); no value for an unknown
// mark or an hour out of range.
std::optional<int> clockHour(int hour, const QString &mark)
{
    if (mark.isEmpty())
        return hour <= 23 ? std::optional(hour) : std::nullopt;
    const TimeFormatSettings settings = ProcessTimeFormat();
    const bool am = mark == settings.amMark || mark.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
    const bool pm = mark == settings.pmMark || mark.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    if ((!am && !pm) || hour > 12)
        return std::nullopt;
    // hour % 12 maps 12 with a morning mark to 0 and 12 with an afternoon mark to 12; 3 with PM
    // gives 15. An hour of 0 with a mark passes as well.
    return hour % 12 + (pm ? 12 : 0);
}

} // namespace

std::optional<double> TextToFloat(const QString &text)
{
    const QRegularExpressionMatch match = floatSyntax().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QByteArray number = match.captured(1).toLatin1();
    // std::from_chars accepts no leading plus sign, so the sign is dropped here. The captured text
    // is ASCII, so toLatin1 loses nothing.
    if (number.startsWith('+'))
        number.remove(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.cbegin(), number.cend(), value);
    // A number too large for a double fails here, either as an out-of-range error or as a result
    // that is not finite.
    if (error != std::errc() || end != number.cend() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString DateToText(DateTime value)
{
    return FormatDateTime(DatePattern, value);
}

QString DateTimeToText(DateTime value)
{
    const QTime time = DateTimeToTime(value);
    // An invalid time, or exactly midnight, writes the date alone, so a value that holds only a
    // day is written as DateToText writes it.
    if (!time.isValid() || time.msecsSinceStartOfDay() == 0)
        return DateToText(value);
    return DateToText(value) + QLatin1Char(' ') + FormatTime(value);
}

std::optional<DateTime> TextToDay(const QString &text)
{
    const QRegularExpressionMatch match = dateSyntax().match(text);
    // dateSyntax is anchored only at the start. Anything after the year other than blanks (code 32
    // and below) refuses the text.
    if (!match.hasMatch() || !IsBlank(text.mid(match.capturedEnd())))
        return std::nullopt;
    // QDate refuses a day beyond its month's length, so "31/02/10" gives no value.
    const QDate date(expandYear(match.captured(3)), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return DateToDateTime(date);
}

std::optional<DateTime> TextToDateTime(const QString &text)
{
    const QRegularExpressionMatch dateMatch = dateSyntax().match(text);
    if (!dateMatch.hasMatch())
        return std::nullopt;
    const QString rest = text.mid(dateMatch.capturedEnd());
    // The date part goes through TextToDay. A refused date, or a date with nothing after it, is
    // returned as it stands without the rest being read.
    const std::optional<DateTime> date = TextToDay(text.left(dateMatch.capturedEnd()));
    if (!date || IsBlank(rest))
        return date;
    // The time syntax needs at least one blank right after the date. Seconds that are left out
    // read as 0, because an empty capture's toInt is 0.
    const QRegularExpressionMatch timeMatch = timeSyntax().match(rest);
    if (!timeMatch.hasMatch())
        return std::nullopt;
    const std::optional<int> hour = clockHour(timeMatch.captured(1).toInt(), timeMatch.captured(4));
    if (!hour)
        return std::nullopt;
    const QTime time(*hour, timeMatch.captured(2).toInt(), timeMatch.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    // Only the day is kept from the parsed date; the parsed time replaces its time of day.
    return ComposeDateTime(DateTimeToDate(*date), time);
}
