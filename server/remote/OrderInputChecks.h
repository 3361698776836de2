#pragma once

#include "platform/core/Money.h"

#include <QString>

namespace db {
class Connection;
}

// The checks of the values that a screen sends in a save or a step of an order, for what the
// screen itself checked: each throws its refusal (English, then Arabic on the next line) and
// writes nothing.

// A count or weight of the order's entries (gum, shoulder, gold): from 0 to LargestAmount.
void RequireOrderCount(Money amount, const QString &column);
// A driver that the Drivers list holds.
void RequireDriver(db::Connection &connection, int driverId);
