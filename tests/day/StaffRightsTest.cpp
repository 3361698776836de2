/*
 * Tests the staff's rights against the running server through the groups and users screen.
 * AdministratorSetsUpARole has the administrator create the reception's group and user on an
 * administrator-only laboratory, with a ModalAnswer handing each editor box to fillEditor. It then
 * compares the stored accounts, without their ids, with those of a seeded laboratory. StaffRights
 * checks that each role's controls open a screen or open nothing, and that the reception's New
 * buttons open list dialogs. Each case logs in through a Workstation and reads what was stored
 * beside the screens.
 */
#include "client/core/admin/AdminForms.h"
#include "client/core/admin/Group_Details.h"
#include "client/core/admin/Group_Sec.h"
#include "client/core/admin/User_Details.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbTreeView.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "tests/day/DayStaff.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"
#include "tests/support/ModalBoxes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Admin = QStringLiteral("Admin");

// Key by key, with the text of each key, so that Arabic letters are typed as well.
void typeInto(QWidget *edit, const QString &text)
{
    // Focus is set first so that the key events reach this edit.
    edit->setFocus();
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

void clickBox(Tx11dbCheckBox *box)
{
    // Clicks the centre of the box itself, so the click lands on the check box rather than
    // elsewhere on the widget.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
}

// The administrator's task: the task button, then the item of its menu.
void chooseTask(TGroupsUsersSec &screen, QAction *task)
{
    QTest::mouseClick(screen.btnTask, Qt::LeftButton);
    // The menu must be showing before one of its items can be clicked at its place.
    ASSERT_TRUE(screen.TaskM->isVisible());
    QTest::mouseClick(screen.TaskM, Qt::LeftButton, {}, screen.TaskM->actionGeometry(task).center());
}

void selectAccount(TGroupsUsersSec &screen, const QString &name)
{
    const QList<QTreeWidgetItem *> found = screen.Tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // Exactly one node must match anywhere in the tree, or the test stops with the name it looked
    // for.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    screen.Tree->scrollToItem(found.first());
    QTest::mouseClick(screen.Tree->viewport(), Qt::LeftButton, {}, screen.Tree->visualItemRect(found.first()).center());
}

// Clicks the grid's cell of the screen and right, then Space, as the administrator toggles it.
void toggleRight(TUserDetails &editor, const QString &screenKey, int rightColumn)
{
    // Locating the screen's record in the rights data set gives the grid row, because recNo is
    // 1-based: record 3 is model row 2.
    DataSet &rights = editor.dbScrPerm();
    ASSERT_TRUE(rights.locate(QStringLiteral("Sec_name"), screenKey)) << screenKey.toStdString();
    const QModelIndex cell = editor.G->model().index(rights.recNo() - 1, rightColumn);
    editor.G->scrollTo(cell);
    QTest::mouseClick(editor.G->viewport(), Qt::LeftButton, {}, editor.G->visualRect(cell).center());
    QTest::keyClick(editor.G, Qt::Key_Space);
}

// What an account is, without its ids: the account, the name of its group and its screen rows.
QStringList accountRows(const DayLaboratory &lab, const QString &name)
{
    // Only whether a password is stored is compared, not the stored text, and the group is
    // compared by name through the self-join.
    QStringList rows = lab.storedRows(QStringLiteral("SELECT a.User_name, g.User_name, a.Features, a.Expires, "
                                                     "a.Expire_date, a.Expired, a.Phone, "
                                                     "a.Email, a.User_pass IS NOT NULL FROM secUsers a LEFT JOIN "
                                                     "secUsers g ON g.User_id = a.Parent_id "
                                                     "WHERE a.User_name = ?1"),
                                      {name});
    // Ordered by Sec_ID, so the two laboratories' screen rows are compared position by position.
    rows << lab.storedRows(QStringLiteral("SELECT Sec_ID, Sec_name, Features FROM secUsersList WHERE User_id = "
                                          "(SELECT User_id FROM secUsers WHERE User_name = ?1) ORDER BY Sec_ID"),
                           {name});
    return rows;
}

// The editors as the administrator fills them in: the group without administration rights, the
// user with a password and every right on the role's screens only. Any other box is noted.
void fillEditor(Workstation &desk, QWidget *box, const StaffGroup &group, const StaffMember &member,
                QStringList &unexpected)
{
    // The box that opened is told apart by its type; a group editor and a user editor are filled,
    // and any other box is recorded.
    if (auto *editor = qobject_cast<TGroupDetails *>(box)) {
        typeInto(editor->xUser_name, QString::fromUtf8(group.name));
        // Each flag box is clicked once.
        for (Tx11dbCheckBox *flag : editor->flags().flagBoxes())
            clickBox(flag);
        desk.shootDialog(QStringLiteral("02-group-details"), editor);
        QTest::mouseClick(editor->btnSave, Qt::LeftButton);
    } else if (auto *editor = qobject_cast<TUserDetails *>(box)) {
        typeInto(editor->xUser_name, QString::fromUtf8(member.name));
        typeInto(editor->xUser_pass, DayStaff::Password);
        typeInto(editor->xpass, DayStaff::Password);
        // Twice each: every screen's right set, then cleared.
        for (Tx11dbCheckBox *all : editor->flags().allBoxes()) {
            clickBox(all);
            clickBox(all);
        }
        // Columns 1 to 4 are the four rights, so a role with three screens gets twelve toggles.
        for (const QString &key : group.screens) {
            for (int right = 1; right <= 4; ++right)
                toggleRight(*editor, key, right);
        }
        desk.shootDialog(QStringLiteral("03-user-rights"), editor);
        QTest::mouseClick(editor->btnSave, Qt::LeftButton);
    } else {
        // Recording the box's message lets the test fail showing which box appeared.
        unexpected << BoxMessage(box);
    }
}

class AdministratorSetsUpARole : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    // Tcp runs in English and Http in Arabic, so both transports and both languages are covered.
    static Workstation::Language language()
    {
        return GetParam() == RemoteTransport::Tcp ? Workstation::Language::English : Workstation::Language::Arabic;
    }

    // The seeded laboratory is only a reference to compare against; the desk connects to the
    // administrator-only one.
    DayLaboratory seeded;
    DayLaboratory lab{DayLaboratory::Staffing::AdministratorOnly};
    Workstation desk{lab, GetParam(), language()};
};

