#include "server/security/AccountExpiry.h"

#include "foundation/utils/IntDates.h"
#include "platform/core/BothLanguages.h"

#include <QDateTime>

bool AccountExpired(int expires, int expireDate, int today)
{
    // A Hijri date is compared as the Gregorian day it names.
    return expires == 1 && expireDate > 0 && GregorianDate(expireDate) < today;
}

int ServerToday()
{
    // Every logged-in call asks for the day. Reading the local date takes the C library's
    // time-zone lock and a look at the zone file, which on eight busy connections tripled a
    // lookup's time, so each thread reads it again only when the clock leaves the day it read.
    struct Day {
        qint64 starts = 0; // seconds since the epoch
        qint64 ends = 0;
        int date = 0;
    };
    thread_local Day day;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now < day.starts || now >= day.ends) {
        const QDate today = QDate::currentDate();
        day = {QDateTime(today, QTime(0, 0)).toSecsSinceEpoch(),
               QDateTime(today.addDays(1), QTime(0, 0)).toSecsSinceEpoch(),
               MakeIntDate(today.year(), today.month(), today.day())};
    }
    return day.date;
}

QString AccountExpiredText(int expireDate)
{
    // Written as the user editor shows the date.
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(expireDate / 10000, 4, 10, QLatin1Char('0'))
                             .arg(expireDate / 100 % 100, 2, 10, QLatin1Char('0'))
                             .arg(expireDate % 100, 2, 10, QLatin1Char('0'));
    // In the Arabic line a left-to-right mark keeps the date's parts in the English order.
    return InBothLanguages(QStringLiteral("This account expired on %1 and may no longer log in; an administrator can "
                                          "change its expiry date in the user's details."),
                           QStringLiteral("انتهت مدة هذا الحساب في \u200E%1 ولم يعد بإمكانه الدخول؛ يمكن للمسؤول تغيير "
                                          "تاريخ الانتهاء من بيانات المستخدم."))
        .arg(date);
}
