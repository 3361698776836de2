/*
 * Tests the hot-key base of the report screens. A key pressed in a screen runs the menu command
 * that the global HotKeyList names for it, and forms are found and raised by object name. A report
 * prepared by the screen opens in a preview. MainWindowWithMenu supplies a menu command that
 * counts its runs, and HotKeys fills HotKeyList for one test and clears it on destruction, so
 * later tests start with an empty list.
 */
#include "client/core/HotKeyForm.h"

#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A report screen as the report screens build on the base.
class SampleReportScreen : public THotKeyForm
{
public:
    SampleReportScreen()
    {
        // This object name is what FindOpenForm and BringFormToFront look up.
        setObjectName("Rep999");
        auto *edit = new QLineEdit(this);
        edit->setObjectName("FromDate");
        // Key presses in the tests go to this focused edit, so the hot keys are seen while a child
        // control holds focus.
        edit->setFocus();
    }
    using THotKeyForm::PreviewReport;
};

// The main window with one menu command that counts its runs.
struct MainWindowWithMenu {
    QMainWindow window;
    QAction *orders = window.menuBar()->addMenu("Orders")->addAction("Orders list");
    QMenu *reports = window.menuBar()->addMenu("Reports");
    int runs = 0;

    MainWindowWithMenu()
    {
        orders->setObjectName("mnuOrdersList");
        reports->setObjectName("mnuReports");
        QObject::connect(orders, &QAction::triggered, [this] { ++runs; });
        window.show();
    }
};

// HotKeyList's entries for one scope.
struct HotKeys {
    explicit HotKeys(QList<HotKeyRecord> entries) { HotKeyList() = std::move(entries); }
    ~HotKeys() { HotKeyList().clear(); }
};

constexpr TShortCut F5 = VirtualKey::F1 + 4;

TEST(HotKeyForm, AKeyRunsTheMenuCommandListedForItAndNothingElse)
{
    MainWindowWithMenu main;
    SampleReportScreen screen;
    ASSERT_TRUE(ShowActive(screen));
    QWidget *focused = screen.focusWidget();
    ASSERT_NE(focused, nullptr);

    QTest::keyClick(focused, Qt::Key_F5);
    EXPECT_EQ(main.runs, 0) << "the list starts empty";
    EXPECT_EQ(FindHotKeyMenuItem(F5), nullptr);

    // Only the first entry listed for a key counts. F5's first entry names the edit, not a menu
    // item, so F5 runs nothing even though mnuOrdersList is listed for F5 after it. The shortcut
    // carries its modifier, so Ctrl+O and a plain O differ.
    HotKeys keys({{"FromDate", F5}, {"mnuOrdersList", F5}, {"mnuOrdersList", ShortCutFlag::Ctrl + 'O'}});
    QTest::keyClick(focused, Qt::Key_F5);
    EXPECT_EQ(main.runs, 0) << "the first entry of the key names no menu command";
    QTest::keyClick(focused, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(main.runs, 1);
    QTest::keyClick(focused, Qt::Key_O);
    EXPECT_EQ(main.runs, 1) << "without Ctrl it is another shortcut";

    // Replacing the list takes effect at once, and a whole menu can be found too, through its menu
    // action.
    HotKeyList() = {{"mnuReports", F5}};
    EXPECT_EQ(FindHotKeyMenuItem(F5), main.reports->menuAction());
}

TEST(HotKeyForm, BringingAMissingFormForwardDoesNothing)
{
    SampleReportScreen screen;
    screen.show();
    EXPECT_EQ(FindOpenForm("Rep403"), nullptr);
    BringFormToFront("Rep403");
    // The lookup ignores letter case: "rep999" finds the screen named "Rep999".
    EXPECT_EQ(FindOpenForm("rep999"), &screen);
    BringFormToFront("Rep999");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
}

const char *const Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Orders">
  <page size="A5"/>
  <reportTitle height="20">
    <text left="0" top="0" width="120" height="8">[Greeting] from the report screen</text>
  </reportTitle>
</report>
)";

TEST(HotKeyForm, ThePreparedReportIsPreviewedAndExportsAsPdf)
{
    TempFolder folder;
    folder.write("orders.xml", Template);
    Report report;
    ASSERT_TRUE(report.loadFromFile(folder.filePath("orders.xml"))) << report.lastError().toStdString();
    report.setVariable("Greeting", "Hello");

    SampleReportScreen screen;
    // The test deletes the preview itself at the end; the QPointer becomes null if the window is
    // destroyed before then.
    QPointer<ReportPreview> preview = screen.PreviewReport(report);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pageCount(), 1);
    const QString pdf = folder.filePath("orders.pdf");
    ASSERT_TRUE(preview->exportTo(ExportFormat::Pdf, pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_TRUE(PdfText(pdf).contains("Hello from the report screen")) << PdfText(pdf).toStdString();
    delete preview;
}

TEST(HotKeyForm, AReportThatCannotBePreparedShowsWhyAndNoPreview)
{
    TempFolder folder;
    folder.write("orders.xml", Template);
    Report report;
    ASSERT_TRUE(report.loadFromFile(folder.filePath("orders.xml")));

    SampleReportScreen screen;
    ReportPreview *preview = nullptr;
    // Without the Greeting variable set, the report cannot be prepared: a message naming the
    // variable opens and no preview is returned.
    const BoxSeen seen = AnswerBoxDuring([&] { preview = screen.PreviewReport(report); }, "OK");
    EXPECT_EQ(preview, nullptr);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.message.contains("Greeting")) << seen.message.toStdString();
}

} // namespace
