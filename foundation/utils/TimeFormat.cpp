/*
 * Formats a date-time value from a pattern of letter runs, using process-wide settings for
 * separators, morning and afternoon marks, and the short and long time formats. The settings live
 * in one mutex-guarded object, and readers take a copy, so one formatting call sees a single
 * consistent set. Formatter splits the value into a QDate and a QTime once; format then scans the
 * pattern run by run, expanding t and tt by formatting a stored time format recursively. Invalid
 * values and unsupported specifiers throw AppError.
 */
#include "foundation/utils/TimeFormat.h"

#include "platform/core/Errors.h"

#include <mutex>

namespace {

struct SharedSettings
{
    std::mutex mutex;
    TimeFormatSettings settings;
};

SharedSettings &shared()
{
    // Built on first use; C++ builds a function-local static once, even when several threads reach
    // it together.
    static SharedSettings instance;
    return instance;
}

char16_t upper(char16_t c)
{
    // ASCII letters only: other characters keep their case and are never specifiers.
    return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c;
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool startsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

QString number(int value, int width)
{
    // Width 0 adds no zeros, so 5 stays "5"; width 2 gives "05".
    return QString::number(value).rightJustified(width, u'0');
}

class Formatter
{
public:
    Formatter(DateTime value, const TimeFormatSettings &settings)
        : m_date(DateTimeToDate(value)), m_time(DateTimeToTime(value)), m_settings(settings)
    {
        // Both parts are checked once here, so format can use them without further tests.
        if (!m_date.isValid() || !m_time.isValid())
            throw AppError(QStringLiteral("Invalid date-time value: %1").arg(value));
    }

    QString format(QStringView pattern, int depth = 0) const
    {
        // A short or long format may name the other one, but never itself in a loop.
        if (depth > 2)
            throw AppError(QStringLiteral("Time format refers to itself: %1").arg(pattern));
        QString out;
        char16_t lastToken = 0;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const char16_t starter = pattern[i].unicode();
            // A run is made of identical characters, so "hh" is one run of 2 but "Hh" is two runs
            // of 1.
            const qsizetype count = runLength(pattern, i);
            char16_t token = upper(starter);
            if (isLetter(starter)) {
                // An m run counts as minutes when the last letter token was an hour. Separators
                // and quotes in between do not reset that token, so "h:mm" gives minutes and "d/m"
                // gives a month.
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            switch (token) {
            case u'H':
                out += number(hour(pattern, i + count), count > 1 ? 2 : 0);
                i += count;
                break;
            case u'N':
                out += number(m_time.minute(), count > 1 ? 2 : 0);
                i += count;
                break;
            case u'S':
                out += number(m_time.second(), count > 1 ? 2 : 0);
                i += count;
                break;
            case u'Z':
                out += number(m_time.msec(), count > 1 ? 3 : 0);
                i += count;
                break;
            case u'T':
                // t uses the short time format and tt or longer the long one, each one level
                // deeper. A format that keeps naming itself throws once it reaches depth 3.
                out += format(count > 1 ? m_settings.longTimeFormat : m_settings.shortTimeFormat, depth + 1);
                i += count;
                break;
            case u'D':
                if (count > 2)
                    unsupported(pattern.mid(i, count));
                out += number(m_date.day(), count > 1 ? 2 : 0);
                i += count;
                break;
            case u'M':
                if (count > 2)
                    unsupported(pattern.mid(i, count));
                out += number(m_date.month(), count > 1 ? 2 : 0);
                i += count;
                break;
            case u'Y':
                // yyy and longer write four digits; y and yy write the last two, so a year ending
                // in 05 gives "05".
                out += count > 2 ? number(m_date.year(), 4) : number(m_date.year() % 100, 2);
                i += count;
                break;
            case u'A':
                // appendMark returns how many pattern characters it used, so i skips the whole
                // mark.
                i += appendMark(pattern, i, out);
                break;
            case u'\'':
            case u'"': {
                // Text between matching quotes is copied as it stands; a quote that is never
                // closed copies the rest of the pattern.
                const qsizetype close = pattern.indexOf(QChar(starter), i + 1);
                const qsizetype end = close < 0 ? pattern.size() : close;
                out += pattern.mid(i + 1, end - i - 1);
                i = close < 0 ? end : close + 1;
                break;
            }
            case u':':
                out += m_settings.timeSeparator;
                ++i;
                break;
            case u'/':
                out += m_settings.dateSeparator;
                ++i;
                break;
            case u'C':
            case u'E':
            case u'G':
                unsupported(pattern.mid(i, count));
            default:
                // Any other character is copied unchanged, letters that are not specifiers
                // included.
                out += QChar(starter);
                ++i;
                break;
            }
        }
        return out;
    }

private:
    static qsizetype runLength(QStringView pattern, qsizetype at)
    {
        qsizetype end = at + 1;
        while (end < pattern.size() && pattern[end] == pattern[at])
            ++end;
        return end - at;
    }

    // Names of days and months, eras and the date formats are not written here.
    [[noreturn]] static void unsupported(QStringView specifier)
    {
        throw AppError(QStringLiteral("Unsupported date format specifier: %1").arg(specifier));
    }

    // The hour on a twelve-hour clock when the first "a" after it, outside quotes and before
    // the next hour, starts am/pm, a/p or ampm.
    int hour(QStringView pattern, qsizetype after) const
    {
        bool quoted = false;
        // Example: with "h:nn am/pm" at 13:05, the scan finds the unquoted a, sees that it starts
        // a mark, and the hour is written as 1; with "h:nn" alone it is written as 13.
        for (qsizetype i = after; i < pattern.size(); ++i) {
            const char16_t c = upper(pattern[i].unicode());
            if (c == u'\'' || c == u'"')
                quoted = !quoted;
            else if (!quoted && c == u'H')
                break;
            else if (!quoted && c == u'A')
                return isMark(pattern, i) ? twelveHour() : m_time.hour();
        }
        return m_time.hour();
    }

    static bool isMark(QStringView pattern, qsizetype at)
    {
        return startsWithNoCase(pattern, at, u"am/pm") || startsWithNoCase(pattern, at, u"a/p") ||
               startsWithNoCase(pattern, at, u"ampm");
    }

    int twelveHour() const
    {
        const int hour = m_time.hour() % 12;
        // Hour 0 becomes 12, so midnight is written as 12 with the morning mark.
        return hour == 0 ? 12 : hour;
    }

    // am/pm and a/p copy the half that applies as the pattern writes it; ampm writes the marks.
    qsizetype appendMark(QStringView pattern, qsizetype at, QString &out) const
    {
        const bool pm = m_time.hour() >= 12;
        if (startsWithNoCase(pattern, at, u"am/pm")) {
            // With "AM/PM" at 14:00 the copy starts three characters in and takes "PM", keeping
            // the pattern's own letter case.
            out += pattern.mid(at + (pm ? 3 : 0), 2);
            return 5;
        }
        if (startsWithNoCase(pattern, at, u"a/p")) {
            out += pattern.mid(at + (pm ? 2 : 0), 1);
            return 3;
        }
        if (startsWithNoCase(pattern, at, u"ampm")) {
            out += pm ? m_settings.pmMark : m_settings.amMark;
            return 4;
        }
        // An a that starts no mark is copied as a plain character.
        out += pattern[at];
        return 1;
    }

    QDate m_date;
    QTime m_time;
    const TimeFormatSettings &m_settings;
};

} // namespace

TimeFormatSettings ProcessTimeFormat()
{
    std::lock_guard lock(shared().mutex);
    // Returned as a copy, so the caller reads it without holding the lock.
    return shared().settings;
}

void SetProcessTimeFormat(const TimeFormatSettings &settings)
{
    std::lock_guard lock(shared().mutex);
    shared().settings = settings;
}

QString FormatDateTime(const QString &pattern, DateTime value)
{
    return FormatDateTime(pattern, value, ProcessTimeFormat());
}

QString FormatDateTime(const QString &pattern, DateTime value, const TimeFormatSettings &settings)
{
    return Formatter(value, settings).format(pattern);
}

QString FormatTime(DateTime value)
{
    const TimeFormatSettings settings = ProcessTimeFormat();
    // The settings are read once, so the long format and the marks it writes come from the same
    // copy.
    return FormatDateTime(settings.longTimeFormat, value, settings);
}
