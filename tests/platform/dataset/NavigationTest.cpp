/*
 * Tests DataSet navigation, locate and lookup, filtering, bookmarks, calculated and lookup fields,
 * and FieldDataLink notifications, using the three-row OrdersPacket fixture. SetUp gives each test
 * a freshly loaded set, so edits made in one test never reach another. Cursor position is checked
 * by reading the current row's Order_id. The link tests attach a FieldDataLink through a
 * DataSource and record each callback into a list. The order of that list is part of what they
 * check, so a change in when the set notifies its links shows up as a different sequence.
 */
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The fixture's rows carry Order_id 1, 2 and 3 in that order, as the walk in the first test shows.
class Navigation : public ::testing::Test
{
protected:
    void SetUp() override { orders.setData(OrdersPacket()); }

    // Position checks compare Order_id values rather than record numbers, so they also hold while
    // a filter hides rows.
    int currentId() { return orders.fieldByName("Order_id").asInteger(); }

    DataSet orders;
};

TEST_F(Navigation, WalksEveryRowWithBofAndEof)
{
    QList<int> seen;
    // The loop ends on eof rather than on a count; because next at the final row sets eof without
    // moving, each row is seen exactly once.
    for (orders.first(); !orders.eof(); orders.next())
        seen << currentId();
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    EXPECT_EQ(currentId(), 3) << "next at the last row sets eof without moving";
    // From the third row only two steps back exist, so moveBy returns -2, the distance it actually
    // moved, and sets bof instead of failing.
    EXPECT_EQ(orders.moveBy(-5), -2);
    EXPECT_TRUE(orders.bof());
    // Record numbers start at 1, so record 2 is the row with Order_id 2.
    orders.setRecNo(2);
    EXPECT_EQ(currentId(), 2);
    EXPECT_FALSE(orders.bof() || orders.eof());
    orders.last();
    EXPECT_TRUE(orders.eof());
}

TEST_F(Navigation, LocateMatchesByTypeAndOptions)
{
    // fields may name several columns separated by semicolons, matched in order against values;
    // field names match regardless of case, as "order_id" shows.
    const struct {
        const char *fields;
        QVariantList values;
        LocateOptions options;
        int found; // 0: not found
    } cases[] = {
        {"order_id", {3}, {}, 3},
        {"Order_id", {QStringLiteral("2")}, {}, 2},
        {"Order_id", {QStringLiteral("two")}, {}, 0},
        {"Name_e", {"BETA"}, {}, 0},
        {"Name_e", {"BETA"}, LocateOption::CaseInsensitive, 2},
        {"Name_e", {"gam"}, LocateOption::PartialKey, 3},
        {"Name_e", {"gam"}, {}, 0},
        {"Amount", {0.25}, {}, 3},
        {"Amount", {QVariant::fromValue(Money::fromString("20"))}, {}, 2},
        {"Done;Qty", {true, 1}, {}, 2},
        {"Remarks", {QVariant()}, {}, 1},
    };
    for (const auto &c : cases) {
        // Each case starts on the first row, so a failed locate is proven to leave the cursor
        // there (Order_id 1).
        orders.first();
        EXPECT_EQ(orders.locate(c.fields, c.values, c.options), c.found != 0) << c.fields;
        EXPECT_EQ(currentId(), c.found ? c.found : 1) << c.fields << ": not found leaves the cursor";
    }
}

TEST_F(Navigation, LookupAnswersWithoutMoving)
{
    // Lookup runs from the last row; several result fields come back as one QVariantList, and a
    // key with no row gives an invalid QVariant.
    orders.last();
    EXPECT_EQ(orders.lookup("Order_id", {1}, "Name_e"), "alpha");
    EXPECT_EQ(orders.lookup("Order_id", {2}, "Name_e;Qty"), QVariant(QVariantList{"beta", qlonglong(1)}));
    EXPECT_FALSE(orders.lookup("Order_id", {7}, "Name_e").isValid());
    EXPECT_EQ(currentId(), 3);
}

