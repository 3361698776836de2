/*
 * Tests the data-action buttons Tx11dbSpeedButton and Tx11dbBitBtn against the fixture's orders
 * dataset, its data source and the provider whose table receives applied updates. A button's
 * enabled state is expected to follow from its action, the dataset state and the source, and each
 * click is made with the mouse through click(), which answers any modal box and reports what it
 * showed, so both the dataset's new state and a failure's message can be checked. The last tests
 * check that the close action closes the screen owning the data source and fails with a message
 * otherwise.
 */
#include "foundation/dataaware/DataActionButtons.h"

#include "tests/foundation/dataaware/DataAwareFixtures.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <array>

namespace {

class DataActionButtons : public ScreenFixture
{
protected:
    // Creates a speed button on the window through the fixture's add, bound to source and with the
    // given action.
    Tx11dbSpeedButton *button(TxActionType action)
    {
        auto *button = add(new Tx11dbSpeedButton(&window));
        button->setDataSource(source);
        button->setDataAction(action);
        return button;
    }

    // Clicks with the mouse, as a user does; what a box opened meanwhile showed, after the
    // box was answered with the caption.
    static BoxSeen click(QAbstractButton *button, const QString &answer = "Ok")
    {
        // The click runs inside AnswerBoxDuring, so a box opened by the action is answered with
        // the given caption instead of blocking the test.
        return AnswerBoxDuring([button] { QTest::mouseClick(button, Qt::LeftButton); }, answer);
    }
};

TEST_F(DataActionButtons, EachActionIsEnabledExactlyInItsDatasetStates)
{
    // These indices pick a column from each case's enabled array below.
    enum { Closed, Browsing, EmptyBrowsing, Editing, InsertingFirst, PostedFirst };
    const struct {
        TxActionType action;
        // One flag per dataset state, in the order of the enum above.
        std::array<bool, 6> enabled;
    } cases[] = {
        {atSave, {false, false, false, true, true, false}},
        {atCancel, {false, false, false, true, true, false}},
        {atAdd, {false, true, true, false, false, true}},
        {atEdit, {false, true, true, false, false, true}},
        {atDelete, {false, true, false, false, false, true}},
        {atCloseForm, {false, true, true, false, false, true}},
        {atFirst, {false, true, true, false, false, true}},
        {atRefresh, {false, true, true, false, false, true}},
        {atApplyUpdates, {false, true, true, true, true, true}},
    };
    QList<Tx11dbSpeedButton *> buttons;
    for (const auto &c : cases) {
        buttons.append(button(c.action));
        // Each button is first set to txAllways and then given its action again; the checks below
        // expect the action's own rule to decide after that.
        buttons.last()->setEnabledWhen(txAllways);
        buttons.last()->setDataAction(c.action);
    }
    const auto check = [&](int state, const char *name) {
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->isEnabled(), cases[i].enabled[state]) << name << ", action " << cases[i].action;
    };
    // Each step puts the dataset in one state and compares every button with its column.
    orders.close();
    check(Closed, "closed");
    orders.open();
    check(Browsing, "browsing");
    orders.edit();
    check(Editing, "editing");
    orders.cancel();
    // Reloading with the fields but no rows gives an empty browsing dataset; against Browsing only
    // Delete changes, to disabled.
    orders.setData(DataPacket{OrdersPacket().fields, {}});
    check(EmptyBrowsing, "browsing an empty dataset");
    orders.append();
    check(InsertingFirst, "inserting the first row");
    // The first row needs an Order_id before it can be posted, as the failure test below shows.
    orders.fieldByName("Order_id").setAsInteger(7);
    orders.post();
    check(PostedFirst, "the first row posted");
}

TEST_F(DataActionButtons, WithoutAnOpenSourceEveryButtonIsDisabled)
{
    // A button with no data source is disabled whatever its action.
    auto *userClick = add(new Tx11dbSpeedButton(&window));
    EXPECT_FALSE(userClick->isEnabled()) << "no data source";
    auto *add = button(atAdd);
    source->setEnabled(false);
    EXPECT_FALSE(add->isEnabled());
    source->setEnabled(true);
    EXPECT_TRUE(add->isEnabled());
    // Deleting the source both clears the button's pointer and disables it.
    delete source;
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->dataSource(), nullptr);
}

