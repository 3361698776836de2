#pragma once

#include "foundation/vocabulary/OrderCodes.h"

#include <QString>

class ScreenLookups;

// An order status's name as the set-up's Orders_Status row holds it, in Arabic or in English;
// empty for a code that no row holds. The codes themselves are foundation/vocabulary's.
QString StoredStatusName(ScreenLookups &lookups, int status, bool arabic);
