/*
 * Tests ActivateFormIfOpen and AppHasComponent, which look up open windows by object name with
 * case ignored. The fixture builds a main window whose MDI area holds two subwindows wrapping
 * widgets named Orders_List and Centers_List. It shows the window and makes Centers_List active,
 * so each test can see whether activation moved away from it.
 */
#include "foundation/uiutils/FormActivation.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

class ActivateFormIfOpenTest : public ::testing::Test
{
protected:
    ActivateFormIfOpenTest()
    {
        window.setCentralWidget(area);
        orders = addScreen("Orders_List");
        centers = addScreen("Centers_List");
        window.show();
        area->setActiveSubWindow(centers);
    }

    QMdiSubWindow *addScreen(const QString &name)
    {
        auto *screen = new QWidget;
        screen->setObjectName(name);
        QMdiSubWindow *sub = area->addSubWindow(screen);
        sub->show();
        return sub;
    }

    QMainWindow window;
    // setCentralWidget hands this to the main window, which deletes it.
    QMdiArea *area = new QMdiArea;
    QMdiSubWindow *orders = nullptr;
    QMdiSubWindow *centers = nullptr;
};

TEST_F(ActivateFormIfOpenTest, BringsAnOpenSubWindowForwardByNameIgnoringCase)
{
    ASSERT_EQ(area->activeSubWindow(), centers);
    EXPECT_TRUE(ActivateFormIfOpen("ORDERS_list"));
    EXPECT_EQ(area->activeSubWindow(), orders);

    // A minimized subwindow is both activated and restored.
    orders->showMinimized();
    area->setActiveSubWindow(centers);
    EXPECT_TRUE(ActivateFormIfOpen("Orders_List"));
    EXPECT_EQ(area->activeSubWindow(), orders);
    EXPECT_FALSE(orders->isMinimized());
}

TEST_F(ActivateFormIfOpenTest, FindsTopLevelWindowsAndNothingElse)
{
    // A parentless widget that was never shown still counts as a top-level window, and activating
    // it shows it.
    QWidget login;
    login.setObjectName("frmLogin");
    EXPECT_TRUE(ActivateFormIfOpen("FRMLOGIN"));
    EXPECT_TRUE(login.isVisible());

    EXPECT_FALSE(ActivateFormIfOpen("Doctors_List"));
    // The whole name must match: "Orders" does not find Orders_List.
    EXPECT_FALSE(ActivateFormIfOpen("Orders"));
    // Many widgets have no name; a blank name must not pick one of them.
    EXPECT_FALSE(ActivateFormIfOpen(""));
    EXPECT_EQ(area->activeSubWindow(), centers);
}

TEST_F(ActivateFormIfOpenTest, OpenScreensAreFoundByNameIgnoringCase)
{
    EXPECT_TRUE(AppHasComponent("CENTERS_LIST"));
    EXPECT_FALSE(AppHasComponent("Centers"));
}

} // namespace
