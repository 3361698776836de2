#include "client/finance/VoucherOpeners.h"

VoucherOpeners &FinanceVoucherOpeners()
{
    static VoucherOpeners openers{
        .collect = [](int, int, int) { return 0; },
        .outlay = [](int, int, int) { return 0; },
        .deposit = [](int) {},
        .draw = [](int) {},
    };
    return openers;
}
