#pragma once

#include "platform/core/Money.h"

namespace db {
class Connection;
}

// A movement posted to a centre's monthly ledger (which also copies the centre's latest
// closing balance to Centers) or to the cash box's, as TMethodAdmin.UpdateCustLedger and
// UpdateCashLedger post it, inside the caller's transaction when one is open. Throws the reason
// of a failure, with nothing of the posting written: a database error, or a row that would
// hold more than the ledgers keep (LargestTotal).
void PostCustLedger(db::Connection &connection, int Center_id, int Trans_date, Money Debits, Money Credits);
void PostCashLedger(db::Connection &connection, int Voucher_date, Money Debits, Money Credits);
