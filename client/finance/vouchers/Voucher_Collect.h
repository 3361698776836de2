#pragma once

#include "client/finance/vouchers/VoucherForm.h"

// The collect voucher: money received from a centre for one order (type 0, amount in Credits),
// paid in cash, by cheque or by credit card.
class TVoucherCollect : public TVoucherForm
{
    Q_OBJECT

public:
    // voucherId 0 or below makes a new voucher.
    TVoucherCollect(int orderId, int centreId, int voucherId, QWidget *parent = nullptr);
};

// Shows the collect voucher modally (voucherId -1 or 0: a new one) and answers the saved
// voucher's number, -1 for a new voucher cancelled or closed unsaved, the given number of an
// existing one, or 0 without the "Open" right of "Voucher_Collect". An order number of 0 or
// below raises "Order number must be specified.".
int OpenVoucherCollect(int orderId, int centreId, int voucherId);

// Previews the collect voucher's print (report 441) in the interface language.
void PrintCollectVoucher(int voucherId);
