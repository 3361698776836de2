#pragma once

#include <QString>

// The server's refusals of a voucher that would take a user's cash below zero. The server works
// in English, so a save names its refusal by ErrorMessageCode, and the client shows the text in
// its own language.
inline constexpr int CashBelowZeroCode = 9007;      // on the voucher's own day
inline constexpr int CashBelowZeroLaterCode = 9008; // on a later day

// The text of a refusal code in the interface's language; empty for any other code.
QString CashRefusalText(int code);
