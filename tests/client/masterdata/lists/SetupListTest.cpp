/*
 * Tests the setup launcher, which opens the reference lists. It checks the order and fit of the
 * launcher's buttons, that every click opens a new list window inside the main window's screens
 * area, that a refused right stops a window without any message, and it saves screenshots in both
 * layout directions. The SetupList fixture extends AdminFixture. It points the program paths at a
 * fresh temporary folder and restores left-to-right layout on teardown, because the screenshot
 * test changes the direction for the whole application. Refusals go into the permission list and
 * apply to every opening that follows in the same test.
 */
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "client/masterdata/lists/ReferenceListForm.h"
#include "client/masterdata/lists/Setup_List.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>

#include <iostream>

namespace {

// The screens that the openers put into the main window's area.
QList<QWidget *> Screens(const ScreensWindow &main)
{
    QList<QWidget *> shown;
    // subWindowList returns frames in creation order by default. Each frame's widget is the screen
    // itself, so callers can qobject_cast it to a form type.
    for (QMdiSubWindow *frame : main.area->subWindowList())
        shown.append(frame->widget());
    return shown;
}

class SetupList : public AdminFixture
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
        // Resets the application-wide direction before the base teardown. The screenshot test ends
        // on its right-to-left pass, and later tests would otherwise inherit that direction.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // Takes a screen's right away from the administrator, who otherwise has every right.
    static void refuse(const QString &screenKey)
    {
        TzSecUsersFormPreviliges refused;
        refused.ScreenKey = screenKey;
        // Only the key is filled in. The test below relies on this entry alone to withhold the
        // screen's Open right, both for a launcher button and for OpenLauncher.
        PermissionList().append(refused);
    }

    // The folder lives as long as the fixture, so the program paths set in SetUp stay valid for
    // the whole test.
    TempFolder programFolder;
};

TEST_F(SetupList, OpensItsListsEachTimeAndOnlyThoseTheUserMayOpen)
{
    // ScreensWindow supplies the area that the openers put screens into. After opening, the
    // launcher must be the area's only sub-window.
    ScreensWindow main;
    OpenLauncher(SetupListDesign());
    ASSERT_EQ(main.area->subWindowList().size(), 1);
    QMdiSubWindow *frame = main.area->subWindowList().first();
    auto *launcher = qobject_cast<TLauncherForm *>(frame->widget());
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->objectName(), "SetupList");
    // The size is read from the sub-window rather than the launcher widget, so the 570 by 424
    // includes the title bar and borders.
    EXPECT_EQ(frame->size(), QSize(570, 424)) << "the size includes the frame";
    QStringList order;
    for (const Tx11SpeedButton *button : launcher->listButtons())
        order << button->objectName();
    // All 17 names are compared in exact order, spellings included, so renaming or reordering any
    // button fails here.
    EXPECT_EQ(order, QStringList({"btnMaterilas", "btnLabProcs", "btnLabTestTypes", "btnPrepareColors", "btnCeramiColors",
                                  "btnUnits", "btnWorkTypes", "btnTeeth", "btnTeethDescrition", "btnAbutmentTypes",
                                  "btnPrimaryMaterials", "btnContactPoints", "btnSaddleRelations", "btnCorresRelations",
                                  "btnInternalColors", "btnGumColors", "btnImplantSys"}));
    // No button may reach outside the launcher's own rectangle, which would clip it at the form's
    // size.
    for (const Tx11SpeedButton *button : launcher->listButtons())
        EXPECT_TRUE(launcher->rect().contains(button->geometry())) << button->objectName().toStdString();

    auto *units = launcher->findChild<Tx11SpeedButton *>("btnUnits");
    QTest::mouseClick(units, Qt::LeftButton);
    // A second click on the same button must open a second window rather than bring the first one
    // forward, so two Units lists are expected.
    QTest::mouseClick(units, Qt::LeftButton);
    int unitLists = 0;
    for (QWidget *screen : Screens(main)) {
        if (auto *list = qobject_cast<TReferenceListForm *>(screen);
            list && list->objectName() == UnitsListDesign().formName) {
            ++unitLists;
            // The bound only requires that the count is not negative; it does not check any
            // particular number of rows.
            EXPECT_GT(list->db().recordCount(), -1);
            // The frame, which is the list's parent widget, must lie fully inside the visible part
            // of the area.
            EXPECT_TRUE(main.area->viewport()->rect().contains(screen->parentWidget()->geometry()));
        }
    }
    EXPECT_EQ(unitLists, 2) << "each click opens a window of its own";

    refuse("Units_List");
    // The handler does nothing with a box. answered() then shows whether any modal box came up
    // during the refused click.
    ModalAnswer anyBox([](QWidget *) {});
    QTest::mouseClick(units, Qt::LeftButton);
    // Runs queued events before counting, so a window opened late would still be counted.
    QApplication::processEvents();
    EXPECT_EQ(main.area->subWindowList().size(), 3) << "no window without the Open right";
    EXPECT_FALSE(anyBox.answered()) << "and no message";

    refuse("Setup_List");
    OpenLauncher(SetupListDesign());
    // With Setup_List refused too, opening the launcher again adds nothing. The count stays at the
    // launcher plus the two Units lists.
    EXPECT_EQ(main.area->subWindowList().size(), 3);

    QTest::keyClick(launcher, Qt::Key_Escape);
    QApplication::processEvents();
    // The closed frame is deleted through a posted event. Flushing DeferredDelete lets the count
    // drop from 3 to 2 before it is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.area->subWindowList().size(), 2) << "Esc closes the launcher";
}

