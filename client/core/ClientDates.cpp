#include "client/core/ClientDates.h"

#include "client/core/ClientSession.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/FormCalendar.h"
#include "foundation/utils/IntDates.h"

#include <QPointer>

int ServerDate()
{
    int date = 0;
    int time = 0;
    CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    return date;
}

namespace {

// The Gregorian day of the date; invalid when it is no real day.
QDate RealDay(int date)
{
    if (IsHijriIntDate(date)) {
        if (!IsValidIntDate(date))
            return {};
        date = ConvertIntDateCalendar(date);
    }
    int year = 0;
    int month = 0;
    int day = 0;
    SplitIntDate(date, year, month, day);
    return QDate(year, month, day);
}

} // namespace

void DueDateColor(int deliveryDate, int serverDate, WinColor::Value &color)
{
    const QDate delivery = RealDay(deliveryDate);
    const QDate today = RealDay(serverDate);
    if (deliveryDate <= 0 || !delivery.isValid() || !today.isValid())
        return;
    const qint64 days = today.daysTo(delivery);
    constexpr WinColor::Value White = 0xFFFFFF;
    if (days < 0 || days >= 7) {
        color = White;
        return;
    }
    // Red for 0 to 2 days, then orange, yellow, green and blue, as $00BBGGRR values.
    constexpr WinColor::Value ByDaysLeft[7] = {0x0000FF, 0x0000FF, 0x0000FF, 0x6CB5FD, 0x00FFFF, 0x008000, 0xFF0000};
    color = ByDaysLeft[days];
}

int IntDateToSetupCalendar(int date)
{
    if (!SetupData()->UseHijriDate || !IsValidIntDate(date) || IsHijriIntDate(date))
        return date;
    return ConvertIntDateCalendar(date);
}

int DateToSetupIntDate(DateTime date)
{
    return IntDateToSetupCalendar(DateToIntDate(date));
}

QString IntDateToSlashText(int date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    SplitIntDate(date, year, month, day);
    return QStringLiteral("%1 / %2 / %3").arg(day).arg(month).arg(year);
}

namespace {

// The chosen date in the requested calendar, 0 when the dialog was not ended with OK.
int RunCalendar(bool hijri, int startDate)
{
    QPointer<TTFormCalendar> dialog = new TTFormCalendar;
    dialog->IsHijri = hijri;
    // A start in the other calendar opens on the same day rather than on today.
    dialog->CurrentDate =
        IsValidIntDate(startDate) && IsHijriIntDate(startDate) != hijri ? ConvertIntDateCalendar(startDate) : startDate;
    const int result = dialog->exec();
    if (!dialog)
        return 0;
    int chosen = dialog->CurrentDate;
    delete dialog;
    if (result != mrOk)
        return 0;
    if (IsHijriIntDate(chosen) != hijri)
        chosen = ConvertIntDateCalendar(chosen);
    return chosen;
}

} // namespace

bool PickDate(int &date, bool hijri)
{
    const int chosen = RunCalendar(hijri, date);
    if (chosen == 0)
        return false;
    date = chosen;
    return true;
}

int PickDateValue(bool hijri, int initialDate)
{
    return RunCalendar(hijri, IsValidIntDate(initialDate) ? initialDate : 0);
}