// A row change while a row is inserted enables the bitmap button by the reduced rule only.
TEST_F(DataActionButtons, RowChangeWhileEditingEnablesABrowsingBitBtnButNotASpeedButton)
{
    auto *speed = button(atAdd);
    auto *bitBtn = add(new Tx11dbBitBtn(&window));
    bitBtn->setDataSource(source);
    bitBtn->setDataAction(atAdd);
    orders.edit();
    // Editing an existing row disables both Add buttons under the full rule.
    EXPECT_FALSE(bitBtn->isEnabled());
    orders.cancel();
    // The append moves to a new row; the bit button then applies only the reduced rule and enables
    // Add, while the speed button stays disabled.
    orders.append();
    EXPECT_TRUE(bitBtn->isEnabled());
    EXPECT_FALSE(speed->isEnabled());
    orders.cancel();
    orders.edit();
    EXPECT_FALSE(bitBtn->isEnabled()) << "a change of the editing state applies the whole rule";
}

TEST_F(DataActionButtons, ClicksDoTheirActions)
{
    showWindow();
    auto *add = button(atAdd);
    auto *edit = button(atEdit);
    auto *save = button(atSave);
    auto *cancel = button(atCancel);
    auto *first = button(atFirst);
    auto *prior = button(atPrior);
    auto *next = button(atNext);
    auto *last = button(atLast);
    auto *refresh = button(atRefresh);
    auto *apply = button(atApplyUpdates);

    // The fixture has three rows, so Last goes to record 3.
    click(last);
    EXPECT_EQ(orders.recNo(), 3);
    click(prior);
    EXPECT_EQ(orders.recNo(), 2);
    click(first);
    EXPECT_EQ(orders.recNo(), 1);
    click(next);
    EXPECT_EQ(orders.recNo(), 2);

    click(edit);
    EXPECT_EQ(orders.state(), DataSetState::Edit);
    orders.fieldByName("Name_e").setAsString("changed");
    click(cancel);
    EXPECT_EQ(orders.state(), DataSetState::Browse);
    // Cancel drops the change, and row 2 shows its stored name again.
    EXPECT_EQ(orders.fieldByName("Name_e").asString(), "beta");

    click(add);
    EXPECT_EQ(orders.state(), DataSetState::Insert);
    // Add appends after the three rows, as record 4.
    EXPECT_EQ(orders.recNo(), 4);
    orders.fieldByName("Order_id").setAsInteger(4);
    orders.fieldByName("Name_e").setAsString("delta");
    click(save);
    EXPECT_EQ(orders.state(), DataSetState::Browse);
    // The posted insert is one change pending in the dataset.
    EXPECT_EQ(orders.changeCount(), 1);
    EXPECT_EQ(provider.rowOf(4), -1) << "without ApplyUpdates the row stays in the dataset";

    click(apply);
    EXPECT_EQ(orders.changeCount(), 0);
    EXPECT_GE(provider.rowOf(4), 0);

    // Changes the provider's table directly, in the column that the check after the refresh reads
    // as Name_e of the first row.
    provider.table.rows[0][1] = "renamed elsewhere";
    click(refresh);
    orders.first();
    EXPECT_EQ(orders.fieldByName("Name_e").asString(), "renamed elsewhere");
}

TEST_F(DataActionButtons, ApplyUpdatesSendsTheChangeRightAfterSaveAndDelete)
{
    showWindow();
    auto *save = button(atSave);
    // With ApplyUpdates set, Save and Delete send their change to the provider right after
    // posting.
    save->setApplyUpdates(true);
    auto *remove = button(atDelete);
    remove->setApplyUpdates(true);
    remove->setConfirmDelete(false);

    orders.edit();
    orders.fieldByName("Name_e").setAsString("alpha prime");
    click(save);
    EXPECT_EQ(provider.table.rows[provider.rowOf(1)][1], "alpha prime");
    EXPECT_EQ(orders.changeCount(), 0);

    click(remove);
    EXPECT_EQ(provider.rowOf(1), -1);
    // The deleted row is gone from the provider, and the dataset keeps two of its three rows.
    EXPECT_EQ(orders.recordCount(), 2);
}

// The server's refusal of the automatic apply is shown; the change stays pending.
TEST_F(DataActionButtons, RefusedAutomaticApplyIsShownAndTheChangeStaysPending)
{
    showWindow();
    auto *save = button(atSave);
    save->setApplyUpdates(true);
    orders.edit();
    orders.fieldByName("Name_e").setAsString("mine");
    // The provider's copy changes after the edit began, so the automatic apply finds the row
    // changed.
    provider.table.rows[0][1] = "theirs";
    const BoxSeen box = click(save);
    EXPECT_TRUE(box.opened);
    EXPECT_EQ(box.message, "Record not found or changed by another user");
    EXPECT_EQ(orders.state(), DataSetState::Browse);
    EXPECT_EQ(orders.changeCount(), 1);
}

