/*
 * Drives the group and user editors and the groups-and-users screen the way an administrator
 * would: typing, clicking check boxes and grid cells, answering message boxes. Each test then
 * checks the effect on the secUsers and secUsersList tables, on what a fresh login may do, or on
 * the refusal text shown. Message boxes are answered through AnswerBoxDuring or ModalAnswer, so
 * the returned BoxSeen tells whether a box opened and what it said. The second fixture builds one
 * TGroupsUsersSec per test and destroys it before the AdminFixture teardown, so its tree and task
 * menu can be checked against rows changed in the database.
 */
#include "client/core/ScreenParts.h"
#include "client/core/admin/AdminForms.h"
#include "client/core/admin/Group_Details.h"
#include "client/core/admin/Group_Sec.h"
#include "client/core/admin/User_Details.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbTreeView.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/Encodings.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {

using GroupsUsers = AdminFixture;

// Focus comes first because key clicks reach the edit's input handling the same way a person's
// typing does.
void typeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Uses EXPECT rather than ASSERT because the helper returns a value; a missing box is reported by
// name and a null pointer is returned.
Tx11dbCheckBox *flagBox(QWidget *form, const QString &name)
{
    auto *box = form->findChild<Tx11dbCheckBox *>(name);
    EXPECT_NE(box, nullptr) << name.toStdString();
    return box;
}

// Clicks the centre of the box's indicator rectangle, as a person would, so the box's own toggle
// and refusal handling runs instead of setting Checked directly.
void clickBox(Tx11dbCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
}

// Moves the rights grid to the row of the screen and the column of the right.
void selectRight(TUserDetails &editor, const QString &screenKey, const QString &right)
{
    // Locating the record moves the current row; the selected field then picks the column, so
    // ToggleSelectedRight acts on exactly that cell.
    ASSERT_TRUE(editor.dbScrPerm().locate(QStringLiteral("Sec_name"), screenKey));
    editor.G->setSelectedField(&editor.dbScrPerm().fieldByName(right));
    ASSERT_NE(editor.G->SelectedField(), nullptr);
    ASSERT_EQ(editor.G->SelectedField()->fieldName(), right);
}

