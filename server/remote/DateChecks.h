#pragma once

#include "foundation/utils/IntDates.h"

#include <QString>

// The one rule of every date that the server's methods store (an order's dates, steps and lab
// tests, vouchers, stock documents, the ledgers' postings): a day that its calendar has
// (IsCalendarDate), so never 30 February. An order's dates are Gregorian, since the server
// reckons its costs from them against its own clock; a voucher's and a stock document's may be
// Hijri too, as their date pickers give them under the Hijri setting.

// What a date is, in both languages, as its refusal names it ("the delivery date").
struct DateName {
    QString english;
    QString arabic;
};

enum class DateNeed { Required, Optional };

// Throws AppError, the refusal in English and, on the next line, in Arabic, unless the date is a
// day of the calendars, or 0 (none) where the date may be left unset.
void RequireDate(const DateName &name, qint64 yyyymmdd, DateNeed need,
                 DateCalendars calendars = DateCalendars::Gregorian);
