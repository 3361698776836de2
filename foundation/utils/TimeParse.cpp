/*
 * Reads a time of day in one pass over the text, using the process's time format settings as they
 * stand at the call. TryStrToTime takes a copy of those settings and hands it, with the text, to a
 * TimeScanner. The scanner reads an optional mark, then the hours and optionally the minutes,
 * seconds and milliseconds, then a mark if none came first, and accepts only when nothing but
 * blanks is left. StrToTime turns a refusal into an AppError.
 */
#include "foundation/utils/TimeParse.h"

#include "foundation/utils/TimeFormat.h"
#include "platform/core/Errors.h"

namespace {

class TimeScanner
{
public:
    // Only references are kept, so the text and settings must outlive the scanner; TryStrToTime
    // keeps its settings copy alive for the whole scan.
    TimeScanner(const QString &text, const TimeFormatSettings &settings) : m_text(text), m_settings(settings) {}

    bool scan(QTime &time)
    {
        int baseHour = scanMark();
        int hour = 0, minute = 0, second = 0, msec = 0;
        if (!scanNumber(hour))
            return false;
        if (scanText(m_settings.timeSeparator)) {
            if (!scanNumber(minute))
                return false;
            if (scanText(m_settings.timeSeparator)) {
                if (!scanNumber(second))
                    return false;
                // The "." part is optional, but a "." with no figures after it refuses the text.
                if (scanText(QStringLiteral(".")) && !scanNumber(msec))
                    return false;
            }
        }
        if (baseHour < 0)
            baseHour = scanMark();
        if (baseHour >= 0) {
            if (hour == 0 || hour > 12)
                return false;
            // The modulo turns 12 into 0 before the mark's base is added: "12 am" gives 0, "12 pm"
            // 0 + 12 = 12, "9 pm" 9 + 12 = 21.
            hour = hour % 12 + baseHour;
        }
        skipBlanks();
        // Anything left over refuses the text, and QTime::isValid refuses values out of range,
        // such as hour 24 or minute 60.
        if (m_pos != m_text.size() || !QTime::isValid(hour, minute, second, msec))
            return false;
        time = QTime(hour, minute, second, msec);
        return true;
    }

private:
    // 0 for a morning mark, 12 for an evening mark, -1 for none.
    int scanMark()
    {
        if (scanText(m_settings.amMark) || scanText(QStringLiteral("AM")))
            return 0;
        if (scanText(m_settings.pmMark) || scanText(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    bool scanText(const QString &expected)
    {
        skipBlanks();
        // An empty separator or mark never matches, so it is never taken as present in the text.
        if (expected.isEmpty() || !QStringView(m_text).mid(m_pos).startsWith(expected, Qt::CaseInsensitive))
            return false;
        m_pos += expected.size();
        return true;
    }

    bool scanNumber(int &value)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        value = 0;
        // At most four figures are read for one number. For "12345", 1234 is read and the "5" is
        // left over, which the end check then refuses.
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9' && m_pos - start < 4)
            value = value * 10 + (m_text[m_pos++].unicode() - u'0');
        return m_pos > start;
    }

    const QString &m_text;
    const TimeFormatSettings &m_settings;
    qsizetype m_pos = 0;
};

} // namespace

bool TryStrToTime(const QString &text, QTime &time)
{
    const TimeFormatSettings settings = ProcessTimeFormat();
    return TimeScanner(text, settings).scan(time);
}

QTime StrToTime(const QString &text)
{
    QTime time;
    if (!TryStrToTime(text, time))
        throw AppError(QStringLiteral("'%1' is not a valid time").arg(text));
    return time;
}
