/*
 * Tests a DataSet's change log over a MemoryProvider opened as "Orders_List", which holds three
 * orders with ids 1 to 3. It covers how old values follow post, cancel and cancelUpdates, and what
 * a delta carries and in what order. It also covers how applyUpdates writes, refuses a whole batch
 * on a conflict, or keeps the log on a transport failure, and how mergeChangeLog and refresh treat
 * pending changes.
 */
#include "platform/dataset/DataSet.h"

#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Wraps the parsed amount so that it compares as a Money value inside old and new value lists.
QVariant money(const char *text)
{
    return QVariant::fromValue(Money::fromString(text));
}

class ChangeLog : public ::testing::Test
{
protected:
    // The provider and its name are set before open, which reads the rows through them.
    void SetUp() override
    {
        orders.setProvider(&provider);
        orders.setProviderName("Orders_List");
        orders.open();
    }

    // An ASSERT inside a void helper ends only the helper: a failed locate marks the test failed,
    // but the test's later steps still run.
    void gotoOrder(int id) { ASSERT_TRUE(orders.locate("Order_id", id)); }
    Field &field(const char *name) { return orders.fieldByName(name); }

    MemoryProvider provider;
    DataSet orders;
};

TEST_F(ChangeLog, OldValuesFollowPostCancelAndCancelUpdates)
{
    gotoOrder(2);
    orders.edit();
    field("Name_e").setAsString("BETA");
    EXPECT_EQ(field("Name_e").oldValue(), "beta") << "during the edit";
    // After post, the old value is still the value first read, not the value before this
    // particular edit.
    orders.post();
    EXPECT_EQ(field("Name_e").oldValue(), "beta");
    EXPECT_EQ(field("Name_e").asString(), "BETA");
    EXPECT_EQ(orders.changeCount(), 1);

    orders.edit();
    field("Name_e").setAsString("again");
    orders.cancel();
    EXPECT_EQ(field("Name_e").asString(), "BETA") << "cancel returns to the posted value";
    EXPECT_EQ(field("Name_e").oldValue(), "beta");

    orders.edit();
    field("Name_e").setAsString("beta");
    orders.post();
    EXPECT_EQ(orders.changeCount(), 0) << "a row edited back to what was read has nothing to send";

    // From here three changes pile up (an insert, a delete and a modify), so changeCount ends at
    // 3.
    orders.append();
    field("Order_id").setAsInteger(4);
    EXPECT_FALSE(field("Order_id").oldValue().isValid()) << "a new row has no old values";
    orders.post();
    gotoOrder(1);
    orders.deleteRecord();
    gotoOrder(3);
    orders.edit();
    field("Amount").setAsString("99");
    orders.post();
    EXPECT_EQ(orders.changeCount(), 3);

    // All three are undone: order 4 goes, order 1 returns in its place, and order 3 gets its read
    // amount back.
    orders.cancelUpdates();
    EXPECT_EQ(orders.changeCount(), 0);
    EXPECT_EQ(orders.data().rows, OrdersPacket().rows) << "every row back as read, in its place";
    EXPECT_EQ(field("Order_id").asInteger(), 3) << "the current row stays current";
}

