#pragma once

#include <QDateTime>

#include <functional>

// The server's clock; tests set their own.
using ServerClock = std::function<QDateTime()>;

// One reading of the clock: the date yyyymmdd and the time hhmm.
void ReadServerClock(const ServerClock &clock, int &date, int &time);
