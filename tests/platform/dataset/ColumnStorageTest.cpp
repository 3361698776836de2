/*
 * Tests the column storage behind a DataSet. DataColumn must keep each field type's values, nulls
 * and empty texts apart through append, replace, squeeze and resize, and PlainArray must keep its
 * values as its block moves. PacketPage writes a packet to pages that read back by column, and a
 * malformed later page must leave earlier rows intact. A DataSet fed through PagedProvider
 * receives its rows as pages; it is checked on a large table and across edits, deletes, applies
 * and calculated fields.
 */
#include "platform/dataset/ColumnPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketPage.h"

#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <limits>

namespace {

QVariant money(const char *text)
{
    return QVariant::fromValue(Money::fromString(text));
}

// The values of a type that its column must give back exactly, nulls between them.
struct TypeValues
{
    FieldType type;
    QList<QVariant> values;
};

const QList<TypeValues> &EveryTypesValues()
{
    // Each type has four values, the second always null, picked at the edges: the integer limits,
    // the smallest subnormal double, Money near its lower bound, Arabic and emoji text, empty
    // texts and blobs, and date-times before 1970.
    static const QList<TypeValues> cases = {
        {FieldType::SmallInt, {qlonglong(-32768), QVariant(), qlonglong(32767), qlonglong(0)}},
        {FieldType::Integer,
         {qlonglong(std::numeric_limits<qint32>::min()), QVariant(), qlonglong(std::numeric_limits<qint32>::max()), qlonglong(-1)}},
        {FieldType::LargeInt,
         {qlonglong(std::numeric_limits<qint64>::min()), QVariant(), qlonglong(std::numeric_limits<qint64>::max()), qlonglong(7)}},
        {FieldType::Float, {0.1, QVariant(), -1e300, 5e-324}},
        {FieldType::Money, {money("-922337203685477.5807"), QVariant(), money("0.0001"), money("12.5")}},
        {FieldType::String, {QStringLiteral("مركز الأسنان"), QVariant(), QStringLiteral(""), QStringLiteral("🦷 tooth")}},
        {FieldType::Memo, {QString(200, u'س'), QVariant(), QStringLiteral("line\nnext"), QStringLiteral("")}},
        {FieldType::Boolean, {true, QVariant(), false, true}},
        {FieldType::DateTime,
         {QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999), Qt::UTC), QVariant(),
          QDateTime(QDate(2026, 2, 28), QTime(0, 0), Qt::UTC), QDateTime(QDate(1969, 12, 31), QTime(23, 0, 0, 1), Qt::UTC)}},
        {FieldType::Blob, {QByteArray("\0\xff", 2), QVariant(), QByteArray(""), QByteArray(300, '\x80')}},
    };
    return cases;
}

void ExpectValues(const DataColumn &column, const QList<QVariant> &expected, const char *when)
{
    ASSERT_EQ(column.size(), expected.size()) << when;
    for (qsizetype row = 0; row < expected.size(); ++row) {
        const QVariant actual = column.value(row);
        // isNull must be true only for the null, never for an empty text or blob.
        EXPECT_EQ(column.isNull(row), !expected[row].isValid()) << FieldTypeName(column.type()).toStdString() << " row " << row << " " << when;
        // Equal values are not enough: a non-null value must also come back with the same variant
        // type, so a qlonglong may not return as a string.
        EXPECT_TRUE(SameFieldValue(actual, expected[row]) && (!actual.isValid() || actual.typeId() == expected[row].typeId()))
            << FieldTypeName(column.type()).toStdString() << " row " << row << " " << when;
    }
}

TEST(DataColumn, EveryTypeKeepsItsValuesNullsAndEmptyTextsApart)
{
    for (const TypeValues &c : EveryTypesValues()) {
        DataColumn column(c.type);
        for (const QVariant &value : c.values)
            column.appendValue(value);
        ExpectValues(column, c.values, "as appended");

        // Every value replaced by the one after it, the last by a null: a longer text, a shorter
        // one, a value where a null was.
        QList<QVariant> replaced = c.values.mid(1);
        replaced.append(QVariant());
        for (qsizetype row = 0; row < replaced.size(); ++row)
            column.setValue(row, replaced[row]);
        ExpectValues(column, replaced, "replaced");
        column.squeeze();
        ExpectValues(column, replaced, "squeezed");

        // Cut to one row and then appended to, the new row 1 must read as the appended value, not
        // as what row 1 held before the cut.
        column.resize(1);
        column.appendValue(c.values[0]);
        ExpectValues(column, {replaced[0], c.values[0]}, "cut to one row and appended again");
        column.resize(3);
        ExpectValues(column, {replaced[0], c.values[0], QVariant()}, "grown by nulls");
    }
}