// A new group with one right less, a user in it with the right to open two screens only: the
// user logs in and exactly those rights are in force.
TEST_F(GroupsUsers, ANewUserOfANewGroupLogsInWithTheRightsGivenToIt)
{
    // A group id of 0 opens the editor on a new record, which is why the dataset is already
    // editing.
    TGroupDetails group(0);
    group.show();
    ASSERT_TRUE(group.dbGr().isEditing());
    for (Tx11dbCheckBox *box : group.flags().flagBoxes())
        EXPECT_TRUE(box->Checked()) << "a new group starts with every flag";
    // The quotes in the name check that the stored name matches the typed text exactly.
    typeInto(group.xUser_name, QStringLiteral("Lab \"North\""));
    clickBox(flagBox(&group, QStringLiteral("xGDeleteUser")));
    // Any box that opens is answered with OK; opened being false means Save went through without a
    // refusal or warning.
    const BoxSeen groupSaved = AnswerBoxDuring([&] { group.btnSaveClick(); }, QStringLiteral("OK"));
    ASSERT_FALSE(groupSaved.opened) << groupSaved.message.toStdString();
    EXPECT_EQ(group.result(), QDialog::Accepted);
    const int groupId = group.GroupId();
    EXPECT_EQ(scalar("SELECT User_name FROM secUsers WHERE User_id = ?", {groupId}).toString(), "Lab \"North\"");
    // Clearing 8 from 63 gives 55, the value left after unticking the one xGDeleteUser box.
    EXPECT_EQ(scalar("SELECT Features FROM secUsers WHERE User_id = ?", {groupId}).toInt(), 63 & ~8)
        << "the six flags the editor shows and nothing else";

    // A new user is created under the new group and handed the group's features, so its flag boxes
    // start as the group left them.
    TUserDetails user(0, groupId, 63 & ~8);
    user.show();
    ASSERT_TRUE(user.dbUser().isEditing());
    EXPECT_EQ(user.dbScrPerm().recordCount(), ScreenList().size()) << "a new user starts with every registered screen";
    EXPECT_TRUE(flagBox(&user, QStringLiteral("xGEditPerm"))->Checked());
    EXPECT_FALSE(flagBox(&user, QStringLiteral("xGDeleteUser"))->Checked()) << "the group's flags";
    typeInto(user.xUser_name, QStringLiteral("O'Brien"));
    typeInto(user.xUser_pass, QStringLiteral("first pass"));
    typeInto(user.xpass, QStringLiteral("first pass"));
    Tx11dbCheckBox *operateAll = flagBox(&user, QStringLiteral("xOperateAll"));
    // Ticking and then unticking Operate All leaves every row's CanOperate false, whatever each
    // row held before.
    clickBox(operateAll);
    EXPECT_TRUE(operateAll->Checked());
    clickBox(operateAll);
    EXPECT_FALSE(operateAll->Checked());
    int operated = 0;
    for (user.dbScrPerm().first(); !user.dbScrPerm().eof(); user.dbScrPerm().next())
        operated += user.dbScrPerm().fieldByName("CanOperate").asBoolean();
    EXPECT_EQ(operated, 0) << "Operate All unticked clears the column";
    // Only these two screens get CanOperate back, so they are the only screens the user may open
    // after logging in.
    for (const QString &key : {QStringLiteral("Orders_List"), QStringLiteral("Cash_Book")}) {
        selectRight(user, key, QStringLiteral("CanOperate"));
        user.ToggleSelectedRight();
    }
    const BoxSeen userSaved = AnswerBoxDuring([&] { user.btnSaveClick(); }, QStringLiteral("OK"));
    ASSERT_FALSE(userSaved.opened) << userSaved.message.toStdString();
    EXPECT_EQ(user.result(), QDialog::Accepted);
    const int userId = scalar("SELECT User_id FROM secUsers WHERE User_name = 'O''Brien'").toInt();
    ASSERT_GT(userId, 0) << "the name is stored as typed";
    EXPECT_EQ(scalar("SELECT Parent_id FROM secUsers WHERE User_id = ?", {userId}).toInt(), groupId);

    // The two toggled screens are stored as 15 and the rest as 14; the values differ only by the
    // right that was toggled.
    EXPECT_EQ(scalar("SELECT group_concat(Sec_name || ':' || Features, ' ') FROM secUsersList WHERE User_id = ?", {userId}).toString(),
              "Group_Sec:14 Group_Details:14 User_Details:14 Orders_List:15 Cash_Book:15");
    // Logging in as the new account shows the stored rights and flags, not the editor's in-memory
    // copy.
    ASSERT_TRUE(logIn(QStringLiteral("O'Brien"), QStringLiteral("first pass")));
    EXPECT_EQ(CurrentUser().User_id, userId);
    EXPECT_TRUE(CurrentUser().secUser.CanEditPerm);
    EXPECT_FALSE(CurrentUser().secUser.CanDelUser);
    // Open follows CanOperate for each test screen, while Edit stays granted everywhere because
    // the column was never cleared.
    for (const QString &key : TestScreenKeys()) {
        const bool allowed = key == "Orders_List" || key == "Cash_Book";
        EXPECT_EQ(HasPermission(key, QStringLiteral("Open")), allowed) << key.toStdString();
        EXPECT_TRUE(HasPermission(key, QStringLiteral("Edit"))) << key.toStdString();
    }
}

// A person's double click: the first click lands before the double click is seen.
void doubleClick(QWidget *widget, const QPoint &where)
{
    // The single click selects the cell first, so the double click that follows acts on a row that
    // is already current.
    QTest::mouseClick(widget, Qt::LeftButton, {}, where);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, where);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, where);
}

// The cell of the grid's row (0-based) and data column, where a person clicks it.
QPoint cellCentre(TUserDetails &editor, int row, int dataColumn)
{
    // visualRect is in viewport coordinates, so callers send the clicks to the grid's viewport.
    return editor.G->visualRect(editor.G->model().index(row, dataColumn)).center();
}

// "Sec_name:rights" of every grid row, the rights as O, A, E, D or - in the grid's order.
QStringList gridRights(TUserDetails &editor)
{
    QStringList rows;
    DataSet &grid = editor.dbScrPerm();
    for (grid.first(); !grid.eof(); grid.next()) {
        QString rights;
        for (const QString &column : ScreenRightColumns())
            rights += grid.fieldByName(column).asBoolean() ? column.at(3) : QLatin1Char('-');
        rows << grid.fieldByName(QStringLiteral("Sec_name")).asString() + QLatin1Char(':') + rights;
    }
    return rows;
}

