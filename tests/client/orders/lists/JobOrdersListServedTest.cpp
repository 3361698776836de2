/*
 * Tests the job-orders launcher screen in a main window's MDI area. The tests check that each list
 * button opens its list once, in button order, and that reopening the launcher brings the existing
 * one forward, where Esc closes it. They also check that refused screen rights block opening
 * without a message, and that screenshots in both languages show every caption in full. The
 * fixture opens the launcher through OpenLauncher and then finds it in the area by object name.
 * screens() lists the area's sub-windows by object name, so tests compare open screens as string
 * lists.
 */
#include "client/orders/lists/JobOrders_List.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QMdiSubWindow>
#include <QTest>

namespace {

class JobOrdersList : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The windows open as a new user first sees them, whatever placements other tests saved.
        InitProgramPaths(programFolder.filePath("DravenorClient"));
    }

    void TearDown() override
    {
        // Each sub-window is deleted so the next test starts with an empty area. The layout
        // direction is application-wide state, so it is put back to left-to-right.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // The object names of the screens in the main window's area, in the order they opened.
    QStringList screens() const
    {
        QStringList names;
        for (QMdiSubWindow *frame : main.area->subWindowList())
            names << frame->widget()->objectName();
        return names;
    }

    TLauncherForm *open()
    {
        OpenLauncher(JobOrdersListDesign());
        QApplication::processEvents();
        return OpenScreen<TLauncherForm>(*main.area, QStringLiteral("JobOrdersList"));
    }

    // Takes a screen's right away from the administrator, who otherwise has every right.
    static void refuse(const QString &screenKey)
    {
        TzSecUsersFormPreviliges refused;
        refused.ScreenKey = screenKey;
        PermissionList().append(refused);
    }

    TempFolder programFolder;
    ScreensWindow main;
};

TEST_F(JobOrdersList, EachButtonOpensItsListOnce)
{
    TLauncherForm *launcher = open();
    ASSERT_NE(launcher, nullptr);
    // The expected size is taken from the parent frame, not from the launcher widget.
    EXPECT_EQ(launcher->parentWidget()->size(), QSize(546, 290)) << "the size includes the frame";
    const QStringList lists = {"ApprovalOrdersList", "ModelOrdersList", "CADCAMOrdersList", "WaxOrdersList",
                               "MetalOrdersList",    "ExpressOrdersList", "Wax2OrdersList",  "Empress2OrdersList",
                               "Ceramic1OrdersList", "HoldedOrdersList"};
    ASSERT_EQ(launcher->listButtons().size(), lists.size());
    for (Tx11SpeedButton *button : launcher->listButtons()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(launcher->rect().contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(screens(), QStringList{"JobOrdersList"} + lists) << "each list opens once, in the buttons' order";

    // Opening again while the launcher is open must reuse its sub-window.
    OpenLauncher(JobOrdersListDesign());
    QApplication::processEvents();
    EXPECT_EQ(screens().count("JobOrdersList"), 1) << "an open launcher is brought forward";
    EXPECT_EQ(main.area->activeSubWindow()->widget(), launcher);

    // The key goes where the focus went when the launcher came forward.
    QWidget *focus = main.window.focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == launcher || launcher->isAncestorOf(focus)) << focus->metaObject()->className();
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    // Deferred deletions are flushed so that a screen closed with deleteLater leaves the
    // sub-window list before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screens().contains("JobOrdersList")) << "Esc closes the launcher";
}

TEST_F(JobOrdersList, OpensOnlyWhatTheUserMayOpen)
{
    refuse("ModelOrders_List");
    TLauncherForm *launcher = open();
    ASSERT_NE(launcher, nullptr);
    ModalAnswer anyBox([](QWidget *) {});
    QTest::mouseClick(launcher->findChild<Tx11SpeedButton *>("btnModelOrder"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(screens(), QStringList{"JobOrdersList"}) << "no list without its Open right";
    EXPECT_FALSE(anyBox.answered()) << "and no message";
    delete main.area->subWindowList().first();

    // With the launcher's own key refused, open() must return nullptr and add nothing.
    refuse("JobOrders_List");
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(screens().isEmpty());
}

TEST_F(JobOrdersList, WritesScreenshotsInBothLanguagesWithEveryCaptionInFull)
{
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    // This lambda runs once per language. Each button's width must reach its size hint, or its
    // caption would be cut off. The launcher, which may be null, is returned as the widget to
    // capture.
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("JobOrders_List"), [this]() -> QWidget * {
        TLauncherForm *launcher = open();
        if (launcher) {
            for (const Tx11SpeedButton *button : launcher->listButtons())
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        return launcher;
    });
}

} // namespace