TEST_F(ChangeLog, DeltaOfAMixedBatchCarriesKeysOldAndNewValuesInTheOrderOfChange)
{
    gotoOrder(3);
    orders.edit();
    field("Amount").setAsString("7.125");
    field("Remarks").setAsString("rush");
    orders.post();

    gotoOrder(2);
    orders.edit();
    field("Qty").setAsInteger(9);
    orders.post();
    orders.deleteRecord(); // the modified row is deleted: only its delete is sent, keyed as read

    orders.append();
    field("Order_id").setAsInteger(4);
    field("Name_e").setAsString("delta");
    orders.post();
    orders.edit();
    field("Amount").setAsString("1"); // a new row edited again stays one insert
    orders.post();

    orders.append();
    field("Order_id").setAsInteger(5);
    orders.post();
    orders.deleteRecord(); // inserted and deleted: nothing to send

    gotoOrder(1);
    orders.edit();
    field("Order_id").setAsInteger(10); // a key change is found by its old key
    orders.post();

    // Changes come in the order they were first made: 3 modified, 2 deleted, 4 inserted, 1
    // rekeyed. Order 5 leaves nothing. A Modify lists only the changed fields, with old and new
    // values. A Delete has only its key, and an Insert has only the fields that were set.
    const Delta delta = orders.delta();
    EXPECT_EQ(delta.fields, OrdersPacket().fields);
    const QList<RowChange> expected = {
        {ChangeKind::Modify, {{"Order_id", qlonglong(3)}}, {{"Amount", money("0.25")}, {"Remarks", QVariant()}},
         {{"Amount", money("7.125")}, {"Remarks", "rush"}}},
        {ChangeKind::Delete, {{"Order_id", qlonglong(2)}}, {}, {}},
        {ChangeKind::Insert, {}, {}, {{"Order_id", qlonglong(4)}, {"Name_e", "delta"}, {"Amount", money("1")}}},
        {ChangeKind::Modify, {{"Order_id", qlonglong(1)}}, {{"Order_id", qlonglong(1)}}, {{"Order_id", qlonglong(10)}}},
    };
    ASSERT_EQ(delta.changes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(delta.changes[i], expected[i]) << "change " << i;
    EXPECT_EQ(Delta::fromJson(delta.toJson()).changes, delta.changes) << "the delta survives its wire form";
}

TEST_F(ChangeLog, WithoutKeyFieldsEveryColumnAsReadFindsTheRow)
{
    DataPacket packet = OrdersPacket();
    // With the key flag cleared, the delete of the current row is keyed by all six columns as
    // read.
    packet.fields[0].key = false;
    DataSet set;
    set.setData(packet);
    set.deleteRecord();
    const FieldValues keys = set.delta().changes.value(0).keys;
    ASSERT_EQ(keys.size(), 6);
    EXPECT_EQ(keys[1], (FieldValue{"Name_e", "alpha"}));
}

TEST_F(ChangeLog, ApplyUpdatesWritesEverythingAndReopeningShowsIt)
{
    gotoOrder(2);
    orders.edit();
    field("Name_e").setText("مختبر الأسنان");
    field("Amount").setText("0.1");
    orders.post();
    gotoOrder(3);
    orders.deleteRecord();
    orders.append();
    field("Order_id").setAsInteger(4);
    orders.post();

    // The result counts refused changes: 0 here, and 1 in the conflict test below.
    EXPECT_EQ(orders.applyUpdates(0), 0);
    EXPECT_EQ(orders.changeCount(), 0);
    EXPECT_EQ(field("Order_id").oldValue(), qlonglong(4)) << "applied values are the new old values";

    // Closing and opening reads from the provider again, which shows that the edit, the delete and
    // the insert were all written.
    orders.close();
    orders.open();
    EXPECT_EQ(orders.recordCount(), 3);
    ASSERT_TRUE(orders.locate("Order_id", 2));
    EXPECT_EQ(field("Name_e").asString(), "مختبر الأسنان");
    EXPECT_EQ(field("Amount").asMoney(), Money::fromString("0.1"));
    EXPECT_FALSE(orders.locate("Order_id", 3));
    EXPECT_TRUE(orders.locate("Order_id", 4));
}

TEST_F(ChangeLog, AConflictAppliesNothingAndKeepsTheLog)
{
    gotoOrder(1);
    orders.edit();
    field("Name_e").setAsString("mine");
    orders.post();
    gotoOrder(2);
    orders.edit();
    field("Name_e").setAsString("also mine");
    orders.post();
    provider.table.rows[provider.rowOf(2)][1] = "theirs"; // another session got there first

    // With no errors allowed, one refused change stops the whole batch. The message surfaces, both
    // changes stay logged, and order 1 keeps "alpha". lastUpdateErrors names change index 1, the
    // second one.
    EXPECT_EQ(ErrorOf([&] { orders.applyUpdates(0); }), "Record not found or changed by another user");
    EXPECT_EQ(orders.changeCount(), 2);
    EXPECT_EQ(provider.table.rows[provider.rowOf(1)][1], "alpha") << "the first change was not kept";
    EXPECT_EQ(orders.lastUpdateErrors().value(0).change, 1);

    EXPECT_EQ(orders.applyUpdates(-1), 1) << "with errors allowed the good change is written";
    EXPECT_EQ(provider.table.rows[provider.rowOf(1)][1], "mine");
    EXPECT_EQ(orders.changeCount(), 1) << "the refused change stays pending";
    orders.cancelUpdates();
    EXPECT_EQ(field("Name_e").asString(), "beta");
}

TEST_F(ChangeLog, ATransportFailureKeepsTheLog)
{
    class FailingProvider : public MemoryProvider
    {
        ApplyResult applyUpdates(const QString &, const Delta &, int) override { throw AppError("connection lost"); }
    } failing;
    orders.setProvider(&failing);
    // The edit is left open, so applyUpdates must post it before the provider throws.
    orders.edit();
    field("Qty").setAsInteger(3);
    EXPECT_EQ(ErrorOf([&] { orders.applyUpdates(0); }), "connection lost");
    EXPECT_EQ(orders.state(), DataSetState::Browse) << "the pending edit was posted first";
    EXPECT_EQ(orders.changeCount(), 1);
}

TEST_F(ChangeLog, MergeChangeLogAcceptsWithoutWriting)
{
    orders.deleteRecord();
    orders.edit();
    field("Qty").setAsInteger(8);
    orders.post();
    // The merge takes the current values as the values read without calling the provider. Qty's
    // old value becomes 8, and the delete can no longer be undone.
    orders.mergeChangeLog();
    EXPECT_EQ(orders.changeCount(), 0);
    EXPECT_EQ(field("Qty").oldValue(), qlonglong(8));
    EXPECT_EQ(orders.recordCount(), 2);
    EXPECT_EQ(provider.applies, 0);
    orders.cancelUpdates();
    EXPECT_EQ(orders.recordCount(), 2) << "merged changes are no longer undone";
}

TEST_F(ChangeLog, RefreshReadsAgainAndStaysOnTheSameRow)
{
    gotoOrder(2);
    provider.table.rows[provider.rowOf(2)][1] = "renamed";
    // A row added in front shifts the current row's position, and refresh must still land on order
    // 2.
    provider.table.rows.prepend({qlonglong(0), "first", money("1"), qlonglong(1), QVariant(), false});
    orders.refresh();
    EXPECT_EQ(orders.recordCount(), 4);
    EXPECT_EQ(field("Order_id").asInteger(), 2);
    EXPECT_EQ(field("Name_e").asString(), "renamed");

    orders.edit();
    field("Qty").setAsInteger(5);
    EXPECT_EQ(ErrorOf([&] { orders.refresh(); }), "Must apply updates before refreshing data");
}

} // namespace
