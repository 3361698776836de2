/*
 * Reads one order's header and order-level entries for the preparation screen, turns the stored
 * counts into box text, checks typed counts before a save, and looks up the English names for the
 * order's label. PrepareOrderSql builds the single-row query, OrderEntriesOf reads its result into
 * an OrderEntries, and OrderEntriesRefusal runs OrderCountAmount over each count box.
 */
#include "client/orders/workorders/PrepareWorkOrderRules.h"

#include "client/core/ScreenLookups.h"
#include "client/orders/order/OrderRowFields.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include "foundation/common/MoneyBounds.h"
#include "platform/core/Errors.h"

namespace {

// A stored count as its box shows it: 0 and null as blank.
QString CountText(const DataSet &order, const char *name)
{
    const Field &field = order.fieldByName(QLatin1String(name));
    // A null column reads as 0, so null and zero both blank the box; with 15 significant digits,
    // 2.5 shows as "2.5" and 3 as "3", with no trailing zeros.
    const double value = field.isNull() ? 0 : field.asFloat();
    return value == 0 ? QString() : QString::number(value, 'g', 15);
}

} // namespace

QString PrepareOrderSql(int orderId)
{
    return QStringLiteral("Select Order_id , Delivery_date , Patient_name_a , Patient_name_e , Patient_Phone , "
                          "Gender_id , Patient_Age , Center_id , Doctor_id , User_id , Dental_StatusId , GumCount , "
                          "ShoulderCount , GoldWeight , EmaxType , Remarks , Order_StatusId , PrevOrder_StatusId , Is_Holded , "
                          "HoldedType_id , Is_Denied From Orders Where Order_id = ")
        + QString::number(orderId);
}

OrderEntries OrderEntriesOf(const DataSet &order)
{
    return {IntOf(order, "Dental_StatusId"), CountText(order, "GumCount"), CountText(order, "ShoulderCount"),
            CountText(order, "GoldWeight"), TextOf(order, "EmaxType"), TextOf(order, "Remarks")};
}

std::optional<Money> OrderCountAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A blank or all-space box counts as a zero amount, not as a refusal.
    if (trimmed.isEmpty())
        return Money();
    std::optional<Money> amount;
    try {
        amount = Money::fromString(trimmed);
    } catch (const AppError &) {
        return std::nullopt;
    }
    if (!IsEnteredAmount(*amount, true))
        return std::nullopt;
    return amount;
}

int OrderEntriesRefusal(const OrderEntries &entries)
{
    // Only the three counts are checked, in box order; the Emax type and the remarks never cause a
    // refusal.
    for (const QString *count : {&entries.gumCount, &entries.shoulderCount, &entries.goldWeight}) {
        if (!OrderCountAmount(*count))
            return 5;
    }
    return 0;
}

OrderLabelNames OrderLabelNamesOf(ScreenLookups &lookups, int orderId)
{
    const QString order = QStringLiteral("Order_id = ") + QString::number(orderId);
    // An order with no center or doctor gives a null QVariant whose toInt is 0, so the name lookup
    // then asks for id 0.
    const QVariant centerId = lookups.DLookup(QStringLiteral("Orders"), QStringLiteral("Center_id"), order);
    const QVariant doctorId = lookups.DLookup(QStringLiteral("Orders"), QStringLiteral("Doctor_id"), order);
    return {ShownLookup(lookups, QStringLiteral("Centers"), QStringLiteral("Name_e"),
                       QStringLiteral("Center_id = ") + QString::number(centerId.toInt())),
            ShownLookup(lookups, QStringLiteral("Doctors"), QStringLiteral("Name_e"),
                       QStringLiteral("Doctor_id = ") + QString::number(doctorId.toInt())),
            ShownLookup(lookups, QStringLiteral("Orders"), QStringLiteral("Patient_name_e"), order)};
}