TEST(DataColumn, RefusesAValueItsTypeCannotHold)
{
    DataColumn small(FieldType::SmallInt);
    // 40000 exceeds the SmallInt maximum of 32767, and "seven" is no number, so neither value is
    // stored.
    EXPECT_THROW(small.appendValue(qlonglong(40000)), AppError);
    EXPECT_THROW(small.appendValue(QStringLiteral("seven")), AppError);
    EXPECT_EQ(small.size(), 0) << "a refused value adds no row";
    // A text that reads as an in-range number is converted, so "12" is stored as the integer 12.
    small.appendValue(QStringLiteral("12"));
    EXPECT_EQ(small.value(0), QVariant(qlonglong(12)));
    DataColumn dates(FieldType::DateTime);
    // January 32 names no date, so the QDateTime is invalid and is stored as null instead of being
    // refused.
    dates.appendValue(QDateTime(QDate(2024, 1, 32), QTime()));
    EXPECT_TRUE(dates.isNull(0)) << "a date-time that names no moment is null, as a date-time field takes it";

    DataPacket packet;
    packet.fields = {{"Qty", FieldType::SmallInt}};
    packet.rows = {{qlonglong(1)}, {qlonglong(99999)}};
    DataSet set;
    // One bad row fails the whole packet: 99999 in the second row is out of range, and the dataset
    // stays closed.
    EXPECT_EQ(ErrorOf([&] { set.setData(packet); }), "Field 'Qty': 99999 is outside the range -32768 to 32767.");
    EXPECT_FALSE(set.isActive());
}

// Pages of a packet read by column, as a dataset's rows arrive.
ColumnPacket ReadByColumn(const QList<QByteArray> &pages)
{
    ColumnPacket columns;
    // Only the first page is read with the last argument true; later pages add to the same
    // columns.
    for (qsizetype i = 0; i < pages.size(); ++i)
        PacketPage::Read(pages[i], columns, i == 0);
    return columns;
}

DataPacket EveryTypePacket()
{
    DataPacket packet;
    // One field per type, named by its type name, and one row per value index, so the second row
    // is all nulls.
    for (const TypeValues &c : EveryTypesValues())
        packet.fields.append({FieldTypeName(c.type), c.type});
    for (qsizetype row = 0; row < EveryTypesValues().first().values.size(); ++row) {
        QList<QVariant> values;
        for (const TypeValues &c : EveryTypesValues())
            values.append(c.values[row]);
        packet.rows.append(values);
    }
    return packet;
}

// An array that grows past the size kept in mapped pages, and shrinks back below it, keeps
// its values on every move, and gives its pages back when it goes.
TEST(PlainArray, KeepsItsValuesWhereverItsBlockLives)
{
    const size_t mappedBefore = PlainMemory::mappedBytes();
    {
        PlainArray<qint64> values;
        // 300000 values push mappedBytes above its earlier figure; the check after the scope shows
        // that every mapped page was returned.
        for (qint64 i = 0; i < 300000; ++i)
            values.append(i * 3);
        EXPECT_GT(PlainMemory::mappedBytes(), mappedBefore);
        // The copy is independent: writing copy[0] leaves values[0] at 0.
        PlainArray<qint64> copy = values;
        copy[0] = -1;
        EXPECT_EQ(values[0], 0);
        EXPECT_EQ(values[299999], 899997);
        EXPECT_EQ(copy[299999], 899997);

        // The original shrinks to 10 rows and squeezes while the copy grows by one row that reads
        // 0; both keep their earlier values.
        values.resize(10);
        values.squeeze();
        copy.resize(300001);
        EXPECT_EQ(copy[300000], 0);
        for (qint64 i = 0; i < 10; ++i)
            ASSERT_EQ(values[i], i * 3);
        EXPECT_EQ(copy[123456], 123456 * 3);
    }
    EXPECT_EQ(PlainMemory::mappedBytes(), mappedBefore);
}

TEST(DataColumn, PagesReadByColumnGiveTheRowsBackAsWritten)
{
    const DataPacket packet = EveryTypePacket();
    const DataPacket read = ReadByColumn(PacketPage::Write(packet)).toPacket();
    EXPECT_EQ(read.fields, packet.fields);
    ASSERT_EQ(read.rows.size(), packet.rows.size());
    for (qsizetype r = 0; r < packet.rows.size(); ++r)
        for (qsizetype f = 0; f < packet.fields.size(); ++f)
            EXPECT_TRUE(SameFieldValue(read.rows[r][f], packet.rows[r][f])) << "row " << r << " field " << f;
}

