/*
 * Computes an order's charges from its stored rows and reads per-tooth details for the order
 * screens. The material cost adds up, for each Work_Order row, the WorkPrices cost of its material
 * and work type plus the cost of its abutment type. The early delivery cost compares the reception
 * step dates with Orders.Delivery_date using the SetupData count and day cost. The lab test cost
 * adds up the LabTestTypes costs only when Orders.Is_LabTest is set. Each method takes its
 * connection from m_connection and returns an empty Money, false or zeros without a query when the
 * id it checks is not positive.
 */
#include "server/remote/OrderService.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/StatementValues.h"

#include <cmath>

namespace {

// A price or cost column; no row or a NULL adds nothing.
Money Cost(db::Connection &connection, const QString &sql, const QVariantList &key)
{
    // An invalid QVariant, as for no matching row, is also null in Qt, so both a missing price row
    // and a NULL cost give an empty Money.
    const QVariant value = connection.scalar(sql, key);
    return value.isNull() ? Money() : Money::fromDouble(value.toDouble());
}

// Bit columns hold 0 or 1; anything but 0 counts as set.
bool IsSet(const db::Statement &statement, int column)
{
    return !statement.isNull(column) && statement.toInt64(column) != 0;
}

int WholeDaysBetween(int intDate1, int intDate2)
{
    // This is the absolute difference of the two converted dates, rounded down, so the order of
    // the arguments does not matter: dates 2.0 apart give 2 whichever one comes first.
    return static_cast<int>(std::floor(std::fabs(IntDateToDate(intDate2) - IntDateToDate(intDate1))));
}

} // namespace

Money OrderService::CalcMaterialsCosts(int OrderID)
{
    if (OrderID <= 0)
        return Money();
    const auto connection = m_connection.connection();
    db::Statement teeth(*connection, QStringLiteral("SELECT Material_id, Work_Type, AbutmentType_id FROM Work_Order "
                                                    "WHERE Order_id = ?1 ORDER BY Tooth_id"));
    teeth.bind(1, OrderID);
    Money total;
    // Each tooth row adds its own price. A tooth whose material and work type have no price row
    // adds nothing, and the abutment cost is added only for a positive AbutmentType_id.
    while (teeth.next()) {
        total += Cost(*connection, QStringLiteral("SELECT Cost FROM WorkPrices WHERE Material_id = ?1 AND WorkType_id = ?2"),
                      {teeth.value(0), teeth.value(1)});
        if (!teeth.isNull(2) && teeth.toInt64(2) > 0)
            total += Cost(*connection, QStringLiteral("SELECT Cost FROM AbutmentTypes WHERE AbutmentType_id = ?1"),
                          {teeth.value(2)});
    }
    return total;
}

Money OrderService::CalcEarlyDeliveryCost(int OrderID)
{
    if (OrderID <= 0)
        return Money();
    const auto setup = SetupData();
    const auto connection = m_connection.connection();
    const int deliveryDate =
        connection->scalar(QStringLiteral("SELECT Delivery_date FROM Orders WHERE Order_id = ?1"), {OrderID}).toInt();
    db::Statement teeth(*connection,
                        QStringLiteral("SELECT Is_DisLocated FROM Work_Order WHERE Order_id = ?1 ORDER BY Tooth_id"));
    teeth.bind(1, OrderID);
    Money total;
    // The surcharge counts per tooth up to the first dislocated one, per reception transition.
    while (teeth.next() && !IsSet(teeth, 0)) {
        for (const int transType : TransType::ReceivedSteps) {
            int time = 0;
            int date = 0;
            // GetTransDateTime fills in the time and date of this step. A step with neither is
            // taken as not recorded and is skipped.
            GetTransDateTime(OrderID, transType, time, date);
            if (time <= 0 && date <= 0)
                continue;
            // Example: with EarlyDaysCount 3, a step 1 whole day from the delivery date gives 3 -
            // 1 = 2 early days and adds 2 × EarlyDayCost, while a step 3 or more days away adds
            // nothing. The same amounts are added again for each tooth before the first dislocated
            // one, so three such teeth triple the total.
            const int earlyDays = setup->EarlyDaysCount - WholeDaysBetween(date, deliveryDate);
            if (earlyDays > 0 && earlyDays <= setup->EarlyDaysCount)
                total += setup->EarlyDayCost * earlyDays;
        }
    }
    return total;
}

Money OrderService::CalcLabTestCosts(int OrderID)
{
    if (OrderID <= 0)
        return Money();
    const auto connection = m_connection.connection();
    const QVariant isLabTest =
        connection->scalar(QStringLiteral("SELECT Is_LabTest FROM Orders WHERE Order_id = ?1"), {OrderID});
    // A NULL or 0 Is_LabTest means the order asks for no tests, so its LabTest_Details rows are
    // not priced at all.
    if (isLabTest.isNull() || isLabTest.toLongLong() == 0)
        return Money();
    db::Statement tests(*connection,
                        QStringLiteral("SELECT LabTestType_id FROM LabTest_Details WHERE Order_id = ?1"));
    tests.bind(1, OrderID);
    Money total;
    while (tests.next())
        total += Cost(*connection, QStringLiteral("SELECT Cost FROM LabTestTypes WHERE LabTestType_id = ?1"),
                      {tests.value(0)});
    return total;
}

bool OrderService::ExistToothDisLocated(int OrderID)
{
    if (OrderID <= 0)
        return false;
    // Any non-zero Is_DisLocated counts, as in IsSet. A NULL value does not satisfy <> 0, so it
    // does not count.
    return m_connection.connection()
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM Work_Order WHERE Order_id = ?1 AND Is_DisLocated <> 0"),
                        {OrderID})
               .toInt()
           > 0;
}

void OrderService::GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB)
{
    // The outputs are zeroed first, so a non-positive id or a missing ToothPositions row leaves
    // all four at 0.
    TR = TL = TT = TB = 0;
    if (ToothID <= 0)
        return;
    db::Statement position(*m_connection.connection(),
                           QStringLiteral("SELECT TR, TL, TT, TB FROM ToothPositions WHERE Tooth_id = ?1"));
    position.bind(1, ToothID);
    if (!position.next())
        return;
    TR = RequiredInt(position, 0);
    TL = RequiredInt(position, 1);
    TT = RequiredInt(position, 2);
    TB = RequiredInt(position, 3);
}

void OrderService::GetToothColors(int OrderID, int ToothID, std::array<int, 9> &colors)
{
    // The array is zero-filled first, so a non-positive tooth id or no Work_Order row for the pair
    // yields nine zeros.
    colors.fill(0);
    if (ToothID <= 0)
        return;
    db::Statement tooth(*m_connection.connection(),
                        QStringLiteral("SELECT Color_1, Color_2, Color_3, Color_4, Color_5, Color_6, Color_7, Color_8, "
                                       "Color_9 FROM Work_Order WHERE Order_id = ?1 AND Tooth_id = ?2"));
    tooth.bind({OrderID, ToothID});
    if (!tooth.next())
        return;
    // Index zone reads column Color_(zone + 1), because the SELECT lists the nine columns in
    // order.
    for (int zone = 0; zone < 9; ++zone)
        colors[zone] = RequiredInt(tooth, zone);
}