TEST_F(DataActionButtons, FailuresAreShownOnceAndTheSilentAbortAndCancelErrorsShowNothing)
{
    showWindow();
    auto *save = button(atSave);
    auto *cancel = button(atCancel);
    auto *edit = button(atEdit);

    orders.append();
    BoxSeen box = click(save);
    // The post fails once with this message; the row stays inserted and Save stays enabled for
    // another try.
    EXPECT_EQ(box.message, "Field 'Order_id' must have a value");
    EXPECT_EQ(orders.state(), DataSetState::Insert);
    EXPECT_TRUE(save->isEnabled());

    // An error thrown while cancelling is expected to show no box and to leave the row inserted.
    orders.events.beforeCancel = [](DataSet &) { throw AppError("cannot cancel"); };
    box = click(cancel);
    EXPECT_FALSE(box.opened);
    EXPECT_EQ(orders.state(), DataSetState::Insert);
    orders.events.beforeCancel = nullptr;
    // The handler is cleared before this cancel, so it succeeds and the next part starts from
    // Browse.
    orders.cancel();

    // Abort() refuses the edit without any message.
    orders.events.beforeEdit = [](DataSet &) { Abort(); };
    box = click(edit);
    EXPECT_FALSE(box.opened);
    EXPECT_EQ(orders.state(), DataSetState::Browse);
}

TEST_F(DataActionButtons, DeletingAStoredRowAsksFirst)
{
    showWindow();
    auto *remove = button(atDelete);

    // Answering No keeps all three rows.
    BoxSeen box = click(remove, "No");
    EXPECT_EQ(box.message, "Attempt to delete the current record. Are you sure?");
    EXPECT_EQ(orders.recordCount(), 3);

    box = click(remove, "Yes");
    EXPECT_TRUE(box.opened);
    EXPECT_EQ(orders.recordCount(), 2);

    // Without confirmation the delete runs at once and no box opens.
    remove->setConfirmDelete(false);
    box = click(remove);
    EXPECT_FALSE(box.opened);
    EXPECT_EQ(orders.recordCount(), 1);
}

TEST_F(DataActionButtons, UserClickRunsTheHandlerAndThenApplies)
{
    showWindow();
    auto *print = add(new Tx11dbSpeedButton(&window));
    print->setDataSource(source);
    // A button with no action is enabled while browsing; its clicked handler posts a change, and
    // ApplyUpdates then sends it on.
    print->setEnabledWhen(txBrowsing);
    print->setApplyUpdates(true);
    int clicks = 0;
    QObject::connect(print, &QAbstractButton::clicked, [&] {
        ++clicks;
        orders.edit();
        orders.fieldByName("Qty").setAsInteger(9);
        orders.post();
    });
    click(print);
    EXPECT_EQ(clicks, 1);
    // Column 3 of the provider row holds the Qty value the handler wrote, so it reached the
    // provider.
    EXPECT_EQ(provider.table.rows[provider.rowOf(1)][3], 9);
}

TEST(DataActionButtonsClose, CloseClosesTheScreenThatOwnsTheDataSource)
{
    // Builds its own screen inside an MDI area instead of using the fixture, since the close
    // action looks for the screen owning the data source.
    MemoryProvider provider;
    QMdiArea area;
    area.resize(600, 400);
    auto *screen = new QWidget;
    // Delete-on-close on both the screen and its frame, so closing destroys them and frame becomes
    // null.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    auto *orders = new DataSet(screen);
    orders->setProvider(&provider);
    orders->open();
    auto *source = new DataSource(orders, screen);
    auto *close = new Tx11dbSpeedButton(screen);
    close->setDataSource(source);
    close->setDataAction(atCloseForm);
    // The QPointer becomes null once the frame is destroyed, which ends the wait below.
    QPointer<QMdiSubWindow> frame = area.addSubWindow(screen);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QTest::mouseClick(close, Qt::LeftButton);
    // The frame closes from a queued call and is deleted later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Deferred deletions are sent explicitly on each poll so the closed frame is deleted
            // while waiting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return frame.isNull();
        },
        5000));
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(DataActionButtons, CloseWithADataSourceNotOwnedByAFormShowsTheCastError)
{
    showWindow();
    // A data source with no form as owner: the close action has no screen to close, so a box shows
    // the message and the window stays open.
    DataSource loose(&orders);
    auto *close = button(atCloseForm);
    close->setDataSource(&loose);
    const BoxSeen box = click(close);
    EXPECT_EQ(box.message, "Invalid class typecast");
    EXPECT_TRUE(window.isVisible());
}

} // namespace
