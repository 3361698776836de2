#pragma once

#include "platform/core/Money.h"

#include <QString>

// A centre's balance as its statement computes it (CentreAccount.h): its costed deliveries and
// outlay vouchers less its collect vouchers, read from the server. With year and month both 0
// every movement counts; with both given, those up to the end of that month. A centre without
// movements has 0. Exactly one of year and month given shows the error box and answers 0.
Money CustomerBalance(int year, int month, int centerId);
// The balance's amount with "Debitor" (positive) or "Creditor" (negative) after a blank, in
// the application's language; empty for 0.
QString CustomerBalanceText(int year, int month, int centerId);
