/*
 * Tests the report launchers for the Reports list and the Customers list against the served
 * finance fixture. It checks which buttons show, what Enter and Esc do, that each report dialog
 * opens only once, and that a launcher needs its open right. It also writes screenshots of both
 * launchers in both languages. The fixture maps the Rep_407 key to the customer statement opener
 * and adds helpers that open a launcher, read the names of the open screens from the main window's
 * MDI area, and type keys into the focused widget. After each click or key, the tests run the
 * event loop so that screens opened or closed by it show in the area before it is read.
 */
#include "client/finance/dues/Customers_List.h"
#include "client/finance/reports/Rep_407.h"
#include "client/finance/reports/Reports_List.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/FinanceServedFixture.h"

#include <QMdiSubWindow>
#include <QTest>

namespace {

class ReportLaunchers : public FinanceServed
{
protected:
    void SetUp() override
    {
        FinanceServed::SetUp();
        // The Customers launcher's Customer Invoice button reaches its statement screen through
        // this key; the Customers test expects it to open the Rep407 screen.
        Openers().screens[QStringLiteral("Rep_407")] = OpenCustomerStatement;
    }

    // The object names of the screens in the main window's area, in the order they opened.
    QStringList screens() const
    {
        QStringList names;
        for (QMdiSubWindow *frame : main.area->subWindowList())
            names << frame->widget()->objectName();
        return names;
    }

    TLauncherForm *open(const LauncherDesign &design)
    {
        OpenLauncher(design);
        // The screen is found by the design's screen name. The result is null when the launcher
        // did not open, and each caller asserts on that.
        return openedScreen<TLauncherForm>(design.screen.name);
    }

    // A key typed where the focus went when the launcher came forward.
    void type(Qt::Key key)
    {
        QWidget *focus = main.window.focusWidget();
        // A fatal assertion here returns only from type; the calling test keeps running.
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        // processEvents delivers the key's posted events. Deferred deletes are then sent
        // explicitly, because processEvents alone does not run them here, so a screen closed by
        // the key has left the area before screens() is read.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList names(const QList<Tx11SpeedButton *> &buttons)
    {
        QStringList list;
        for (const Tx11SpeedButton *button : buttons)
            list << button->objectName();
        return list;
    }
};

TEST_F(ReportLaunchers, TheReportsLauncherOpensBothReportsAndEnterDoesNothing)
{
    TLauncherForm *launcher = open(ReportsListDesign());
    ASSERT_NE(launcher, nullptr);
    // The launcher's size is taken from its parent, the MDI subwindow, so it includes the frame.
    EXPECT_EQ(launcher->parentWidget()->size(), QSize(372, 157)) << "the size includes the frame";
    EXPECT_EQ(names(launcher->listButtons()), QStringList({"btnOrderslistReport", "btnOrderDetailsList"}));
    // These three buttons remain children of the launcher but are hidden, and listButtons leaves
    // them out.
    for (const char *hidden : {"btnStocktaking", "btnDesignReport", "btnStockOutReport"}) {
        const auto *button = launcher->findChild<Tx11SpeedButton *>(QLatin1String(hidden));
        ASSERT_NE(button, nullptr) << hidden;
        EXPECT_TRUE(button->isHidden()) << hidden;
    }

    type(Qt::Key_Return);
    EXPECT_EQ(screens(), QStringList{"ReportsList"}) << "the hidden Materials Out takes Enter and does nothing";

    // Each button is clicked twice. The expected list below shows that the second click brings the
    // already open dialog forward instead of opening another.
    for (Tx11SpeedButton *button : launcher->listButtons()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(screens(), QStringList({"ReportsList", "Rep403", "Rep404"})) << "each report's dialog opens once";

    // The same design is opened again while its launcher is still open.
    OpenLauncher(ReportsListDesign());
    QApplication::processEvents();
    EXPECT_EQ(screens().count("ReportsList"), 1) << "an open launcher is brought forward";
    type(Qt::Key_Escape);
    EXPECT_FALSE(screens().contains("ReportsList")) << "Esc closes the launcher";
}

TEST_F(ReportLaunchers, TheCustomersLauncherOpensTheDuesAndTheStatementAndEnterOpensTheStatement)
{
    TLauncherForm *launcher = open(CustomersListDesign());
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->parentWidget()->size(), QSize(344, 155));
    EXPECT_EQ(names(launcher->listButtons()), QStringList({"btnCustDues", "btnCustInvoice"}));

    type(Qt::Key_Return);
    EXPECT_EQ(screens(), QStringList({"CustomersList", "Rep407"})) << "Customer Invoice is the last to carry Enter";
    // The first listed button is btnCustDues, which opens the PayingDeliveredOrdersDues screen
    // after the statement.
    QTest::mouseClick(launcher->listButtons().first(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(screens(), QStringList({"CustomersList", "Rep407", "PayingDeliveredOrdersDues"}));
}

TEST_F(ReportLaunchers, ALauncherOpensOnlyWithItsOpenRight)
{
    // A refused privilege entry is appended for each launcher's screen key, with every other field
    // left at its default. The test then expects neither launcher to open.
    for (const char *key : {"Reports_List", "Customers_List"}) {
        TzSecUsersFormPreviliges refused;
        refused.ScreenKey = QLatin1String(key);
        PermissionList().append(refused);
    }
    OpenLauncher(ReportsListDesign());
    OpenLauncher(CustomersListDesign());
    QApplication::processEvents();
    EXPECT_TRUE(screens().isEmpty());
}

TEST_F(ReportLaunchers, WriteScreenshotsInBothLanguagesWithEveryCaptionInFull)
{
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    // Each shown button must be at least as wide as its size hint, so no caption is cut. A null
    // launcher is passed through unchecked, and the launcher is returned for the screenshot.
    const auto inFull = [](TLauncherForm *launcher) {
        if (launcher) {
            for (const Tx11SpeedButton *button : launcher->listButtons())
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        return launcher;
    };
    // Each factory opens its launcher and checks its captions before handing it over.
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("Reports_List"),
                                   [&]() -> QWidget * { return inFull(open(ReportsListDesign())); });
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("Customers_List"),
                                   [&]() -> QWidget * { return inFull(open(CustomersListDesign())); });
}

} // namespace
