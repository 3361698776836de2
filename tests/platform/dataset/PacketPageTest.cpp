/*
 * Tests the binary page format for DataPacket. Write splits a packet into pages; Read appends one
 * page to a target packet, taking the fields from the first page and checking later pages against
 * them. The tests show that every field type and null round-trips with its exact value and type.
 * They also check that Writer builds pages one at a time in a buffer it clears and reuses, and
 * that PacketPageReader accepts pages incrementally. Broken input must throw an AppError whose
 * message starts with "Malformed data page: ", and must leave the target packet unchanged.
 */
#include "platform/dataset/PacketPage.h"
#include "platform/dataset/PacketPageReader.h"

#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QtEndian>
#include <gtest/gtest.h>

#include <limits>

namespace {

// One field of each FieldType and three rows: type extremes, a row of ten nulls
// (QList<QVariant>(10) holds invalid variants), and the opposite extremes. The third row puts an
// empty string in T beside a null in O.
DataPacket EveryType()
{
    DataPacket packet;
    packet.fields = {{"I", FieldType::Integer, 0, true, false, true},
                     {"S", FieldType::SmallInt},
                     {"L", FieldType::LargeInt},
                     {"F", FieldType::Float},
                     {"M", FieldType::Money, 0, false, true},
                     {"T", FieldType::String, 40, true},
                     {"O", FieldType::Memo},
                     {"B", FieldType::Boolean},
                     {"D", FieldType::DateTime},
                     {"X", FieldType::Blob}};
    packet.rows = {
        {qlonglong(std::numeric_limits<qint32>::min()), qlonglong(-32768), qlonglong(std::numeric_limits<qint64>::max()),
         0.1, QVariant::fromValue(Money::fromString("-922337203685477.5807")), QStringLiteral("مركز الأسنان"),
         QStringLiteral("سطر\nآخر"), true, QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999), Qt::UTC),
         QByteArray("\0\xff", 2)},
        QList<QVariant>(10),
        {qlonglong(7), qlonglong(32767), qlonglong(std::numeric_limits<qint64>::min()), -1e300,
         QVariant::fromValue(Money::fromString("0.0001")), QString(""), QVariant(), false,
         QDateTime(QDate(2026, 2, 28), QTime(0, 0), Qt::UTC), QByteArray()},
    };
    return packet;
}

// Values must match and keep the same variant type, so a null read back as an empty value, or an
// integer read back as a double, fails.
void ExpectSamePacket(const DataPacket &actual, const DataPacket &expected)
{
    EXPECT_EQ(actual.fields, expected.fields);
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (qsizetype r = 0; r < expected.rows.size(); ++r) {
        for (qsizetype f = 0; f < expected.fields.size(); ++f) {
            const QVariant &a = actual.rows[r][f];
            const QVariant &e = expected.rows[r][f];
            EXPECT_TRUE(SameFieldValue(a, e) && a.typeId() == e.typeId())
                << "row " << r << " field " << expected.fields[f].name.toStdString();
        }
    }
}

// Only the first page is read with true, which takes its fields; later pages are read with false,
// which checks them against those fields instead.
DataPacket ReadPages(const QList<QByteArray> &pages)
{
    DataPacket packet;
    for (qsizetype i = 0; i < pages.size(); ++i)
        PacketPage::Read(pages[i], packet, i == 0);
    return packet;
}

TEST(PacketPage, EveryTypeAndNullSurviveExactly)
{
    const DataPacket packet = EveryType();
    const QList<QByteArray> pages = PacketPage::Write(packet);
    ASSERT_EQ(pages.size(), 1);
    ExpectSamePacket(ReadPages(pages), packet);
    // Money keeps four decimal places in a 64-bit count of units: -922337203685477.5807 × 10000 =
    // -9223372036854775807, the negated qint64 maximum.
    EXPECT_EQ(ReadPages(pages).rows[0][4].value<Money>().units(), -std::numeric_limits<qint64>::max());
}

