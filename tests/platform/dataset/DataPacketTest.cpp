/*
 * Tests the JSON form of DataPacket, and the DataSet and Delta behaviour that rests on a packet.
 * Packets are built in code or taken from OrdersPacket. Each is written with toJson, read back
 * with DataPacket::fromJson and compared value by value with SameFieldValue. Refusals are read
 * through ErrorOf, which returns the message of the AppError the call throws. Other tests load a
 * packet into a DataSet with setData, check how declared and calculated fields take the packet's
 * columns, and check how Delta::fromJson rejects bad change lists.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(DataPacket, EveryTypeSurvivesTheJsonForm)
{
    DataPacket packet;
    // Each FieldType appears once, and only the String field is given a size (40), so the round
    // trip must also keep that size.
    packet.fields = {{"I", FieldType::Integer},  {"S", FieldType::SmallInt}, {"L", FieldType::LargeInt},
                     {"F", FieldType::Float},    {"M", FieldType::Money},    {"T", FieldType::String, 40},
                     {"O", FieldType::Memo},     {"B", FieldType::Boolean},  {"D", FieldType::DateTime},
                     {"X", FieldType::Blob}};
    // The first row holds edge values. They are the lowest 32-bit and 16-bit integers and 2^62+1,
    // which needs more bits than a double's 53-bit mantissa holds. They also include 0.1, which
    // has no exact binary form, a negative four-decimal Money, Arabic text, a memo with a newline,
    // a UTC time with milliseconds and a blob with a zero byte and 0xFF. The second row is ten
    // invalid QVariants, the null of every type.
    packet.rows = {
        {qlonglong(-2147483647 - 1), qlonglong(-32768), qlonglong((1LL << 62) + 1), 0.1, QVariant::fromValue(Money::fromString("-12.3456")),
         "مركز الأسنان", "سطر\nآخر", true, QDateTime(QDate(2019, 3, 5), QTime(9, 5, 7, 250), Qt::UTC), QByteArray("\0\xff", 2)},
        QList<QVariant>(10),
    };
    // fields are compared as whole definitions, so name, type and size must all come back.
    const DataPacket back = DataPacket::fromJson(packet.toJson());
    EXPECT_EQ(back.fields, packet.fields);
    ASSERT_EQ(back.rows.size(), 2);
    for (int i = 0; i < 10; ++i) {
        // The streamed message names the field whose value did not come back the same.
        EXPECT_TRUE(SameFieldValue(back.rows[0][i], packet.rows[0][i])) << packet.fields[i].name.toStdString();
        EXPECT_FALSE(back.rows[1][i].isValid()) << "null stays null";
    }
    // Written a row at a time, the text is the whole document's.
    EXPECT_EQ(packet.toJson(), QJsonDocument(packet.toJsonObject()).toJson(QJsonDocument::Compact));
}

// A text that would pass its bound is not written whole: the writing stops at the row that passes.
TEST(DataPacket, TheJsonTextStopsAtItsBound)
{
    DataPacket packet;
    packet.fields = {{"T", FieldType::Memo}};
    for (int row = 0; row < 1000; ++row)
        packet.rows.append({QStringLiteral("row %1").arg(row)});
    // The unbounded text fixes the exact size. A bound equal to it yields the same bytes and one
    // byte less yields no value, so the bound is inclusive.
    const QByteArray whole = packet.toJson();
    EXPECT_EQ(packet.toJson(whole.size()), whole);
    EXPECT_FALSE(packet.toJson(whole.size() - 1).has_value());
    // A bound of 100 bytes is passed within the first few of the 1000 rows.
    EXPECT_FALSE(packet.toJson(100).has_value());
}

TEST(DataPacket, MoneyStaysExactThroughTheDatasetAndThePacket)
{
    DataSet set;
    set.setData(OrdersPacket());
    set.edit();
    Field &amount = set.fieldByName("Amount");
    // Both halves are read as Money and summed as Money, so the result is exactly 0.3 with no
    // double in between.
    amount.setText("0.1");
    const Money first = amount.asMoney();
    amount.setText("0.2");
    amount.setAsMoney(first + amount.asMoney());
    set.post();
    EXPECT_EQ(amount.asString(), "0.3");

    const QByteArray json = set.data().toJson();
    // Money is written as a quoted string with four decimals. The malformed-input cases below show
    // that a bare number, and a string such as "0.3", are refused for money.
    EXPECT_TRUE(json.contains("\"0.3000\"")) << json.toStdString();
    DataSet reread;
    reread.setData(DataPacket::fromJson(json));
    EXPECT_EQ(reread.fieldByName("Amount").asMoney(), Money::fromString("0.3"));

    reread.edit();
    reread.fieldByName("Amount").setAsFloat(0.1 + 0.2); // the double 0.30000000000000004
    // setAsFloat rounds the double to Money's four decimals, so the stray digit far past the
    // fourth place is lost.
    EXPECT_EQ(reread.fieldByName("Amount").asMoney().toString(), "0.3000");
}

TEST(DataPacket, ArabicTextArrivesIntact)
{
    const QString name = QStringLiteral("د. أحمد — مختبر الأسنان ١٢٣");
    DataPacket packet = OrdersPacket();
    // Column 1 of OrdersPacket is Name_e.
    packet.rows[0][1] = name;
    DataSet set;
    set.setData(DataPacket::fromJson(packet.toJson()));
    EXPECT_EQ(set.fieldByName("Name_e").asString(), name);
    // A partial key matches the start of the stored text, here its first word, after the text has
    // been through JSON.
    EXPECT_TRUE(set.locate("Name_e", QStringLiteral("د. أحمد"), LocateOption::PartialKey));
}

TEST(DataPacket, RefusesMalformedInputWithAClearError)
{
    // Builds a packet whose row list holds the given row. An empty row gives an empty list, so
    // those cases test only the field list.
    const auto withRow = [](const char *fields, const char *row) {
        return QByteArray("{\"fields\":") + fields + ",\"rows\":[" + row + "]}";
    };
    const char *intField = R"([{"name":"N","type":"integer"}])";
    // Several rules are visible here. Field names clash without regard to case ('N' and 'n'). Rows
    // are numbered from 1, and a row that is not an array counts as holding the wrong number of
    // values. Each type takes one JSON kind only, so integers refuse "7" and 1.5, smallint refuses
    // 40000 and boolean refuses 1.
    const struct {
        QByteArray json;
        const char *message;
    } cases[] = {
        {"not json", "Malformed data packet: illegal value at offset 1."},
        {"[1]", "Malformed data packet: an object is expected."},
        {R"({"rows":[]})", "Malformed data: the field list is missing."},
        {R"({"fields":[]})", "Malformed data: the row list is missing."},
        {withRow(R"([{"name":"N","type":"decimal"}])", ""), "Field 'N' has an unknown type 'decimal'."},
        {withRow(R"([{"name":"N","type":"integer"},{"name":"n","type":"string"}])", ""), "Field 'n' appears twice."},
        {withRow(R"([{"type":"integer"}])", ""), "Malformed field definition: the name is missing."},
        {withRow(R"([{"name":"N","type":"string","size":-1}])", ""), "Field 'N' has an invalid size."},
        {withRow(intField, "[1,2]"), "Malformed data: row 1 does not hold one value per field."},
        {withRow(intField, "5"), "Malformed data: row 1 does not hold one value per field."},
        {withRow(intField, R"(["7"])"), "Invalid value 7 for field 'N' of type integer."},
        {withRow(intField, "[1.5]"), "Invalid value 1.5 for field 'N' of type integer."},
        {withRow(R"([{"name":"N","type":"smallint"}])", "[40000]"), "Invalid value 40000 for field 'N' of type smallint."},
        {withRow(R"([{"name":"M","type":"money"}])", "[0.3]"), "Invalid value 0.3 for field 'M' of type money."},
        {withRow(R"([{"name":"M","type":"money"}])", R"(["0.3"])"), "Invalid value 0.3 for field 'M' of type money."},
        {withRow(R"([{"name":"B","type":"boolean"}])", "[1]"), "Invalid value 1 for field 'B' of type boolean."},
        {withRow(R"([{"name":"X","type":"blob"}])", R"(["**"])"), "Invalid value ** for field 'X' of type blob."},
        {withRow(R"([{"name":"D","type":"datetime"}])", R"(["yesterday"])"),
         "Invalid value yesterday for field 'D' of type datetime."},
    };
    // ErrorOf fails the test when no AppError is thrown, and the streamed text shows which case
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { DataPacket::fromJson(c.json); }), c.message) << c.json.toStdString();
}

TEST(DataPacket, DeclaredFieldsTakeTheirColumnsAndCheckTheType)
{
    DataSet set;
    // A field created before setData takes the packet column of the same name regardless of case,
    // so 'AMOUNT' binds to 'Amount'.
    auto *amount = set.createField<MoneyField>("AMOUNT");
    auto *label = set.createCalculatedField<StringField>("Label", 30);
    // onCalcFields fills the calculated field from the current row, which after opening is the
    // first one, with Name_e 'alpha'.
    set.events.onCalcFields = [&](DataSet &d) { label->setAsString(d.fieldByName("Name_e").asString() + "!"); };
    set.setData(OrdersPacket());
    EXPECT_EQ(&set.fieldByName("Amount"), amount);
    // Amount is the third column of OrdersPacket, so it keeps index 2.
    EXPECT_EQ(amount->index(), 2) << "a declared data field keeps its column's place";
    EXPECT_EQ(set.field(set.fieldCount() - 1), label) << "calculated fields follow the data fields";
    EXPECT_EQ(label->asString(), "alpha!");
    set.close();
    // close drops the fields made for the packet but keeps the two declared ones.
    EXPECT_EQ(set.fieldCount(), 2) << "declared fields outlive the packet";

    DataSet wrong;
    wrong.createField<BooleanField>("Qty");
    // Qty is smallint in the packet, so a declared boolean refuses it, and the failed open leaves
    // the set inactive.
    EXPECT_EQ(ErrorOf([&] { wrong.setData(OrdersPacket()); }), "Type mismatch for field 'Qty', expecting: boolean actual: smallint");
    EXPECT_FALSE(wrong.isActive());

    DataSet missing;
    missing.createField<IntegerField>("Center_id");
    // A declared data field must find a column with its name in the packet.
    EXPECT_EQ(ErrorOf([&] { missing.setData(OrdersPacket()); }), "Field 'Center_id' not found");

    DataSet empty;
    // open with neither a provider nor a packet is refused.
    EXPECT_EQ(ErrorOf([&] { empty.open(); }), "Missing data provider or data packet");
}

TEST(DataPacket, DeltaRefusesMalformedInput)
{
    // Every case shares this field list, with Id marked as the key, and appends its own changes
    // value plus the closing brace.
    const QByteArray fields = R"({"fields":[{"name":"Id","type":"integer","key":true},{"name":"Name","type":"string"}],"changes":)";
    const struct {
        QByteArray changes;
        const char *message;
    } cases[] = {
        {R"([{"kind":"upsert"}])", "Malformed delta: unknown change kind 'upsert'."},
        {R"([{"kind":"insert"}])", "Malformed delta: insert 1 carries no values."},
        {R"([{"kind":"delete","old":{"Name":"a"}}])", "Malformed delta: change 1 carries no keys."},
        {R"([{"kind":"modify","keys":{"Id":1}}])", "Malformed delta: modify 1 carries no new values."},
        {R"([{"kind":"delete","keys":{"Other":1}}])", "Malformed delta: field 'Other' is not defined."},
        {R"([{"kind":"delete","keys":{"Id":"1"}}])", "Invalid value 1 for field 'Id' of type integer."},
        {R"({})", "Malformed delta: the change list is missing."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { Delta::fromJson(fields + c.changes + "}"); }), c.message) << c.changes.toStdString();
}

} // namespace