TEST_F(Navigation, FiltersHideRowsAndAPostedRowThatNoLongerFitsLeaves)
{
    // The filter is a predicate evaluated with the candidate row current; with Amount 0.25 the
    // third row fails it.
    orders.setFilter([](DataSet &d) { return d.fieldByName("Amount").asMoney() >= Money::fromInteger(10); });
    EXPECT_EQ(orders.recordCount(), 3) << "a filter counts only once filtered";
    orders.setFiltered(true);
    EXPECT_EQ(orders.recordCount(), 2);
    EXPECT_EQ(currentId(), 1);
    EXPECT_FALSE(orders.locate("Order_id", 3)) << "locate sees only the rows that pass";

    // Lowering the first row's Amount below 10 makes it fail the filter, so after the post it
    // vanishes and the cursor lands on the next passing row, Order_id 2.
    orders.edit();
    orders.fieldByName("Amount").setAsString("9.9999");
    orders.post();
    EXPECT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(currentId(), 2);

    // The appended row counts while unposted; after the post its Amount is not set, so it fails
    // the filter and the count drops back to 1.
    orders.append();
    EXPECT_EQ(orders.recordCount(), 2) << "a new row shows while it is being entered";
    orders.fieldByName("Order_id").setAsInteger(4);
    orders.post();
    EXPECT_EQ(orders.recordCount(), 1);

    // With the filter off, all four rows show: the three originals and the appended one.
    orders.setFiltered(false);
    EXPECT_EQ(orders.recordCount(), 4);
}

TEST_F(Navigation, BookmarksReturnToTheirRowWhileItExists)
{
    // beta is taken on Order_id 2 and alpha on Order_id 1; the row inserted with Order_id 0 lands
    // before both.
    orders.setRecNo(2);
    const Bookmark beta = orders.bookmark();
    orders.first();
    const Bookmark alpha = orders.bookmark();
    orders.insert();
    orders.fieldByName("Order_id").setAsInteger(0);
    orders.post();
    orders.gotoBookmark(beta);
    EXPECT_EQ(currentId(), 2) << "rows inserted before it do not move a bookmark";
    EXPECT_LT(orders.compareBookmarks(alpha, beta), 0);
    EXPECT_GT(orders.compareBookmarks(beta, alpha), 0);
    EXPECT_EQ(orders.compareBookmarks(beta, beta), 0);

    // The cursor is on beta's row after gotoBookmark, so this deletes it; the bookmark then fails
    // until cancelUpdates undoes the delete.
    orders.deleteRecord();
    EXPECT_FALSE(orders.bookmarkValid(beta));
    EXPECT_EQ(ErrorOf([&] { orders.gotoBookmark(beta); }), "Record not found");
    orders.cancelUpdates();
    EXPECT_TRUE(orders.bookmarkValid(beta)) << "an undone delete brings the row back";
}

TEST_F(Navigation, CalculatedAndLookupFieldsFollowTheirSources)
{
    // The lookup source keys Status_id to Name_e; the orders set's Qty values are matched against
    // Status_id.
    DataPacket statusPacket;
    statusPacket.fields = {{"Status_id", FieldType::SmallInt, 0, false, false, true}, {"Name_e", FieldType::String, 30}};
    statusPacket.rows = {{qlonglong(1), "received"}, {qlonglong(2), "delivered"}};
    DataSet statuses;
    statuses.setData(statusPacket);

    DataSet set;
    auto *total = set.createCalculatedField<MoneyField>("Total");
    // StatusName takes the set's Qty, finds the statuses row whose Status_id equals it, and shows
    // that row's Name_e.
    auto *status = set.createLookupField<StringField>({&statuses, "Qty", "Status_id", "Name_e"}, "StatusName", 30);
    int calculations = 0;
    // The handler runs once per calculated row, and again when a source field changes during an
    // edit; the counter checks only the opening pass.
    set.events.onCalcFields = [&](DataSet &d) {
        ++calculations;
        total->setAsMoney(d.fieldByName("Amount").asMoney() * d.fieldByName("Qty").asLargeInt());
    };
    set.setData(OrdersPacket());
    EXPECT_EQ(calculations, 3) << "every row is calculated once when opened";
    // On the first row, Total "21" and "delivered" follow from Amount 10.5 and Qty 2, since 10.5 ×
    // 2 = 21.
    EXPECT_EQ(total->asString(), "21");
    EXPECT_EQ(status->asString(), "delivered");
    {
        // RowScope with index 2 exposes the third row (Amount 0.25, Qty 4) without moving the
        // cursor: 0.25 × 4 = 1, and no status has id 4.
        const DataSet::RowScope third(set, 2);
        EXPECT_EQ(total->asString(), "1");
        EXPECT_TRUE(status->isNull()) << "status 4 has no name";
    }
    EXPECT_EQ(set.recNo(), 1) << "reading another row moves nothing";

    set.edit();
    // Changing Qty recalculates at once: 10.5 × 1 = 10.5, and Qty 1 now finds "received".
    set.fieldByName("Qty").setAsInteger(1);
    EXPECT_EQ(total->asString(), "10.5");
    EXPECT_EQ(status->asString(), "received");
    EXPECT_EQ(ErrorOf([&] { status->setAsString("x"); }), "Field 'StatusName' cannot be modified");
    set.cancel();
    EXPECT_EQ(total->asString(), "21");
    EXPECT_FALSE(set.delta().changes.size()) << "calculated values never travel";
}