TEST(PacketPage, ManyRowsSplitIntoPagesAndJoinInOrder)
{
    DataPacket packet;
    packet.fields = {{"N", FieldType::Integer}, {"Text", FieldType::Memo}};
    for (int i = 0; i < 60000; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("سطر %1 of some length to fill pages").arg(i)});
    const QList<QByteArray> pages = PacketPage::Write(packet);
    // 60000 rows must spill over more than two pages, each staying within TargetBytes plus 1024
    // bytes of slack for the row that crosses the target.
    ASSERT_GT(pages.size(), 2);
    for (const QByteArray &page : pages)
        EXPECT_LT(page.size(), PacketPage::TargetBytes + 1024);
    ExpectSamePacket(ReadPages(pages), packet);

    DataPacket empty;
    empty.fields = packet.fields;
    const QList<QByteArray> one = PacketPage::Write(empty);
    ASSERT_EQ(one.size(), 1) << "an empty packet still tells its fields";
    ExpectSamePacket(ReadPages(one), empty);
}

TEST(PacketPage, PagesWrittenOneAfterAnotherInOneBufferKeepTheirRows)
{
    // Rows of every type, nulls included, over several pages that each reuse the writer's buffer.
    DataPacket packet = EveryType();
    // The three kinds of row repeat until there are 40000 rows; row 12345 then gets a
    // 600000-character memo, larger than a whole page.
    const QList<QList<QVariant>> kinds = packet.rows;
    while (packet.rows.size() < 40000)
        packet.rows.append(kinds[packet.rows.size() % kinds.size()]);
    packet.rows[12345][6] = QString(600000, QChar(0x0628)); // a text larger than a page

    PacketPage::Writer writer(packet.fields);
    QList<QByteArray> pages;
    for (const QList<QVariant> &row : std::as_const(packet.rows)) {
        writer.appendRow(row);
        // After each full page, finishPage gives the bytes and clearPage empties the buffer for
        // the next page.
        if (writer.isFull()) {
            pages.append(writer.finishPage().toByteArray());
            writer.clearPage();
        }
    }
    // The rows left after the last full page still need their own page.
    pages.append(writer.finishPage().toByteArray());
    ASSERT_GT(pages.size(), 2);
    ExpectSamePacket(ReadPages(pages), packet);
}

TEST(PacketPageReader, ReadsLargePagesAsTheyComeAndSmallOnesAtOnce)
{
    DataPacket packet;
    packet.fields = {{"N", FieldType::Integer}, {"Text", FieldType::Memo}};
    for (int i = 0; i < 60000; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("سطر %1 of some length to fill pages").arg(i)});
    DataPacket small = packet;
    small.rows.resize(3);
    // The large packet spans many pages; the small one keeps only three rows and fits in one page.
    // Both must come back the same and report one count per page added.
    for (const DataPacket &expected : {packet, small}) {
        const QList<QByteArray> pages = PacketPage::Write(expected);
        PacketPageReader reader;
        for (const QByteArray &page : pages)
            reader.add(page);
        EXPECT_EQ(reader.pageCount(), pages.size());
        ExpectSamePacket(reader.finish().toPacket(), expected);
    }
}

TEST(PacketPageReader, AMalformedPageStopsTheReadingWithItsError)
{
    DataPacket packet;
    packet.fields = {{"N", FieldType::Integer}, {"Text", FieldType::Memo}};
    for (int i = 0; i < 60000; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("row %1 of some length to fill the pages").arg(i)});
    QList<QByteArray> pages = PacketPage::Write(packet);
    ASSERT_GT(pages.size(), 3);
    // The first, second and last pages are each cut by one byte in turn; whichever page is broken,
    // the error must surface from add or finish.
    for (const qsizetype broken : {qsizetype(0), qsizetype(1), pages.size() - 1}) {
        QList<QByteArray> sent = pages;
        sent[broken].chop(1);
        PacketPageReader reader;
        const auto readAll = [&] {
            for (const QByteArray &page : sent)
                reader.add(page);
            reader.finish();
        };
        try {
            readAll();
            ADD_FAILURE() << "page " << broken << " was read";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().startsWith("Malformed data page: ")) << error.message().toStdString();
        }
        // After a failure, the reader refuses even a well-formed page.
        EXPECT_THROW(reader.add(pages[0]), AppError) << "pages after the failure are refused";
    }
    // A reader dropped halfway ends its thread without reading the rest.
    PacketPageReader dropped;
    dropped.add(pages[0]);
    dropped.add(pages[1]);
}

// Offsets in the page of EveryType(): the header, then the rows.
constexpr qsizetype FieldsStart = 6;