// The reception's group and user made through the groups and users screen and its editors are
// stored as the laboratory's staff is seeded: the seeded staff is what an administrator makes.
TEST_P(AdministratorSetsUpARole, TheStoredAccountsEqualTheSeededOnes)
{
    const StaffMember &member = DayStaff::Member(QStringLiteral("Reem"));
    const StaffGroup &group = DayStaff::GroupOf(member);
    const QString groupName = QString::fromUtf8(group.name);
    const QString userName = QString::fromUtf8(member.name);
    desk.logIn(Admin, ServerProcess::AdminPassword);
    desk.click(QStringLiteral("Usersandsecurity1"));
    TGroupsUsersSec *screen = desk.screen<TGroupsUsersSec>();
    ASSERT_NE(screen, nullptr);

    QStringList unexpected;
    {
        // The answer handles every modal box until the end of this scope, which closes before
        // unexpected is checked.
        ModalAnswer answer([&](QWidget *box) { fillEditor(desk, box, group, member, unexpected); });
        // The new group is added with the administrators' node selected; the new user is added
        // with the new group selected, so it is placed under that group.
        selectAccount(*screen, QStringLiteral("Administrators الإدارة"));
        desk.shoot(QStringLiteral("01-groups-and-users"));
        chooseTask(*screen, screen->mAddgroup);
        selectAccount(*screen, groupName);
        chooseTask(*screen, screen->mAdduser);
        selectAccount(*screen, userName);
        desk.shoot(QStringLiteral("04-the-staff"));
    }
    EXPECT_EQ(unexpected, QStringList());

    EXPECT_EQ(accountRows(lab, groupName), accountRows(seeded, groupName));
    const QStringList made = accountRows(lab, userName);
    // One account row plus one row for each registered screen.
    EXPECT_EQ(made.size(), 1 + DayStaff::ScreenRights(group.screens).size());
    EXPECT_EQ(made, accountRows(seeded, userName));
    // Logging in with the typed password shows it was stored so that it matches.
    EXPECT_NO_THROW(desk.logIn(userName, DayStaff::Password));
}