TEST_F(Navigation, LinksHearNothingWhileControlsAreDisabled)
{
    // Attaching the link to an already open set reports active, then the current value; the field
    // name matches regardless of case.
    DataSource source(&orders);
    QStringList heard;
    FieldDataLink link;
    link.setFieldName("name_e");
    link.onDataChange = [&] { heard << (link.field() ? link.field()->asString() : QString("none")); };
    link.onActiveChange = [&] { heard << "active"; };
    link.onEditingChange = [&] { heard << (link.isEditing() ? "editing" : "browsing"); };
    link.setDataSource(&source);
    EXPECT_EQ(heard, QStringList({"active", "alpha"}));
    heard.clear();

    // The expected list follows the steps: next reports "beta", edit reports editing and then the
    // value again, Name_e's change reports "B", and post reports browsing and then the value.
    orders.next();
    orders.edit();
    orders.fieldByName("Qty").setAsInteger(3); // another field's change does not redraw this one
    orders.fieldByName("Name_e").setAsString("B");
    orders.post();
    EXPECT_EQ(heard, QStringList({"beta", "editing", "beta", "B", "browsing", "B"}));
    heard.clear();

    // While controls are disabled, no movement reaches the link; enableControls then sends a
    // single data change for whatever row is current.
    orders.disableControls();
    for (orders.first(); !orders.eof(); orders.next()) {
    }
    orders.first();
    EXPECT_TRUE(heard.isEmpty());
    orders.enableControls();
    EXPECT_EQ(heard, QStringList({"alpha"}));
    heard.clear();

    // Closing reports an active change, then a data change in which the link no longer has a
    // field.
    orders.close();
    EXPECT_EQ(heard, QStringList({"active", "none"}));
    EXPECT_EQ(link.field(), nullptr);
}

TEST_F(Navigation, AFieldLinkWritesItsTextBeforeThePost)
{
    DataSource source(&orders);
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("Name_e");
    QString typed;
    // The control writes its text only through onUpdateData, which the set calls for a modified
    // link before it posts.
    link.onUpdateData = [&] { link.field()->setText(typed); };

    // link.edit() succeeds here because auto edit puts the set into editing for the control.
    ASSERT_TRUE(link.edit());
    typed = "typed";
    link.setModified();
    orders.post();
    EXPECT_EQ(orders.fieldByName("Name_e").asString(), "typed");

    source.setAutoEdit(false);
    EXPECT_FALSE(link.edit()) << "without auto edit the control cannot start an edit";
    // Auto edit comes back on only after the field is made read-only, so the refusal that follows
    // is due to the field alone.
    orders.fieldByName("Name_e").setReadOnly(true);
    source.setAutoEdit(true);
    EXPECT_FALSE(link.edit()) << "a read-only field starts no edit";
    EXPECT_EQ(orders.state(), DataSetState::Browse);
    // The field stays read-only, so even with the set already editing, the link still refuses.
    orders.edit();
    EXPECT_FALSE(link.edit()) << "nor may its control write while the row is edited";
}

// A refused write stays pending and is tried again; a control's own write leaves the pending
// text of the other controls alone.
TEST_F(Navigation, ARefusedWriteIsTriedAgainAndOwnWritesStayOwn)
{
    DataSource source(&orders);
    FieldDataLink qty;
    FieldDataLink name;
    for (FieldDataLink *link : {&qty, &name})
        link->setDataSource(&source);
    qty.setFieldName("Qty");
    name.setFieldName("Name_e");
    // "x" is not a valid integer, so Qty refuses the text and its link stays modified.
    QString qtyText = "x";
    qty.onUpdateData = [&] { qty.field()->setText(qtyText); };
    name.onUpdateData = [&] { name.field()->setText("named"); };

    ASSERT_TRUE(qty.edit());
    qty.setModified();
    name.setModified();
    EXPECT_THROW(qty.updateOwnData(), AppError);
    EXPECT_TRUE(qty.isModified());
    // updateOwnData writes only this link's text; qty's pending write is neither sent nor cleared.
    name.updateOwnData();
    EXPECT_EQ(orders.fieldByName("Name_e").asString(), "named");
    EXPECT_THROW(orders.post(), AppError) << "the refused text is written again";
    // Once the pending text is valid, the post retries qty's write and it succeeds.
    qtyText = "7";
    orders.post();
    EXPECT_EQ(orders.fieldByName("Qty").asInteger(), 7);
}

} // namespace