TEST(DataColumn, AMalformedLaterPageLeavesTheColumnsAsTheyWere)
{
    DataPacket packet;
    packet.fields = {{"N", FieldType::Integer}, {"Text", FieldType::Memo}, {"Note", FieldType::String}};
    // 30000 rows with a long memo fill at least two pages. Note is null where i % 3 == 0 and an
    // empty text otherwise.
    for (int i = 0; i < 30000; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("سطر %1 to fill the pages").arg(i), i % 3 ? QVariant(QString()) : QVariant()});
    const QList<QByteArray> pages = PacketPage::Write(packet);
    ASSERT_GE(pages.size(), 2);

    ColumnPacket columns;
    PacketPage::Read(pages[0], columns, true);
    const qsizetype firstRows = columns.rowCount();
    const QList<QVariant> lastOfFirst = columns.row(firstRows - 1);
    // Both truncations of page two, one byte short and half length, must throw and leave the row
    // count and the last row of page one as they were.
    for (const qsizetype cut : {pages[1].size() - 1, pages[1].size() / 2}) {
        EXPECT_THROW(PacketPage::Read(pages[1].first(cut), columns, false), AppError);
        EXPECT_EQ(columns.rowCount(), firstRows);
        EXPECT_EQ(columns.row(firstRows - 1), lastOfFirst);
    }
    for (qsizetype i = 1; i < pages.size(); ++i)
        PacketPage::Read(pages[i], columns, false);
    ASSERT_EQ(columns.rowCount(), packet.rows.size());
    // Checks rows on both sides of the first page boundary, plus the first and last rows.
    for (const qsizetype r : {qsizetype(0), firstRows - 1, firstRows, firstRows + 1, packet.rows.size() - 1}) {
        EXPECT_EQ(columns.row(r), packet.rows[r]) << "row " << r;
        EXPECT_EQ(columns.column(2).isNull(r), !packet.rows[r][2].isValid()) << "row " << r;
    }
}

// The memory provider's rows as they reach a remote dataset: written to pages and read by
// column.
class PagedProvider : public MemoryProvider
{
public:
    using MemoryProvider::MemoryProvider;

    // Routes the rows through Write and Read, so the dataset opens from columns built from pages.
    ColumnPacket fetchColumns(const QString &name) override { return ReadByColumn(PacketPage::Write(fetchData(name))); }
};

DataPacket ManyOrders(int count)
{
    DataPacket packet = OrdersPacket();
    packet.rows.clear();
    // Row i has id i, amount i*12345 units and Qty i % 100 (row 150 gives 50). Remarks is null for
    // odd i and an empty text for even i, and Done is true on every fifth row.
    for (int i = 1; i <= count; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("مريض %1").arg(i), QVariant::fromValue(Money::fromUnits(qint64(i) * 12345)),
                            qlonglong(i % 100), i % 2 ? QVariant() : QVariant(QStringLiteral("")), i % 5 == 0});
    return packet;
}

class ColumnStorage : public ::testing::Test
{
protected:
    void open(DataPacket rows)
    {
        provider.table = std::move(rows);
        orders.setProvider(&provider);
        orders.setProviderName("Orders");
        orders.open();
    }
    void gotoOrder(int id) { ASSERT_TRUE(orders.locate("Order_id", id)); }
    Field &field(const char *name) { return orders.fieldByName(name); }

    PagedProvider provider;
    DataSet orders;
};

TEST_F(ColumnStorage, ALargeDatasetAcrossPagesReadsEveryRowExactly)
{
    constexpr int Count = 40000;
    open(ManyOrders(Count));
    ASSERT_EQ(orders.recordCount(), Count);
    ASSERT_GT(PacketPage::Write(provider.table).size(), 1);
    for (const int id : {1, 2, 9999, 10000, 25001, Count}) {
        gotoOrder(id);
        EXPECT_EQ(field("Name_e").asString(), QStringLiteral("مريض %1").arg(id));
        EXPECT_EQ(field("Amount").asMoney(), Money::fromUnits(qint64(id) * 12345));
        EXPECT_EQ(field("Remarks").isNull(), id % 2 == 1) << id << ": an empty text is no null";
        EXPECT_EQ(field("Remarks").asString(), "");
        EXPECT_EQ(field("Done").asBoolean(), id % 5 == 0);
    }
    EXPECT_TRUE(orders.locate("Name_e", QStringLiteral("مريض 39999")));
    // recNo counts from 1: order 39999 is the 39999th row.
    EXPECT_EQ(orders.recNo(), 39999);
    EXPECT_EQ(orders.lookup("Order_id", {qlonglong(31000)}, "Amount"), QVariant::fromValue(Money::fromUnits(qint64(31000) * 12345)));
}

