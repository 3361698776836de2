#pragma once

#include "foundation/vocabulary/ErrorMessageCodes.h"

#include <QString>

// The server's refusals of a voucher that would take a user's cash below zero (CashBelowZeroCode,
// CashBelowZeroLaterCode). The server sends each in both languages with its ErrorMessageCode, by
// which the client shows the text of its own language alone.

// The text of a refusal code in the interface's language; empty for any other code.
QString CashRefusalText(int code);
// The text of a refusal code in both languages, as the server sends it; empty for any other code.
QString CashRefusalInBothLanguages(int code);