// An administrator types in a field, then grants and revokes whole columns with the "all"
// boxes and toggles one right in the grid with the mouse; Save stores what the grid shows.
TEST_F(GroupsUsers, RightsSetWithTheMouseAfterTypingAreTheRightsSaved)
{
    // A stored row with no rights puts Orders_List first in the grid with every right off.
    exec("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'Orders_List', 0)");
    TUserDetails user(ServedData::ClerkId, 1, 0);
    user.show();
    QApplication::setActiveWindow(&user);
    // Typing is mixed with grid and box clicks to show that field edits and right edits end up in
    // the same save.
    typeInto(user.xPhone, QStringLiteral("555"));
    Tx11dbCheckBox *deleteAll = flagBox(&user, QStringLiteral("xDeleteAll"));
    clickBox(deleteAll);
    EXPECT_TRUE(deleteAll->Checked());
    for (const QString &row : gridRights(user))
        EXPECT_TRUE(row.endsWith(QLatin1Char('D'))) << "Delete All ticked grants the column: " << row.toStdString();

    typeInto(user.xEmail, QStringLiteral("a@b.c"));
    Tx11dbCheckBox *operateAll = flagBox(&user, QStringLiteral("xOperateAll"));
    clickBox(operateAll);
    clickBox(operateAll);
    EXPECT_FALSE(operateAll->Checked());
    for (const QString &row : gridRights(user))
        EXPECT_EQ(row.section(QLatin1Char(':'), 1).at(0), QLatin1Char('-')) << "Operate All unticked: " << row.toStdString();

    typeInto(user.xPhone, QStringLiteral("6"));
    // The 1 skips the grid's leading data column; with CanEdit at index 2 of the rights, the
    // cell's data column is 3.
    const int edit = ScreenRightColumns().indexOf(QStringLiteral("CanEdit")) + 1;
    doubleClick(user.G->viewport(), cellCentre(user, 0, edit));
    // Orders_List started with no rights, gained D from Delete All and E from the double click,
    // and its operate right stayed off, giving "--ED".
    EXPECT_EQ(gridRights(user).first(), "Orders_List:--ED");
    EXPECT_TRUE(user.Btn_OK->isEnabled() || user.btnSave->isEnabled()) << "the changed rights can be saved";
    // Clicks whichever of the two buttons is enabled, so the check holds for either.
    QTest::mouseClick(user.Btn_OK->isEnabled() ? static_cast<QWidget *>(user.Btn_OK) : user.btnSave, Qt::LeftButton);
    EXPECT_EQ(user.result(), QDialog::Accepted);
    // "555" and then "6" were typed into the phone field, so the stored value "5556" shows that
    // the second typing appended to the first.
    EXPECT_EQ(scalar("SELECT Phone || ' ' || Email FROM secUsers WHERE User_id = 3").toString(), "5556 a@b.c");
    EXPECT_EQ(scalar("SELECT group_concat(Sec_name || ':' || Features, ' ') FROM secUsersList WHERE User_id = 3").toString(),
              "Orders_List:12 Group_Sec:14 Group_Details:14 User_Details:14 Cash_Book:14");
}

// A person clicks a right in the half-shown last row of the grid, then double-clicks it there to
// toggle it: the rows stay under the pointer, so the right toggled is the clicked screen's.
TEST_F(GroupsUsers, ADoubleClickOnTheHalfShownLastRowTogglesThatScreensRight)
{
    // Right-to-left mirrors the columns, so the same cell sits at a different x position; the test
    // must hold in both layouts.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
        QGuiApplication::setLayoutDirection(direction);
        TUserDetails user(ServedData::ClerkId, 1, 0);
        user.show();
        QApplication::setActiveWindow(&user);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&user));
        const QStringList before = gridRights(user);
        // Moving to the first record scrolls the grid to the top, so the visible rows start at row
        // 0.
        user.dbScrPerm().first();
        const int rowHeight = user.G->verticalHeader()->defaultSectionSize();
        // Frame height minus viewport height is the grid's chrome; adding 3.5 rows leaves a
        // viewport that shows three full rows and half of a fourth. With 30-pixel rows, the
        // viewport is 105 pixels high and row 3 spans pixels 90 to 119.
        user.G->setFixedHeight(user.G->height() - user.G->viewport()->height() + 3 * rowHeight + rowHeight / 2);
        QApplication::processEvents();
        const int edit = ScreenRightColumns().indexOf(QStringLiteral("CanEdit")) + 1;
        const int shown = user.G->viewport()->height();
        int half = -1;
        for (int row = 0; row < user.G->model().rowCount(); ++row) {
            const QRect cell = user.G->visualRect(user.G->model().index(row, edit));
            // The row whose cell starts inside the viewport but ends at or past its bottom edge is
            // the half-shown one.
            if (cell.top() < shown && cell.bottom() >= shown)
                half = row;
        }
        ASSERT_GE(half, 0) << "a row is half shown";
        // A row must exist after the half-shown one, so a scroll during the clicks would move a
        // different screen under the pointer and the check would catch it.
        ASSERT_LT(half + 1, user.G->model().rowCount());
        const QRect cell = user.G->visualRect(user.G->model().index(half, edit));
        // A point 3 pixels below the cell's top lies in the visible part; it is mapped to window
        // coordinates because the clicks go to the window handle.
        const QPoint where = user.G->viewport()->mapTo(&user, QPoint(cell.center().x(), cell.top() + 3));

        // Sending the clicks through the window handle routes them through the full event
        // delivery, as with a real pointer.
        QTest::mouseClick(user.windowHandle(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(user.windowHandle(), Qt::LeftButton, {}, where);
        QStringList expected = before;
        // After ':' come O, A, E and D, so offset 3 is the Edit letter of the half-shown row.
        QChar &editRight = expected[half][expected[half].indexOf(QLatin1Char(':')) + 3];
        editRight = editRight == QLatin1Char('E') ? QLatin1Char('-') : QLatin1Char('E');
        EXPECT_EQ(gridRights(user), expected);
        // Rejecting closes the dialog before the next layout direction builds a fresh editor.
        user.reject();
    }
}