// Each field entry takes 8 bytes plus its UTF-8 name, and a 4-byte row count follows. For
// EveryType's ten one-letter names: 6 + 10 × 9 = 96, plus 4 gives 100.
qsizetype RowsStart(const DataPacket &packet)
{
    qsizetype at = FieldsStart;
    for (const FieldDef &def : packet.fields)
        at += 8 + def.name.toUtf8().size();
    return at + 4;
}

// Overwrites bytes in place without changing the page's length, so only the targeted value is
// wrong.
QByteArray Patched(QByteArray page, qsizetype at, QByteArray bytes)
{
    page.replace(at, bytes.size(), bytes);
    return page;
}

// Encodes value in exactly sizeof(T) little-endian bytes, matching the width of the slot it
// overwrites.
template <class T>
QByteArray LittleEndian(T value)
{
    QByteArray bytes(sizeof value, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TEST(PacketPage, TruncatedOrMalformedPagesAreRefusedAndReadNothing)
{
    const DataPacket packet = EveryType();
    const QByteArray page = PacketPage::Write(packet).first();
    const qsizetype rows = RowsStart(packet);
    // The first row: the null flags (2 bytes), then I (8 bytes), S, L, F, M, then T's length.
    const qsizetype firstValue = rows + 2;
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"another mark", Patched(page, 0, "DVP2"), "does not start with the page mark"},
        {"unknown type", Patched(page, FieldsStart, LittleEndian(quint8(42))), "unknown type code 42"},
        {"unknown flag", Patched(page, FieldsStart + 1, LittleEndian(quint8(8))), "unknown flags 8"},
        {"a name twice", Patched(page, FieldsStart + 8 + 1 + 8, "I"), "appears twice"},
        {"integer out of range", Patched(page, firstValue, LittleEndian(qint64(1) << 40)), "outside the range"},
        {"small integer out of range", Patched(page, firstValue + 8, LittleEndian(qint64(40000))), "outside the range"},
        {"money out of range", Patched(page, firstValue + 32, LittleEndian(std::numeric_limits<qint64>::min())), "out of range"},
        {"float not finite", Patched(page, firstValue + 24, LittleEndian(quint64(0x7ff8000000000000))), "not finite"},
        {"text longer than the page", Patched(page, firstValue + 40, LittleEndian(quint32(1) << 30)), "ends inside a text"},
        {"text not UTF-8", Patched(page, firstValue + 44, "\xff"), "no valid UTF-8"},
        {"too many rows", Patched(page, rows - 4, LittleEndian(quint32(1) << 30)), "cannot fit"},
        {"a flag past the fields", Patched(page, rows + 1, LittleEndian(quint8(0x80))), "flags fields that do not exist"},
        {"bytes after the rows", page + "x", "1 bytes follow its last row"},
        {"empty", QByteArray(), "ends inside the page mark"},
    };
    // The target already holds one field and one row; finding them untouched proves that a failed
    // Read leaves the packet as it was.
    for (const auto &c : cases) {
        DataPacket target;
        target.fields = {{"Kept", FieldType::Integer}};
        target.rows = {{qlonglong(1)}};
        try {
            PacketPage::Read(c.bytes, target, true);
            ADD_FAILURE() << c.name << " was read";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().startsWith("Malformed data page: ")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(c.message)) << c.name << ": " << error.message().toStdString();
        }
        EXPECT_EQ(target.fields.size(), 1) << c.name;
        EXPECT_EQ(target.rows.size(), 1) << c.name;
    }
    // Every prefix of the valid page, down to empty, must throw and add no rows.
    for (qsizetype length = 0; length < page.size(); ++length) {
        DataPacket target;
        EXPECT_THROW(PacketPage::Read(page.first(length), target, true), AppError) << "cut at " << length;
        EXPECT_TRUE(target.rows.isEmpty());
    }
}

TEST(PacketPage, ALaterPageMustCarryTheFirstPagesFields)
{
    // packet holds EveryType's fields and three rows; other declares "I" as LargeInt instead of
    // Integer.
    DataPacket packet = ReadPages(PacketPage::Write(EveryType()));
    DataPacket other;
    other.fields = {{"I", FieldType::LargeInt}};
    other.rows = {{qlonglong(1)}};
    EXPECT_THROW(PacketPage::Read(PacketPage::Write(other).first(), packet, false), AppError);
    EXPECT_EQ(packet.rows.size(), 3);
    EXPECT_EQ(packet.fields, EveryType().fields);
}

} // namespace
