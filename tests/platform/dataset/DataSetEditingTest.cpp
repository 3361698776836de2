/*
 * Tests the DataSet editing cycle: open, close, insert, append, edit, post, cancel and delete. It
 * checks the order in which each fires its events, and the rules that refuse a write. The
 * DataSetEditing fixture opens the three OrdersPacket rows and empties its EventLog, so each
 * log.take() returns only the events of the test's own calls, each tagged with the state at that
 * moment. Refusals are checked with ErrorOf or EXPECT_THROW, followed by checks that the state and
 * stored values stayed put.
 */
#include "platform/dataset/DataSet.h"

#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class DataSetEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orders.setData(OrdersPacket());
        // Discards the open events, so every test starts with an empty log.
        log.take();
    }

    DataSet orders;
    // Declared after orders, so it is built after the dataset whose handlers it hooks.
    EventLog log{orders};
};

TEST_F(DataSetEditing, OpenAndCloseFireTheirEventsAroundTheStateChange)
{
    DataSet set;
    EventLog events(set);
    set.setData(OrdersPacket());
    // Before-events see the old state and after-events the new one. Opening lands on row 1 and
    // fires afterScroll with no beforeScroll.
    EXPECT_EQ(events.take(), QStringList({"beforeOpen:inactive", "afterOpen:browse", "afterScroll:browse"}));
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(set.recNo(), 1);
    set.close();
    EXPECT_EQ(events.take(), QStringList({"beforeClose:browse", "afterClose:inactive"}));
    EXPECT_EQ(set.fieldCount(), 0) << "fields made for the packet go with it";
}

TEST_F(DataSetEditing, InsertPostEditCancelAndDeleteFireTheirEventsInOrder)
{
    // insert fires beforeScroll after beforeInsert. onNewRecord runs already in Insert state,
    // before afterInsert.
    orders.insert();
    EXPECT_EQ(log.take(), QStringList({"beforeInsert:browse", "beforeScroll:browse", "onNewRecord:insert", "afterInsert:insert",
                                       "afterScroll:insert"}));
    // The fixture sits on row 1, so the new row takes place 1 and the three loaded rows move to 2
    // to 4.
    EXPECT_EQ(orders.recNo(), 1) << "an insert goes before the current row";
    EXPECT_EQ(orders.recordCount(), 4);
    orders.fieldByName("Order_id").setAsInteger(9);
    orders.post();
    EXPECT_EQ(log.take(), QStringList({"beforePost:insert", "afterPost:browse"}));

    orders.edit();
    EXPECT_EQ(log.take(), QStringList({"beforeEdit:browse", "afterEdit:edit"}));
    orders.fieldByName("Name_e").setAsString("changed");
    orders.cancel();
    EXPECT_EQ(log.take(), QStringList({"beforeCancel:edit", "afterCancel:browse"}));
    // The current row is the insert posted above, whose Name_e was never set, so cancel brings
    // back null rather than 'changed'.
    EXPECT_TRUE(orders.fieldByName("Name_e").isNull());

    // Deleting that row leaves the three loaded rows, with Order_id 1 now current.
    orders.deleteRecord();
    EXPECT_EQ(log.take(), QStringList({"beforeDelete:browse", "beforeScroll:browse", "afterDelete:browse", "afterScroll:browse"}));
    EXPECT_EQ(orders.recordCount(), 3);
    EXPECT_EQ(orders.fieldByName("Order_id").asInteger(), 1);
}

TEST_F(DataSetEditing, AppendGoesToTheEndAndCancelReturnsToTheRowBefore)
{
    orders.next();
    orders.append();
    EXPECT_EQ(orders.recNo(), 4);
    orders.cancel();
    EXPECT_EQ(orders.recordCount(), 3);
    // next made row 2 current, append added row 4, and cancel removed it and returned to row 2
    // (Order_id 2), not to the last row.
    EXPECT_EQ(orders.fieldByName("Order_id").asInteger(), 2);
}

TEST_F(DataSetEditing, MovingAwayPostsAChangedRowAndDropsAnUntouchedInsert)
{
    orders.edit();
    orders.fieldByName("Qty").setAsInteger(7);
    log.take();
    orders.next();
    // Moving off a modified row posts it first, so the post events come before beforeScroll.
    // changeCount then counts that one posted change.
    EXPECT_EQ(log.take(), QStringList({"beforePost:edit", "afterPost:browse", "beforeScroll:browse", "afterScroll:browse"}));
    EXPECT_EQ(orders.changeCount(), 1);

    orders.events.onNewRecord = [](DataSet &set) { set.fieldByName("Qty").setAsInteger(1); };
    orders.append();
    // Values set in onNewRecord leave the row unmodified, so first() drops the appended row and
    // changeCount stays at 1.
    EXPECT_FALSE(orders.isModified()) << "defaults of the new-record event are not the user's changes";
    orders.first();
    EXPECT_EQ(orders.recordCount(), 3);
    EXPECT_EQ(orders.changeCount(), 1);
}

TEST_F(DataSetEditing, EditOnAnEmptyDatasetAppends)
{
    DataPacket empty = OrdersPacket();
    empty.rows.clear();
    orders.setData(empty);
    orders.edit();
    // With no rows, edit turns into an append: the state is Insert and one row exists.
    EXPECT_EQ(orders.state(), DataSetState::Insert);
    EXPECT_EQ(orders.recordCount(), 1);
}

