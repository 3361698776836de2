#pragma once

#include "client/finance/vouchers/VoucherForm.h"

// The outlay voucher: money paid back to a centre for one order (type 1, amount in Debits),
// paid in cash or by cheque.
class TVoucherOutlay : public TVoucherForm
{
    Q_OBJECT

public:
    // voucherId 0 or below makes a new voucher.
    TVoucherOutlay(int orderId, int centreId, int voucherId, QWidget *parent = nullptr);
};

// Shows the outlay voucher modally (voucherId -1 or 0: a new one) and answers the saved
// voucher's number, -1 for a new voucher cancelled or closed unsaved, the given number of an
// existing one, or 0 without the "Open" right of "Voucher_Outlay". An order number of 0 or
// below raises "Order number must be specified.".
int OpenVoucherOutlay(int orderId, int centreId, int voucherId);

// Previews the outlay voucher's print (report 442) in the interface language.
void PrintOutlayVoucher(int voucherId);
