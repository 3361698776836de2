#pragma once

#include "platform/core/Money.h"

#include <QString>

// A centre's balance, debits minus credits, read from the server: with year and month both 0
// the centre's overall balance (Centers), with both given the balance at the end of that
// month (Cust_ledger). A centre or month without a row reads 0. Exactly one of year and month
// given shows the error box and answers 0.
Money CustomerBalance(int year, int month, int centerId);
// The balance's amount with "Debitor" (positive) or "Creditor" (negative) after a blank, in
// the application's language; empty for 0.
QString CustomerBalanceText(int year, int month, int centerId);