TEST_F(ColumnStorage, AnEditThenCancelLeavesTheStoredRowAsRead)
{
    open(ManyOrders(50));
    gotoOrder(20);
    const Bookmark row = orders.bookmark();
    orders.edit();
    field("Name_e").setAsString("changed");
    // Clearing makes the empty Remarks null; cancel must bring back the empty text, not a null.
    field("Remarks").clear();
    orders.cancel();
    EXPECT_EQ(field("Name_e").asString(), "مريض 20");
    EXPECT_FALSE(field("Remarks").isNull()) << "the empty text read is back";
    EXPECT_EQ(orders.changeCount(), 0);

    orders.edit();
    orders.post();
    EXPECT_EQ(orders.changeCount(), 0) << "an untouched edit is no change";
    orders.edit();
    // Arabic-Indic digits make a different string, so this post is a real change whose old value
    // is the text as read.
    field("Name_e").setAsString("مريض ٢٠");
    orders.post();
    EXPECT_EQ(field("Name_e").oldValue(), "مريض 20");
    orders.cancelUpdates();
    EXPECT_EQ(field("Name_e").asString(), "مريض 20");
    EXPECT_EQ(orders.bookmark(), row);
}

TEST_F(ColumnStorage, ADeleteThenApplyTakesTheRowAwayForGood)
{
    open(ManyOrders(50));
    gotoOrder(30);
    // Bookmarks of the deleted row and its neighbour are taken first, so their validity after
    // apply can be checked.
    const Bookmark deleted = orders.bookmark();
    gotoOrder(31);
    const Bookmark next = orders.bookmark();
    gotoOrder(30);
    orders.deleteRecord();
    gotoOrder(10);
    orders.edit();
    field("Amount").setAsMoney(Money::fromString("0.0001"));
    orders.post();
    // Both changes are written with no errors allowed. The provider loses order 30, and order 10
    // stores the smallest Money unit.
    ASSERT_EQ(orders.applyUpdates(0), 0);
    EXPECT_EQ(provider.rowOf(30), -1);
    EXPECT_EQ(provider.table.rows[provider.rowOf(10)][2], money("0.0001"));
    EXPECT_EQ(orders.changeCount(), 0);
    EXPECT_EQ(orders.recordCount(), 49);
    EXPECT_FALSE(orders.locate("Order_id", 30));
    EXPECT_FALSE(orders.bookmarkValid(deleted));
    orders.gotoBookmark(next);
    EXPECT_EQ(field("Order_id").asInteger(), 31);
    gotoOrder(10);
    EXPECT_EQ(field("Amount").oldValue(), money("0.0001")) << "an applied value is the value as read";
    orders.cancelUpdates();
    EXPECT_EQ(field("Amount").asMoney(), Money::fromString("0.0001")) << "nothing pending to undo";

    orders.refresh();
    EXPECT_FALSE(orders.bookmarkValid(next)) << "rows read again are new rows";
    EXPECT_EQ(orders.recordCount(), 49);
}

TEST_F(ColumnStorage, CalculatedTextsFollowEveryChangeOfTheirRow)
{
    // The calculated field and onCalcFields are set before open, so Label is computed from Name_e
    // and Qty as rows are read, edited and moved through.
    auto *label = orders.createCalculatedField<StringField>("Label");
    orders.events.onCalcFields = [&](DataSet &set) {
        label->setAsString(set.fieldByName("Name_e").asString() + QStringLiteral(" / ") + set.fieldByName("Qty").asString());
    };
    open(ManyOrders(300));
    gotoOrder(150);
    EXPECT_EQ(label->asString(), "مريض 150 / 50");
    orders.edit();
    field("Name_e").setAsString(QStringLiteral("a longer name, ٢٠ ch"));
    orders.post();
    EXPECT_EQ(label->asString(), "a longer name, ٢٠ ch / 50");
    gotoOrder(149);
    orders.edit();
    field("Qty").setAsInteger(7);
    // Mid-edit, Label already shows the unposted Qty 7; cancel puts back 149 % 100 = 49.
    EXPECT_EQ(label->asString(), "مريض 149 / 7");
    orders.cancel();
    EXPECT_EQ(label->asString(), "مريض 149 / 49");
    orders.edit();
    orders.post(); // posted unchanged: calculated again from its values as read
    EXPECT_EQ(label->asString(), "مريض 149 / 49");
    gotoOrder(151);
    EXPECT_EQ(label->asString(), "مريض 151 / 51");
    // cancelUpdates undoes the posted rename of order 150, so returning there shows the name as
    // read.
    orders.cancelUpdates();
    gotoOrder(150);
    EXPECT_EQ(label->asString(), "مريض 150 / 50");
    // Index 299 is order 300, whose Qty is 300 % 100 = 0.
    const DataSet::RowScope last(orders, 299);
    EXPECT_EQ(label->asString(), "مريض 300 / 0");
}

} // namespace