TEST_F(GroupsUsers, TheExpiryDateShowsAsADateOrNothing)
{
    // Each case sets the Expires flag and the stored integer date; the editor shows the date
    // day/month/year only when Expires is 1, and otherwise shows empty text in a disabled box.
    for (const auto &[expires, date, shown] : {std::tuple{0, 0, ""}, std::tuple{1, 20261231, "31/12/2026"}}) {
        exec("UPDATE secUsers SET Expires = ?, Expire_date = ? WHERE User_id = 3", {expires, date});
        TUserDetails user(ServedData::ClerkId, 1, 0);
        user.show();
        EXPECT_EQ(user.xExpire_date->text(), QString::fromUtf8(shown));
        EXPECT_EQ(user.xExpire_date->isEnabled(), expires == 1);
    }
}

TEST_F(GroupsUsers, AChangedPasswordLogsInAndTheOldOneNoLonger)
{
    TUserDetails user(ServedData::ClerkId, 1, 0);
    user.show();
    // An existing user's password boxes open empty, so the stored password is never shown.
    EXPECT_TRUE(user.xUser_pass->text().isEmpty());
    EXPECT_TRUE(user.xpass->text().isEmpty());

    const struct {
        const char *password;
        const char *confirmation;
        const char *refusal;
    } refused[] = {{"new pass", "other pass", "Password not the same"},
                   {"", "new pass", "Password is empty"},
                   {"pass 密", "pass 密", "UrlEncode: character"}};
    for (const auto &attempt : refused) {
        user.xUser_pass->setText(QString::fromUtf8(attempt.password));
        user.xpass->setText(QString::fromUtf8(attempt.confirmation));
        const BoxSeen seen = AnswerBoxDuring([&] { QTest::mouseClick(user.Btn_OK, Qt::LeftButton); }, QStringLiteral("OK"));
        EXPECT_TRUE(seen.message.startsWith(QString::fromUtf8(attempt.refusal))) << seen.message.toStdString();
        // Cancelling drops the refused edit so the next attempt starts from the stored record.
        user.dbUser().cancel();
    }
    // The Clerk account still logs in with its old password, so no refused attempt was stored; the
    // test then logs back in as Admin before the save.
    EXPECT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword)) << "nothing was stored";
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword));

    user.xUser_pass->setText(QStringLiteral("كلمة سر"));
    user.xpass->setText(QStringLiteral("كلمة سر"));
    // A password with non-Latin letters is accepted and replaces the old one.
    const BoxSeen seen = AnswerBoxDuring([&] { user.btnSaveClick(); }, QStringLiteral("OK"));
    ASSERT_FALSE(seen.opened) << seen.message.toStdString();
    EXPECT_FALSE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
    EXPECT_TRUE(logIn(QStringLiteral("Clerk"), QStringLiteral("كلمة سر")));
}

