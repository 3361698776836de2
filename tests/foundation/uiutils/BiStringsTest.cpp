/*
 * Tests the table of numbered English/Arabic string pairs. It covers keeping entries in order of
 * number, how Add treats a number already present under each replace action, and how a new number
 * is chosen. It also covers refusing pairs given in the wrong order, choosing the text by layout
 * direction, deleting, and refusing bad positions. Failures that open a message box are checked
 * through AnswerBoxDuring, which answers the box and reports its text and whether the call
 * aborted.
 */
#include "foundation/uiutils/BiStrings.h"

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

// The numbers in stored order, position 0 first.
QList<qint32> ids(const TxBiStrings &table)
{
    QList<qint32> result;
    for (int i = 0; i < table.Count(); ++i)
        result.append(table.GetBilingualItem(i).ID);
    return result;
}

// Entry n gets English text e<n> and Arabic text a<n>. Entries are added with RaError, so the
// numbers given must be distinct.
TxBiStrings tableOf(std::initializer_list<qint32> numbers)
{
    TxBiStrings table;
    for (qint32 id : numbers)
        table.Add(id, QString("e%1").arg(id), QString("a%1").arg(id), RaError);
    return table;
}

TEST(TxBiStrings, EntriesStayInOrderOfNumber)
{
    // Added as 3, 1, 2 yet stored as 1, 2, 3. IndexOf gives the position, or -1 for a number that
    // is not present.
    const TxBiStrings table = tableOf({3, 1, 2});
    EXPECT_EQ(ids(table), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(table.IndexOf(2), 1);
    EXPECT_EQ(table.IndexOf(4), -1);
    EXPECT_EQ(table.GetBilingualItem(0).StrEnglish, "e1");
}

TEST(TxBiStrings, AddOfAnExistingNumberActsByItsAction)
{
    const QString confirm = "TxBiStrings.Add\r\nItem ID already exists. Do you want to replace existing item?";
    struct Case
    {
        const char *name;
        TxBiStrReplaceActions action;
        QString answer; // the button clicked when a box opens
        QString boxMessage;
        bool aborted;
        QList<qint32> ids;
        qint32 newTextsAt; // 0: the old texts stay
    };
    // Each case adds number 4 to a table holding 3 and 4. RaNothing replaces silently and RaAbort
    // keeps the old texts silently. RaError shows a box and aborts. RaConfirm asks and replaces
    // only on Yes. RaNewID puts the new texts under NewID's 5 in place of 4, so there are still
    // two entries.
    const Case cases[] = {
        {"replace", RaNothing, "", "", false, {3, 4}, 4},
        {"keep", RaAbort, "", "", false, {3, 4}, 0},
        {"error", RaError, "Ok", "TxBiStrings.Add\r\nItem ID already exists.", true, {3, 4}, 0},
        {"confirm, No", RaConfirm, "No", confirm, false, {3, 4}, 0},
        {"confirm, Yes", RaConfirm, "Yes", confirm, false, {3, 4}, 4},
        {"new number", RaNewID, "", "", false, {3, 5}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxBiStrings table = tableOf({3, 4});
        const BoxSeen seen = AnswerBoxDuring([&] { table.Add(4, "new e", "new a", c.action); }, c.answer);
        EXPECT_EQ(seen.message, c.boxMessage);
        EXPECT_EQ(seen.aborted, c.aborted);
        EXPECT_EQ(ids(table), c.ids);
        if (c.newTextsAt) {
            EXPECT_EQ(table.GetBilingualItem(table.IndexOf(c.newTextsAt)).StrArabic, "new a");
        } else {
            // Position 1 holds number 4, whose old English text must be untouched.
            EXPECT_EQ(table.GetBilingualItem(1).StrEnglish, "e4");
        }
    }
}

TEST(TxBiStrings, NewIdIsAFreeNumberAboveTheLargest)
{
    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    EXPECT_EQ(tableOf({}).NewID(), 1);
    EXPECT_EQ(tableOf({1}).NewID(), 2);
    EXPECT_EQ(tableOf({3, 4}).NewID(), 5);
    // Numbers start from 1 even when only negative ones exist. When the largest is qint32's
    // maximum, adding one would overflow, so the lowest free number, 3, is taken.
    EXPECT_EQ(tableOf({-5}).NewID(), 1);
    EXPECT_EQ(tableOf({1, 2, largest}).NewID(), 3);

    // The clash at the maximum is settled with NewID's 2, the new texts taking the place of the
    // entry at the maximum, so the numbers end as 1 and 2.
    TxBiStrings full = tableOf({1, largest});
    full.Add(largest, "e", "a", RaNewID);
    EXPECT_EQ(ids(full), QList<qint32>({1, 2}));
}

// Pairs are written English first; a pair written the other way round is refused where it is added.
TEST(TxBiStrings, APairWrittenArabicFirstIsRefused)
{
    TxBiStrings table;
    EXPECT_THROW(table.SetItems({{1, "أولى", "first"}}), std::logic_error);
    EXPECT_THROW(table.Add(2, "ثانية", "second", RaNothing), std::logic_error);
    // Both refusals throw before anything is stored.
    EXPECT_EQ(table.Count(), 0);
    table.Add(3, "الواجهه عربى Arabic interface", "الواجهه إنجليزى English Interface", RaNothing);
    EXPECT_EQ(table.Count(), 1) << "a text of both languages on either side";
}

TEST(TxBiStrings, GetBiStringFollowsTheReadingDirectionAndRefusesAMissingNumber)
{
    TxBiStrings table;
    // Repeats in SetItems are dropped after the first, so 7 keeps "first", and the items are
    // sorted to 2, 7.
    table.SetItems({{7, "first", "أولى"}, {2, "second", "ثانية"}, {7, "repeated", "مكررة"}});
    EXPECT_EQ(ids(table), QList<qint32>({2, 7}));
    EXPECT_EQ(table.GetBiString(7), "first");
    // Right-to-left picks the Arabic text; the direction is set back so later tests see
    // left-to-right.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(table.GetBiString(7), "أولى");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    const BoxSeen seen = AnswerBoxDuring([&] { table.GetBiString(42); }, "Ok");
    EXPECT_EQ(seen.message, "The item (42) does not exist.");
    EXPECT_TRUE(seen.aborted);
}

TEST(TxBiStrings, DeleteKeepsTheOthersInOrderAndRefusesAMissingNumber)
{
    TxBiStrings table = tableOf({1, 2, 3});
    table.Delete(2);
    EXPECT_EQ(ids(table), QList<qint32>({1, 3}));

    // A missing number shows the box, aborts and leaves the table as it was.
    const BoxSeen seen = AnswerBoxDuring([&] { table.Delete(9); }, "Ok");
    EXPECT_EQ(seen.message, "Item (9) does not exist.");
    EXPECT_TRUE(seen.aborted);
    EXPECT_EQ(ids(table), QList<qint32>({1, 3}));

    TxBiStrings single = tableOf({5});
    single.Delete(5);
    EXPECT_EQ(single.Count(), 0);
}

TEST(TxBiStrings, ItemPositionOutOfRangeIsRefused)
{
    const TxBiStrings table = tableOf({1});
    // -1 and 1 are the positions just outside a one-entry table, one on each side.
    for (const int index : {-1, 1}) {
        const BoxSeen seen = AnswerBoxDuring([&] { table.GetBilingualItem(index); }, "Ok");
        EXPECT_EQ(seen.message, "TxBiStrings.GetBilingualItem: item index out of range.");
        EXPECT_TRUE(seen.aborted);
    }
}

} // namespace
