#include "client/finance/VoucherOpeners.h"

#include "client/orders/Voucher_Collect.h"

VoucherOpeners &FinanceVoucherOpeners()
{
    static VoucherOpeners openers{
        .collect = OpenVoucherCollect,
        .outlay = [](int, int, int) { return 0; },
        .deposit = [](int) {},
        .draw = [](int) {},
    };
    return openers;
}
