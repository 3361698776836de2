#pragma once

#include "foundation/vocabulary/ScreenKeys.h"

#include <algorithm>
#include <iterator>
#include <span>

// The voucher types (Vouchers.Voucher_type, the rows of LVType): collect vouchers and deposits
// bring cash in through their credits, outlays and draws take it out through their debits;
// leveling vouchers never touch the cash. Collect and outlay vouchers pay for an order.
namespace VoucherType {
inline constexpr int Collect = 0;
inline constexpr int Outlay = 1;
inline constexpr int Leveling = 2;
inline constexpr int Deposit = 3;
inline constexpr int Draw = 4;

// Every type, in the order of LVType's rows.
inline constexpr int All[] = {Collect, Outlay, Leveling, Deposit, Draw};
// The types that pay for an order of a centre: a collect voucher takes the centre's payment, an
// outlay pays some of it back.
inline constexpr int PayingForOrder[] = {Collect, Outlay};
// The types that move a user's cash when paid in cash: every type but the leveling.
inline constexpr int MovingCash[] = {Collect, Outlay, Deposit, Draw};
} // namespace VoucherType

constexpr bool IsVoucherType(int type)
{
    return std::ranges::find(VoucherType::All, type) != std::end(VoucherType::All);
}

constexpr bool PaysForOrder(int type)
{
    return std::ranges::find(VoucherType::PayingForOrder, type) != std::end(VoucherType::PayingForOrder);
}

constexpr bool MovesCash(int type)
{
    return std::ranges::find(VoucherType::MovingCash, type) != std::end(VoucherType::MovingCash);
}

// Whether a voucher of the type brings cash in (its amount in Credits) rather than taking it
// out (its amount in Debits).
constexpr bool BringsCashIn(int type)
{
    return type == VoucherType::Collect || type == VoucherType::Deposit;
}

// The ways of paying a voucher (Vouchers.Pay_method, the rows of LPayMethod). Only a voucher paid
// in cash moves the cash box.
namespace PayMethod {
inline constexpr int Cash = 0;
inline constexpr int Cheque = 1;
inline constexpr int CreditCard = 2;

// Every way, in the order of LPayMethod's rows.
inline constexpr int All[] = {Cash, Cheque, CreditCard};
inline constexpr int CashOrCheque[] = {Cash, Cheque};
inline constexpr int CashOnly[] = {Cash};
} // namespace PayMethod

// The ways a voucher of the type is paid, in number order: a collect voucher every way; an
// outlay in cash or by cheque, which its print has templates for; a deposit and a draw in cash.
// None for a leveling, which no screen writes.
constexpr std::span<const int> PayMethodsOf(int type)
{
    switch (type) {
    case VoucherType::Collect:
        return PayMethod::All;
    case VoucherType::Outlay:
        return PayMethod::CashOrCheque;
    case VoucherType::Deposit:
    case VoucherType::Draw:
        return PayMethod::CashOnly;
    default:
        return {};
    }
}

constexpr bool TakesPayMethod(int type, int method)
{
    return std::ranges::find(PayMethodsOf(type), method) != PayMethodsOf(type).end();
}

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
