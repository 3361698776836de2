#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/Money.h"

#include <QString>

#include <optional>

class DataSet;
class ScreenLookups;

// The preparation work order's rules: the order it shows and the statements its save sends.

// The order's header, its order-level entries and its state (OrderStateOf), one row.
QString PrepareOrderSql(int orderId);
// The order-level entries as the screen's boxes hold them: the counts as typed (blank for 0),
// the teeth alignment's id (0 for none), the Emax type and the doctor's remarks.
struct OrderEntries
{
    int dentalStatus = 0;
    QString gumCount;
    QString shoulderCount;
    QString goldWeight;
    QString emaxType;
    QString remarks;

    friend bool operator==(const OrderEntries &, const OrderEntries &) = default;
};
OrderEntries OrderEntriesOf(const DataSet &order);

// The amount of a count box as the saves send it: blank is 0; empty when the text is no amount
// from 0 to LargestAmount with at most four decimals (a paste passes the key filter).
std::optional<Money> OrderCountAmount(const QString &text);
// The message number of the first count that is no such amount (5), else 0.
int OrderEntriesRefusal(const OrderEntries &entries);

// The English names that the order's label carries in either language.
struct OrderLabelNames
{
    QString centerName;
    QString doctorName;
    QString patientName;
};
OrderLabelNames OrderLabelNamesOf(ScreenLookups &lookups, int orderId);
