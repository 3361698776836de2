#pragma once

#include "foundation/common/SharedRefusals.h"

// The texts of a voucher that its screens show and the server says again: its refusals, answered
// in both languages, and the question before a deletion, which the server keeps in its log.

// A voucher marked deleted: the screens' status line, and the server's refusal to change it.
SharedRefusal DeletedVoucherRefusal();
// A collect or outlay voucher without its order.
SharedRefusal OrderNumberMissingRefusal();
// An amount a voucher may not take. The Arabic line is the collect, outlay and deposit screens';
// the draw's screen words its own.
SharedRefusal IncorrectAmountRefusal();
// The refusal of an amount above LargestAmount: the refusal given, then the sentence that names
// the bound (AmountLimits.h) in each language.
SharedRefusal AmountOverLimitRefusal(const SharedRefusal &incorrect = IncorrectAmountRefusal());

// The question before a voucher is deleted; "@" stands for the voucher.
SharedRefusal DeleteVoucherQuestion();
// The question (either line, or the line of the interface's language) with the type's name and
// the voucher's number in place of its "@": "Attempt to delete voucher (Deposit 7).".
QString DeleteVoucherQuestionText(const QString &question, const QString &typeName, int voucherId);
