/*
 * Connects the finance screens' voucher openers to the four voucher screens.
 */
#include "client/finance/VoucherOpeners.h"

#include "client/finance/Cash_Deposit.h"
#include "client/finance/Cash_Draw.h"
#include "client/orders/Voucher_Collect.h"
#include "client/orders/Voucher_Outlay.h"

VoucherOpeners &FinanceVoucherOpeners()
{
    // Built once on the first call; every caller shares this one object.
    static VoucherOpeners openers{
        .collect = OpenVoucherCollect,
        .outlay = OpenVoucherOutlay,
        .deposit = OpenCashDeposit,
        .draw = OpenCashDraw,
    };
    return openers;
}