TEST_F(GroupsUsers, EmptyPasswordBoxesKeepTheStoredPassword)
{
    TUserDetails user(ServedData::ClerkId, 1, 0);
    user.show();
    user.xPhone->setFocus();
    QTest::keyClicks(user.xPhone, QStringLiteral("0123"));
    EXPECT_FALSE(user.xExpire_date->isEnabled());
    // Ticking the expiry box enables the date box, which stays disabled while the box is unticked.
    QTest::mouseClick(user.xUserExpires, Qt::LeftButton, {}, user.xUserExpires->boxRect().center());
    EXPECT_TRUE(user.xExpire_date->isEnabled());
    // The calendar that opens from the date box's button is accepted as shown, which stores
    // today's date.
    ModalAnswer pick([](QWidget *calendar) { static_cast<QDialog *>(calendar)->accept(); });
    QTest::mouseClick(user.xExpire_date->findChild<QAbstractButton *>(), Qt::LeftButton);
    ASSERT_TRUE(pick.answered());
    const int today = TodayIntDate();
    EXPECT_EQ(user.dbUser().fieldByName("Expire_date").asInteger(), today);
    EXPECT_EQ(user.xExpire_date->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    const BoxSeen seen = AnswerBoxDuring([&] { user.btnSaveClick(); }, QStringLiteral("OK"));
    ASSERT_FALSE(seen.opened) << seen.message.toStdString();
    EXPECT_EQ(scalar("SELECT Phone FROM secUsers WHERE User_id = 3").toString(), "0123");
    EXPECT_EQ(scalar("SELECT Expires FROM secUsers WHERE User_id = 3").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Expire_date FROM secUsers WHERE User_id = 3").toInt(), today);
    // The password boxes were left empty, so the old password still logs in after the save.
    EXPECT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
}

// The rights that the server refuses to store are reported, and the dialog stays open for
// another try.
TEST_F(GroupsUsers, RightsThatTheServerRefusesKeepTheDialogOpen)
{
    ASSERT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
    // Granting CanEditPerm only in the client's copy of the user passes the editor's own checks,
    // so the refusal shown comes from the server.
    CurrentUser().secUser.CanEditPerm = true;
    TUserDetails user(ServedData::ClerkId, 1, 0);
    user.show();
    const BoxSeen seen = AnswerBoxDuring([&] { QTest::mouseClick(user.Btn_OK, Qt::LeftButton); }, QStringLiteral("OK"));
    EXPECT_EQ(seen.message, "You do not have permission to do this task");
    EXPECT_TRUE(user.isVisible());
    // A refused save leaves the dialog open and not accepted, so the administrator can try again.
    EXPECT_NE(user.result(), QDialog::Accepted);
}

TEST_F(GroupsUsers, ANewUserNeedsAPasswordAndAFreeName)
{
    TUserDetails user(0, 1, 63);
    user.show();
    const struct {
        const char *name;
        const char *password;
        const char *refusal;
    } cases[] = {{"", "pass", "Invalid user name"},
                 {"Newcomer", "", "Password is empty"},
                 {"clerk", "pass", "User name already exist"},
                 {"Administrators الإدارة", "pass", "User name already exist"}};
    for (const auto &attempt : cases) {
        // Both the dataset field and the edit box get the name, so the check sees the same value
        // whichever one Save reads.
        user.dbUser().fieldByName("User_name").setAsString(QString::fromUtf8(attempt.name));
        user.xUser_name->setText(QString::fromUtf8(attempt.name));
        user.xUser_pass->setText(QString::fromUtf8(attempt.password));
        user.xpass->setText(QString::fromUtf8(attempt.password));
        const BoxSeen seen = AnswerBoxDuring([&] { user.btnSaveClick(); }, QStringLiteral("OK"));
        EXPECT_EQ(seen.message, attempt.refusal) << attempt.name;
    }
    // The row count is unchanged, so no refused attempt inserted a user.
    EXPECT_EQ(scalar("SELECT count(*) FROM secUsers").toInt(), 3);
}

TEST_F(GroupsUsers, SavingAGroupHandsItsFlagsToItsUsers)
{
    // The user starts with features different from the group's, so the check shows that the
    // group's save overwrote them.
    exec("UPDATE secUsers SET Features = 4095 WHERE User_id = 3");
    TGroupDetails group(1);
    group.show();
    clickBox(flagBox(&group, QStringLiteral("xGDeleteUser")));
    const BoxSeen seen = AnswerBoxDuring([&] { group.btnSaveClick(); }, QStringLiteral("OK"));
    ASSERT_FALSE(seen.opened) << seen.message.toStdString();
    EXPECT_EQ(scalar("SELECT Features FROM secUsers WHERE User_id = 1").toInt(), 63 & ~8);
    EXPECT_EQ(scalar("SELECT Features FROM secUsers WHERE User_id = 3").toInt(), 63 & ~8);
}

// The editor shows six flags; a group saved as it opened holds those six and no other bit, in
// its row and in the account the server made.
TEST_F(GroupsUsers, ANewGroupSavedUnchangedHoldsTheSixFlagsItShows)
{
    TGroupDetails group(0);
    group.show();
    typeInto(group.xUser_name, QStringLiteral("Reception"));
    // The button is clicked directly, with no box answered, because a valid new group saves
    // without any message.
    QTest::mouseClick(group.btnSave, Qt::LeftButton);
    EXPECT_EQ(group.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT Features FROM secUsers WHERE User_name = 'Reception'").toInt(), 63);
    QString accountText;
    QString screensText;
    session->userSecurity().GetUserInfo(group.GroupId(), accountText, screensText);
    // The server's account text decodes to the id, the name, a 0 and six TRUE values, one for each
    // flag the editor shows.
    EXPECT_EQ(DecodeUrlLetterPairs(accountText), QStringLiteral("%1|Reception|0|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE").arg(group.GroupId()));
}

TEST_F(GroupsUsers, AGroupNeedsAFreeName)
{
    TGroupDetails group(0);
    group.show();
    // A name of spaces only is refused as invalid, and an existing user's name as taken.
    for (const auto &[name, refusal] : {std::pair{"   ", "Invalid group name"}, std::pair{"Clerk", "Group name already Exist"}}) {
        group.xUser_name->setText(QString::fromUtf8(name));
        group.dbGr().fieldByName("User_name").setAsString(QString::fromUtf8(name));
        const BoxSeen seen = AnswerBoxDuring([&] { group.btnSaveClick(); }, QStringLiteral("OK"));
        EXPECT_EQ(seen.message, refusal) << name;
    }
    EXPECT_NE(group.result(), QDialog::Accepted);
}

TEST_F(GroupsUsers, WithoutEditPermissionsTheFlagsCannotChange)
{
    // Logged in as Clerk, the editor refuses flag changes; the box keeps its state and Save is
    // refused as well.
    ASSERT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
    TGroupDetails group(1);
    group.show();
    Tx11dbCheckBox *box = flagBox(&group, QStringLiteral("xGGAdd"));
    ASSERT_TRUE(box->Checked());
    const BoxSeen seen = AnswerBoxDuring([&] { clickBox(box); }, QStringLiteral("OK"));
    EXPECT_EQ(seen.message, "You have no premission to do this task");
    EXPECT_TRUE(box->Checked());
    const BoxSeen save = AnswerBoxDuring([&] { group.btnSaveClick(); }, QStringLiteral("OK"));
    EXPECT_EQ(save.message, "You have no premission to do this task");
}

TEST_F(GroupsUsers, AnExistingUsersGridListsItsStoredRightsThenTheScreensRegisteredSince)
{
    // A stored row with Features 1 makes Orders_List the first grid row with CanOperate on and
    // CanAdd off.
    exec("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'Orders_List', 1)");
    TUserDetails user(ServedData::ClerkId, 1, 0);
    user.show();
    EXPECT_EQ(user.lbgroupName->caption(), "Administrators الإدارة");
    EXPECT_EQ(user.xUser_name->maxLength(), 50) << "names are limited to their column";
    DataSet &grid = user.dbScrPerm();
    ASSERT_EQ(grid.recordCount(), TestScreenKeys().size());
    grid.first();
    EXPECT_EQ(grid.fieldByName("Sec_name").asString(), "Orders_List");
    EXPECT_TRUE(grid.fieldByName("CanOperate").asBoolean());
    EXPECT_FALSE(grid.fieldByName("CanAdd").asBoolean());
    // Screens with no stored row follow it in the grid and start with every right allowed.
    for (grid.next(); !grid.eof(); grid.next())
        EXPECT_TRUE(grid.fieldByName("CanAdd").asBoolean()) << "a screen without stored rights is allowed";

    grid.first();
    user.G->setFocus();
    // Space toggles the cell of the selected column: in column 0 CanAdd stays off, and in column 2
    // it turns on.
    for (const auto &[column, added] : {std::pair{0, false}, std::pair{2, true}}) {
        user.G->setSelectedIndex(column);
        QTest::keyClick(user.G, Qt::Key_Space);
        EXPECT_EQ(grid.fieldByName("CanAdd").asBoolean(), added) << "Space in column " << column;
    }
}

TEST_F(GroupsUsers, OpenersNeedTheOpenRight)
{
    // The three admin screens are listed with their first flag false and the other three true, and
    // both editors and the screen must then refuse to open.
    PermissionList().clear();
    for (const QString &key : {QStringLiteral("Group_Sec"), QStringLiteral("Group_Details"), QStringLiteral("User_Details")})
        PermissionList().append({key, key, key, false, true, true, true});
    // Any dialog that did open would be rejected and counted; answered staying false shows that
    // none opened.
    ModalAnswer answer([](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
    EXPECT_FALSE(EditGroup(0));
    EXPECT_FALSE(EditUser(0, 1, 63));
    OpenGroupsUsersSec();
    EXPECT_FALSE(answer.answered());
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TGroupsUsersSec *>(window), nullptr);
}

TEST_F(GroupsUsers, EscapeClosesTheEditorsAndTheScreen)
{
    TGroupDetails group(1);
    group.show();
    group.xUser_name->setFocus();
    QTest::keyClick(group.xUser_name, Qt::Key_Escape);
    EXPECT_FALSE(group.isVisible());
    EXPECT_EQ(group.result(), mrCancel);

    // The screen is created with new and never deleted by the test; the QPointer turning null
    // shows that Escape closed and destroyed it.
    QPointer<TGroupsUsersSec> screen = new TGroupsUsersSec;
    screen->show();
    screen->Tree->setFocus();
    QTest::keyClick(screen->Tree, Qt::Key_Escape);
    // The wait allows for deletion that happens in a later pass of the event loop.
    QTRY_VERIFY(screen.isNull());
}

// Gives each test a shown TGroupsUsersSec whose group dataset is already open.
class GroupsUsersScreen : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        screen = std::make_unique<TGroupsUsersSec>();
        screen->show();
        ASSERT_TRUE(screen->dbGr().isActive());
    }

    void TearDown() override
    {
        // The screen is destroyed before the fixture's teardown runs.
        screen.reset();
        AdminFixture::TearDown();
    }

    // A failed ASSERT here ends only this helper, not the calling test.
    void select(int userId) { ASSERT_TRUE(screen->Tree->SelectNodeByData(userId)); }

    std::unique_ptr<TGroupsUsersSec> screen;
};

TEST_F(GroupsUsersScreen, TheTreeHoldsGroupsWithTheirUsers)
{
    ASSERT_EQ(screen->Tree->topLevelItemCount(), 1);
    QTreeWidgetItem *group = screen->Tree->topLevelItem(0);
    EXPECT_EQ(group->text(0), "Administrators الإدارة");
    EXPECT_EQ(group->childCount(), 2);
}

TEST_F(GroupsUsersScreen, TheTaskMenuFitsTheSelectedRow)
{
    screen->Tree->clearSelection();
    // With nothing selected, preparing the menu shows a message and aborts.
    const BoxSeen none = AnswerBoxDuring([&] { screen->PrepareTaskMenu(); }, QStringLiteral("OK"));
    EXPECT_EQ(none.message, "Please select user or group first.");
    EXPECT_TRUE(none.aborted);

    select(1);
    screen->PrepareTaskMenu();
    EXPECT_EQ(screen->mAddgroup->text(), "Add group");
    EXPECT_TRUE(screen->mAddgroup->isVisible());
    EXPECT_TRUE(screen->mAdduser->isVisible());
    EXPECT_FALSE(screen->mLog->isVisible());

    // For a user row, the group-only items hide and Delete and the log item show.
    select(ServedData::ClerkId);
    screen->PrepareTaskMenu();
    EXPECT_FALSE(screen->mAddgroup->isVisible());
    EXPECT_FALSE(screen->mAdduser->isVisible());
    EXPECT_TRUE(screen->mDelete->isVisible());
    EXPECT_TRUE(screen->mLog->isVisible());

    // The log item also depends on the logged-in user's CanViewUserLog flag.
    CurrentUser().secUser.CanViewUserLog = false;
    screen->PrepareTaskMenu();
    EXPECT_FALSE(screen->mLog->isVisible());
}

TEST_F(GroupsUsersScreen, DeletingAUserRemovesItsRowAndItsRights)
{
    // A stored rights row is added so the test can show that the deletion removes it along with
    // the user.
    exec("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'Orders_List', 15)");
    select(ServedData::ClerkId);
    const BoxSeen seen = AnswerBoxDuring([&] { screen->mDeleteClick(); }, QStringLiteral("Yes"));
    EXPECT_TRUE(seen.message.startsWith("This record will be deleted : \nClerk")) << seen.message.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM secUsers WHERE User_id = 3").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM secUsersList WHERE User_id = 3").toInt(), 0);
    // The group had two users, so one child is left after the Clerk row goes.
    EXPECT_EQ(screen->Tree->topLevelItem(0)->childCount(), 1);
}

