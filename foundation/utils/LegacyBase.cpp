#include "foundation/utils/LegacyBase.h"

#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

void RaiseErrorText(const QString &text)
{
    throw AppError(text);
}

bool IsBlankStringField(const Field &field)
{
    return field.dataType() == FieldType::String && IsBlank(field.asString());
}

// A date's text names the day alone, so the value comes back the same exactly when it has no
// time of day.
bool IsValidDateField(const Field &field)
{
    try {
        if (field.isNull())
            return false;
        const QDateTime value = field.asDateTime();
        return value.isValid() && value.time() == QTime(0, 0);
    } catch (...) {
        return false;
    }
}

QString IntToText(int value)
{
    return QString::number(value);
}

int DateToYMD(DateTime value)
{
    const QDate date = DateTimeToDate(value);
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

qint16 TimeToHM(DateTime value)
{
    const QTime time = DateTimeToTime(value);
    return time.isValid() ? qint16(time.hour() * 100 + time.minute()) : 0;
}

DateTime HMToTime(qint16 value)
{
    const QTime time(value / 100, value % 100);
    return time.isValid() ? TimeToDateTime(time) : 0;
}
