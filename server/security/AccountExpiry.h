#pragma once

#include <QString>

// The expiry of an account as the user editor writes it into secUsers: Expires is 1 when the
// account has an expiry date ("Account Expire" ticked) and 0 when it has none; Expire_date is
// that date, yyyymmdd as the date picker gives it (0 until one is picked). The account logs in
// through its expiry date and no longer from the day after, by the server's clock; ticked
// without a date it does not expire. Expired is stored as read: no screen writes it and the
// server does not act on it.

// Whether an account with these column values has expired on the day (yyyymmdd).
bool AccountExpired(int expires, int expireDate, int today);

// The server's date, yyyymmdd.
int ServerToday();

// The refusal of a login with the right password to an account that expired after the date,
// English and then Arabic on the next line.
QString AccountExpiredText(int expireDate);
