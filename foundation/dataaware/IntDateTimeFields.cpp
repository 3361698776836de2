/*
 * Integer-coded date (yyyymmdd) and time (hhmm) fields that convert those integers to and from
 * text, variants and QDateTime. Text is parsed and range-checked before setAsInteger stores it,
 * and variants pass through the whole-number conversion. QDateTime values go through the DateTime
 * helpers, with the zero date-time standing for null or invalid values. isValidChar screens typed
 * characters, and applyText warns and empties the field when it cannot take the text.
 */
#include "foundation/dataaware/IntDateTimeFields.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/TimeParse.h"
#include "platform/core/Errors.h"

#include <QGuiApplication>

namespace {

const CharSet DateSeparators{'-', '.', '/', ':', '\\'};
const CharSet TimeSeparators{'.', ':'};

bool rightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

void showIncorrectNumber()
{
    ShowError(BiDiText(QStringLiteral("Incorrect number."), QStringLiteral("الرقم غير صحيح.")));
}

[[noreturn]] void invalidDate()
{
    throw AppError(BiDiText(QStringLiteral("Invalid date value."), QStringLiteral("قيمة التاريخ غير صحيحة.")));
}

// The part as a whole number; a part that is none fails as the conversion of a number does.
int strictNumber(const QString &part)
{
    // Digits only, so a sign, a blank or an empty part fails here; e.g. "9a" throws "'9a' is not a
    // valid integer value", and toInt also fails on overflow.
    bool ok = !part.isEmpty();
    for (const QChar c : part)
        ok = ok && c >= u'0' && c <= u'9';
    const int value = ok ? part.toInt(&ok) : 0;
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

// Stands for a null field and for any value that is no real day.
QDateTime zeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

QDateTime toQDateTime(DateTime value)
{
    // A DateTime whose date part is invalid maps to the zero date-time rather than to an invalid
    // QDateTime.
    const QDate date = DateTimeToDate(value);
    return date.isValid() ? QDateTime(date, DateTimeToTime(value), Qt::UTC) : zeroDateTime();
}

DateTime fromQDateTime(const QDateTime &value)
{
    return value.isValid() ? ComposeDateTime(value.date(), value.time()) : 0;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Both fields hold whole numbers whatever the variant they are given; a value that is no
// number is refused with the field's name.
template <typename IntegerCodedField>
void setFromVariant(IntegerCodedField &field, const QVariant &value)
{
    // An invalid or null variant empties the field instead of failing.
    if (!value.isValid() || value.isNull()) {
        field.clear();
        return;
    }
    qint64 number = 0;
    try {
        number = ConvertFieldValue(FieldType::LargeInt, value).toLongLong();
    } catch (const AppError &error) {
        // The display label is put in front of the message, as "Field 'X': <message>".
        throw AppError(QStringLiteral("Field '%1': %2").arg(field.displayLabel(), error.message()));
    }
    field.setAsInteger(number);
}

} // namespace

Tx11DateField::Tx11DateField(const QString &fieldName) : IntegerField(fieldName, FieldType::Integer)
{
}

int Tx11DateField::ParseDateText(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Valid days are checked first, so IsHijriIntDate only chooses the message for a text that is
    // no day.
    const int date = TextToIntDate(text);
    if (IsValidIntDate(date))
        return date;
    if (IsHijriIntDate(date))
        throw AppError(
            BiDiText(QStringLiteral("Invalid Hijri date."), QStringLiteral("قيمة التاريخ الهجري غير صحيحة.")));
    invalidDate();
}

QString Tx11DateField::asString() const
{
    if (isNull())
        return QString();
    int year = 0, month = 0, day = 0;
    // E.g. 20190305 splits into day 5, month 3 and year 2019 and shows as "5-3-2019"; only the
    // year is padded, to four digits.
    SplitIntDate(int(asLargeInt()), year, month, day);
    return QStringLiteral("%1-%2-%3").arg(day).arg(month).arg(QString::number(year).rightJustified(4, u'0'));
}

QDateTime Tx11DateField::asDateTime() const
{
    return isNull() ? zeroDateTime() : toQDateTime(IntDateToDate(int(asLargeInt())));
}

void Tx11DateField::setAsVariant(const QVariant &value)
{
    setFromVariant(*this, value);
}

void Tx11DateField::setAsString(const QString &value)
{
    if (value.isEmpty())
        clear();
    else
        setAsInteger(ParseDateText(value));
}

void Tx11DateField::setAsDateTime(const QDateTime &value)
{
    setAsInteger(DateToIntDate(fromQDateTime(value)));
}

bool Tx11DateField::isValidChar(QChar c) const
{
    return (c >= u'0' && c <= u'9') || DateSeparators.contains(c);
}

QString Tx11DateField::getText(bool) const
{
    return asString();
}

void Tx11DateField::applyText(const QString &text)
{
    // Checked here because setAsString would empty the field silently on an empty text.
    if (text.isEmpty()) {
        showIncorrectNumber();
        clear();
        return;
    }
    setAsString(text);
}

Tx11TimeField::Tx11TimeField(const QString &fieldName) : SmallIntField(fieldName)
{
}

QString Tx11TimeField::asString() const
{
    if (isNull())
        return QString();
    const int value = int(asLargeInt());
    // E.g. 1730 gives 17 hours and 30 minutes.
    const int hours = value / 100;
    const int minutes = value % 100;
    if (m_format24)
        return twoDigits(hours) + u':' + twoDigits(minutes);
    // Hours 0 and 12 both show as 12: left-to-right, 1730 shows "05:30 pm" and 5 shows "12:05 am".
    const int clockHours = hours % 12 == 0 ? 12 : hours % 12;
    const bool evening = hours >= 12;
    const QString mark = rightToLeft() ? (evening ? QStringLiteral(" م") : QStringLiteral(" ص"))
                                       : (evening ? QStringLiteral(" pm") : QStringLiteral(" am"));
    return twoDigits(clockHours) + u':' + twoDigits(minutes) + mark;
}

QDateTime Tx11TimeField::asDateTime() const
{
    return isNull() ? zeroDateTime() : toQDateTime(IntTimeToTime(int(asLargeInt())));
}

void Tx11TimeField::setAsVariant(const QVariant &value)
{
    setFromVariant(*this, value);
}

void Tx11TimeField::setAsString(const QString &value)
{
    if (value.isEmpty()) {
        clear();
        return;
    }
    qint64 hours = 0;
    qint64 minutes = 0;
    // In 24-hour text each of the first two tokens taken off at '.' or ':' must be digits only.
    if (m_format24) {
        QString rest = value;
        hours = strictNumber(ExtractToken(rest, TimeSeparators));
        minutes = strictNumber(ExtractToken(rest, TimeSeparators));
    } else {
        // Dots become colons before the time parser reads the text.
        const QTime time = StrToTime(QString(value).replace(u'.', u':'));
        hours = time.hour();
        minutes = time.minute();
    }
    // No negative value reaches here, because strictNumber takes digits only and QTime gives hours
    // 0 to 23 and minutes 0 to 59.
    if (hours > 23 || minutes > 59)
        throw AppError(BiDiText(QStringLiteral("Invalid Time value."), QStringLiteral("قيمة الوقت غير صحيحة.")));
    setAsInteger(hours * 100 + minutes);
}

void Tx11TimeField::setAsDateTime(const QDateTime &value)
{
    setAsInteger(TimeToIntTime(fromQDateTime(value)));
}

bool Tx11TimeField::isValidChar(QChar c) const
{
    // Digits and both separators are taken in either format; the am/pm letters are taken only with
    // Format24 off.
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u':')
        return true;
    if (m_format24)
        return false;
    if (rightToLeft())
        return c == u'ص' || c == u'م';
    return QStringLiteral("AMPamp").contains(c);
}

QString Tx11TimeField::getText(bool) const
{
    return asString();
}

void Tx11TimeField::applyText(const QString &text)
{
    QTime parsed;
    // The text is tried with the time parser even with Format24 on, before setAsString parses it
    // by the field's own format.
    if (!text.isEmpty() && TryStrToTime(QString(text).replace(u'.', u':'), parsed)) {
        setAsString(text);
        return;
    }
    showIncorrectNumber();
    clear();
}
