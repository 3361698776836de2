/*
 * Saves a screenshot of the materials screen and one of the departments screen, in English and in
 * Arabic, into the folder that the build passes in as DRAVENOR_SCREENSHOT_DIR. The fixture adds
 * prices, composition, technicians and department memberships to the admin seed so that every page
 * has rows to show. For each layout direction the test builds a fresh ScreensWindow, opens each
 * screen through its opener, checks that the screen holds the expected rows, and then grabs the
 * whole main window. The Arabic pass also checks the captions. TearDown puts the layout back to
 * left-to-right for later tests.
 */
#include "client/masterdata/lists/LabProcs_List.h"
#include "client/masterdata/lists/MaterialProcs_List.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabBar>

#include <iostream>

namespace {

QString ScreenshotFolder()
{
    // The path is fixed when the test is built, not read at run time.
    return QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
}

// The materials with a real route and the departments with their technicians, on a 1024x768
// main window in English and Arabic, one picture each.
class MaterialDeptScreenshots : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // P.F.M /Ni (3) comes with its route from the model to the ceramics and two prices.
        InitProgramPaths(programFolder.filePath("DravenorClient"));
        // LabUsers rows are (Lab_id, User_id). Department 4 gets users 4 and 5, and department 8
        // gets user 6, which is why the departments picture shows two technicians on department 4.
        exec("INSERT INTO WorkPrices VALUES (3, 3, 180.5), (3, 9, 620)");
        exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e) VALUES (1, 'سبيكة نيكل', 'Nickel alloy'), "
             "(2, 'بورسلين', 'Porcelain powder')");
        exec("INSERT INTO MComposition VALUES (3, 1), (3, 2)");
        exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (4, 1, 'Omar عمر', 0), "
             "(5, 1, 'Huda هدى', 0), (6, 1, 'Karim كريم', 0)");
        exec("INSERT INTO LabUsers VALUES (4, 4), (4, 5), (8, 6)");
        ASSERT_TRUE(QDir().mkpath(ScreenshotFolder()));
    }

    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void shoot(QMainWindow &window, QWidget *screen, const QString &key, const char *language)
    {
        // Processing pending events lets the screen finish its layout and painting before the
        // grab.
        QApplication::processEvents();
        const QString path = QStringLiteral("%1/%2-%3.png").arg(ScreenshotFolder(), key, QLatin1String(language));
        EXPECT_TRUE(window.grab().toImage().save(path)) << path.toStdString();
        // Only the Arabic pass checks the captions. The English picture is just saved.
        if (QLatin1String(language) != QLatin1String("ar"))
            return;
        SCOPED_TRACE(key.toStdString());
        ExpectArabicCaptions(screen);
    }

    TempFolder programFolder;
};

TEST_F(MaterialDeptScreenshots, MaterialsWithARouteAndDepartmentsWithTheirUsersInBothLanguages)
{
    std::cout << "Screenshots: " << ScreenshotFolder().toStdString() << std::endl;
    // Each direction gets its own ScreensWindow, scoped to the loop body, so the Arabic window is
    // built fresh under the right-to-left layout.
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        ScreensWindow main;
        QMainWindow &window = main.window;
        QMdiArea *area = main.area;

        OpenMaterialProcsList();
        ASSERT_EQ(area->subWindowList().size(), 1);
        auto *materials = qobject_cast<TMaterialProcsList *>(area->subWindowList().first()->widget());
        ASSERT_NE(materials, nullptr);
        ASSERT_TRUE(materials->db().locate("Material_id", 3));
        materials->Pages->setActivePage(materials->Page_2);
        // The 4 route steps come from material 3's seeded route.
        EXPECT_EQ(materials->db1().recordCount(), 4);
        // The subwindow must fit inside the screen area so that the grab shows all of it.
        EXPECT_TRUE(area->viewport()->rect().contains(area->subWindowList().first()->geometry()));
        shoot(window, materials, QStringLiteral("MaterialProcs_List"), language);
        // Closing the screen and processing events removes the subwindow, so the next opener's
        // screen is the only one when the count is checked.
        area->subWindowList().first()->close();
        QApplication::processEvents();

        OpenLabProcsList();
        ASSERT_EQ(area->subWindowList().size(), 1);
        auto *departments = qobject_cast<TLabProcsList *>(area->subWindowList().first()->widget());
        ASSERT_NE(departments, nullptr);
        ASSERT_TRUE(departments->db().locate("Proc_id", 4));
        EXPECT_EQ(departments->db1().recordCount(), 2);
        shoot(window, departments, QStringLiteral("LabProcs_List"), language);
        area->subWindowList().first()->close();
        QApplication::processEvents();
    }
}

} // namespace
