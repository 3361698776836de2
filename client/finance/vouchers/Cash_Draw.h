#pragma once

#include "client/finance/vouchers/CashVoucherForm.h"

// The cash draw: money the user takes out of the cash box (type 4, amount in Debits); drawing the
// shown cash takes it exactly, fraction and all.
class TCashDraw : public TCashVoucherForm
{
    Q_OBJECT

public:
    // voucherId 0 makes a new draw.
    explicit TCashDraw(int voucherId, QWidget *parent = nullptr);
};

// Opens the draw window of the voucher (0: a new one) in the main window, or brings the open one
// to the front; nothing without the "Open" right of "Cash_Draw".
void OpenCashDraw(int voucherId);

// Previews the draw's print (report 444) in the interface language.
void PrintCashDraw(int voucherId);