TEST_F(GroupsUsersScreen, DeletionsThatWouldLeaveNobodyInChargeAreRefused)
{
    const struct {
        int selected;
        QString refusal;
    } cases[] = {{1, QStringLiteral("This Group contain groups or users")},
                 {ServedData::AdminId, LastPermissionsEditorRefusal().english}};
    for (const auto &attempt : cases) {
        select(attempt.selected);
        const BoxSeen seen = AnswerBoxDuring([&] { screen->mDeleteClick(); }, QStringLiteral("OK"));
        EXPECT_EQ(seen.message, attempt.refusal);
        EXPECT_EQ(scalar("SELECT count(*) FROM secUsers WHERE User_id = ?", {attempt.selected}).toInt(), 1);
    }

    // Once Clerk holds these features, deleting Admin reaches the confirmation; answering No keeps
    // the row.
    exec("UPDATE secUsers SET Features = 16 WHERE User_id = 3");
    select(ServedData::AdminId);
    const BoxSeen seen = AnswerBoxDuring([&] { screen->mDeleteClick(); }, QStringLiteral("No"));
    EXPECT_TRUE(seen.message.startsWith("This record will be deleted")) << "another user can edit permissions";
    EXPECT_EQ(scalar("SELECT count(*) FROM secUsers WHERE User_id = 2").toInt(), 1);
}

