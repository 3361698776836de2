#pragma once

#include "platform/core/Money.h"

#include <QString>

class DataSet;

// The delivered orders that still owe money, without a window.

// The filters as the user typed them.
struct DuesFilters
{
    QString centerName{};
    QString orderId{};
};

// The dues list's messages.
namespace DuesMessage {
inline constexpr int OrderNumber = 1; // the order number is no whole number
} // namespace DuesMessage

// 0, or the message that refuses the filters: an order number that is no whole number.
int DuesFilterRefusal(const DuesFilters &filters);
// The orders ready for delivery or delivered (22, 25) whose recorded paid total differs from
// their cost (one paid beyond its cost is listed, so that the excess can be paid back), with what
// their cash vouchers of types 0 and 1 that are not deleted paid, in ten-thousandths (Paid_units).
// The name filter matches the Arabic names when arabic is set, else the English ones; "*" matches
// any text. The filters must pass DuesFilterRefusal.
QString DeliveredOrdersDuesSql(const DuesFilters &filters, bool arabic);

// What the order of the list's current row still owes: its cost less what its cash vouchers paid.
Money OrderDues(const DataSet &list);

// Which voucher pays the dues: a collect voucher for what the centre still owes, an outlay
// voucher for what it paid beyond the cost, none when they are even.
enum class DuesVoucher { None, Collect, Outlay };
DuesVoucher DuesVoucherFor(Money dues);
