#pragma once

#include "foundation/vocabulary/ErrorMessageCodes.h"

#include <QString>

// The server's refusals of a voucher that would take a user's cash below zero (CashBelowZeroCode,
// CashBelowZeroLaterCode). The server works in English, so a save names its refusal by
// ErrorMessageCode, and the client shows the text in its own language.

// The text of a refusal code in the interface's language; empty for any other code.
QString CashRefusalText(int code);