TEST_F(GroupsUsersScreen, TheServerRefusesToDeleteTheLastUser)
{
    // The session's account is left the only user, with the rights to delete users and groups
    // but not the right to edit permissions that would keep it as the last administrator: the
    // clerk's account is turned into a group. (A session whose own account may no longer log in
    // ends, so the last user is the session's.)
    exec("UPDATE secUsers SET Features = 10 WHERE User_id = 2");
    exec("UPDATE secUsers SET Parent_id = 0 WHERE User_id = 3");
    // Parent_id 0 puts the row at the top level, so it appears as an empty group next to the
    // clerk's account, which was turned into a group.
    exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (4, 0, 'Empty', 4095)");
    // The tree is reloaded because the rows were changed in the database behind the open screen.
    screen->ReloadTree();
    select(ServedData::AdminId);
    const BoxSeen last = AnswerBoxDuring([&] { screen->mDeleteClick(); }, QStringLiteral("OK"));
    EXPECT_EQ(last.message, "You can't delete this record it has related data");

    select(4);
    const BoxSeen empty = AnswerBoxDuring([&] { screen->mDeleteClick(); }, QStringLiteral("Yes"));
    EXPECT_TRUE(empty.message.startsWith("This record will be deleted"));
    EXPECT_EQ(scalar("SELECT count(*) FROM secUsers WHERE User_id = 4").toInt(), 0);
}

