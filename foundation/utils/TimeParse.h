#pragma once

#include <QString>
#include <QTime>

// Reads a time of day: hours, optionally ":" minutes and
// ":" seconds (with "." milliseconds), the separator being the process's time separator, and a
// morning or evening mark before or after the figures: the process's marks ("ص", "م") or "AM"
// and "PM", in any letter case. With a mark the hours run from 1 to 12. Blanks may stand
// between the parts. "9" is 09:00, "9:5 م" 21:05, "12:30 am" 00:30; "24:00" and "0 pm" are no
// times.
bool TryStrToTime(const QString &text, QTime &time);
// The same, throwing AppError "'<text>' is not a valid time" for anything else.
QTime StrToTime(const QString &text);