// The launcher and a list with its costs as they open on a 1024x768 screen, in English and Arabic.
TEST_F(SetupList, ScreenshotsOfTheLauncherAndAListInBothLanguages)
{
    // Gives row 1 a fractional cost and adds rows 5 and 6, so the picture shows amounts with and
    // without fractions. The list below expects 6 rows, so the base data must hold 4.
    exec("UPDATE LabTestTypes SET Cost = 125.5 WHERE LabTestType_id = 1");
    exec("INSERT INTO LabTestTypes (LabTestType_id, Name_a, Name_e, Cost) VALUES (5, 'تجربة الشمع', 'Wax try-in', 80.25), "
         "(6, 'تجربة المعدن', 'Metal try-in', 95)");
    // The folder comes from a build definition and is made if it is missing. Its path is printed
    // so the images can be found after the run.
    const QString folder = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    std::cout << "Screenshots: " << folder.toStdString() << std::endl;
    // Static, so the pattern is built once. Any ASCII letter in a right-to-left caption counts as
    // a failure.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        {
            ScreensWindow main;
            OpenLauncher(SetupListDesign());
            ASSERT_EQ(main.area->subWindowList().size(), 1);
            auto *launcher = OpenScreen<TLauncherForm>(*main.area, QStringLiteral("SetupList"));
            ASSERT_NE(launcher, nullptr);
            for (const Tx11SpeedButton *button : launcher->listButtons()) {
                // A button narrower than its size hint would clip its caption, in either language.
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                if (direction == Qt::RightToLeft) {
                    EXPECT_FALSE(button->text().contains(latin)) << button->text().toStdString();
                }
            }
            EXPECT_TRUE(main.window.grab().save(QStringLiteral("%1/Setup_List-%2.png").arg(folder, language)));
        }
        {
            ScreensWindow main;
            OpenReferenceList(LabTestTypesListDesign());
            ASSERT_EQ(main.area->subWindowList().size(), 1);
            auto *list = OpenScreen<TReferenceListForm>(*main.area, LabTestTypesListDesign().formName);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->db().recordCount(), 6);
            // locate makes row 5 current, so fieldByName reads that row's cost. 80.25 must come
            // back as the exact money amount.
            ASSERT_TRUE(list->db().locate("LabTestType_id", 5));
            EXPECT_EQ(list->db().fieldByName("Cost").asMoney(), Money::fromDouble(80.25));
            EXPECT_EQ(list->G->Columns().Count(), 4);
            // Lets the grid paint its rows before the window is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(main.window.grab().save(QStringLiteral("%1/LabTestTypes_List-%2.png").arg(folder, language)));
        }
    }
}

} // namespace
