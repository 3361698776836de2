#pragma once

#include "foundation/utils/DateTime.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/NumberFormat.h"

#include <QString>

class Field;

// Routines of the oldest library generation. The vouchers raise their refusals with RaiseErrorText;
// no screen uses the others yet.

[[noreturn]] void RaiseErrorText(const QString &text);

// True for a text field whose trimmed text is empty (a null one too); false for a field of
// any other type, whatever it holds.
bool IsBlankStringField(const Field &field);
// True when the field holds a date without a time of day: its value survives the trip
// through the day's text and back. False for a null field, a time part, and any error.
bool IsValidDateField(const Field &field);

inline QString ReplaceText(const QString &text, const QString &oldPattern, const QString &newPattern,
                           ReplaceFlags flags)
{
    return StrReplace(text, oldPattern, newPattern, flags);
}
// The decimal text.
QString IntToText(int value);
// FloatToText, the general format of up to 15 significant digits, is the dataset layer's
// (platform/dataset/NumberFormat.h): one routine for both.

// year * 10000 + month * 100 + day of the date part (the zero date-time gives 18991230);
// 0 for a value that is no date-time.
int DateToYMD(DateTime value);
// hour * 100 + minute; 0 for a value that is no date-time.
qint16 TimeToHM(DateTime value);
// The time of day value div 100 : value mod 100; 0 when that is no time of day.
DateTime HMToTime(qint16 value);
