/*
 * Computes the calculated texts of the order prints: slash-form dates, times and the driver's
 * names and phone. The delivery print starts from the job order's four dates and adds its own
 * keys. The receipt puts every driver key in place as empty text, then fills them only when a
 * driver was called.
 */
#include "client/orders/prints/OrderPrintData.h"

#include "client/core/ClientDates.h"
#include "client/core/ScreenLookups.h"
#include "foundation/common/SharedRoutines.h"

QString PrintedDate(int date)
{
    // 0 stands for no date and prints nothing. Otherwise the yyyymmdd value is turned into slash
    // text.
    return date == 0 ? QString() : IntDateToSlashText(date);
}

PrintTexts JobOrderTexts(int orderDate, int deliveryDate, int applicableDate, int colorTestDate)
{
    return {{QStringLiteral("sOrderDate"), PrintedDate(orderDate)},
            {QStringLiteral("sDeliveryDate"), PrintedDate(deliveryDate)},
            {QStringLiteral("sApplicableDate"), PrintedDate(applicableDate)},
            {QStringLiteral("sColorTestDate"), PrintedDate(colorTestDate)}};
}

namespace {

QString PrintedTime(const std::optional<int> &time)
{
    // An unset time prints nothing. A set one, including 0, goes through TimeToText.
    return time ? TimeToText(*time) : QString();
}

} // namespace

namespace {

// The driver's texts of that field, looked up in Drivers.
QString DriverText(ScreenLookups &lookups, const char *field, const QString &criteria)
{
    return lookups.DLookup(QStringLiteral("Drivers"), QLatin1String(field), criteria).toString();
}

} // namespace

PrintTexts DeliveryPrintTexts(const TDeliveryPrintRow &row, ScreenLookups &lookups)
{
    // The job order's four date texts come first, so the delivery print carries the same keys and
    // the extra keys are added on top.
    PrintTexts texts = JobOrderTexts(row.Orderdate, row.Deliverydate, row.Applicable_date, row.ColorTest_date);
    texts[QStringLiteral("sDriverdate")] = PrintedDate(row.Driverdate);
    texts[QStringLiteral("sDriverTime")] = PrintedTime(row.Drivertime);
    texts[QStringLiteral("sActualDeliveryDate")] = PrintedDate(row.ActualDeliverydate);
    texts[QStringLiteral("sActualDeliveryTime")] = PrintedTime(row.ActualDeliverytime);
    // The criteria are built for any id, but the lookups below run only for a driver_id above 0.
    // Otherwise both name texts stay empty.
    const QString driver = PrintDriverCriteria(row.driver_id);
    texts[QStringLiteral("DriverNameA")] = row.driver_id > 0 ? DriverText(lookups, "Name_a", driver) : QString();
    texts[QStringLiteral("DriverNameE")] = row.driver_id > 0 ? DriverText(lookups, "Name_e", driver) : QString();
    return texts;
}

PrintTexts OrderReceiptTexts(const TReceiptRow &row, ScreenLookups &lookups)
{
    // Every driver key is present from the start, so a receipt without a driver still finds each
    // key, as empty text.
    PrintTexts texts{{QStringLiteral("sOrderDate"), PrintedDate(row.Orderdate)},
                     {QStringLiteral("sOrderTime"), PrintedTime(row.Ordertime)},
                     {QStringLiteral("DriverNameA"), QString()},
                     {QStringLiteral("DriverNameE"), QString()},
                     {QStringLiteral("DriverPhone"), QString()},
                     {QStringLiteral("sDriverTime"), QString()},
                     {QStringLiteral("sDriverDate"), QString()}};
    // A DriverID of 0 means no driver was called. The order's date and time are all the receipt
    // gets.
    if (row.DriverID == 0)
        return texts;
    const QString driver = PrintDriverCriteria(row.DriverID);
    texts[QStringLiteral("DriverNameA")] = DriverText(lookups, "name_a", driver);
    texts[QStringLiteral("DriverNameE")] = DriverText(lookups, "name_e", driver);
    // The phone uses its own criteria text, while the names share one.
    texts[QStringLiteral("DriverPhone")] = DriverText(lookups, "Phone", PrintDriverPhoneCriteria(row.DriverID));
    texts[QStringLiteral("sDriverTime")] = PrintedTime(row.Drivertime);
    texts[QStringLiteral("sDriverDate")] = PrintedDate(row.Driverdate);
    return texts;
}