INSTANTIATE_TEST_SUITE_P(Transports, AdministratorSetsUpARole,
                         ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

// Each role's user opens the screens of the role from the bars and menus; another role's
// entries open nothing (the holded orders' entry says so in a box).
TEST(StaffRights, EachDeskOpensItsOwnScreensAndNoOtherRolesScreens)
{
    struct Entry {
        const char *user;
        const char *control;
        bool opens;
    };
    const Entry entries[] = {
        {"Reem", "btnNewOrder", true},        {"Reem", "mActions", true},
        {"Reem", "btnHoldedOrders", true},    {"Reem", "btnModelOrders", false},
        {"Reem", "btnDeliveryOrders", false}, {"Reem", "nCashBook", false},
        {"Reem", "Usersandsecurity1", false}, {"Tariq", "btnModelOrders", true},
        {"Tariq", "btnCeramicOrders", true},  {"Tariq", "btnJobOrder", true},
        {"Tariq", "btnNewOrder", false},      {"Tariq", "btnDeliveryOrders", false},
        {"Omar", "btnWaxing1Orders", true},   {"Omar", "btnSearchOrders", true},
        {"Omar", "nCustomers", false},        {"Huda", "btnDeliveryOrders", true},
        {"Huda", "nCashBook", true},          {"Huda", "nCustomers", true},
        {"Huda", "btnReports", true},         {"Huda", "btnNewOrder", false},
        {"Huda", "btnModelOrders", false},    {"Huda", "btnHoldedOrders", false},
    };
    DayLaboratory lab;
    Workstation desk(lab, RemoteTransport::Tcp, Workstation::Language::English);
    for (const Entry &entry : entries) {
        SCOPED_TRACE(std::string(entry.user) + " " + entry.control);
        // Entries are grouped by user, so each user logs in once and keeps the session for their
        // following entries.
        if (CurrentUser().User_name != QLatin1String(entry.user))
            desk.logIn(QString::fromUtf8(entry.user), DayStaff::Password);
        QStringList boxes;
        ModalAnswer answer([&boxes](QWidget *box) { boxes << BoxMessage(box); });
        desk.click(QString::fromUtf8(entry.control));
        // A control that opens its screen leaves exactly one subwindow; a denied control leaves
        // none.
        EXPECT_EQ(desk.area()->subWindowList().size(), entry.opens ? 1 : 0);
        // Only a denied btnHoldedOrders shows the permission box; every other entry must show no
        // box at all.
        if (entry.opens || QLatin1String(entry.control) != QLatin1String("btnHoldedOrders"))
            EXPECT_EQ(boxes, QStringList());
        else
            EXPECT_EQ(boxes, QStringList{QStringLiteral("You do not have permission to do this task")});
        // Screens are closed so that the next entry starts counting from zero subwindows.
        desk.closeScreens();
    }
}

// The reception's role holds the lists behind the New buttons of New Order: the button opens the
// list's dialog for Reem.
TEST(StaffRights, TheReceptionsNewButtonsOpenTheirLists)
{
    DayLaboratory lab;
    Workstation desk(lab, RemoteTransport::Tcp, Workstation::Language::English);
    desk.logIn(QStringLiteral("Reem"), DayStaff::Password);
    desk.click(QStringLiteral("btnNewOrder"));
    ASSERT_EQ(desk.area()->subWindowList().size(), 1);
    QWidget *screen = desk.area()->subWindowList().first()->widget();
    for (const char *button : {"btnNewCenter", "btnNewDriver"}) {
        SCOPED_TRACE(button);
        QStringList opened;
        // Each dialog is recorded by name and closed, so the click returns and the next button can
        // be tried.
        ModalAnswer answer([&opened](QWidget *box) {
            opened << box->objectName();
            box->close();
        });
        auto *control = screen->findChild<QAbstractButton *>(QLatin1String(button));
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(opened.size(), 1);
        // The opened dialog's name must end in "List", showing the button opened a list's dialog.
        EXPECT_TRUE(opened.value(0).endsWith(QLatin1String("List"))) << opened.join(' ').toStdString();
    }
    desk.closeScreens();
}

} // namespace