TEST_F(GroupsUsersScreen, ActionsNeedTheLoggedInUsersFlags)
{
    // Resetting to default privileges and then granting only CanAddUser leaves adding groups,
    // deleting and modifying refused.
    CurrentUser().secUser = TzSecUsersPreviliges();
    CurrentUser().secUser.CanAddUser = true;
    select(1);
    const struct {
        void (TGroupsUsersSec::*action)();
        const char *refusal;
    } cases[] = {{&TGroupsUsersSec::mAddgroupClick, "You don't have permission to do this task"},
                 {&TGroupsUsersSec::mDeleteClick, "You don't have permission to do this task"},
                 {&TGroupsUsersSec::mModifyClick, "You have no premission to do this task"}};
    for (const auto &attempt : cases) {
        // Each action is called through its member pointer on the fixture's screen; every refusal
        // must also abort the action.
        const BoxSeen seen = AnswerBoxDuring([&] { (screen.get()->*attempt.action)(); }, QStringLiteral("OK"));
        EXPECT_EQ(seen.message, attempt.refusal);
        EXPECT_TRUE(seen.aborted);
    }
}

TEST_F(GroupsUsersScreen, AddUserOpensTheEditorForTheSelectedGroup)
{
    select(1);
    // The value stays -1 if no user editor opens.
    int groupShown = -1;
    ModalAnswer answer([&](QWidget *box) {
        if (auto *editor = qobject_cast<TUserDetails *>(box)) {
            groupShown = editor->dbUser().fieldByName("Parent_id").asInteger();
            // Cancelling ends the modal editor so that mAdduserClick returns and the test can go
            // on.
            editor->btnCancelClick();
        }
    });
    screen->mAdduserClick();
    EXPECT_EQ(groupShown, 1);
}

} // namespace
