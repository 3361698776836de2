#pragma once

#include <functional>

// The voucher screens that the cash book and the dues list open, reached through one table so
// that the finance screens need not know where each voucher screen lives.
struct VoucherOpeners
{
    // A collect or outlay voucher of an order and its centre: an existing voucher by its number,
    // a new one for -1. Answers the number of the voucher saved, 0 for none.
    std::function<int(int orderId, int centerId, int voucherId)> collect;
    std::function<int(int orderId, int centerId, int voucherId)> outlay;
    // A deposit or draw by its number, 0 for a new one.
    std::function<void(int voucherId)> deposit;
    std::function<void(int voucherId)> draw;
};

// The openers in use; each opens nothing until its screen is connected here.
VoucherOpeners &FinanceVoucherOpeners();
