/*
 * Refuses dates that are no day of the allowed calendars by throwing AppError with a message in
 * both languages. Turns a date box's text into the Gregorian yyyymmdd that is stored. TypedDate
 * runs RequireDate twice, once on the day as typed and once on its Gregorian conversion.
 */
#include "foundation/utils/DateChecks.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

DateName VoucherDateName()
{
    return {QStringLiteral("the voucher date"), QStringLiteral("تاريخ السند")};
}

void RequireDate(const DateName &name, qint64 yyyymmdd, DateNeed need, DateCalendars calendars)
{
    // Zero passes only for optional dates; under Required it falls through to the refusal like any
    // other value that is not a day.
    if (IsCalendarDate(yyyymmdd, calendars) || (need == DateNeed::Optional && yyyymmdd == 0))
        return;
    const bool hijri = calendars == DateCalendars::GregorianOrHijri;
    // Capitalises only the first letter, so "the voucher date" opens the English sentence as "The
    // voucher date".
    const QString english = name.english.isEmpty() ? name.english : name.english.at(0).toUpper() + name.english.mid(1);
    throw AppError(
        InBothLanguages(QStringLiteral("%1 is a day of the calendar, yyyymmdd of the years %2 to %3%4; %5 is not one.")
                            .arg(english)
                            .arg(FirstCalendarYear)
                            .arg(LastCalendarYear)
                            .arg(hijri ? QStringLiteral(" or of the Hijri years %1 to %2")
                                             .arg(FirstHijriCalendarYear)
                                             .arg(LastHijriCalendarYear)
                                       : QString())
                            .arg(yyyymmdd),
                        QStringLiteral("%1 يوم من أيام التقويم بالصيغة yyyymmdd من الأعوام %2 إلى %3%4، وليس %5 منها.")
                            .arg(name.arabic)
                            .arg(FirstCalendarYear)
                            .arg(LastCalendarYear)
                            .arg(hijri ? QStringLiteral(" أو من الأعوام الهجرية %1 إلى %2")
                                             .arg(FirstHijriCalendarYear)
                                             .arg(LastHijriCalendarYear)
                                       : QString())
                            .arg(yyyymmdd)));
}

int TypedDate(const QString &text, const DateName &name, DateCalendars calendars)
{
    // A text that is no date reads as 0, which the Required check then refuses.
    const int typed = TextToIntDate(text);
    RequireDate(name, typed, DateNeed::Required, calendars);
    const int stored = GregorianDate(typed);
    RequireDate(name, stored, DateNeed::Required, calendars);
    return stored;
}
