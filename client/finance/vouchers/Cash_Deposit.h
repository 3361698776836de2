#pragma once

#include "client/finance/vouchers/CashVoucherForm.h"

// The cash deposit: money the user puts into the cash box (type 3, amount in Credits).
class TCashDeposit : public TCashVoucherForm
{
    Q_OBJECT

public:
    // voucherId 0 makes a new deposit.
    explicit TCashDeposit(int voucherId, QWidget *parent = nullptr);
};

// Opens the deposit window of the voucher (0: a new one) in the main window, or brings the open one
// to the front; nothing without the "Open" right of "Cash_Deposit".
void OpenCashDeposit(int voucherId);

// Previews the deposit's print (report 443) in the interface language.
void PrintCashDeposit(int voucherId);