TEST_F(DataSetEditing, ARefusalInBeforePostKeepsTheRowInEdit)
{
    // Abort throws SilentAbort. post lets it through but stays in Edit with the typed value, and
    // records no change.
    orders.events.beforePost = [](DataSet &) { Abort(); };
    orders.edit();
    orders.fieldByName("Name_e").setAsString("kept");
    EXPECT_THROW(orders.post(), SilentAbort);
    EXPECT_EQ(orders.state(), DataSetState::Edit);
    EXPECT_EQ(orders.fieldByName("Name_e").asString(), "kept");
    EXPECT_EQ(orders.changeCount(), 0);
}

TEST_F(DataSetEditing, AFailingNewRecordEventUndoesTheInsert)
{
    orders.next();
    orders.events.onNewRecord = [](DataSet &) { throw AppError("no new rows today"); };
    EXPECT_THROW(orders.insert(), AppError);
    EXPECT_EQ(orders.state(), DataSetState::Browse);
    EXPECT_EQ(orders.recordCount(), 3);
    // The row added before onNewRecord threw is taken out again: Browse, three rows, and Order_id
    // 2 still current.
    EXPECT_EQ(orders.fieldByName("Order_id").asInteger(), 2);
}

TEST_F(DataSetEditing, RefusesWritesThatBreakTheFieldsRules)
{
    // Each case runs on its own freshly opened OrdersPacket set, so one case's changes cannot
    // reach another.
    const struct {
        const char *name;
        std::function<void(DataSet &)> act;
        const char *message;
    } cases[] = {
        {"browse state", [](DataSet &d) { d.fieldByName("Name_e").setAsString("x"); }, "Dataset not in edit or insert mode"},
        {"required on post",
         [](DataSet &d) {
             d.append();
             d.fieldByName("Name_e").setAsString("no key");
             // Order_id is left null on the appended row, so post refuses it.
             d.post();
         },
         "Field 'Order_id' must have a value"},
        {"read-only field",
         [](DataSet &d) {
             d.fieldByName("Done").setReadOnly(true);
             d.edit();
             d.fieldByName("Done").setAsBoolean(true);
         },
         "Field 'Done' cannot be modified"},
        {"text longer than the size",
         [](DataSet &d) {
             d.edit();
             // Name_e has size 20 in OrdersPacket.
             d.fieldByName("Name_e").setAsString(QString(21, u'x'));
         },
         "The text for field 'Name_e' is 21 characters long; at most 20 are allowed."},
        {"small integer out of range",
         [](DataSet &d) {
             d.edit();
             // Qty is a smallint, hence the 16-bit range in the message.
             d.fieldByName("Qty").setAsInteger(40000);
         },
         "40000 is not a valid value for field 'Qty'. The allowed range is -32768 to 32767"},
        {"integer text",
         [](DataSet &d) {
             d.edit();
             d.fieldByName("Qty").setText("12a");
         },
         "'12a' is not a valid integer value for field 'Qty'"},
        {"money with five decimals",
         [](DataSet &d) {
             d.edit();
             // Five decimals is one more than Money's four.
             d.fieldByName("Amount").setText("1.23456");
         },
         "'1.23456' is not a valid money value for field 'Amount'"},
        {"boolean text",
         [](DataSet &d) {
             d.edit();
             d.fieldByName("Done").setText("maybe");
         },
         "'maybe' is not a valid boolean value for field 'Done'"},
        {"read-only dataset",
         [](DataSet &d) {
             d.setReadOnly(true);
             d.edit();
         },
         "Cannot modify a read-only dataset"},
        {"delete on empty",
         [](DataSet &d) {
             while (!d.isEmpty())
                 d.deleteRecord();
             // The loop empties the set, so this last delete has no row to remove.
             d.deleteRecord();
         },
         "Cannot perform this operation on an empty dataset"},
        {"unknown field", [](DataSet &d) { d.fieldByName("Nope"); }, "Field 'Nope' not found"},
        {"closed dataset",
         [](DataSet &d) {
             d.close();
             d.next();
         },
         "Cannot perform this operation on a closed dataset"},
    };
    for (const auto &c : cases) {
        DataSet set;
        set.setData(OrdersPacket());
        EXPECT_EQ(ErrorOf([&] { c.act(set); }), c.message) << c.name;
        // Only cases that leave the set in Edit on row 1 can check that Name_e still holds that
        // row's 'alpha'.
        if (set.isActive() && set.state() == DataSetState::Edit) {
            EXPECT_EQ(set.fieldByName("Name_e").asString(), "alpha") << c.name << ": a refused value is not stored";
        }
    }
}

TEST_F(DataSetEditing, ValidateSeesTheNewValueBeforeItIsStoredAndChangeAfter)
{
    // fieldByName ignores case, so 'qty' finds 'Qty'.
    Field &qty = orders.fieldByName("qty");
    QStringList seen;
    // onValidate gets the proposed value while the field still shows the old one. A throw there
    // keeps the old value and skips onChange.
    qty.events.onValidate = [&](Field &f, const QVariant &value) {
        seen << QStringLiteral("validate %1 over %2").arg(value.toString(), f.asString());
        if (value.toLongLong() < 0)
            throw AppError("no negative counts");
    };
    qty.events.onChange = [&](Field &f) { seen << "change " + f.asString(); };
    orders.edit();
    qty.setAsInteger(5);
    EXPECT_THROW(qty.setAsInteger(-1), AppError);
    // Row 1 has Qty 2. Setting 5 validates 5 over 2 and then changes. Setting -1 validates over 5
    // and throws, so no change follows.
    EXPECT_EQ(seen, QStringList({"validate 5 over 2", "change 5", "validate -1 over 5"}));
    EXPECT_EQ(qty.asInteger(), 5);
}

} // namespace
