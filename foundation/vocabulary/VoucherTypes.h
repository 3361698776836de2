#pragma once

#include "foundation/vocabulary/ScreenKeys.h"

// The voucher types (Vouchers.Voucher_type, the rows of LVType): collect vouchers and deposits
// bring cash in through their credits, outlays and draws take it out through their debits;
// leveling vouchers never touch the cash. Collect and outlay vouchers pay for an order.
namespace VoucherType {
inline constexpr int Collect = 0;
inline constexpr int Outlay = 1;
inline constexpr int Leveling = 2;
inline constexpr int Deposit = 3;
inline constexpr int Draw = 4;
} // namespace VoucherType

// The screen whose rights guard saving, editing and deleting a voucher of the type; null for a
// leveling, which no screen writes.
constexpr const char *VoucherScreenKey(int type)
{
    switch (type) {
    case VoucherType::Collect:
        return ScreenKeys::Voucher_Collect;
    case VoucherType::Outlay:
        return ScreenKeys::Voucher_Outlay;
    case VoucherType::Deposit:
        return ScreenKeys::Cash_Deposit;
    case VoucherType::Draw:
        return ScreenKeys::Cash_Draw;
    default:
        return nullptr;
    }
}
