/*
 * Opens the report preview on a three-page sample and drives it through child objects found by
 * name: the "next", "prior", "first", "last" and "zoomIn" actions, the "pageLabel" label and the
 * scroll area holding the drawn page. The tests cover paging and zoom, painted ink, and the place
 * and direction of the arrow buttons in each layout direction. They also cover where the window
 * opens and how a failed export reaches the error reporter.
 */
#include "platform/report/ReportPreview.h"
#include "platform/report/Report.h"

#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions work only in functions
// returning void. Each firm variable is set to its own name. The prepared pages are returned by
// value, so they outlive the report and the data set.
PreparedReport Sample()
{
    Report report;
    EXPECT_TRUE(report.loadFromFile(SampleTemplate("sample_e.xml")));
    const auto db = SampleDataSet(100);
    report.setDataSet("db", db.get());
    for (const char *name : {"FirmName", "Address", "Phone", "AppName"})
        report.setVariable(name, name);
    report.prepare();
    return report.prepared();
}

// A failing ASSERT here ends only this helper and the test goes on; the message names the missing
// action.
void Trigger(ReportPreview &preview, const char *action)
{
    QAction *found = preview.findChild<QAction *>(action);
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

TEST(ReportPreview, PagesAreTurnedAndZoomedAndTheShownPageIsDrawn)
{
    ReportPreview preview(Sample());
    preview.resize(800, 600);
    preview.show();
    const auto *label = preview.findChild<QLabel *>("pageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), "1 / 3");
    // With the first page shown there is no page before it.
    EXPECT_FALSE(preview.findChild<QAction *>("prior")->isEnabled());

    Trigger(preview, "next");
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(label->text().trimmed(), "2 / 3");
    Trigger(preview, "last");
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(preview.findChild<QAction *>("next")->isEnabled());
    Trigger(preview, "first");
    EXPECT_EQ(preview.currentPage(), 0);

    QWidget *page = preview.findChild<QScrollArea *>()->widget();
    const int width = page->width();
    const double zoom = preview.zoom();
    Trigger(preview, "zoomIn");
    // Each zoom-in multiplies the zoom by 1.25.
    EXPECT_DOUBLE_EQ(preview.zoom(), zoom * 1.25);
    EXPECT_GT(page->width(), width);
    preview.setZoom(100);
    // Asking for a zoom of 100 reads back as 4.
    EXPECT_DOUBLE_EQ(preview.zoom(), 4);
    preview.zoomToWidth();
    EXPECT_LT(page->width(), preview.width());

    // Samples every second pixel in each direction and counts those with gray under 64; more than
    // 100 dark samples means text was painted on the page widget.
    const QImage shown = page->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            dark += qGray(shown.pixel(x, y)) < 64;
    EXPECT_GT(dark, 100) << "text is painted";
}

// Which way the icon points: to the side of its narrowest column of ink (an arrow's point, also
// when a bar stands beside it).
Qt::Edge PointOf(const QIcon &icon)
{
    // Counts the pixels with alpha above 128 in each column, keeping the first and last inked
    // columns and the mean x of the columns that tie for least ink. A bar beside the arrow fills
    // whole columns, so it is never the narrowest. A triangle inked from x 10 to 30 that thins
    // toward 30 has its narrowest columns near 30, right of the middle 20, so it points right.
    const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    int first = -1;
    int last = -1;
    // Higher than any column can hold, so the first inked column always sets it.
    int narrowest = image.height() + 1;
    double narrowestAt = 0;
    int narrowestCount = 0;
    for (int x = 0; x < image.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            ink += qAlpha(image.pixel(x, y)) > 128;
        if (ink == 0)
            continue;
        if (first < 0)
            first = x;
        last = x;
        if (ink < narrowest) {
            narrowest = ink;
            narrowestAt = 0;
            narrowestCount = 0;
        }
        if (ink == narrowest) {
            narrowestAt += x;
            ++narrowestCount;
        }
    }
    EXPECT_GE(first, 0) << "the icon shows something";
    // With no ink, first stays -1 and the && stops before the division by a zero count.
    return first >= 0 && narrowestAt / narrowestCount < (first + last) / 2.0 ? Qt::LeftEdge : Qt::RightEdge;
}

QToolButton *ButtonOf(ReportPreview &preview, const char *action)
{
    // Null if the action has no tool button in the preview's tool bar.
    return qobject_cast<QToolButton *>(preview.findChild<QToolBar *>()->widgetForAction(preview.findChild<QAction *>(action)));
}

// In Arabic the bar runs from the right: "next" stands left of "previous" and points left, "first"
// stands at the right end and points right.
TEST(ReportPreview, PageArrowsPointTheWayThePagesRunInEachLanguage)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool arabic = direction == Qt::RightToLeft;
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        // Set before the preview is built so it lays out in that direction; reset after the loop
        // so later tests start left to right.
        QGuiApplication::setLayoutDirection(direction);
        ReportPreview preview(Sample());
        preview.resize(1000, 700);
        preview.show();
        const Qt::Edge forward = arabic ? Qt::LeftEdge : Qt::RightEdge;
        const Qt::Edge backward = arabic ? Qt::RightEdge : Qt::LeftEdge;
        EXPECT_EQ(ButtonOf(preview, "next")->x() < ButtonOf(preview, "prior")->x(), arabic);
        EXPECT_EQ(ButtonOf(preview, "first")->x() > ButtonOf(preview, "last")->x(), arabic);
        EXPECT_EQ(PointOf(ButtonOf(preview, "next")->icon()), forward);
        EXPECT_EQ(PointOf(ButtonOf(preview, "prior")->icon()), backward);
        EXPECT_EQ(PointOf(ButtonOf(preview, "first")->icon()), backward);
        EXPECT_EQ(PointOf(ButtonOf(preview, "last")->icon()), forward);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Opened from a dialog over a main window of 1024 x 768, the preview covers the main window (within
// the screen) and shows the page's whole width; without a window it takes most of the screen.
TEST(ReportPreview, OpensOverTheMainWindowWithTheWholePageWidthInView)
{
    QMainWindow mainWindow;
    mainWindow.resize(1024, 768);
    mainWindow.show();
    QDialog dialog(&mainWindow);
    dialog.show();
    // The dialog is the preview's Qt parent and deletes it.
    auto *preview = new ReportPreview(Sample(), &dialog);
    preview->setWindowFlag(Qt::Window);
    // Placed over the dialog, the preview takes the geometry of the main window the dialog belongs
    // to, clipped to the screen's available area.
    preview->placeOver(&dialog);
    preview->show();
    const QRect screen = mainWindow.screen()->availableGeometry();
    EXPECT_EQ(preview->geometry(), mainWindow.geometry() & screen);
    const auto *scroll = preview->findChild<QScrollArea *>();
    // The page must be at most as wide as the viewport and more than nine tenths of it.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "no sideways scrolling to read a line";
    EXPECT_GT(scroll->widget()->width(), scroll->viewport()->width() * 9 / 10) << "and no smaller than it needs";

    ReportPreview alone(Sample());
    alone.placeOver(nullptr);
    EXPECT_TRUE(screen.contains(alone.geometry()));
    EXPECT_GE(alone.width(), screen.width() * 3 / 4);
    EXPECT_GE(alone.height(), screen.height() * 3 / 4);
}

TEST(ReportPreview, AnExportThatFailsIsReportedAndOneThatWorksIsWritten)
{
    TempFolder folder;
    ReportPreview preview(Sample());
    QStringList errors;
    preview.setErrorReporter([&errors](const QString &text) { errors << text; });

    // The folder "missing" is never made, so writing there fails and the reporter gets one message
    // naming the path.
    EXPECT_FALSE(preview.exportTo(ExportFormat::Pdf, folder.filePath("missing/out.pdf")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(folder.filePath("missing/out.pdf"))) << errors.first().toStdString();

    EXPECT_TRUE(preview.exportTo(ExportFormat::Csv, folder.filePath("out.csv")));
    EXPECT_TRUE(QFile::exists(folder.filePath("out.csv")));
    // The CSV export works and adds no message.
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
