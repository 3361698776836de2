#pragma once

#include "foundation/utils/IntDates.h"

#include <QString>

// The one rule of every date that is stored (an order's dates, steps and lab tests, vouchers,
// stock documents, the ledgers' postings): a day that its calendar has (IsCalendarDate), so never
// 30 February. The server holds every date it stores to it, and a screen holds a typed date to it
// before it sends one, refusing with the server's own text. An order's dates are Gregorian, since
// the server reckons its costs from them against its own clock; a voucher's and a stock
// document's may be Hijri too, as their date pickers give them under the Hijri setting.

// What a date is, in both languages, as its refusal names it ("the delivery date").
struct DateName {
    QString english;
    QString arabic;
};

// The voucher's date, which its box also takes typed.
DateName VoucherDateName();

enum class DateNeed { Required, Optional };

// Throws AppError, the refusal in English and, on the next line, in Arabic, unless the date is a
// day of the calendars, or 0 (none) where the date may be left unset.
void RequireDate(const DateName &name, qint64 yyyymmdd, DateNeed need,
                 DateCalendars calendars = DateCalendars::Gregorian);

// The day typed into a date box (TextToIntDate) as it is stored: Gregorian, a Hijri day (where
// the calendars take one) turned into its Gregorian day. Throws RequireDate's refusal for a text
// that is no day of the calendars, quoting the yyyymmdd read (0 for a text that is no date), and
// for a Hijri day whose Gregorian day is not one (before 1900), quoting that day.
int TypedDate(const QString &text, const DateName &name, DateCalendars calendars);
