#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "client/orders/order/OrderHeader.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <gtest/gtest.h>

#include <memory>

namespace {


// One order row as the screen's query answers it; a value left out stays null.
std::unique_ptr<DataSet> OrderRow(const QVariantMap &values)
{
    auto order = std::make_unique<DataSet>();
    for (const char *name : {"Order_id", "Delivery_date", "Patient_Age", "Center_id", "Doctor_id", "Dental_StatusId"})
        order->createField<IntegerField>(QLatin1String(name));
    for (const char *name : {"Patient_name_a", "Patient_name_e", "Patient_Phone", "EmaxType", "Remarks"})
        order->createField<StringField>(QLatin1String(name), 100);
    for (const char *name : {"GumCount", "ShoulderCount", "GoldWeight"})
        order->createField<FloatField>(QLatin1String(name));
    order->open();
    order->append();
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        order->fieldByName(value.key()).setAsVariant(value.value());
    order->post();
    return order;
}

TEST(PrepareWorkOrderRules, HeaderShowsTheNamesOfTheLanguageAndNullsAsEmptyText)
{
    const auto order = OrderRow({{"Order_id", 77}, {"Center_id", 4}, {"Doctor_id", 9}, {"Patient_name_a", "هدى"},
                                 {"Patient_name_e", "Huda"}, {"Patient_Age", 34}, {"Delivery_date", 20240305}});
    for (const bool arabic : {true, false}) {
        FakeScreenLookups lookups;
        const QString name = arabic ? "Name_a" : "Name_e";
        lookups.answerLookup("Centers", name, "Center_id = 4", arabic ? "مركز" : "Centre");
        lookups.answerLookup("Doctors", name, "Doctor_id = 9", arabic ? "طبيب" : "Doctor");
        lookups.answerLookup("Centers", "Phone", "Center_id = 4", "011");
        lookups.answerLookup("Doctors", "Dr_Phone", "Doctor_id = 9", "050");
        // The server answers "0" for a field without a value.
        lookups.answerLookup("Doctors", "Nurse_Phone", "Doctor_id = 9", "0");
        const PrepareOrderHeader header = PrepareHeaderOf(*order, lookups, arabic);
        EXPECT_EQ(header.orderId, "77");
        EXPECT_EQ(header.patientName, arabic ? QStringLiteral("هدى") : QStringLiteral("Huda"));
        EXPECT_EQ(header.centerName, arabic ? QStringLiteral("مركز") : QStringLiteral("Centre"));
        EXPECT_EQ(header.doctorName, arabic ? QStringLiteral("طبيب") : QStringLiteral("Doctor"));
        EXPECT_EQ(header.centerPhone + "|" + header.doctorPhone + "|" + header.nursePhone, "011|050|");
        EXPECT_EQ(header.patientPhone, QString()) << "a null phone is empty text";
        EXPECT_EQ(header.patientAge, "34");
        EXPECT_EQ(header.deliveryDate, 20240305);
    }
}

// The stored entries come back as the boxes show them, so that a save unchanged writes them again.
TEST(PrepareWorkOrderRules, StoredEntriesRoundTripThroughTheSave)
{
    const auto order = OrderRow({{"Dental_StatusId", 3}, {"GumCount", 2.0}, {"ShoulderCount", 0.0},
                                 {"GoldWeight", 1.5}, {"EmaxType", "O'Neil"}, {"Remarks", "keep"}});
    const OrderEntries entries = OrderEntriesOf(*order);
    EXPECT_EQ(entries.dentalStatus, 3);
    EXPECT_EQ(entries.gumCount, "2");
    EXPECT_EQ(entries.shoulderCount, QString()) << "0 shows blank";
    EXPECT_EQ(entries.goldWeight, "1.5");
    EXPECT_EQ(entries.emaxType, "O'Neil");
    EXPECT_EQ(entries.remarks, "keep");
    EXPECT_EQ(OrderCountAmount(entries.shoulderCount), Money()) << "a blank count is written as 0";

    const OrderEntries empty = OrderEntriesOf(*OrderRow({}));
    EXPECT_EQ(OrderCountAmount(empty.gumCount), Money());
    EXPECT_EQ(empty.emaxType, QString());
}

TEST(PrepareWorkOrderRules, CountsAreNumbersOrRefused)
{
    struct Case
    {
        const char *text;
        std::optional<Money> value;
    };
    const Case cases[] = {
        {"", Money()},
        {"  ", Money()},
        {"12", Money::fromString("12")},
        {" 7 ", Money::fromString("7")},
        {"2.5", Money::fromString("2.5")},
        {"1000000000", Money::fromString("1000000000")},
        {"abc", {}},
        {"1,5", {}},
        {"3; Drop", {}},
        {"1e999", {}},
        {"1e300", {}},
        {"nan", {}},
        {"inf", {}},
        {"-5", {}},
        {"1000000000.0001", {}},
        {"0.00001", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrderCountAmount(QString::fromLatin1(c.text)), c.value) << c.text;

    OrderEntries entries;
    EXPECT_EQ(OrderEntriesRefusal(entries), 0);
    for (QString OrderEntries::*count : {&OrderEntries::gumCount, &OrderEntries::shoulderCount,
                                         &OrderEntries::goldWeight}) {
        OrderEntries pasted;
        pasted.*count = "4 -- x";
        EXPECT_EQ(OrderEntriesRefusal(pasted), 5);
    }
}

TEST(PrepareWorkOrderRules, LabelCarriesTheEnglishNames)
{
    FakeScreenLookups lookups;
    lookups.answerLookup("Orders", "Center_id", "Order_id = 8", 4);
    lookups.answerLookup("Orders", "Doctor_id", "Order_id = 8", 9);
    lookups.answerLookup("Centers", "Name_e", "Center_id = 4", "Centre");
    lookups.answerLookup("Doctors", "Name_e", "Doctor_id = 9", "Dr X");
    lookups.answerLookup("Orders", "Patient_name_e", "Order_id = 8", "Huda");
    const OrderLabelNames names = OrderLabelNamesOf(lookups, 8);
    EXPECT_EQ(names.centerName + "|" + names.doctorName + "|" + names.patientName, "Centre|Dr X|Huda");
}

} // namespace
